// The small layer between the window and Qt: the form class, the application object, the
// clipboard and the message dialog.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QApplication;
class QSettings;

// Scaling of a layout designed for one pixel density to another.
namespace scaling {
// A position or size: multiplied by `ratio`, rounded to the nearest, halves to even.
int Coordinate(int value, double ratio);
// A font height: multiplied by `to` and divided by `from`, rounded, halves away from zero.
int FontHeight(int height, double to, double from);
}  // namespace scaling

// Where a window's frame goes: at the top-left of `frame` when all of it fits in `available`
// (a screen without its panels and task bars); otherwise moved left and up just enough to
// fit, but never past the top-left corner of `available`.
QPoint PlaceOnScreen(const QRect& frame, const QRect& available);

// The density at which a window designed for `designPPI` pixels per inch, with a client area
// of `designClient` there and a frame of `frame` around it, fits in `available`: `wanted`
// where the window fits at `wanted`; otherwise the largest density below it at which it does,
// so that every control stays on the screen when large text makes the window too big for it.
double FitDensity(double wanted, double designPPI, QSize designClient, QMargins frame, QSize available);

// A window made from a stored description (a Qt Designer form) whose positions, sizes and
// font heights are design values for `designTimePPI` pixels per inch, the widgets with a
// font of their own carrying its height in pixels as `fontHeight`. It is scaled to the
// monitor it stands on; its top-left corner is never moved by scaling.
class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);

    double PixelsPerInch() const { return pixelsPerInch_; }

    // Takes the design values after the description has been loaded.
    void Loaded();
    // Scales controls, client area and fonts from the current density to `pixelsPerInch`.
    void ScaleTo(double pixelsPerInch);
    // Scales to the density of the monitor nearest to the window, when it differs.
    void ScaleToMonitor();
    // Where the window at the density of its monitor would not fit the screen beside its
    // panels and task bars, frame included, scales it down just enough to fit (FitDensity).
    void FitToScreen();

    // Puts the frame's top-left corner at `topLeft`; once the window shows, and as long as the
    // window manager is still framing it, it is kept on its screen (PlaceOnScreen).
    void PlaceAt(QPoint topLeft);

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void KeepOnScreen();

    QPoint wanted_;
    bool placing_ = false;
    // The window and the controls whose description gives them a font of their own.
    QList<QWidget*> WidgetsWithOwnFont();

    double pixelsPerInch_ = 96;
    double monitorPixelsPerInch_ = 0;  // the density asked for, before fitting; 0 until scaled to a monitor
    double designPixelsPerInch_ = 96;
    QSize designClient_;  // the client area at the design density
    struct Placed {
        QWidget* control;
        QRect geometry;  // at the design density
    };
    QList<Placed> design_;
    bool shown_ = false;
};

// The program's one application object: Qt's application, and the main window it owns.
class TApplication {
public:
    // `qtArguments`: Qt's own options from the command line (see CommandLine), handed to Qt.
    explicit TApplication(const QStringList& qtArguments = {});
    ~TApplication();  // destroys the main window, then shuts Qt down

    // What the command line asks for before the window opens: nothing (nullopt: go on), or
    // --help and --version (their text in `out`, 0), or a wrong command line (the error in
    // `error`, 2). `arguments` begins with the program's name. Qt's own options (-style
    // Fusion, -stylesheet FILE, -platform NAME, -reverse and the rest that QApplication
    // takes) go to `qtArguments`, after the program's name, for the application object.
    static std::optional<int> CommandLine(const QStringList& arguments, std::string& out, std::string& error,
                                          QStringList* qtArguments = nullptr);

    // Loads the catalogues of the user's language (the system's UI languages, in order):
    // the program's own, built into it, and Qt's where one is installed. Needs an
    // application object; the first call does it, later ones nothing.
    static void LoadTranslations();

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
    // monitor's density, and of the size of the system's fonts.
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

// The program's settings, where the platform keeps a user's: the registry on Windows
// (HKEY_CURRENT_USER\Software\Velmora\Velmora), $XDG_CONFIG_HOME/Velmora/Velmora.conf
// (~/.config) on Linux.
std::unique_ptr<QSettings> ProgramSettings();

// Whether the face `family` itself, without help from others, shows every letter of the
// table and its capital.
bool HasEveryLetter(const QString& family);

// While one lives the mouse pointer shows that the program is busy, when `busy`.
class BusyCursor {
public:
    explicit BusyCursor(bool busy);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool busy_;
};

// Gives the memory that a large text left free back to the system.
void ReleaseFreeMemory();

// Shows `text` as plain text in a modal message box owned by `owner`, with no icon and one
// button "&OK", and waits until the user dismisses it. Line breaks of any kind show as such.
void ShowMessage(QWidget* owner, std::string_view text);
