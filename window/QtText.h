// Text across the boundary between Qt (UTF-16) and the program (UTF-8).
#pragma once

#include <QString>

#include <string>
#include <string_view>

// Appends `text` as UTF-8; a surrogate without its partner becomes "?".
void AppendUtf8(const QString& text, std::string& out);

std::string ToUtf8(const QString& text);

// `text`, ill-formed parts as "?", as UTF-16.
QString ToQString(std::string_view text);
