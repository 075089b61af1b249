// The window's languages: the catalogue of the program's own texts, built into it
// (translations/velmora_LANG.ts, made by Qt's lrelease), and Qt's own where the system has one.
#pragma once

// Loads the catalogues of the user's language (the system's UI languages, in order): the
// program's own and Qt's where one is installed. Needs an application object; the first call
// does it, later ones nothing.
void LoadTranslations();
