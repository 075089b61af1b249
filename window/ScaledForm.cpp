#include "window/ScaledForm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <cmath>

#include "window/Application.h"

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
