#include "window/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QVariant>

namespace {

// Texts of Qt's own that the window shows, which Qt has no catalogue of its own for in
// some languages (Greek among them): the program's catalogues carry them in Qt's contexts.
[[maybe_unused]] const char* const QtTexts[] = {
    // The text areas' context menu
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Undo"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Redo"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Cu&t"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Copy"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "&Paste"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Delete"),
    QT_TRANSLATE_NOOP("QWidgetTextControl", "Select All"),
    // velmora --help, and a wrong command line
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
};

}  // namespace

void LoadTranslations() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->property("velmoraTranslations").toBool()) return;
    application->setProperty("velmoraTranslations", true);
    Q_INIT_RESOURCE(translations);
    // Qt's catalogue for the language where the system has one installed; the program's own
    // after it, so that its texts in Qt's contexts (for languages Qt has none for) count.
    auto* qt = new QTranslator(application);
    if (qt->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    auto* own = new QTranslator(application);
    if (own->load(QLocale(), QStringLiteral("velmora"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(own);
    } else {
        delete own;
    }
}
