// The form class: a window made from a stored description, scaled to the density of its
// monitor and kept on its screen while the window manager frames it.
#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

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
