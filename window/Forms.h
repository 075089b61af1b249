// The small layer between the window and Qt: the form class, the application object, the
// clipboard and the message dialog.
#pragma once

#include <QPoint>
#include <QWidget>

#include <memory>
#include <string>
#include <string_view>

class QApplication;

// Scaling of a layout designed for one pixel density to another.
namespace scaling {
// A position or size: multiplied by `ratio`, rounded to the nearest, halves to even.
int Coordinate(int value, double ratio);
// A font height: multiplied by `to` and divided by `from`, rounded, halves away from zero.
int FontHeight(int height, double to, double from);
}  // namespace scaling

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The window and the controls whose description gives them a font of their own.
    QList<QWidget*> WidgetsWithOwnFont();

    double pixelsPerInch_ = 96;
    bool shown_ = false;
};

// The program's one application object: Qt's application, and the main window it owns.
class TApplication {
public:
    TApplication();
    ~TApplication();  // destroys the main window, then shuts Qt down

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

    // The density of the monitor nearest to `point`, in pixels per inch.
    static double MonitorPixelsPerInch(QPoint point);

    bool Scaled = false;

private:
    std::unique_ptr<QApplication> qt_;
    std::unique_ptr<TForm> mainForm_;
};

extern TApplication* Application;

// The system clipboard, plain text only.
namespace Clipboard {
// The clipboard's text up to its first NUL; empty when it holds no text.
std::string AsText();
// Puts `text` on the clipboard as plain Unicode text, replacing what it held.
void SetAsText(std::string_view text);
}  // namespace Clipboard

// Whether the face `family` itself, without help from others, shows every letter of the
// table and its capital.
bool HasEveryLetter(const QString& family);

// Shows `text` as plain text in a modal message box owned by `owner`, with no icon and one
// button "&OK", and waits until the user dismisses it. Line breaks of any kind show as such.
void ShowMessage(QWidget* owner, std::string_view text);
