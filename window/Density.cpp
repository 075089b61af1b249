#include "window/Density.h"

#include <QApplication>
#include <QFont>
#include <QScreen>

#include <cmath>

namespace {

double globalScaleFactor = 1;

}  // namespace

void TakeOverScaling() {
    if (const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(); factor > 0)
        globalScaleFactor = factor;
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

double GlobalScaleFactor() { return globalScaleFactor; }

double MonitorPixelsPerInch(QPoint point) {
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return (screen ? screen->logicalDotsPerInch() : 96.0) * globalScaleFactor;
}

void GrowSystemFonts() {
    if (globalScaleFactor == 1) return;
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
