#include "window/Forms.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(VELMORA_WITH_XCB)
#include <xcb/xcb.h>
#endif

#include "conversion/letters.h"
#include "conversion/text_operations.h"
#include "window/Clipboard.h"
#include "window/QtText.h"

TApplication* Application = nullptr;

namespace scaling {

int Coordinate(int value, double ratio) { return static_cast<int>(std::nearbyint(value * ratio)); }

int FontHeight(int height, double to, double from) { return static_cast<int>(std::round(height * to / from)); }

}  // namespace scaling

QPoint PlaceOnScreen(const QRect& frame, const QRect& available) {
    const int x = std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int y = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    return {x, y};
}

double FitDensity(double wanted, double designPPI, QSize designClient, QMargins frame, QSize available) {
    const auto fits = [&](double ppi) {
        const double ratio = ppi / designPPI;
        return scaling::Coordinate(designClient.width(), ratio) + frame.left() + frame.right() <= available.width() &&
               scaling::Coordinate(designClient.height(), ratio) + frame.top() + frame.bottom() <= available.height();
    };
    if (fits(wanted)) return wanted;
    const double room = std::min(double(available.width() - frame.left() - frame.right()) / designClient.width(),
                                 double(available.height() - frame.top() - frame.bottom()) / designClient.height());
    // Never below a quarter of the design, where nothing would be legible anyway.
    double ppi = std::clamp(designPPI * room, designPPI / 4, wanted);
    while (ppi > designPPI / 4 && !fits(ppi)) ppi -= designPPI / 1000;
    return ppi;
}

TForm::TForm(QWidget* parent) : QWidget(parent) {}

void TForm::PlaceAt(QPoint topLeft) {
    wanted_ = topLeft;
    move(topLeft);
}

void TForm::KeepOnScreen() {
    QWindow* window = windowHandle();
    if (!window) return;
    if (Application && Application->Scaled) FitToScreen();
    const QRect frame = window->frameGeometry();
    const QScreen* screen = QGuiApplication::screenAt(wanted_);
    if (!screen) screen = window->screen();
    if (!screen) return;
    const QPoint topLeft = PlaceOnScreen(QRect(wanted_, frame.size()), screen->availableGeometry());
    // QWidget::move would go by a frame size that Qt may not have taken in yet.
    if (topLeft != frame.topLeft()) window->setFramePosition(topLeft);
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (placing_) KeepOnScreen();
}

void TForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (placing_) KeepOnScreen();
}

QList<QWidget*> TForm::WidgetsWithOwnFont() {
    QList<QWidget*> widgets = findChildren<QWidget*>();
    widgets.prepend(this);
    widgets.removeIf([](const QWidget* widget) { return !widget->property("fontHeight").isValid(); });
    return widgets;
}

void TForm::Loaded() {
    const QVariant designTimePPI = property("designTimePPI");
    if (designTimePPI.isValid()) pixelsPerInch_ = designTimePPI.toDouble();
    designPixelsPerInch_ = pixelsPerInch_;
    designClient_ = size();
    design_.clear();
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        design_.append({control, control->geometry()});
    for (QWidget* widget : WidgetsWithOwnFont()) {
        QFont font = widget->font();
        font.setPixelSize(widget->property("fontHeight").toInt());
        widget->setFont(font);
    }
}

void TForm::ScaleTo(double pixelsPerInch) {
    if (pixelsPerInch == pixelsPerInch_) return;
    // From the design values each time, so that scaling twice rounds once.
    const double ratio = pixelsPerInch / designPixelsPerInch_;
    for (const auto& [control, r] : design_) {
        control->setGeometry(scaling::Coordinate(r.x(), ratio), scaling::Coordinate(r.y(), ratio),
                             scaling::Coordinate(r.width(), ratio), scaling::Coordinate(r.height(), ratio));
    }
    resize(scaling::Coordinate(designClient_.width(), ratio), scaling::Coordinate(designClient_.height(), ratio));
    for (QWidget* widget : WidgetsWithOwnFont()) {
        QFont font = widget->font();
        font.setPixelSize(
            scaling::FontHeight(widget->property("fontHeight").toInt(), pixelsPerInch, designPixelsPerInch_));
        widget->setFont(font);
    }
    pixelsPerInch_ = pixelsPerInch;
}

void TForm::ScaleToMonitor() {
    monitorPixelsPerInch_ = TApplication::MonitorPixelsPerInch(pos());
    ScaleTo(monitorPixelsPerInch_);
}

void TForm::FitToScreen() {
    if (monitorPixelsPerInch_ <= 0 || designClient_.isEmpty()) return;
    const QScreen* screen = QGuiApplication::screenAt(wanted_.isNull() ? pos() : wanted_);
    if (!screen) screen = this->screen();
    if (!screen) return;
    // The frame is known once the window manager has framed the window; until then the
    // window is fitted without it, and again with it.
    const QWindow* window = windowHandle();
    const QMargins frame = window ? window->frameMargins() : QMargins();
    const double fitted = FitDensity(monitorPixelsPerInch_, designPixelsPerInch_, designClient_, frame,
                                     screen->availableGeometry().size());
    ScaleTo(fitted);
    // A window manager that frames the window may still hand it the size it was first mapped
    // with: the size goes with the density.
    const double ratio = fitted / designPixelsPerInch_;
    const QSize client(scaling::Coordinate(designClient_.width(), ratio),
                       scaling::Coordinate(designClient_.height(), ratio));
    if (size() != client) resize(client);
}

void TForm::showEvent(QShowEvent* event) {
    if (!shown_ && Application && Application->Scaled) {
        ScaleToMonitor();
        FitToScreen();
    }
    QWidget::showEvent(event);
    if (!shown_ && !wanted_.isNull()) {
        // The window manager frames the window after it shows, and the frame's size is known
        // only then: while it does, each move or resize that it makes is checked; afterwards
        // the user places the window where he likes, off the screen too.
        KeepOnScreen();
        placing_ = true;
        QTimer::singleShot(1500, this, [this] {
            if (monitorPixelsPerInch_ > 0 && pixelsPerInch_ != monitorPixelsPerInch_) {
                // Fitted while the window manager was still framing the window, which may
                // have left it at an earlier size without telling Qt: ask for the size again.
                const QSize client = size();
                resize(client + QSize(0, 1));
                resize(client);
            }
            KeepOnScreen();
            placing_ = false;
        });
    }
    shown_ = true;
}

namespace {

// Qt's own scaling is off: the window scales itself by the density of its monitor, and
// a global scale factor asked for through Qt's variable counts as part of that density.
double globalScaleFactor = 1;

#if defined(Q_OS_WIN)
// The manifest declares the program aware of the system's one density, which the window
// scales itself to; Qt would otherwise ask Windows for each monitor's density instead.
const QStringList defaultQtArguments = {QStringLiteral("-platform"), QStringLiteral("windows:dpiawareness=1")};
#else
const QStringList defaultQtArguments;
#endif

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

// The main window is a window to the accessibility tools (a plain widget would be a filler).
QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
    auto* form = qobject_cast<TForm*>(object);
    return form && form->isWindow() ? new QAccessibleWidget(form, QAccessible::Window) : nullptr;
}

bool IsInstalledWithEveryLetter(const QString& family) {
    return QFontDatabase::hasFamily(family) && HasEveryLetter(family);
}

// Installed faces that show every letter of the table and its capital, in the order of
// preference, for where the faces the window asks for are missing. On Windows, Segoe UI
// (Windows 7 and later) and Palatino Linotype (Windows 2000 and later) come with the
// Greek Extended block; DejaVu Sans stands in where neither is installed, as under Wine.
QStringList GreekFaces() {
    QStringList faces = {
#if defined(Q_OS_WIN)
        QStringLiteral("Segoe UI"), QStringLiteral("Palatino Linotype"),
#endif
        QStringLiteral("DejaVu Sans")};
    faces.removeIf([](const QString& family) { return !IsInstalledWithEveryLetter(family); });
    return faces;
}

}  // namespace

std::unique_ptr<QSettings> ProgramSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                                       QStringLiteral("Velmora"));
}

bool HasEveryLetter(const QString& family) {
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(font);
    for (int k = 1; k <= velmora::LetterCount; ++k) {
        if (!metrics.inFontUcs4(velmora::AccentedLetters.CodePoint(k)) ||
            !metrics.inFontUcs4(velmora::UncialLetters.CodePoint(k)))
            return false;
    }
    return true;
}

TApplication::TApplication(const QStringList& qtArguments) {
    Application = this;
#if defined(__GLIBC__)
    // glibc only (other C libraries, and Windows and macOS, hand large blocks back to the
    // system by themselves): a book's text is megabytes, copied a few times on each button.
    // Blocks of a megabyte or more are mapped on their own and go back to the system when
    // freed; glibc would otherwise raise that limit as such blocks are freed, up to 32 MB,
    // and keep what they leave in its heap. Mapping fresh pages costs far less than the
    // work on the text.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    if (const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); factor > 0)
        globalScaleFactor = factor;
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The program's name, the defaults, then the user's options, which Qt takes last-wins.
    argumentBytes_ << QByteArrayLiteral("velmora");
    for (const QString& argument : defaultQtArguments + qtArguments) argumentBytes_ << argument.toLocal8Bit();
    for (QByteArray& argument : argumentBytes_) argumentPointers_.push_back(argument.data());
    argumentPointers_.push_back(nullptr);
    argumentCount_ = static_cast<int>(argumentBytes_.size());
    qt_ = std::make_unique<QApplication>(argumentCount_, argumentPointers_.data());
    QAccessible::installFactory(FormAccessible);
    LoadTranslations();
    if (globalScaleFactor != 1) {
        // Qt's own scaling being off, what Qt draws in the system's fonts (the Help box, the
        // context menus) grows by the factor as the window does.
        for (const char* className : {"QMenu", "QMessageBox", "QLabel", "QPushButton", "QToolTip"}) {
            QFont font = QApplication::font(className);
            if (font.pointSizeF() > 0) {
                font.setPointSizeF(font.pointSizeF() * globalScaleFactor);
            } else {
                font.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * globalScaleFactor)));
            }
            QApplication::setFont(font, className);
        }
        QFont font = QApplication::font();
        if (font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() * globalScaleFactor);
        QApplication::setFont(font);
    }
    // Faces that show every letter of the table where the named ones are missing; for the
    // text areas, "Arial Unicode MS" first, where it is installed.
    const QStringList faces = GreekFaces();
    QFont::insertSubstitutions("Verdana", faces);
    const QString arialUnicode = QStringLiteral("Arial Unicode MS");
    QFont::insertSubstitutions("@Arial Unicode MS",
                               IsInstalledWithEveryLetter(arialUnicode) ? QStringList{arialUnicode} + faces : faces);
    // The message box is drawn in the system's face for messages; where that lacks a letter
    // (under Wine, for one), in the first face that has them all.
    QFont messageFont = QApplication::font("QMessageBox");
    if (!faces.isEmpty() && !HasEveryLetter(QFontInfo(messageFont).family())) {
        messageFont.setFamilies({faces.first()});
        QApplication::setFont(messageFont, "QMessageBox");
    }
}

void TApplication::LoadTranslations() {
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

TApplication::~TApplication() {
    mainForm_.reset();
    qt_.reset();
    Application = nullptr;
}

namespace {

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

// The command line split into the program's arguments and Qt's options, then parsed.
std::optional<int> SplitCommandLine(const QStringList& arguments, std::string& out, std::string& error,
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

}  // namespace

std::optional<int> TApplication::CommandLine(const QStringList& arguments, std::string& out, std::string& error,
                                             QStringList* qtArguments) {
    std::optional<int> code = SplitCommandLine(arguments, out, error, qtArguments);
    if (code && !QCoreApplication::instance()) {
        // Something to say before the window opens: said in the user's language, which takes
        // an application object (without a display: Qt's core one).
        static int count = 1;
        static char program[] = "velmora";
        static char* programArguments[] = {program, nullptr};
        QCoreApplication core(count, programArguments);
        LoadTranslations();
        out.clear();
        error.clear();
        code = SplitCommandLine(arguments, out, error, nullptr);
    }
    return code;
}

void TApplication::Initialize() {
    Q_INIT_RESOURCE(velmora);  // the icons, compiled into the window's library
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/velmora-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
}

int TApplication::Run() {
    mainForm_->show();
    mainForm_->raise();
    mainForm_->activateWindow();
    return QApplication::exec();
}

void TApplication::Terminate(int code) { QCoreApplication::exit(code); }

QString TApplication::Title() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

double TApplication::ScaleFactor() { return globalScaleFactor; }

double TApplication::MonitorPixelsPerInch(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return (screen ? screen->logicalDotsPerInch() : 96.0) * globalScaleFactor;
}

BusyCursor::BusyCursor(bool busy) : busy_(busy) {
    if (!busy_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
#if defined(VELMORA_WITH_XCB)
    // The event loop does not run until the work is done: hand the new pointer to the X
    // server now.
    if (xcb_connection_t* connection = XcbConnection()) xcb_flush(connection);
#endif
}

BusyCursor::~BusyCursor() {
    if (busy_) QApplication::restoreOverrideCursor();
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
    // glibc keeps the pages of freed small blocks (a book's lines) in its heap; give back
    // whatever pages are wholly free. Other C libraries have no such call.
    malloc_trim(0);
#endif
}

void ShowMessage(QWidget* owner, std::string_view text) {
    // Every line break, LF CR as well, as a single LF: the line break of Qt's.
    std::string lines(text);
    for (std::size_t at = lines.find("\n\r"); at != std::string::npos; at = lines.find("\n\r", at + 1))
        lines.erase(at + 1, 1);
    lines = velmora::NormalizeLineBreaks(lines);
    std::erase(lines, '\r');
    QMessageBox box(owner);
    box.setWindowTitle(TApplication::Title());
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(lines));
    QPushButton* ok = box.addButton(QCoreApplication::translate("TForm1", "&OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}
