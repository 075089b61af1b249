// The pixel density. Qt's own scaling is off: the window scales itself by the density of its
// monitor (window/ScaledForm.h), and a global scale factor asked for through Qt's variable
// QT_SCALE_FACTOR counts as part of that density.
#pragma once

#include <QPoint>

// Before Qt's application object: takes QT_SCALE_FACTOR (and QT_SCREEN_SCALE_FACTORS) away
// from Qt, keeping the first as the global scale factor, and turns Qt's scaling off.
void TakeOverScaling();

// The factor that QT_SCALE_FACTOR asked for (1 where it was not set).
double GlobalScaleFactor();

// The density of the monitor nearest to `point`, in pixels per inch, the factor included.
double MonitorPixelsPerInch(QPoint point);

// After Qt's application object: what Qt draws in the system's fonts (the Help box, the
// context menus) grows by the global scale factor, as the window does.
void GrowSystemFonts();
