// The window's buttons on whole books, in the real window (run it under any Qt platform,
// offscreen included): Paste, Convert, Clean, Spaces and Copy on 5 MB of polytonic text in
// lines, on 50 MB in lines and on 5 MB on a single line; the memory the process holds at its
// peak and once a 5 MB Paste has replaced the 50 MB text; and the processor time that a typed
// key and an idle second with the caret blinking cost, with 5 MB on a single line, with a
// page of short lines, with one paragraph of 4 KB and with one short line (`bench_window
// typing`: those figures alone).
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "bench/corpus.h"
#include "window/Unit1.h"

namespace {

// Resident memory of the process now, in MB (Linux only: 0 elsewhere).
double ResidentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * 4096.0 / 1e6;
}

// The most resident memory the process has held so far, in MB (Linux only: 0 elsewhere).
double PeakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1e3;
    }
    return 0;
}

double ProcessorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Step {
    const char* name;
    void (TForm1::*handler)();
};
constexpr Step Steps[] = {{"Paste", &TForm1::ButtonPasteClick},
                          {"Convert", &TForm1::ButtonConvertClick},
                          {"Clean", &TForm1::CleanClick},
                          {"Spaces", &TForm1::SpacesClick},
                          {"Copy", &TForm1::ButtonCopyClick}};
constexpr std::size_t StepCount = std::size(Steps);

// Puts `text` on the clipboard and times each button, starting from empty areas with no
// history, `times` times; returns the best seconds of each. Memory is that of the first
// time (emptying the areas for the next one makes history steps of the texts), and
// `peak`, when given, receives the peak after it. Without a title, prints nothing (a round
// to warm up).
std::array<double, StepCount> Round(const char* title, std::string text, int times, double* peak = nullptr) {
    const QString content = QString::fromStdString(text);
    const double megabytes = text.size() / 1e6;
    text = std::string();
    if (title) std::printf("%s, %.1f MB, best of %d:\n", title, megabytes, times);
    std::array<double, StepCount> seconds;
    seconds.fill(1e9);
    std::array<std::pair<double, double>, StepCount> memory{};  // resident and peak, in MB
    for (int time = 0; time < times; ++time) {
        for (TMemo* memo : {Form1->MemoAccented, Form1->MemoUncial}) {
            memo->WriteText("");
            memo->ClearUndo();
        }
        QGuiApplication::clipboard()->setText(content);
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < StepCount; ++i) {
            QElapsedTimer timer;
            timer.start();
            (Form1->*Steps[i].handler)();
            QCoreApplication::processEvents();  // the window takes in and lays out what changed
            seconds[i] = std::min(seconds[i], timer.nsecsElapsed() / 1e9);
            if (time == 0) memory[i] = {ResidentMB(), PeakResidentMB()};
        }
        if (time == 0 && peak) *peak = PeakResidentMB();
    }
    for (std::size_t i = 0; title && i < StepCount; ++i) {
        std::printf("  %-8s %8.3f s   resident %5.0f MB, peak so far %5.0f MB\n", Steps[i].name, seconds[i],
                    memory[i].first, memory[i].second);
    }
    QGuiApplication::clipboard()->clear();
    return seconds;
}

// Processor seconds per typed key and per idle second in the input area, the caret in the
// middle of its text.
void Typing(const char* title) {
    TMemo* memo = Form1->MemoAccented;
    memo->setFocus();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(memo->document()->characterCount() / 2);
    memo->setTextCursor(cursor);
    QTest::qWait(200);
    constexpr int Keys = 40;
    const double start = ProcessorSeconds();
    for (int i = 0; i < Keys; ++i) {
        QTest::keyClick(memo, Qt::Key_A);
        QCoreApplication::processEvents();
    }
    const double perKey = (ProcessorSeconds() - start) / Keys;
    const double idleStart = ProcessorSeconds();
    constexpr int IdleMilliseconds = 3000;
    QTest::qWait(IdleMilliseconds);
    const double perIdleSecond = (ProcessorSeconds() - idleStart) / (IdleMilliseconds / 1000.0);
    std::printf("  %-36s %8.4f s per key, %8.4f s per idle second\n", title, perKey, perIdleSecond);
}

// Typing into 5 MB on a single line (in the input area, which holds it), beside typing into
// short texts.
void TypingFigures(const std::string& line) {
    std::printf("Processor time, typing into the input area:\n");
    Typing("5 MB on a single line");
    // A page of short lines fills the view as the book does: what is left of the difference
    // is what the book itself costs.
    std::string page;
    for (int i = 0; i < 40; ++i) page += "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν.\r\n";
    Form1->MemoAccented->WriteText(page);
    Typing("a page of short lines (2 KB)");
    // One long paragraph, as long as the pieces (of 4 KB at most) that the window lays out a
    // long line in: what a key costs there is what it costs in any line of the book.
    Form1->MemoAccented->WriteText(line.substr(0, line.rfind(' ', 4000)));
    Typing("a short text (one paragraph, 4 KB)");
    Form1->MemoAccented->WriteText("Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν.");
    Typing("a short text (one line)");
}

}  // namespace

int main(int argc, char** argv) {
    // The buttons in the bare capitals, whatever style the user's settings hold: a settings
    // folder of the benchmark's own (where settings are files; the registry on Windows is read).
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    TApplication application;
    application.Initialize();
    application.CreateForm(Form1);
    Form1->show();
    Form1->activateWindow();
    QCoreApplication::processEvents();
    std::printf("Velmora's window (%s platform)\n", qPrintable(QGuiApplication::platformName()));
    // With the argument "typing": only the typing figures; with another: only the 5 MB round, the
    // figure of earlier versions of this benchmark.
    const bool typingOnly = argc > 1 && std::string_view(argv[1]) == "typing";
    const bool quick = argc > 1 && !typingOnly;

    const std::string book = velmora::bench::PolytonicText(5'000'000);
    // The book on a single line; made where it is used, so that the memory figures of the rounds
    // before do not hold it.
    const auto oneLine = [&book] {
        std::string line = book;
        std::replace(line.begin(), line.end(), '\n', ' ');
        return line;
    };
    if (typingOnly) {  // (no rounds before: no undo history, an empty output area)
        const std::string line = oneLine();
        Form1->MemoAccented->WriteText(line);
        TypingFigures(line);
        return 0;
    }
    Round(nullptr, velmora::bench::PolytonicText(5'000'000, 7), 1);  // the fonts, the first pages of memory
    const auto small = Round("Polytonic text in lines", book, 3);
    if (quick) return 0;
    double peak = 0;
    const auto large = Round("Polytonic text in lines", velmora::bench::PolytonicText(50'000'000), 2, &peak);
    Form1->MemoUncial->WriteText("");
    QGuiApplication::clipboard()->setText(QString::fromStdString(book));
    Form1->ButtonPasteClick();
    QGuiApplication::clipboard()->clear();
    QCoreApplication::processEvents();
    const double after = ResidentMB();

    const std::string line = oneLine();
    const auto single = Round("Polytonic text on a single line", line, 3);

    std::printf("Ratios (50 MB / 5 MB in lines; 5 MB on one line / 5 MB in lines):\n");
    for (std::size_t i = 0; i < StepCount; ++i) {
        std::printf("  %-8s %6.2f  %6.2f\n", Steps[i].name, large[i] / std::max(small[i], 1e-6),
                    single[i] / std::max(small[i], 1e-6));
    }
    std::printf(
        "Memory: peak %.0f MB after the first 50 MB round (%.1f times the text); %.0f MB resident once\n"
        "        a 5 MB Paste has replaced it, undo history included\n",
        peak, peak / 50, after);

    TypingFigures(line);
    return 0;
}
