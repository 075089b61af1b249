// The system clipboard, plain text only, and what it takes of the platform beneath Qt: the
// X server (window/X11.h) and Windows' own clipboard.
#pragma once

#include <QString>

#include <functional>
#include <string>

// The system clipboard, plain text only.
namespace Clipboard {
struct Reading {
    bool answered;     // false: a program holds the clipboard but did not hand over what it holds
    std::string text;  // up to its first NUL; empty when the clipboard holds no text
};
// Reads the clipboard's text, waiting for the program that holds it as long as Qt does (a
// few seconds under X11) or, on Windows, as Windows does.
Reading Read();
// What the clipboard holds, from what Qt says of it: whether it offers text, the text handed
// over, and whether this program put it there. Where the system lists what the holder offers
// without asking it (macOS, Wayland), text offered and none handed over is a holder that did
// not answer (or one that offers an empty text, which the two cannot be told apart from).
Reading FromOffer(bool textOffered, QString text, bool ours, bool offersListedBySystem);
// Puts `text`, its line breaks LF, on the clipboard; an empty text empties it.
void SetText(const QString& text);
// Makes Read call `reader` instead of reading the system's clipboard (for tests; an empty
// function restores the system's).
void SetReader(std::function<Reading()> reader);
}  // namespace Clipboard
