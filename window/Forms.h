// The Forms unit of the window's description: what a form's unit (Unit1, UnitStyle) uses of
// the layer beneath it. Each piece is a file of its own:
//   ScaledForm      TForm: a form scaled to its monitor's density and kept on its screen
//   Application     TApplication: Qt's application object and the main window
//   ProgramSettings where the platform keeps a user's settings
//   BusyCursor      the busy pointer during long work
//   Heap            the C library's heap and a book's text
//   MessageBox      the message box of the Help and the messages
// and, used by those: CommandLine (velmora's options and Qt's), Density (Qt's scaling off,
// QT_SCALE_FACTOR as part of the density), Fonts (faces with every Greek letter), Translations,
// Accessibility, X11 (the X server's connection), Clipboard.
#pragma once

#include "window/Application.h"
#include "window/BusyCursor.h"
#include "window/Heap.h"
#include "window/MessageBox.h"
#include "window/ProgramSettings.h"
#include "window/ScaledForm.h"
