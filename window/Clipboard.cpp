#include "window/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#if defined(VELMORA_WITH_XCB)
#include <xcb/xcb.h>

#include "window/X11.h"
#endif

#include "window/QtText.h"

namespace Clipboard {

namespace {

std::function<Reading()> reader;

// True when another program holds the clipboard (X11; Windows is asked in ReadFromWindows;
// elsewhere Qt gives no way to tell).
bool HeldByAnother() {
#if defined(VELMORA_WITH_XCB)
    xcb_connection_t* connection = XcbConnection();
    if (!connection || QGuiApplication::clipboard()->ownsClipboard()) return false;
    const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool held = owner && owner->owner != XCB_NONE;
    free(owner);  // replies of xcb are malloc'd
    free(atom);
    return held;
#else
    return false;
#endif
}

#if defined(Q_OS_WIN)
// The clipboard's text, read through Windows itself. A program that puts text on the
// clipboard may hand it over only when it is asked for; when that program does not answer,
// Qt gives an empty text, as for an empty clipboard, while Windows says that text was
// offered and none came.
Reading ReadFromWindows() {
    // Another program may hold the clipboard open for a moment; one that keeps it open takes
    // it for a program that does not answer.
    bool open = false;
    for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(nullptr)); ++attempt) Sleep(20);
    if (!open) return {false, {}};
    Reading reading{true, {}};
    if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
                // Up to the first NUL, and never past the end of the block.
                const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
                std::size_t units = 0;
                while (units < capacity && text[units]) ++units;
                const QString copy = QString::fromWCharArray(text, static_cast<qsizetype>(units));
                GlobalUnlock(data);
                reading.text = ToUtf8(copy);
            } else {
                reading.answered = false;  // handed over, but not readable: the areas stay as they are
            }
        } else {
            reading.answered = false;
        }
    }
    CloseClipboard();
    return reading;
}
#endif

}  // namespace

Reading Read() {
    if (reader) return reader();
#if defined(Q_OS_WIN)
    // What this program put there itself Qt hands over from memory.
    if (!QGuiApplication::clipboard()->ownsClipboard()) return ReadFromWindows();
#endif
    // Each question to the program that holds the clipboard waits for its answer, a few
    // seconds at most: ask for the formats once, and for the text only when there is one.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QStringList formats = data ? data->formats() : QStringList();
    if (formats.isEmpty()) return {!HeldByAnother(), {}};
    const bool textOffered = formats.contains(QStringLiteral("text/plain"));
    // macOS and Wayland list what the holder offers without asking it.
#if defined(Q_OS_MACOS)
    const bool offersListedBySystem = true;
#else
    const bool offersListedBySystem = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
#endif
    return FromOffer(textOffered, textOffered ? data->text() : QString(), QGuiApplication::clipboard()->ownsClipboard(),
                     offersListedBySystem);
}

Reading FromOffer(bool textOffered, QString text, bool ours, bool offersListedBySystem) {
    if (!textOffered) return {true, {}};
    if (offersListedBySystem && text.isEmpty() && !ours) return {false, {}};
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) text.truncate(nul);
    return {true, ToUtf8(text)};
}

void SetText(const QString& text) {
    // No text at all rather than an empty one, which, where the system lists what is offered
    // (see FromOffer), would read back as text that its holder did not hand over.
    if (text.isEmpty()) {
        QGuiApplication::clipboard()->clear();
    } else {
        QGuiApplication::clipboard()->setText(text);
    }
}

void SetReader(std::function<Reading()> function) { reader = std::move(function); }

}  // namespace Clipboard
