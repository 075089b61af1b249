// The window's buttons on a whole book: Paste, Convert, Clean, Spaces and Copy on 5 MB of
// polytonic text, each timed once in the real window (run it under any Qt platform,
// offscreen included).
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

#include "Unit1.h"
#include "bench/corpus.h"

int main() {
    TApplication application;
    application.Initialize();
    application.CreateForm(Form1);
    Form1->show();
    QCoreApplication::processEvents();

    const std::string book = velmora::bench::PolytonicText(5 << 20);
    QGuiApplication::clipboard()->setText(QString::fromStdString(book));

    struct Step {
        const char* name;
        void (TForm1::*handler)();
    } steps[] = {{"Paste", &TForm1::ButtonPasteClick}, {"Convert", &TForm1::ButtonConvertClick},
                 {"Clean", &TForm1::CleanClick},       {"Spaces", &TForm1::SpacesClick},
                 {"Copy", &TForm1::ButtonCopyClick}};
    std::printf("%s on %.1f MB of polytonic text (%s platform)\n", "Velmora's window", book.size() / 1e6,
                qPrintable(QGuiApplication::platformName()));
    double total = 0;
    for (const Step& step : steps) {
        QElapsedTimer timer;
        timer.start();
        (Form1->*step.handler)();
        QCoreApplication::processEvents();  // the window takes in and lays out what changed
        const double seconds = timer.nsecsElapsed() / 1e9;
        total += seconds;
        std::printf("  %-8s %7.3f s\n", step.name, seconds);
    }
    std::printf("  %-8s %7.3f s\n", "in all", total);
    return 0;
}
