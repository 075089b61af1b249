#include "window/BusyCursor.h"

#include <QApplication>
#include <QCursor>

#if defined(VELMORA_WITH_XCB)
#include <xcb/xcb.h>

#include "window/X11.h"
#endif

BusyCursor::BusyCursor(bool busy) : busy_(busy) {
    if (!busy_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
#if defined(VELMORA_WITH_XCB)
    // The event loop does not run until the work is done: hand the new pointer to the X
    // server now.
    if (xcb_connection_t* connection = XcbConnection()) xcb_flush(connection);
#endif
}

BusyCursor::~BusyCursor() {
    if (busy_) QApplication::restoreOverrideCursor();
}
