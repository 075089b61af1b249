// Convert, Clean and Spaces: on texts, and on text areas.
//
// Each runs in one pass over the text, on the program's path (loops/paths.h) or on the one given.
// The text functions expect well-formed UTF-8 (what every TextArea holds); on other bytes they
// still stop safely, going through the walks alone and copying stray bytes as characters of
// their own.
#pragma once

#include <string>
#include <string_view>

#include "conversion/loops/paths.h"
#include "conversion/style.h"
#include "conversion/text_area.h"

namespace velmora {

// Every CR LF, lone CR and lone LF of `text` as CR LF.
std::string NormalizeLineBreaks(std::string_view text);

// `text` as a text area holds it: ill-formed parts as "?", every line break as CR LF.
std::string AsAreaText(std::string_view text);

// True when `text` has no lone CR and no lone LF.
bool HasOnlyCrLfLineBreaks(std::string_view text);

// `text` with every table letter replaced by its capital and the combining diacritical marks
// written after a letter (its accents, written apart) dropped; everything else is kept.
std::string Converted(std::string_view text, const loops::Path& path = loops::ChosenPath());

// `text` with its letters as `style` writes them (styled_stages.h), and its line breaks as LF
// (the bare capitals, as Converted above, keep them as they are).
std::string Converted(std::string_view text, const Style& style, const loops::Path& path = loops::ChosenPath());

// `text` with every character that is neither a table letter nor a CR turned into a space,
// what is written on it (its marks) going into that one space, and the marks of a letter kept
// with it; trimmed of spaces and CRs at both ends, each CR then written as CR LF. A line break
// CR LF therefore leaves as CR LF followed by a space.
std::string Cleaned(std::string_view text, const loops::Path& path = loops::ChosenPath());

// `text` with every run of two or more spaces (U+0020) reduced to one.
std::string SpacesCollapsed(std::string_view text, const loops::Path& path = loops::ChosenPath());

// The output area receives the input area's text, line breaks normalised, converted.
void ConvertText(const TextArea& input, TextArea& output, const loops::Path& path = loops::ChosenPath());
// The same in `style`.
void ConvertText(const TextArea& input, TextArea& output, const Style& style,
                 const loops::Path& path = loops::ChosenPath());

// The output area's text, cleaned.
void CleanText(TextArea& output, const loops::Path& path = loops::ChosenPath());

// The output area's text with its runs of spaces collapsed.
void CollapseSpaces(TextArea& output, const loops::Path& path = loops::ChosenPath());

}  // namespace velmora
