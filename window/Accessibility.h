// What the window is to the accessibility tools (AT-SPI on Linux, UI Automation on Windows).
#pragma once

// Makes the main window a window to the accessibility tools, where a plain widget would be a
// filler. Needs the application object.
void InstallAccessibility();
