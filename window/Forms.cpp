#include "Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "QtText.h"
#include "letters.h"
#include "text_operations.h"

TApplication* Application = nullptr;

namespace scaling {

int Coordinate(int value, double ratio) { return static_cast<int>(std::nearbyint(value * ratio)); }

int FontHeight(int height, double to, double from) { return static_cast<int>(std::round(height * to / from)); }

}  // namespace scaling

TForm::TForm(QWidget* parent) : QWidget(parent) {}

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
    shown_ = true;
    QWidget::showEvent(event);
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

bool IsInstalledWithEveryLetter(const QString& family) { return QFontDatabase::hasFamily(family) && HasEveryLetter(family); }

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

bool HasEveryLetter(const QString& family) {
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(font);
    for (int k = 1; k <= velmora::LetterCount; ++k) {
        if (!metrics.inFontUcs4(velmora::AccentedLetters.CodePoint(k)) || !metrics.inFontUcs4(velmora::UncialLetters.CodePoint(k)))
            return false;
    }
    return true;
}

TApplication::TApplication() {
    Application = this;
#if defined(__GLIBC__)
    // A book's text is megabytes, copied a few times on each button: keep such blocks in
    // the heap for reuse, instead of mapping fresh pages from the system for each.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    if (const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); factor > 0) globalScaleFactor = factor;
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qt_ = std::make_unique<QApplication>(argumentCount, arguments);
    // Faces that show every letter of the table where the named ones are missing; for the
    // text areas, "Arial Unicode MS" first, where it is installed.
    const QStringList faces = GreekFaces();
    QFont::insertSubstitutions("Verdana", faces);
    const QString arialUnicode = QStringLiteral("Arial Unicode MS");
    QFont::insertSubstitutions("@Arial Unicode MS", IsInstalledWithEveryLetter(arialUnicode) ? QStringList{arialUnicode} + faces : faces);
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

namespace Clipboard {

std::string AsText() {
    QString text = QGuiApplication::clipboard()->text();
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) text.truncate(nul);
    return ToUtf8(text);
}

void SetAsText(std::string_view text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

}  // namespace Clipboard

void ShowMessage(QWidget* owner, std::string_view text) {
    // Every line break, LF CR as well, as a single LF: the line break of Qt's.
    std::string lines(text);
    for (std::size_t at = lines.find("\n\r"); at != std::string::npos; at = lines.find("\n\r", at + 1)) lines.erase(at + 1, 1);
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
