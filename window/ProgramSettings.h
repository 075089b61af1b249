// Where the program keeps a user's settings: the platform's own place.
#pragma once

#include <memory>

class QSettings;

// The program's settings: the registry on Windows (HKEY_CURRENT_USER\Software\Velmora\Velmora),
// $XDG_CONFIG_HOME/Velmora/Velmora.conf (~/.config) on Linux.
std::unique_ptr<QSettings> ProgramSettings();
