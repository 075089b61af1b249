// The window under Qt's offscreen platform.
#include <QAccessible>
#include <QClipboard>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <map>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "conversion/letters.h"
#include "conversion/utf8.h"
#include "tests/text_area_contract.h"
#include "window/Unit1.h"

namespace {

void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

QString Text(const TMemo* memo) { return QString::fromStdString(memo->ReadText()); }

QString U(const char* text) { return QString::fromUtf8(text); }

#if defined(Q_OS_WIN)
// The clipboard as another Windows program meets it: Unicode text, CF_UNICODETEXT.
void PutUnicodeText(const std::wstring& text) {
    QVERIFY(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    QVERIFY(SetClipboardData(CF_UNICODETEXT, memory));
    CloseClipboard();
}

QString UnicodeText() {
    if (!OpenClipboard(nullptr)) return QStringLiteral("(the clipboard does not open)");
    QString text = QStringLiteral("(no CF_UNICODETEXT)");
    if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
        text = QString::fromWCharArray(static_cast<const wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
    }
    CloseClipboard();
    return text;
}
#endif

// Runs `inspect` on the modal dialog that the next call opens, then dismisses it by `key`,
// or by its close box when there is none.
void WhenDialogOpens(std::function<void(QMessageBox*)> inspect, int key = Qt::Key_Escape) {
    QTimer::singleShot(0, [inspect, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        inspect(box);
        if (key)
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        else
            box->close();
    });
}

// Any warning of Qt's fails the test that caused it (a slot misspelt in Unit1.ui shows only
// as one), but the offscreen platform's remark that it cannot pass on a dialog's size.
void FailOnWarnings() {
    QTest::failOnWarning(QRegularExpression("^(?!This plugin does not support propagateSizeHints\\(\\)$)"));
}

// Types `text` into `widget` as keys that carry it, one code point each.
void Type(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
        const QString key = text.mid(i, length);
        i += length - 1;
        QTest::sendKeyEvent(QTest::Click, widget, key == " " ? Qt::Key_Space : Qt::Key_unknown, key, Qt::NoModifier);
    }
}

QAction* MenuAction(QMenu* menu, const char* name) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String(name)) return action;
    }
    return nullptr;
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;

    // Shows the window and makes it the active one: what the keyboard's shortcuts need.
    void Activate() {
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    }

private slots:
    // Form1 as the program makes it at start-up, scaled to the screen: the offscreen
    // platform's 96 pixels per inch, or what QT_FONT_DPI asks for.
    void startUpScalesToTheScreen() {
        const double ppi = TApplication::MonitorPixelsPerInch(QPoint(400, 200));
        const std::map<double, std::pair<QSize, int>> expected = {{96, {QSize(535, 569), 14}},
                                                                  {120, {QSize(669, 711), 18}},
                                                                  {144, {QSize(803, 853), 22}},
                                                                  {192, {QSize(1070, 1138), 29}}};
        QVERIFY2(expected.count(ppi), "a density with known values");
        QVERIFY(Form1);
        QCOMPARE(Form1->PixelsPerInch(), ppi);
        QCOMPARE(Form1->size(), expected.at(ppi).first);
        QCOMPARE(Form1->MemoAccented->font().pixelSize(), expected.at(ppi).second);
        QCOMPARE(Form1->pos(), QPoint(400, 200));
        QCOMPARE(Text(Form1->MemoAccented), U(""));
        QCOMPARE(Text(Form1->MemoUncial), U(""));
        QVERIFY(!QApplication::windowIcon().isNull());
        QCOMPARE(QApplication::windowIcon().availableSizes().size(), 6);
    }

    void init() {
        FailOnWarnings();
        form_ = std::make_unique<TForm1>();
        form_->FormCreate();
        form_->ScaleTo(120);
    }
    void cleanup() {
        form_.reset();
        Clipboard::SetReader({});
    }

    void placementKeepsTheFrameOnItsScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("placed");
        // Frames at 400, 200: 96 ppi (535 x 569 and a frame of 2 + 25), 192 ppi (1070 x 1138).
        QTest::newRow("fits") << QRect(400, 200, 537, 596) << QRect(0, 0, 1920, 1040) << QPoint(400, 200);
        QTest::newRow("fits exactly") << QRect(400, 200, 537, 568) << QRect(0, 0, 1366, 768) << QPoint(400, 200);
        QTest::newRow("1366x768, up") << QRect(400, 200, 537, 596) << QRect(0, 0, 1366, 768) << QPoint(400, 172);
        QTest::newRow("above a task bar") << QRect(400, 200, 537, 596) << QRect(0, 0, 1366, 728) << QPoint(400, 132);
        QTest::newRow("below a top panel") << QRect(400, 200, 537, 596) << QRect(0, 32, 1366, 736) << QPoint(400, 172);
        QTest::newRow("left panel") << QRect(400, 200, 537, 596) << QRect(64, 0, 1302, 768) << QPoint(400, 172);
        QTest::newRow("192 ppi, 1920x1200")
            << QRect(400, 200, 1072, 1165) << QRect(0, 0, 1920, 1200) << QPoint(400, 35);
        QTest::newRow("left and up") << QRect(400, 200, 800, 700) << QRect(0, 0, 1024, 768) << QPoint(224, 68);
        QTest::newRow("larger than the area")
            << QRect(400, 200, 1072, 1165) << QRect(0, 30, 1024, 738) << QPoint(0, 30);
        QTest::newRow("second screen") << QRect(400, 200, 537, 596) << QRect(-1366, 0, 1366, 768) << QPoint(-537, 172);
    }
    void placementKeepsTheFrameOnItsScreen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QPoint, placed);
        QCOMPARE(PlaceOnScreen(frame, available), placed);
    }

    // The offscreen screen is 800 x 600: the window at 400, 200 does not fit and moves.
    void shownWhollyOnItsScreen() {
        form_->ScaleTo(96);
        form_->PlaceAt(QPoint(400, 200));
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
        const QRect available = form_->screen()->availableGeometry();
        QTRY_VERIFY2(available.contains(form_->frameGeometry()), qPrintable(QString("frame %1,%2 %3x%4")
                                                                                .arg(form_->frameGeometry().x())
                                                                                .arg(form_->frameGeometry().y())
                                                                                .arg(form_->frameGeometry().width())
                                                                                .arg(form_->frameGeometry().height())));
        // Shown, the window takes the density of its monitor (96 offscreen, Wine's setting under Wine).
        const double ratio = TApplication::MonitorPixelsPerInch(form_->pos()) / 120;
        QCOMPARE(form_->size(), QSize(scaling::Coordinate(669, ratio), scaling::Coordinate(711, ratio)));
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");  // -1: the window opens
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("qt");  // what goes to Qt
        const QStringList none;
        QTest::newRow("none") << QStringList{"velmora"} << -1 << ""
                              << "" << none;
        QTest::newRow("--help") << QStringList{"velmora", "--help"} << 0 << "Usage: velmora [options]"
                                << "" << none;
        QTest::newRow("-h") << QStringList{"velmora", "-h"} << 0 << "--version"
                            << "" << none;
        QTest::newRow("--help names Qt's options")
            << QStringList{"velmora", "--help"} << 0 << "Qt's standard options are taken too: -style"
            << "" << none;
        QTest::newRow("--version") << QStringList{"velmora", "--version"} << 0 << "velmora " VELMORA_VERSION "\n"
                                   << "" << none;
        QTest::newRow("unknown option") << QStringList{"velmora", "--bogus"} << 2 << ""
                                        << "Unknown option 'bogus'" << none;
        QTest::newRow("an argument") << QStringList{"velmora", "book.txt"} << 2 << ""
                                     << "book.txt" << none;
        // Qt's own options, as QApplication takes them: one dash or two, a value after a space or "=".
        QTest::newRow("-style Fusion") << QStringList{"velmora", "-style", "Fusion"} << -1 << ""
                                       << "" << QStringList{"-style", "Fusion"};
        QTest::newRow("-stylesheet=FILE") << QStringList{"velmora", "-stylesheet=contrast.qss"} << -1 << ""
                                          << "" << QStringList{"-stylesheet=contrast.qss"};
        QTest::newRow("several, with ours")
            << QStringList{"velmora",      "-reverse",  "--platform",       "offscreen",
                           "-widgetcount", "--version", "-qwindowgeometry", "300x200+10+10"}
            << 0 << "velmora " VELMORA_VERSION "\n"
            << ""
            << QStringList{"-reverse", "--platform", "offscreen", "-widgetcount", "-qwindowgeometry", "300x200+10+10"};
        QTest::newRow("X11's -display") << QStringList{"velmora", "-display", ":1"} << -1 << ""
                                        << "" << QStringList{"-display", ":1"};
        QTest::newRow("-style without its value") << QStringList{"velmora", "-style"} << 2 << ""
                                                  << "the option '-style' needs a value" << none;
        QTest::newRow("not Qt's: -styles") << QStringList{"velmora", "-styles", "x"} << 2 << ""
                                           << "Unknown option" << none;
        QTest::newRow("a value is no option") << QStringList{"velmora", "-style", "Fusion", "Fusion"} << 2 << ""
                                              << "no arguments are taken: Fusion" << none;
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, error);
        QFETCH(QStringList, qt);
        std::string printed, complained;
        QStringList toQt;
        const std::optional<int> result = TApplication::CommandLine(arguments, printed, complained, &toQt);
        QCOMPARE(result.value_or(-1), code);
        QVERIFY2(QString::fromStdString(printed).contains(out), printed.c_str());
        QVERIFY2(QString::fromStdString(complained).contains(error), complained.c_str());
        QCOMPARE(printed.empty(), out.isEmpty());
        QCOMPARE(complained.empty(), error.isEmpty());
        if (code != 2) QCOMPARE(toQt, qt);
    }

    // Every button clicked with the mouse, or pressed with a key while it has the focus,
    // does its own work: a slot misspelt in Unit1.ui, or a button left unconnected, fails.
    void everyButtonDoesItsWork_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");  // 0: a click of the mouse
        for (const char* name :
             {"ButtonPaste", "ButtonClear", "ButtonConvert", "Help", "ButtonCopy", "Clean", "Spaces", "ButtonQuit"}) {
            QTest::addRow("%s clicked", name) << QString(name) << 0;
        }
        QTest::newRow("Convert, Enter") << "ButtonConvert" << int(Qt::Key_Return);
        QTest::newRow("Convert, keypad Enter") << "ButtonConvert" << int(Qt::Key_Enter);
        QTest::newRow("Convert, Space") << "ButtonConvert" << int(Qt::Key_Space);
        QTest::newRow("Help, Enter") << "Help" << int(Qt::Key_Return);
        QTest::newRow("Quit, keypad Enter") << "ButtonQuit" << int(Qt::Key_Enter);
    }
    void everyButtonDoesItsWork() {
        QFETCH(QString, button);
        QFETCH(int, key);
        Activate();
        TMemo* input = form_->MemoAccented;
        TMemo* output = form_->MemoUncial;
        input->WriteText("ἀρχή, λόγος");
        output->WriteText("ΘΕΟΣ,  ΛΟΓΟΣ\r\nΦΩΣ");
        SetClipboard(U("ἦν\nὁ"));
        auto* target = form_->findChild<TButton*>(button);
        QVERIFY(target);
        auto press = [&] {
            if (!key) {
                QTest::mouseClick(target, Qt::LeftButton);
                return;
            }
            target->setFocus();
            QTest::keyClick(target, static_cast<Qt::Key>(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        };
        const std::map<QString, std::pair<QString, QString>> texts = {
            // the input and output afterwards
            {"ButtonPaste", {U("ἦν\r\nὁ"), U("")}},
            {"ButtonClear", {U(""), U("ΘΕΟΣ,  ΛΟΓΟΣ\r\nΦΩΣ")}},
            {"ButtonConvert", {U("ἀρχή, λόγος"), U("ΑΡΧΗ, ΛΟΓΟΣ")}},
            {"Clean", {U("ἀρχή, λόγος"), U("ΘΕΟΣ   ΛΟΓΟΣ\r\n ΦΩΣ")}},
            {"Spaces", {U("ἀρχή, λόγος"), U("ΘΕΟΣ, ΛΟΓΟΣ\r\nΦΩΣ")}},
            {"ButtonCopy", {U("ἀρχή, λόγος"), U("ΘΕΟΣ,  ΛΟΓΟΣ\r\nΦΩΣ")}},
            {"Help", {U("ἀρχή, λόγος"), U("ΘΕΟΣ,  ΛΟΓΟΣ\r\nΦΩΣ")}},
        };
        if (button == "ButtonQuit") {
            QTimer::singleShot(0, press);
            QTimer fallback;  // if the button does nothing
            fallback.setSingleShot(true);
            connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(7); });
            fallback.start(2000);
            QCOMPARE(QApplication::exec(), 0);
            return;
        }
        bool helpShown = false;
        if (button == "Help")
            WhenDialogOpens([&](QMessageBox* box) { helpShown = box->text().startsWith("Convert ="); });
        press();
        QCOMPARE(Text(input), texts.at(button).first);
        QCOMPARE(Text(output), texts.at(button).second);
        QCOMPARE(ClipboardText(), button == "ButtonCopy" ? U("ΘΕΟΣ,  ΛΟΓΟΣ\nΦΩΣ") : U("ἦν\nὁ"));
        QCOMPARE(helpShown, button == "Help");
    }

    // Greek as users paste it: accents written apart from their letters (the NFD form of
    // "Ἐν ἀρχῇ ἦν ὁ λόγος", as macOS and many PDFs give it) and the letter forms of printed
    // editions, through Paste, Convert, Clean, Spaces and Copy clicked as a person would.
    void greekAsUsersPasteIt_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("converted");
        QTest::addColumn<QString>("copied");
        QTest::newRow("accents written apart")
            << QString::fromUtf8(
                   "\u0395\u0313\u03BD \u03B1\u0313\u03C1\u03C7\u03B7\u0342\u0345 \u03B7\u0342\u03BD "
                   "\u03BF\u0314 \u03BB\u03BF\u0301\u03B3\u03BF\u03C2")
            << U("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ") << U("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ");
        QTest::newRow("printed letter forms")
            << U("ϲοφία ϑεός ἐϐόηϲε.") << U("ΣΟΦΙΑ ΘΕΟΣ ΕΒΟΗΣΕ.") << U("ΣΟΦΙΑ ΘΕΟΣ ΕΒΟΗΣΕ");
        QTest::newRow("Latin written apart") << U("Cafe\u0301, λόγος") << U("Cafe\u0301, ΛΟΓΟΣ") << U("ΛΟΓΟΣ");
    }
    void greekAsUsersPasteIt() {
        QFETCH(QString, pasted);
        QFETCH(QString, converted);
        QFETCH(QString, copied);
        Activate();
        SetClipboard(pasted);
        for (const char* name : {"ButtonPaste", "ButtonConvert"})
            QTest::mouseClick(form_->findChild<TButton*>(name), Qt::LeftButton);
        QCOMPARE(Text(form_->MemoUncial), converted);
        for (const char* name : {"Clean", "Spaces", "ButtonCopy"})
            QTest::mouseClick(form_->findChild<TButton*>(name), Qt::LeftButton);
        QCOMPARE(ClipboardText(), copied);
    }

    // The history of the areas: actions in a row, then what each area holds.
    //   type:in:TEXT  type:out:TEXT   the caret to the end of the area, TEXT typed as keys
    //   paste:TEXT                    TEXT on the clipboard, then Paste clicked
    //   click:NAME                    the button NAME clicked (it keeps the focus)
    //   ^Z  ^Y  ^+Z  bs  enter        Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z, Backspace, Enter to the focus
    //   focus:in  focus:out           the focus into an area
    //   menu:undo:in  menu:redo:out   the context menu's Undo or Redo of an area
    void historyOfTheAreas_data() {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        auto row = [](const char* name, QString actions, const char* input, const char* output) {
            QTest::newRow(name) << actions.split(' ') << U(input) << U(output);
        };
        row("Ctrl+Z right after Convert", "type:in:ἀρχή click:ButtonConvert ^Z", "ἀρχή", "");
        row("Ctrl+Y after it", "type:in:ἀρχή click:ButtonConvert ^Z ^Y", "ἀρχή", "ΑΡΧΗ");
        row("Ctrl+Shift+Z after it", "type:in:ἀρχή click:ButtonConvert ^Z ^+Z", "ἀρχή", "ΑΡΧΗ");
        row("typed before a button", "type:in:λόγος paste:ἀρχή focus:in ^Z", "λόγος", "");
        row("typed before a button, all of it", "type:in:λόγος paste:ἀρχή focus:in ^Z ^Z", "", "");
        row("redo keeps what was typed", "type:in:ἀρχή click:ButtonConvert type:out:_xyz focus:out ^Z ^Z ^Y ^Y ^Y",
            "ἀρχή", "ΑΡΧΗ xyz");
        row("one Ctrl+Z takes back a Paste in both areas", "type:in:αβγ click:ButtonConvert paste:ἀρχή ^Z", "αβγ",
            "ΑΒΓ");
        row("and Ctrl+Y does it again", "type:in:αβγ click:ButtonConvert paste:ἀρχή ^Z ^Y", "ἀρχή", "");
        row("a Paste then its Ctrl+Z in the input", "type:in:αβγ click:ButtonConvert paste:ἀρχή focus:in ^Z", "αβγ",
            "");
        row("Clear, Ctrl+Z on its button", "type:out:x type:in:αβ click:ButtonClear ^Z", "αβ", "x");
        row("Clean and Spaces, back and forth", "type:in:α,__β click:ButtonConvert click:Clean click:Spaces ^Z ^Z",
            "α,  β", "Α,  Β");
        row("Clean and Spaces, forth again", "type:in:α,__β click:ButtonConvert click:Clean click:Spaces ^Z ^Z ^Y",
            "α,  β", "Α   Β");
        row("a button's Ctrl+Z goes on into the typing before it", "click:ButtonConvert type:out:ab click:Spaces ^Z",
            "", "");
        row("typing after Undo ends the redo", "type:in:ab focus:in ^Z type:in:c ^Y", "c", "");
        row("typing is undone a word at a time", "type:in:ab_cd focus:in ^Z", "ab", "");
        row("two words, all of it", "type:in:ab_cd focus:in ^Z ^Z", "", "");
        row("Backspace in a row is one step", "type:in:abc bs bs", "a", "");
        row("and comes back as one", "type:in:abc bs bs ^Z", "abc", "");
        row("a line break typed", "type:in:a enter type:in:b", "a\r\nb", "");
        row("a line break undone", "type:in:a enter type:in:b ^Z ^Z", "a", "");
        row("the context menu walks the same history", "type:in:αβ click:ButtonConvert menu:undo:out", "αβ", "");
        row("the context menu's Redo", "type:in:αβ click:ButtonConvert menu:undo:out menu:redo:out", "αβ", "ΑΒ");
        row("Undo with nothing to undo", "^Z focus:in ^Z focus:out ^Y", "", "");
    }
    void historyOfTheAreas() {
        QFETCH(QStringList, actions);
        QFETCH(QString, input);
        QFETCH(QString, output);
        Activate();
        TMemo* areas[] = {form_->MemoAccented, form_->MemoUncial};
        auto area = [&](const QString& name) { return areas[name == "out"]; };
        for (const QString& action : actions) {
            const QStringList parts = action.split(':');
            QWidget* focus = QApplication::focusWidget();
            if (parts[0] == "type") {
                TMemo* memo = area(parts[1]);
                memo->setFocus();
                memo->moveCursor(QTextCursor::End);
                Type(memo, QString(parts[2]).replace('_', ' '));
            } else if (parts[0] == "paste") {
                SetClipboard(parts[1]);
                QTest::mouseClick(form_->ButtonPaste, Qt::LeftButton);
            } else if (parts[0] == "click") {
                QTest::mouseClick(form_->findChild<TButton*>(parts[1]), Qt::LeftButton);
            } else if (parts[0] == "focus") {
                area(parts[1])->setFocus();
            } else if (parts[0] == "menu") {
                std::unique_ptr<QMenu> menu(area(parts[2])->CreateContextMenu());
                QAction* item = MenuAction(menu.get(), parts[1] == "undo" ? "edit-undo" : "edit-redo");
                QVERIFY(item);
                QVERIFY(item->isEnabled());
                item->trigger();
            } else {
                const std::map<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
                    {"^Z", {Qt::Key_Z, Qt::ControlModifier}},
                    {"^Y", {Qt::Key_Y, Qt::ControlModifier}},
                    {"^+Z", {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}},
                    {"bs", {Qt::Key_Backspace, Qt::NoModifier}},
                    {"enter", {Qt::Key_Return, Qt::NoModifier}}};
                QVERIFY2(keys.count(action), qPrintable(action));
                QVERIFY(focus);
                QTest::keyClick(focus, keys.at(action).first, keys.at(action).second);
            }
        }
        QCOMPARE(Text(areas[0]), input);
        QCOMPARE(Text(areas[1]), output);
        // The area's text is the document's.
        for (TMemo* memo : areas) QCOMPARE(Text(memo).replace("\r\n", "\n"), memo->toPlainText());
    }

    // The context menu's Undo and Redo are enabled exactly when there is a step to walk.
    void contextMenuUndoAndRedoFollowTheHistory() {
        TMemo* output = form_->MemoUncial;
        auto enabled = [output] {
            std::unique_ptr<QMenu> menu(output->CreateContextMenu());
            return std::pair(MenuAction(menu.get(), "edit-undo")->isEnabled(),
                             MenuAction(menu.get(), "edit-redo")->isEnabled());
        };
        QCOMPARE(enabled(), std::pair(false, false));
        form_->MemoAccented->WriteText("α");
        form_->ButtonConvertClick();
        QCOMPARE(enabled(), std::pair(true, false));
        output->Undo();
        QCOMPARE(enabled(), std::pair(false, true));
        output->Redo();
        QCOMPARE(enabled(), std::pair(true, false));
    }

    // Undo puts back the caret and the scroll position that the step found.
    void undoRestoresCaretAndScroll() {
        Activate();
        TMemo* output = form_->MemoUncial;
        QString text;
        for (int line = 0; line < 300; ++line) text += QString("λόγος %1,  ἀρχή\n").arg(line);
        form_->MemoAccented->WriteText(text.toStdString());
        form_->ButtonConvertClick();
        const QString plain = output->toPlainText();  // one character for each line break, as the document counts
        int line200 = 0;
        for (int line = 0; line < 200; ++line) line200 = plain.indexOf('\n', line200) + 1;
        QTextCursor cursor = output->textCursor();
        cursor.setPosition(line200 + 3);
        output->setTextCursor(cursor);
        output->ensureCursorVisible();
        const int scroll = output->verticalScrollBar()->value();
        QVERIFY(scroll > 100);
        output->setFocus();
        Type(output, "x");
        QTest::mouseClick(form_->Clean, Qt::LeftButton);
        QCOMPARE(output->verticalScrollBar()->value(), 0);
        QTest::keyClick(form_->Clean, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(output->textCursor().position(), line200 + 4);
        QCOMPARE(output->verticalScrollBar()->value(), scroll);
        output->verticalScrollBar()->setValue(0);
        output->setFocus();
        QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);  // the x typed
        QCOMPARE(output->textCursor().position(), line200 + 3);
        QCOMPARE(output->verticalScrollBar()->value(), scroll);
    }

    // Shift+Enter makes a line break, as Enter does.
    void shiftEnterBreaksTheLine() {
        Activate();
        TMemo* memo = form_->MemoAccented;
        memo->setFocus();
        QTest::keyClicks(memo, "a");
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo, "b");
        QCOMPARE(memo->ReadText(), std::string("a\r\nb"));
    }

    // A button's change undone, then a key typed: the steps before it are all still there.
    void historyKeepsItsStepsAfterAButtonIsUndone() {
        Activate();
        TMemo* memo = form_->MemoUncial;
        memo->setFocus();
        QTest::keyClicks(memo, "one two");
        memo->WriteText(std::string(200000, 'A'));
        memo->Undo();
        QCOMPARE(memo->ReadText(), std::string("one two"));
        QTest::keyClicks(memo, "x");
        QVERIFY2(memo->HistoryBytes() < (1u << 20), qPrintable(QString::number(memo->HistoryBytes())));
        while (memo->CanUndo()) memo->Undo();
        QCOMPARE(memo->ReadText(), std::string());
    }

    // The history keeps within max(64 MiB, twice the text) and drops its oldest steps first.
    void historyKeepsWithinItsBudget() {
        TMemo* memo = form_->MemoUncial;
        const int texts = 45;
        for (int i = 0; i < texts; ++i)
            memo->WriteText(std::string(1 << 20, static_cast<char>('A' + i % 26)) + std::to_string(i));
        QVERIFY(memo->HistoryBytes() <= (64u << 20));
        int steps = 0;
        while (memo->CanUndo()) {
            memo->Undo();
            ++steps;
        }
        QVERIFY2(steps > 20 && steps < texts, qPrintable(QString::number(steps)));
        QCOMPARE(memo->ReadText(), std::string(1 << 20, static_cast<char>('A' + (texts - steps - 1) % 26)) +
                                       std::to_string(texts - steps - 1));
    }

    // A paragraph as long as paragraphs come is one block, wrapped only where the area ends:
    // no break shows in it that the text does not have.
    void paragraphsAreOneBlockEach() {
        TMemo* memo = form_->MemoAccented;
        std::string paragraph;
        while (paragraph.size() < 3500) paragraph += "ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν. ";
        memo->WriteText(paragraph + "\r\n" + paragraph);
        QCOMPARE(memo->document()->blockCount(), 2);
        QCOMPARE(memo->ReadText(), paragraph + "\r\n" + paragraph);
    }

    // A line that is mostly a run of accents is cut between whole characters all the same.
    void longRunsOfAccentsInBlocks() {
        TMemo* memo = form_->MemoAccented;
        std::string line = "α";
        for (int i = 0; i < 2100; ++i) line += "\u0301";
        line += " β";
        memo->WriteText(line);
        QVERIFY(memo->document()->blockCount() > 1);
        QCOMPARE(memo->ReadText(), line);
        QVERIFY(!memo->toPlainText().contains(QChar::ReplacementCharacter));
    }

    // A very long line is held in several blocks: nothing is added to the text, and positions,
    // keys and undo step over the boundaries.
    void longLinesInBlocks() {
        TMemo* memo = form_->MemoAccented;
        std::string line;
        while (line.size() < 60000) line += "ἀρχὴ λόγου ";
        line += "τέλος";
        memo->WriteText(line);
        QVERIFY(memo->document()->blockCount() > 5);
        QCOMPARE(memo->ReadText(), line);
        QCOMPARE(memo->toPlainText().size(), QString::fromStdString(line).size() + memo->document()->blockCount() - 1);
        const QTextBlock second = memo->document()->findBlockByNumber(1);
        const std::int64_t boundary = QString::fromStdString(line).left(second.position() - 1).size();
        memo->SetSelectionStart(boundary - 2);
        memo->SetSelectionLength(4);
        const std::string across = memo->ReadSelection();
        QCOMPARE(across, std::string(velmora::CodePointSpan(line, boundary - 2, 4)));
        memo->ReplaceSelection("--");
        std::string expected = line;
        expected.replace(velmora::OffsetOfCodePoint(line, boundary - 2), across.size(), "--");
        QCOMPARE(memo->ReadText(), expected);
        memo->Undo();
        QCOMPARE(memo->ReadText(), line);
        memo->Redo();
        QCOMPARE(memo->ReadText(), expected);
        memo->Undo();

        // Backspace at the start of a block deletes the character before it; Delete at the
        // end of one the character after it; Left and Right move by one character.
        memo->setFocus();
        QTextCursor cursor = memo->textCursor();
        const int start = memo->document()->findBlockByNumber(1).position();
        cursor.setPosition(start);
        memo->setTextCursor(cursor);
        QTest::keyClick(memo, Qt::Key_Left);
        QTest::keyClick(memo, Qt::Key_Right);
        QTest::keyClick(memo, Qt::Key_Right);
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClick(memo, Qt::Key_Backspace);
        expected = line;
        expected.erase(velmora::OffsetOfCodePoint(line, boundary - 1),
                       velmora::OffsetOfCodePoint(line, boundary + 1) - velmora::OffsetOfCodePoint(line, boundary - 1));
        QCOMPARE(memo->ReadText(), expected);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);  // one character on each side of the boundary
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->ReadText(), line);
    }

    void copyHandsQtLfLineBreaks() {
        TMemo* output = form_->MemoUncial;
        output->WriteText("Α\r\nΒ\r\n\r\nΓ");
        form_->ButtonCopyClick();
        QCOMPARE(ClipboardText(), U("Α\nΒ\n\nΓ"));
        output->SetSelectionStart(1);
        output->SetSelectionLength(1);
        output->ReplaceSelection("");  // a lone LF after Α
        output->SetSelectionStart(4);
        output->SetSelectionLength(1);
        output->ReplaceSelection("");  // a lone CR after Β
        QCOMPARE(Text(output), U("Α\nΒ\r\r\nΓ"));
        form_->ButtonCopyClick();
        QCOMPARE(ClipboardText(), U("Α\nΒ\n\nΓ"));
        QCOMPARE(Text(output), U("Α\nΒ\r\r\nΓ"));  // the area keeps its breaks
    }

    // A clipboard whose holder did not answer changes nothing and says so; an empty one
    // empties the input.
    void pasteFromAClipboardThatCannotBeRead() {
        form_->MemoAccented->WriteText("ἀρχή");
        form_->MemoUncial->WriteText("ΑΡΧΗ");
        Clipboard::SetReader([] { return Clipboard::Reading{false, {}}; });
        QString said;
        WhenDialogOpens([&](QMessageBox* box) { said = box->text(); }, Qt::Key_Return);
        form_->ButtonPasteClick();
        QVERIFY2(said.contains("could not be read"), qPrintable(said));
        QCOMPARE(Text(form_->MemoAccented), U("ἀρχή"));
        QCOMPARE(Text(form_->MemoUncial), U("ΑΡΧΗ"));
        QVERIFY(!QGuiApplication::overrideCursor());
        Clipboard::SetReader([] { return Clipboard::Reading{true, {}}; });
        form_->ButtonPasteClick();
        QCOMPARE(Text(form_->MemoAccented), U(""));
        QCOMPARE(Text(form_->MemoUncial), U(""));
    }

    // What the clipboard is taken to hold, from what Qt says of it. Where the system lists what
    // a holder offers without asking it, text offered and none handed over is a holder that did
    // not answer; elsewhere that says nothing (an unanswered holder offers nothing there).
    void clipboardReadings_data() {
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("handedOver");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<bool>("listedBySystem");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("text");
        QTest::newRow("no text") << false << QString() << false << true << true << QString();
        QTest::newRow("text") << true << U("ἀρχή") << false << true << true << U("ἀρχή");
        QTest::newRow("listed, none handed over") << true << QString() << false << true << false << QString();
        QTest::newRow("ours, empty") << true << QString() << true << true << true << QString();
        QTest::newRow("not listed by the system, empty") << true << QString() << false << false << true << QString();
        QTest::newRow("up to a NUL") << true << QString::fromUtf16(u"ab\0cd", 5) << false << false << true << U("ab");
        QTest::newRow("a NUL first") << true << QString::fromUtf16(u"\0cd", 3) << false << true << true << QString();
    }

    void clipboardReadings() {
        QFETCH(bool, offered);
        QFETCH(QString, handedOver);
        QFETCH(bool, ours);
        QFETCH(bool, listedBySystem);
        const Clipboard::Reading reading = Clipboard::FromOffer(offered, handedOver, ours, listedBySystem);
        QTEST(reading.answered, "answered");
        QTEST(QString::fromStdString(reading.text), "text");
    }

    // The pointer shows that the program is busy while a button works on a large text.
    void busyPointerOnLargeTexts() {
        std::vector<int> shapes;  // the pointer while the output changed, on each Convert
        int shape = -2;
        connect(form_->MemoUncial, &QPlainTextEdit::textChanged, this, [&shape] {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            shape = cursor ? cursor->shape() : -1;
        });
        for (const std::string& text : {std::string(1'200'000, 'a'), std::string("b"), std::string("c")}) {
            form_->MemoAccented->WriteText(text);
            form_->ButtonConvertClick();  // the second one replaces the large text
            shapes.push_back(shape);
        }
        QCOMPARE(shapes, (std::vector<int>{Qt::WaitCursor, Qt::WaitCursor, -1}));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void startsEmptyWithoutPlaceholders() {
        QCOMPARE(Text(form_->MemoAccented), U(""));
        QCOMPARE(Text(form_->MemoUncial), U(""));
        QCOMPARE(form_->MemoAccented->toPlainText(), QString());
        // Removing the placeholders cannot be undone.
        QTest::keyClick(form_->MemoAccented, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(form_->MemoAccented), U(""));
        QCOMPARE(form_->pos(), QPoint(400, 200));
    }

    void layoutAtTheDesignDensity() {
        QCOMPARE(form_->size(), QSize(669, 711));
        QCOMPARE(form_->ButtonPaste->geometry(), QRect(16, 225, 138, 36));
        QCOMPARE(form_->MemoUncial->geometry(), QRect(20, 274, 637, 366));
        QCOMPARE(form_->ButtonPaste->text(), QString("Paste"));
        QCOMPARE(form_->windowTitle(), QString("Velmora"));
        QCOMPARE(form_->font().pixelSize(), 18);
        QCOMPARE(form_->MemoAccented->font().pixelSize(), 18);
        QCOMPARE(form_->font().family(), QString("Verdana"));
        QCOMPARE(form_->MemoAccented->font().family(), QString("@Arial Unicode MS"));
        QCOMPARE(form_->MemoAccented->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form_->MemoUncial->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(form_->MemoAccented->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!form_->MemoAccented->tabChangesFocus());
        // Tab order: the input, Paste, Clear, Convert, the output, Copy, Quit, Clean, Spaces, Help.
        QWidget* order[] = {form_->MemoAccented, form_->ButtonPaste, form_->ButtonClear, form_->ButtonConvert,
                            form_->MemoUncial,   form_->ButtonCopy,  form_->ButtonQuit,  form_->Clean,
                            form_->Spaces,       form_->Help};
        QList<QWidget*> chain;
        const QList<QWidget*> controls(std::begin(order), std::end(order));
        for (QWidget* w = order[0]; chain.size() < controls.size(); w = w->nextInFocusChain()) {
            if (controls.contains(w) && !chain.contains(w)) chain << w;
        }
        QCOMPARE(chain, controls);
    }

    // The faces asked for, or their stand-ins, show every letter of the table and its capital.
    void fontsShowEveryGreekLetter() {
        for (QWidget* widget : {static_cast<QWidget*>(form_->MemoAccented), static_cast<QWidget*>(form_->MemoUncial),
                                static_cast<QWidget*>(form_->ButtonPaste)}) {
            const QFontMetrics metrics(widget->font());
            for (int k = 1; k <= velmora::LetterCount; ++k) {
                QVERIFY2(metrics.inFontUcs4(velmora::AccentedLetters.CodePoint(k)), qPrintable(QString::number(k)));
                QVERIFY(metrics.inFontUcs4(velmora::UncialLetters.CodePoint(k)));
            }
        }
        // The one face that draws the text areas, and the Help box, on this platform, has
        // every letter itself, so that no letter is drawn in a face of the system's choosing.
        const std::pair<const char*, QFont> fonts[] = {{"The input area", form_->MemoAccented->font()},
                                                       {"The output area", form_->MemoUncial->font()},
                                                       {"The Help box", QApplication::font("QMessageBox")}};
        for (const auto& [what, font] : fonts) {
            QFont face(QFontInfo(font).family());
            face.setStyleStrategy(QFont::NoFontMerging);
            QCOMPARE(QFontInfo(face).family(), QFontInfo(font).family());
            qInfo("%s is drawn in %s (asked for %s)", what, qPrintable(face.family()), qPrintable(font.family()));
            const QFontMetrics metrics(face);
            for (int k = 1; k <= velmora::LetterCount; ++k) {
                QVERIFY2(metrics.inFontUcs4(velmora::AccentedLetters.CodePoint(k)), qPrintable(QString::number(k)));
                QVERIFY2(metrics.inFontUcs4(velmora::UncialLetters.CodePoint(k)), qPrintable(QString::number(k)));
            }
        }
    }

    void scalesToTheMonitorDensity_data() {
        QTest::addColumn<double>("ppi");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("paste");
        QTest::addColumn<int>("font");
        QTest::newRow("96") << 96.0 << QSize(535, 569) << QRect(13, 180, 110, 29) << 14;
        QTest::newRow("120") << 120.0 << QSize(669, 711) << QRect(16, 225, 138, 36) << 18;
        QTest::newRow("144") << 144.0 << QSize(803, 853) << QRect(19, 270, 166, 43) << 22;
        QTest::newRow("192") << 192.0 << QSize(1070, 1138) << QRect(26, 360, 221, 58) << 29;
    }
    void scalesToTheMonitorDensity() {
        QFETCH(double, ppi);
        QFETCH(QSize, client);
        QFETCH(QRect, paste);
        QFETCH(int, font);
        form_->ScaleTo(ppi);
        QCOMPARE(form_->size(), client);
        QCOMPARE(form_->ButtonPaste->geometry(), paste);
        QCOMPARE(form_->font().pixelSize(), font);
        QCOMPARE(form_->MemoAccented->font().pixelSize(), font);
        QCOMPARE(form_->MemoUncial->font().pixelSize(), font);
        QCOMPARE(form_->ButtonQuit->font().pixelSize(), font);  // the buttons take the window's font
        QCOMPARE(form_->pos(), QPoint(400, 200));
    }

    void roundingFollowsTheRules() {
        QCOMPARE(scaling::Coordinate(3, 1.5), 4);  // 4.5: halves go to the even number
        QCOMPARE(scaling::Coordinate(5, 1.5), 8);  // 7.5
        QCOMPARE(scaling::Coordinate(669, 0.8), 535);
        QCOMPARE(scaling::FontHeight(18, 100, 120), 15);
        QCOMPARE(scaling::FontHeight(5, 180, 120), 8);   // 7.5: halves away from zero
        QCOMPARE(scaling::FontHeight(7, 180, 120), 11);  // 10.5
    }

    void pasteTakesTheClipboardAndEmptiesTheOutput() {
        form_->MemoUncial->WriteText("old");
        SetClipboard(QString::fromUtf8("ἀρχή\nλόγος\rθεός"));
        form_->ButtonPasteClick();
        QCOMPARE(Text(form_->MemoAccented), U("ἀρχή\r\nλόγος\r\nθεός"));
        QCOMPARE(Text(form_->MemoUncial), U(""));
        SetClipboard(QString::fromUtf8("ἀρχή") + QChar(u'\0') + "rest");
        form_->ButtonPasteClick();
        QCOMPARE(Text(form_->MemoAccented), U("ἀρχή"));
        QGuiApplication::clipboard()->clear();
        form_->ButtonPasteClick();
        QCOMPARE(Text(form_->MemoAccented), U(""));
    }

    void clearEmptiesOnlyTheInput() {
        form_->MemoAccented->WriteText("α");
        form_->MemoUncial->WriteText("Α");
        form_->ButtonClearClick();
        QCOMPARE(Text(form_->MemoAccented), U(""));
        QCOMPARE(Text(form_->MemoUncial), U("Α"));
    }

    void convertCleanSpacesAndCopy() {
        SetClipboard(QString::fromUtf8("Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν·\nκαὶ θεὸς ἦν ὁ λόγος."));
        form_->ButtonPasteClick();
        form_->ButtonConvertClick();
        QCOMPARE(Text(form_->MemoUncial),
                 U("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ, ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ·\r\nΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ."));
        form_->CleanClick();
        QCOMPARE(Text(form_->MemoUncial),
                 U("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ  ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ \r\n ΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ"));
        form_->SpacesClick();
        QCOMPARE(Text(form_->MemoUncial),
                 U("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ \r\n ΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ"));
        form_->ButtonCopyClick();
        QCOMPARE(ClipboardText(),
                 QString::fromUtf8("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ \n ΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ"));
    }

    void cleanWorksOnWhatTheOutputHolds() {
        form_->MemoAccented->WriteText("");
        form_->MemoUncial->WriteText("typed: ἀρχή.");
        form_->CleanClick();
        QCOMPARE(Text(form_->MemoUncial), U("ἀρχή"));
    }

    // Empties it: no empty text offered, which where the system lists what is offered would
    // read back as a holder that did not answer.
    void copyOfAnEmptyOutputEmptiesTheClipboard() {
        SetClipboard("something");
        form_->ButtonCopyClick();
        QCOMPARE(ClipboardText(), QString());
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(!data || !data->hasText());
    }

    // Other Windows programs give and take line breaks as CR LF; Paste takes any kind.
    void windowsProgramsSeeCrLf() {
#if defined(Q_OS_WIN)
        PutUnicodeText(L"\u1f00\u03c1\u03c7\u1fc7\nx\r\n\u03bb\u1f79\u03b3\u03bf\u03c2\r\u03b8\u03b5\u1f79\u03bd");
        form_->ButtonPasteClick();
        QCOMPARE(Text(form_->MemoAccented),
                 QString::fromWCharArray(
                     L"\u1f00\u03c1\u03c7\u1fc7\r\nx\r\n\u03bb\u1f79\u03b3\u03bf\u03c2\r\n\u03b8\u03b5\u1f79\u03bd"));
        form_->ButtonConvertClick();
        form_->CleanClick();
        form_->ButtonCopyClick();
        QCOMPARE(UnicodeText(), U("ΑΡΧΗ\r\n  \r\n ΛΟΓΟΣ\r\n ΘΕΟΝ"));
#else
        QSKIP("the Windows clipboard");
#endif
    }

    void helpShowsFiveLinesAsPlainText() {
        QString title, text;
        QStringList buttons;
        QMessageBox::Icon icon = QMessageBox::Information;
        Qt::TextFormat format = Qt::RichText;
        WhenDialogOpens([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            format = box->textFormat();
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            QVERIFY(box->isModal());
        });
        form_->HelpClick();
        QCOMPARE(title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(buttons, QStringList{"&OK"});
        const QStringList lines = text.split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QString("Convert = Convert accented Greek text to non-accented, uppercase Greek text."));
        QCOMPARE(lines[1], QString("Clean = remove punctuation and non-Greek text."));
        QCOMPARE(lines[2], QString("Spaces = replace multiple spaces with a single space."));
        QCOMPARE(lines[3], QString("Note: There are 300 upper and lower case Greek characters."));
        QVERIFY(lines[4].startsWith("Velmora " VELMORA_VERSION " is free to use"));
        QVERIFY(!text.contains('\r'));
        // Enter presses OK as well, and the close box dismisses it too.
        for (const int key : {int(Qt::Key_Return), 0}) {
            bool shown = false;
            WhenDialogOpens([&](QMessageBox*) { shown = true; }, key);
            form_->HelpClick();
            QVERIFY(shown);
            QVERIFY(!QApplication::activeModalWidget());
        }
    }

    void undoBringsBackWhatAnOperationReplaced() {
        TMemo* input = form_->MemoAccented;
        TMemo* output = form_->MemoUncial;
        input->WriteText("ἀρχή");
        form_->ButtonConvertClick();
        QCOMPARE(Text(output), U("ΑΡΧΗ"));
        output->WriteText("ΑΡΧΗ, ΛΟΓΟΣ!");
        form_->CleanClick();
        QCOMPARE(Text(output), U("ΑΡΧΗ  ΛΟΓΟΣ"));
        QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(output), U("ΑΡΧΗ, ΛΟΓΟΣ!"));
        QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(output), U("ΑΡΧΗ"));
        QTest::keyClick(output, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Text(output), U("ΑΡΧΗ, ΛΟΓΟΣ!"));
        QTest::keyClick(output, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Text(output), U("ΑΡΧΗ  ΛΟΓΟΣ"));

        form_->ButtonClearClick();
        QCOMPARE(Text(input), U(""));
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(input), U("ἀρχή"));

        // Typing keeps its own undo, before the operations' texts.
        input->moveCursor(QTextCursor::End);
        QTest::keyClicks(input, "x");
        QCOMPARE(Text(input), U("ἀρχήx"));
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(input), U("ἀρχή"));
        QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Text(input), U(""));
    }

    void typedTextReadsWithCrLf() {
        TMemo* input = form_->MemoAccented;
        input->setFocus();
        QTest::keyClicks(input, "ab");
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClick(input, Qt::Key_Tab);
        QTest::keyClicks(input, "c");
        QCOMPARE(Text(input), U("ab\r\n\tc"));
    }

    void userSelectionIsTheAreasSelection() {
        TMemo* input = form_->MemoAccented;
        input->WriteText("αβ\r\nγδ");
        QTextCursor cursor = input->textCursor();
        cursor.setPosition(1);
        cursor.setPosition(4, QTextCursor::KeepAnchor);  // β, the line break, γ
        input->setTextCursor(cursor);
        QCOMPARE(QString::fromStdString(input->ReadSelection()), U("β\r\nγ"));
    }

    void loneSurrogatesBecomeQuestionMarks() {
        form_->MemoAccented->setPlainText(QString("a") + QChar(0xD800) + "b" + QChar(0xDC00));
        QCOMPARE(Text(form_->MemoAccented), U("a?b?"));
    }

    void quitEndsTheEventLoopWithZero() {
        form_->show();
        QTimer::singleShot(0, [this] { QTest::mouseClick(form_->ButtonQuit, Qt::LeftButton); });
        QCOMPARE(QApplication::exec(), 0);
    }

    void closingTheWindowEndsTheEventLoopWithZero() {
        form_->show();
        QTimer::singleShot(0, [this] { form_->close(); });
        QCOMPARE(QApplication::exec(), 0);
    }

    // A text area takes Tab itself; Ctrl+Tab and Ctrl+Shift+Tab (Ctrl+Shift+Backtab, as X11
    // sends it) move the focus out of it, along the tab order, and type nothing.
    void ctrlTabLeavesATextArea_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        const int ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("input, Ctrl+Tab") << "MemoAccented" << int(Qt::Key_Tab) << ctrl << "ButtonPaste";
        QTest::newRow("input, Ctrl+Shift+Tab") << "MemoAccented" << int(Qt::Key_Tab) << ctrlShift << "Help";
        QTest::newRow("input, Ctrl+Shift+Backtab") << "MemoAccented" << int(Qt::Key_Backtab) << ctrlShift << "Help";
        QTest::newRow("output, Ctrl+Tab") << "MemoUncial" << int(Qt::Key_Tab) << ctrl << "ButtonCopy";
        QTest::newRow("output, Ctrl+Shift+Tab") << "MemoUncial" << int(Qt::Key_Tab) << ctrlShift << "ButtonConvert";
        QTest::newRow("output, Ctrl+Shift+Backtab")
            << "MemoUncial" << int(Qt::Key_Backtab) << ctrlShift << "ButtonConvert";
    }
    void ctrlTabLeavesATextArea() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        Activate();
        auto* area = form_->findChild<TMemo*>(from);
        QVERIFY(area);
        area->WriteText("ἀρχή");
        area->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::keyClick(area, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        QCOMPARE(Text(area), U("ἀρχή"));
        // Tab alone still types a tab.
        area->setFocus();
        area->moveCursor(QTextCursor::End);
        QTest::keyClick(area, Qt::Key_Tab);
        QCOMPARE(Text(area), U("ἀρχή\t"));
        QCOMPARE(QApplication::focusWidget(), area);
    }

    // F1 opens Help wherever the focus is in the window.
    void f1OpensHelp_data() {
        QTest::addColumn<QString>("focus");
        for (const char* name : {"MemoAccented", "MemoUncial", "ButtonConvert", "ButtonQuit"})
            QTest::newRow(name) << name;
    }
    void f1OpensHelp() {
        QFETCH(QString, focus);
        Activate();
        auto* widget = form_->findChild<QWidget*>(focus);
        QVERIFY(widget);
        widget->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widget);
        QString shown;
        WhenDialogOpens([&](QMessageBox* box) { shown = box->text(); });
        QTest::keyClick(widget, Qt::Key_F1);
        QVERIFY2(shown.startsWith("Convert = "), qPrintable(shown));
        QCOMPARE(Text(form_->MemoAccented), U(""));
        QCOMPARE(form_->focusWidget(), widget);  // where the focus goes back to
    }

    // What a screen reader is told of each control: its role, its name and what it does.
    void accessibleNamesAndDescriptions_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const int text = QAccessible::EditableText, button = QAccessible::Button;
        QTest::newRow("input") << "MemoAccented" << text << "Greek text"
                               << "Accented or polytonic Greek to convert: type or paste it here.";
        QTest::newRow("output") << "MemoUncial" << text << "Uncial capitals"
                                << "The result of Convert, Clean and Spaces.";
        QTest::newRow("Paste") << "ButtonPaste" << button << "Paste"
                               << "Put the clipboard's text into the Greek text area and empty the uncial capitals.";
        QTest::newRow("Clear") << "ButtonClear" << button << "Clear"
                               << "Empty the Greek text area.";
        QTest::newRow("Convert") << "ButtonConvert" << button << "Convert"
                                 << "Convert accented Greek text to non-accented, uppercase Greek text.";
        QTest::newRow("Copy") << "ButtonCopy" << button << "Copy"
                              << "Put the uncial capitals on the clipboard.";
        QTest::newRow("Clean") << "Clean" << button << "Clean"
                               << "Remove punctuation and non-Greek text.";
        QTest::newRow("Spaces") << "Spaces" << button << "Spaces"
                                << "Replace multiple spaces with a single space.";
        QTest::newRow("Help") << "Help" << button << "Help"
                              << "Show what each button does.";
        QTest::newRow("Quit") << "ButtonQuit" << button << "Quit"
                              << "Close Velmora.";
    }
    void accessibleNamesAndDescriptions() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        auto* widget = form_->findChild<QWidget*>(control);
        QVERIFY(widget);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->text(QAccessible::Description), description);
        // What a button's description says is what Help says of the button, where it says anything.
        const QString help = HelpText();
        const QString said = name + " = ";
        if (help.contains(said)) {
            QVERIFY2(help.contains(said + description.chopped(1), Qt::CaseInsensitive), qPrintable(description));
        }
    }

    void theMainWindowIsAWindow() {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form_.get());
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Name), QString("Velmora"));
        QCOMPARE(accessible->childCount(), 10);
    }

    // Under Greek (the catalogue built into the program) every text that the window shows
    // or tells a screen reader, the Help box, the message, the context menu and the command
    // line is in Greek.
    void everyTextIsGreekUnderGreek() {
        const auto greek = [](const QString& text) {
            return std::any_of(text.begin(), text.end(), [](QChar c) {
                return (c.unicode() >= 0x0370 && c.unicode() <= 0x03FF) ||
                       (c.unicode() >= 0x1F00 && c.unicode() <= 0x1FFF);
            });
        };
        QTranslator catalogue;
        QVERIFY(catalogue.load(QLocale(QLocale::Greek), "velmora", "_", ":/i18n"));
        QVERIFY(QCoreApplication::installTranslator(&catalogue));
        const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogue); });
        TForm1 translated;
        translated.FormCreate();
        for (QWidget* english : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            auto* widget = translated.findChild<QWidget*>(english->objectName());
            QVERIFY(widget);
            QAccessibleInterface* before = QAccessible::queryAccessibleInterface(english);
            QAccessibleInterface* after = QAccessible::queryAccessibleInterface(widget);
            for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
                QVERIFY2(greek(after->text(kind)), qPrintable(english->objectName() + ": " + after->text(kind)));
                QVERIFY(after->text(kind) != before->text(kind));
            }
            if (auto* button = qobject_cast<TButton*>(widget))
                QVERIFY2(greek(button->text()), qPrintable(button->text()));
        }
        const QStringList lines = HelpText().split('\r');
        QCOMPARE(lines.size(), 5);
        for (const QString& line : lines) QVERIFY2(greek(line), qPrintable(line));
        QVERIFY(lines[3].contains("300"));
        QVERIFY(lines[4].contains(VELMORA_VERSION));
        // The context menu: Qt's texts, from the program's catalogue.
        std::unique_ptr<QMenu> menu(translated.MemoAccented->CreateContextMenu());
        int texts = 0;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            QVERIFY2(greek(action->text()), qPrintable(action->text()));
            ++texts;
        }
        QCOMPARE(texts, 7);  // Undo, Redo, Cut, Copy, Paste, Delete, Select All
        // The message for a clipboard that did not answer, and its button.
        Clipboard::SetReader([] { return Clipboard::Reading{false, {}}; });
        QString message;
        QStringList buttons;
        WhenDialogOpens([&](QMessageBox* box) {
            message = box->text();
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
        });
        translated.ButtonPasteClick();
        QVERIFY2(greek(message), qPrintable(message));
        QCOMPARE(buttons.size(), 1);
        QVERIFY2(greek(buttons[0]), qPrintable(buttons[0]));
        // velmora --help and a wrong command line.
        std::string out, error;
        QCOMPARE(TApplication::CommandLine({"velmora", "--help"}, out, error).value_or(-1), 0);
        QVERIFY2(greek(QString::fromStdString(out).section('\n', 0, 0)), out.c_str());
        QVERIFY2(greek(QString::fromStdString(out).section('\n', 1)), out.c_str());
        QCOMPARE(TApplication::CommandLine({"velmora", "--bogus"}, out, error).value_or(-1), 2);
        QVERIFY2(greek(QString::fromStdString(error)), error.c_str());
    }

    // Where the window at its density does not fit the screen beside its panels, frame
    // included, it is made just small enough to fit; where it fits, it stays as it is.
    void fitDensity_data() {
        QTest::addColumn<double>("wanted");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("available");
        QTest::addColumn<bool>("fits");
        const QMargins frame(1, 25, 1, 1);  // left, top, right, bottom
        QTest::newRow("96 on 1366x768, a panel of 28") << 96.0 << frame << QSize(1366, 740) << true;
        QTest::newRow("120 on 1366x768, a panel of 28") << 120.0 << frame << QSize(1366, 740) << true;
        QTest::newRow("144 on 1366x768, a panel of 28") << 144.0 << frame << QSize(1366, 740) << false;
        QTest::newRow("192 on 1366x768, a panel of 28") << 192.0 << frame << QSize(1366, 740) << false;
        QTest::newRow("144 on 1920x1080, a panel of 40") << 144.0 << frame << QSize(1920, 1040) << true;
        QTest::newRow("192 on 1920x1200, no panel") << 192.0 << frame << QSize(1920, 1200) << true;
        QTest::newRow("192 on 1920x1080, a panel of 40") << 192.0 << frame << QSize(1920, 1040) << false;
        QTest::newRow("192 exactly fits") << 192.0 << frame << QSize(1072, 1164) << true;
        QTest::newRow("192 a pixel short") << 192.0 << frame << QSize(1072, 1163) << false;
        QTest::newRow("144 on a portrait 800x1280") << 144.0 << frame << QSize(800, 1280) << false;
        QTest::newRow("96 on a 1024x600 netbook") << 96.0 << frame << QSize(1024, 576) << false;
        QTest::newRow("144, no frame yet") << 144.0 << QMargins() << QSize(1366, 740) << false;
    }
    void fitDensity() {
        QFETCH(double, wanted);
        QFETCH(QMargins, frame);
        QFETCH(QSize, available);
        QFETCH(bool, fits);
        const auto outer = [&](double ppi) {
            const double ratio = ppi / 120;
            return QSize(scaling::Coordinate(669, ratio) + frame.left() + frame.right(),
                         scaling::Coordinate(711, ratio) + frame.top() + frame.bottom());
        };
        const auto inside = [&](QSize size) {
            return size.width() <= available.width() && size.height() <= available.height();
        };
        const double fitted = FitDensity(wanted, 120, QSize(669, 711), frame, available);
        if (fits) {
            QCOMPARE(fitted, wanted);
            return;
        }
        QVERIFY(fitted < wanted);
        QVERIFY2(inside(outer(fitted)), qPrintable(QString::number(fitted)));
        // Just small enough: a quarter of a pixel per inch more and it would not fit.
        QVERIFY2(!inside(outer(fitted + 0.25)), qPrintable(QString::number(fitted)));
    }

    // Qt's own scaling is off and QT_SCALE_FACTOR counts into the window's density: what Qt
    // draws in the system's fonts (the Help box, the context menus) grows by it too. Run with
    // QT_SCALE_FACTOR=2 (ctest's window_tests_scale_factor_2).
    void qtScaleFactorGrowsWhatQtDraws() {
        const double factor = TApplication::ScaleFactor();
        if (factor == 1) QSKIP("QT_SCALE_FACTOR is not set");
        const int system = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).pixelSize();
        std::unique_ptr<QMenu> menu(form_->MemoAccented->CreateContextMenu());
        int helpFont = 0;
        WhenDialogOpens([&](QMessageBox* box) { helpFont = QFontInfo(box->font()).pixelSize(); });
        form_->HelpClick();
        for (const int pixels : {QFontInfo(menu->font()).pixelSize(), helpFont}) {
            QVERIFY2(std::abs(pixels - factor * system) <= 1,
                     qPrintable(QString("%1 px, the system's %2 px").arg(pixels).arg(system)));
        }
    }
};

// The text-area cases that the area held in memory passes, on the window's text area.
class TMemoContract : public QObject {
    Q_OBJECT

private slots:
    void init() { FailOnWarnings(); }
    void holds_data() {
        QTest::addColumn<int>("index");
        const auto& cases = velmora::contract::Cases();
        for (std::size_t i = 0; i < cases.size(); ++i) QTest::newRow(cases[i].name) << static_cast<int>(i);
    }
    void holds() {
        QFETCH(int, index);
        TMemo memo;
        velmora::contract::Check check;
        velmora::contract::Cases()[static_cast<std::size_t>(index)].run(memo, check);
        QVERIFY2(check.Failures().empty(), check.Report().c_str());
    }
};

int main(int argc, char** argv) {
    TApplication application;
    application.Scaled = true;
    application.Initialize();
    application.CreateForm(Form1);
    int failures = 0;
    WindowTest window;
    failures += QTest::qExec(&window, argc, argv);
    if (argc == 1) {  // named test functions are the window's
        TMemoContract contract;
        failures += QTest::qExec(&contract, argc, argv);
    }
    return failures;
}

#include "window_test.moc"
