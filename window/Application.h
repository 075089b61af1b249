// The program's one application object: Qt's application and the main window it owns.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window/ScaledForm.h"

class QApplication;

class TApplication {
public:
    // `qtArguments`: Qt's own options from the command line (see CommandLine), handed to Qt.
    explicit TApplication(const QStringList& qtArguments = {});
    ~TApplication();  // destroys the main window, then shuts Qt down

    // What the command line asks for before the window opens (window/CommandLine.h): nothing
    // (nullopt: go on), --help and --version (their text in `out`, 0), or a wrong command line
    // (the error in `error`, 2); Qt's own options go to `qtArguments`. Said in the user's
    // language, for which it makes Qt's core application object when there is none yet.
    static std::optional<int> CommandLine(const QStringList& arguments, std::string& out, std::string& error,
                                          QStringList* qtArguments = nullptr);

    // Reads the screens and loads the program icon.
    void Initialize();

    // Creates the main window from its description, runs its creation handler and
    // scales it to its monitor; it stays hidden until Run.
    template <typename Form>
    void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        form->FormCreate();
        if (Scaled) form->ScaleToMonitor();
        mainForm_ = std::move(form);
    }

    // Shows the main window and runs the event loop until the program is ended; returns
    // the exit code.
    int Run();

    // Ends the event loop with `code`.
    static void Terminate(int code);

    // The application's title: the executable's name without folder and extension.
    static QString Title();

    // The factor that QT_SCALE_FACTOR asked for (1 where it is not set): part of every
    // monitor's density, and of the size of the system's fonts (window/Density.h).
    static double ScaleFactor();

    // The density of the monitor nearest to `point`, in pixels per inch.
    static double MonitorPixelsPerInch(QPoint point);

    bool Scaled = false;

private:
    // Qt keeps a reference to the arguments for as long as the application lives.
    QList<QByteArray> argumentBytes_;
    std::vector<char*> argumentPointers_;
    int argumentCount_ = 0;
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<TForm> mainForm_;
};

extern TApplication* Application;
