// The window's message box: the Help text and what the window has to say.
#pragma once

#include <string_view>

class QWidget;

// Shows `text` as plain text in a modal message box owned by `owner`, with no icon and one
// button "&OK", and waits until the user dismisses it. Line breaks of any kind show as such.
void ShowMessage(QWidget* owner, std::string_view text);
