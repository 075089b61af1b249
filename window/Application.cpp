#include "window/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include "window/Accessibility.h"
#include "window/CommandLine.h"
#include "window/Density.h"
#include "window/Fonts.h"
#include "window/Heap.h"
#include "window/Translations.h"

TApplication* Application = nullptr;

namespace {

#if defined(Q_OS_WIN)
// The manifest declares the program aware of the system's one density, which the window
// scales itself to; Qt would otherwise ask Windows for each monitor's density instead.
const QStringList defaultQtArguments = {QStringLiteral("-platform"), QStringLiteral("windows:dpiawareness=1")};
#else
const QStringList defaultQtArguments;
#endif

}  // namespace

TApplication::TApplication(const QStringList& qtArguments) {
    Application = this;
    // What must be set before Qt's application object exists.
    TuneHeapForLargeTexts();
    TakeOverScaling();
    // The program's name, the defaults, then the user's options, which Qt takes last-wins.
    argumentBytes_ << QByteArrayLiteral("velmora");
    for (const QString& argument : defaultQtArguments + qtArguments) argumentBytes_ << argument.toLocal8Bit();
    for (QByteArray& argument : argumentBytes_) argumentPointers_.push_back(argument.data());
    argumentPointers_.push_back(nullptr);
    argumentCount_ = static_cast<int>(argumentBytes_.size());
    qt_ = std::make_unique<QApplication>(argumentCount_, argumentPointers_.data());
    InstallAccessibility();
    LoadTranslations();
    GrowSystemFonts();
    SubstituteGreekFaces();
}

TApplication::~TApplication() {
    mainForm_.reset();
    qt_.reset();
    Application = nullptr;
}

std::optional<int> TApplication::CommandLine(const QStringList& arguments, std::string& out, std::string& error,
                                             QStringList* qtArguments) {
    std::optional<int> code = ReadCommandLine(arguments, out, error, qtArguments);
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
        code = ReadCommandLine(arguments, out, error, nullptr);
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

double TApplication::ScaleFactor() { return GlobalScaleFactor(); }

double TApplication::MonitorPixelsPerInch(QPoint point) { return ::MonitorPixelsPerInch(point); }
