#include "window/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <array>

#include "window/QtText.h"

namespace {

// Qt's own command-line options, which QApplication takes out of the arguments it is given:
// those of QGuiApplication, of QApplication and of the X11 platform. Each may begin with one
// dash or two; `value` ones take the next argument, or one after "=".
struct QtOption {
    const char* name;
    bool value;
};
constexpr std::array<QtOption, 23> QtOptions = {{
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowtitle", true},
    {"qwindowicon", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    // X11
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"dograb", false},
    {"nograb", false},
    {"sync", false},
}};

// How many arguments from `at` make one of Qt's options (0: none of Qt's); -1 where the
// option's value is missing.
int QtOptionLength(const QStringList& arguments, qsizetype at) {
    const QString& argument = arguments[at];
    if (!argument.startsWith('-') || argument == QLatin1String("-") || argument == QLatin1String("--")) return 0;
    const QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const QtOption& known : QtOptions) {
        const QLatin1String name(known.name);
        if (option == name) return !known.value ? 1 : at + 1 < arguments.size() ? 2 : -1;
        if (known.value && option.startsWith(name + QLatin1Char('='))) return 1;
    }
    return 0;
}

// The command line without Qt's options: what it asks for, in the language of the catalogues
// loaded.
std::optional<int> ParseCommandLine(const QStringList& arguments, std::string& out, std::string& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "TApplication",
        "Velmora turns accented and polytonic Greek into the bare capitals of uncial script.\n"
        "Paste a text, press Convert, then Clean, Spaces and Copy as needed.\n"
        "For files and whole corpora use velmora-cli.\n"
        "Qt's standard options are taken too: -style NAME, -stylesheet FILE, -platform NAME,\n"
        "-reverse, -widgetcount, -qwindowgeometry GEOMETRY and the rest of QApplication's."));
    const QCommandLineOption help(QStringList{"h", "help"},
                                  QCoreApplication::translate("TApplication", "Show this help and exit."));
    const QCommandLineOption version(QStringList{"v", "version"},
                                     QCoreApplication::translate("TApplication", "Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    const QString name = QStringLiteral("velmora");
    const QString tryHelp = QCoreApplication::translate("TApplication", "Try '%1 --help'.").arg(name);
    if (!parser.parse(arguments)) {
        error = ToUtf8(name + ": " + parser.errorText() + "\n" + tryHelp + "\n");
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = ToUtf8(name + ": " +
                       QCoreApplication::translate("TApplication", "no arguments are taken: %1")
                           .arg(parser.positionalArguments().join(' ')) +
                       "\n" + tryHelp + "\n");
        return 2;
    }
    if (parser.isSet(help)) {
        // Without an application object yet, Qt does not know the program's name.
        out = ToUtf8(parser.helpText().replace(QStringLiteral("<executable_name>"), name));
        return 0;
    }
    if (parser.isSet(version)) {
        out = "velmora " VELMORA_VERSION "\n";
        return 0;
    }
    return std::nullopt;
}

}  // namespace

// The command line split into the program's arguments and Qt's options, then parsed.
std::optional<int> ReadCommandLine(const QStringList& arguments, std::string& out, std::string& error,
                                   QStringList* qtArguments) {
    QStringList own, qt;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const int length = i == 0 ? 0 : QtOptionLength(arguments, i);
        if (length < 0) {
            error = ToUtf8(
                QStringLiteral("velmora: ") +
                QCoreApplication::translate("TApplication", "the option '%1' needs a value").arg(arguments[i]) + "\n" +
                QCoreApplication::translate("TApplication", "Try '%1 --help'.").arg(QStringLiteral("velmora")) + "\n");
            return 2;
        }
        if (length == 0) {
            own << arguments[i];
        } else {
            qt << arguments.mid(i, length);
            i += length - 1;
        }
    }
    if (qtArguments) *qtArguments = qt;
    return ParseCommandLine(own, out, error);
}
