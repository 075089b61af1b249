// velmora's command line: its own options (--help, --version) and Qt's, which QApplication
// takes (-style Fusion, -stylesheet FILE, -platform NAME, -reverse and the rest).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

// What `arguments` (beginning with the program's name) ask for, in the language of the
// catalogues loaded: nothing (nullopt: go on), or --help and --version (their text in `out`,
// 0), or a wrong command line (the error in `error`, 2). Qt's own options go to
// `qtArguments`, after the program's name, for the application object.
std::optional<int> ReadCommandLine(const QStringList& arguments, std::string& out, std::string& error,
                                   QStringList* qtArguments);
