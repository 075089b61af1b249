#include "window/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#if defined(VELMORA_WITH_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "conversion/letters.h"
#include "conversion/text_operations.h"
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

TForm::TForm(QWidget* parent) : QWidget(parent) {}

void TForm::PlaceAt(QPoint topLeft) {
    wanted_ = topLeft;
    move(topLeft);
}

void TForm::KeepOnScreen() {
    QWindow* window = windowHandle();
    if (!window) return;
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
    for (QWidget* widget : WidgetsWithOwnFont()) {
        QFont font = widget->font();
        font.setPixelSize(widget->property("fontHeight").toInt());
        widget->setFont(font);
    }
}

void TForm::ScaleTo(double pixelsPerInch) {
    if (pixelsPerInch == pixelsPerInch_) return;
    const double ratio = pixelsPerInch / pixelsPerInch_;
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = control->geometry();
        control->setGeometry(scaling::Coordinate(r.x(), ratio), scaling::Coordinate(r.y(), ratio),
                             scaling::Coordinate(r.width(), ratio), scaling::Coordinate(r.height(), ratio));
    }
    resize(scaling::Coordinate(width(), ratio), scaling::Coordinate(height(), ratio));
    for (QWidget* widget : WidgetsWithOwnFont()) {
        QFont font = widget->font();
        font.setPixelSize(scaling::FontHeight(font.pixelSize(), pixelsPerInch, pixelsPerInch_));
        widget->setFont(font);
    }
    pixelsPerInch_ = pixelsPerInch;
}

void TForm::ScaleToMonitor() { ScaleTo(TApplication::MonitorPixelsPerInch(pos())); }

void TForm::showEvent(QShowEvent* event) {
    if (!shown_ && Application && Application->Scaled) ScaleToMonitor();
    QWidget::showEvent(event);
    if (!shown_ && !wanted_.isNull()) {
        // The window manager frames the window after it shows, and the frame's size is known
        // only then: while it does, each move or resize that it makes is checked; afterwards
        // the user places the window where he likes, off the screen too.
        KeepOnScreen();
        placing_ = true;
        QTimer::singleShot(1500, this, [this] {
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

char programName[] = "velmora";
#if defined(Q_OS_WIN)
// The manifest declares the program aware of the system's one density, which the window
// scales itself to; Qt would otherwise ask Windows for each monitor's density instead.
char platformOption[] = "-platform";
char platformName[] = "windows:dpiawareness=1";
int argumentCount = 3;
char* arguments[] = {programName, platformOption, platformName, nullptr};
#else
int argumentCount = 1;
char* arguments[] = {programName, nullptr};
#endif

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
        QStringLiteral("Segoe UI"),
        QStringLiteral("Palatino Linotype"),
#endif
        QStringLiteral("DejaVu Sans")
    };
    faces.removeIf([](const QString& family) { return !IsInstalledWithEveryLetter(family); });
    return faces;
}

}  // namespace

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

TApplication::TApplication() {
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
    qt_ = std::make_unique<QApplication>(argumentCount, arguments);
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

TApplication::~TApplication() {
    mainForm_.reset();
    qt_.reset();
    Application = nullptr;
}

std::optional<int> TApplication::CommandLine(const QStringList& arguments, std::string& out, std::string& error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Velmora turns accented and polytonic Greek into the bare capitals of uncial script.\n"
                       "Paste a text, press Convert, then Clean, Spaces and Copy as needed.\n"
                       "For files and whole corpora use velmora-cli."));
    const QCommandLineOption help(QStringList{"h", "help"}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(QStringList{"v", "version"}, QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    const QString name = QStringLiteral("velmora");
    if (!parser.parse(arguments)) {
        error = ToUtf8(name + ": " + parser.errorText() + "\nTry '" + name + " --help'.\n");
        return 2;
    }
    if (!parser.positionalArguments().isEmpty()) {
        error = ToUtf8(name + ": no arguments are taken: " + parser.positionalArguments().join(' ') + "\nTry '" + name +
                       " --help'.\n");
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

double TApplication::MonitorPixelsPerInch(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return (screen ? screen->logicalDotsPerInch() : 96.0) * globalScaleFactor;
}

namespace {

#if defined(VELMORA_WITH_XCB)
// The connection to the X server, when Qt works through xcb.
xcb_connection_t* XcbConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
#endif

}  // namespace

namespace Clipboard {

namespace {

std::function<Reading()> reader;

// True when another program holds the clipboard (X11; Windows is asked in ReadFromWindows;
// elsewhere Qt gives no way to tell).
bool HeldByAnother() {
#if defined(VELMORA_WITH_XCB)
    xcb_connection_t* connection = XcbConnection();
    if (!connection || QGuiApplication::clipboard()->ownsClipboard()) return false;
    const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom) return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool held = owner && owner->owner != XCB_NONE;
    free(owner);  // replies of xcb are malloc'd
    free(atom);
    return held;
#else
    return false;
#endif
}

#if defined(Q_OS_WIN)
// The clipboard's text, read through Windows itself. A program that puts text on the
// clipboard may hand it over only when it is asked for; when that program does not answer,
// Qt gives an empty text, as for an empty clipboard, while Windows says that text was
// offered and none came.
Reading ReadFromWindows() {
    // Another program may hold the clipboard open for a moment; one that keeps it open takes
    // it for a program that does not answer.
    bool open = false;
    for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(nullptr)); ++attempt) Sleep(20);
    if (!open) return {false, {}};
    Reading reading{true, {}};
    if (IsClipboardFormatAvailable(CF_UNICODETEXT)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
                // Up to the first NUL, and never past the end of the block.
                const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
                std::size_t units = 0;
                while (units < capacity && text[units]) ++units;
                const QString copy = QString::fromWCharArray(text, static_cast<qsizetype>(units));
                GlobalUnlock(data);
                reading.text = ToUtf8(copy);
            } else {
                reading.answered = false;  // handed over, but not readable: the areas stay as they are
            }
        } else {
            reading.answered = false;
        }
    }
    CloseClipboard();
    return reading;
}
#endif

}  // namespace

Reading Read() {
    if (reader) return reader();
#if defined(Q_OS_WIN)
    // What this program put there itself Qt hands over from memory.
    if (!QGuiApplication::clipboard()->ownsClipboard()) return ReadFromWindows();
#endif
    // Each question to the program that holds the clipboard waits for its answer, a few
    // seconds at most: ask for the formats once, and for the text only when there is one.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const QStringList formats = data ? data->formats() : QStringList();
    if (formats.isEmpty()) return {!HeldByAnother(), {}};
    const bool textOffered = formats.contains(QStringLiteral("text/plain"));
    // macOS and Wayland list what the holder offers without asking it.
#if defined(Q_OS_MACOS)
    const bool offersListedBySystem = true;
#else
    const bool offersListedBySystem = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
#endif
    return FromOffer(textOffered, textOffered ? data->text() : QString(), QGuiApplication::clipboard()->ownsClipboard(),
                     offersListedBySystem);
}

Reading FromOffer(bool textOffered, QString text, bool ours, bool offersListedBySystem) {
    if (!textOffered) return {true, {}};
    if (offersListedBySystem && text.isEmpty() && !ours) return {false, {}};
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) text.truncate(nul);
    return {true, ToUtf8(text)};
}

void SetAsText(std::string_view text) {
    // Every CR LF, and a lone CR, as LF.
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            lines += text[i];
        } else {
            lines += '\n';
            i += i + 1 < text.size() && text[i + 1] == '\n';
        }
    }
    QString content = ToQString(lines);
    lines = std::string();
    SetText(content);
}

void SetText(const QString& text) {
    // No text at all rather than an empty one, which, where the system lists what is offered
    // (see FromOffer), would read back as text that its holder did not hand over.
    if (text.isEmpty()) {
        QGuiApplication::clipboard()->clear();
    } else {
        QGuiApplication::clipboard()->setText(text);
    }
}

void SetReader(std::function<Reading()> function) { reader = std::move(function); }

}  // namespace Clipboard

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
    QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}
