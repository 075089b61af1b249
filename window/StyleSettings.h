// Convert's style in the program's settings, in the core's words (conversion/style.h), so that
// the settings read alike on every platform:
//   style = bare | codex | modern | custom
//   custom/OPTION = VALUE     the options of the last custom style, one for each of
//                             StyleOptions() (custom/sigma = lunate, custom/width = 13, ...)
// The custom options are kept while a named style is chosen, for the next Custom….
#pragma once

#include <optional>

#include "conversion/style.h"

class QSettings;

struct SavedStyle {
    velmora::Style style;                  // the style Convert writes
    std::optional<velmora::Style> custom;  // the last custom options, if any were saved
};

// What `settings` hold. A style, or an option's value, that the program does not know (saved by
// another version, or written by hand) means the bare capitals; an option not saved takes its
// value in the bare capitals, and one that the program does not know is left aside.
SavedStyle ReadStyle(const QSettings& settings);

// Saves `saved` in `settings`: the style's name, and the custom options where there are any.
void WriteStyle(QSettings& settings, const SavedStyle& saved);
