// The window under Qt's offscreen platform.
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "conversion/letters.h"
#include "conversion/style.h"
#include "conversion/text_operations.h"
#include "conversion/utf8.h"
#include "tests/text_area_contract.h"
#include "window/Unit1.h"
#include "window/UnitStyle.h"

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

// The captions of the window's style box, for the core's names of the styles.
const QMap<QString, QString> StyleCaptions = {
    {"bare", "Bare capitals"}, {"codex", "Codex"}, {"modern", "Modern Greek capitals"}, {"custom", "Custom…"}};

QString CaptionOf(const velmora::Style& style) {
    return StyleCaptions.value(QString::fromStdString(std::string(velmora::StyleName(style))));
}

// A text on which every option of the styles shows: polytonic prose with sacred names of both
// sets, the iota subscript and the diaeresis, punctuation, digits and Latin, on lines ended
// in CR LF, LF and CR, an empty line, and modern Greek whose accents show a hiatus and the
// disjunctive ή.
const char* const StyleText =
    "Ἐν ἀρχῇ ἦν ὁ λόγος, καὶ ὁ λόγος ἦν πρὸς τὸν θεόν, καὶ θεὸς ἦν ὁ λόγος.\r\n"
    "Κύριος Ἰησοῦς Χριστός· τὸ πνεῦμα τοῦ ἀνθρώπου καὶ ὁ υἱὸς Δαυίδ (Mt 1:1), Ἰσραήλ.\n"
    "Ἠσαΐας ὁ προφήτης ᾄδει τῷ κυρίῳ, ἀϊδίως.\r"
    "\r\n"
    "Η νεράιδα και τα άυλα όνειρα ή το ρολόι; Ή εσύ ή εγώ.\n";

// What Convert in `style` must leave in the output area for `input` as the area holds it: the
// core's result, as a text area holds it.
QString ConvertedInArea(const std::string& input, const velmora::Style& style) {
    return QString::fromStdString(velmora::AsAreaText(velmora::Converted(input, style, velmora::loops::ChosenPath())));
}

velmora::Style WithOption(velmora::Style style, const QString& name, const QString& value) {
    const bool set = velmora::SetStyleOption(style, name.toStdString(), value.toStdString());
    if (!set) qFatal("no option %s=%s", qPrintable(name), qPrintable(value));
    return style;
}

// Chooses `caption` in the window's style box with the keys a person would press: Alt+S to the
// box, then Home to the first item, End to the last, Up or Down to one between (a closed combo
// box chooses each item passed on the way).
void ChooseStyle(TForm1* form, const QString& caption) {
    // (After a dialog the window manager makes the window active again; offscreen there is none.)
    if (!form->isActiveWindow()) form->activateWindow();
    QTRY_VERIFY(form->isActiveWindow());
    QTest::keyClick(form, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form->ComboStyle);
    const int target = form->ComboStyle->findText(caption);
    QVERIFY2(target >= 0, qPrintable(caption));
    if (target == 0 && form->ComboStyle->currentIndex() != 0) {
        QTest::keyClick(form->ComboStyle, Qt::Key_Home);
        return;
    }
    if (target == form->ComboStyle->count() - 1) {
        QTest::keyClick(form->ComboStyle, Qt::Key_End);
        return;
    }
    for (int presses = 0; form->ComboStyle->currentIndex() != target; ++presses) {
        QVERIFY(presses < form->ComboStyle->count());
        QTest::keyClick(form->ComboStyle, form->ComboStyle->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    }
}

// Runs `use` on the style dialog that the next call opens, once it is the active window; the
// dialog is cancelled if `use` leaves it open (a failed check among them).
void WhenStyleDialogOpens(std::function<void(TFormStyle*)> use) {
    QTimer::singleShot(0, [use] {
        auto* dialog = qobject_cast<TFormStyle*>(QApplication::activeModalWidget());
        QVERIFY2(dialog, "no style dialog");
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible()) dialog->reject();
        });
        QTRY_VERIFY(dialog->isActiveWindow() && QApplication::focusWidget() &&
                    QApplication::focusWidget()->window() == dialog);
        use(dialog);
    });
}

// Presses the mnemonic of a label whose text is `text` (Alt and the letter after its "&", which
// may be a Greek one) in `window`.
void PressMnemonic(QWidget* window, const QString& text) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    QVERIFY2(!mnemonic.isEmpty(), qPrintable(text));
    const QString letter = text.mid(text.indexOf('&') + 1, 1).toLower();
    QTest::sendKeyEvent(QTest::Click, window, mnemonic[0].key(), letter, mnemonic[0].keyboardModifiers());
}

// The label of the dialog whose text is `text`.
QLabel* DialogLabel(TFormStyle* dialog, const QString& text) {
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text() == text) return label;
    }
    return nullptr;
}

// Sets an option in the dialog with the keys a person would press: the mnemonic of its label
// `label`, then Home and Down to the item `item`, or, in a spin box, a number typed over what
// it shows, or Page Down to its least ("Off").
void SetOptionByKeys(TFormStyle* dialog, const QString& label, const QString& item) {
    QLabel* named = DialogLabel(dialog, label);
    QVERIFY2(named, qPrintable(label));
    PressMnemonic(dialog, label);
    QWidget* control = QApplication::focusWidget();
    QCOMPARE(control, named->buddy());
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QTest::keyClick(combo, Qt::Key_Home);
        for (int presses = 0; combo->currentText() != item; ++presses) {
            QVERIFY2(presses < combo->count(), qPrintable(item));
            QTest::keyClick(combo, Qt::Key_Down);
        }
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        const QString number = QString(item).remove(QRegularExpression("[^0-9]"));
        if (number.isEmpty()) {
            for (int presses = 0; presses < 10; ++presses) QTest::keyClick(spin, Qt::Key_PageDown);
        } else {
            QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(spin, number);
        }
        QCOMPARE(spin->text(), item);
    } else {
        QFAIL(qPrintable("no control for " + label));
    }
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
        // Each test starts with no saved settings.
        ProgramSettings()->clear();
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
        QCOMPARE(form_->MemoUncial->geometry(), QRect(20, 318, 637, 322));
        QCOMPARE(form_->ComboStyle->geometry(), QRect(341, 272, 314, 36));
        QCOMPARE(form_->LabelStyle->buddy(), form_->ComboStyle);
        // The style box offers the named styles in the core's order, then Custom….
        QStringList captions;
        for (int i = 0; i < form_->ComboStyle->count(); ++i) captions << form_->ComboStyle->itemText(i);
        QStringList wanted;
        for (const std::string_view name : velmora::StyleNames)
            wanted << StyleCaptions.value(QString::fromStdString(std::string(name)));
        QCOMPARE(captions, wanted << StyleCaptions.value("custom"));
        QCOMPARE(form_->ComboStyle->currentText(), QString("Bare capitals"));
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
        // Tab order: the input, Paste, Clear, Convert, the style, the output, Copy, Quit, Clean,
        // Spaces, Help.
        QWidget* order[] = {form_->MemoAccented, form_->ButtonPaste, form_->ButtonClear, form_->ButtonConvert,
                            form_->ComboStyle,   form_->MemoUncial,  form_->ButtonCopy,  form_->ButtonQuit,
                            form_->Clean,        form_->Spaces,      form_->Help};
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

    void helpShowsSixLinesAsPlainText() {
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
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines[0], QString("Convert = Convert accented Greek text to non-accented, uppercase Greek text."));
        QCOMPARE(lines[1], QString("Clean = remove punctuation and non-Greek text."));
        QCOMPARE(lines[2], QString("Spaces = replace multiple spaces with a single space."));
        QCOMPARE(lines[3], QString("Note: There are 300 upper and lower case Greek characters."));
        QCOMPARE(lines[4], U("Style = how Convert writes the capitals: bare, as the codices wrote them, as modern "
                             "Greek sets them, or with options of your own (Custom…)."));
        QVERIFY(lines[5].startsWith("Velmora " VELMORA_VERSION " is free to use"));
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
        QTest::newRow("output, Ctrl+Shift+Tab") << "MemoUncial" << int(Qt::Key_Tab) << ctrlShift << "ComboStyle";
        QTest::newRow("output, Ctrl+Shift+Backtab")
            << "MemoUncial" << int(Qt::Key_Backtab) << ctrlShift << "ComboStyle";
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
        QTest::newRow("Style") << "ComboStyle" << int(QAccessible::ComboBox) << "Style"
                               << "How Convert writes the capitals: bare, as the codices wrote them, as modern Greek "
                                  "sets them, or with options of your own (Custom…).";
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
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Its label says what it is: the accessibility tools see the label's relation to it.
            bool labelled = false;
            for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
                auto* label = qobject_cast<QLabel*>(other->object());
                labelled |= label && label->buddy() == combo && QString(label->text()).remove('&') == name + ":";
            }
            QVERIFY(labelled);
#if defined(Q_OS_UNIX)
            // Qt names a combo box by its value on AT-SPI, leaving its name to the label's relation.
            QCOMPARE(accessible->text(QAccessible::Name), combo->currentText());
#else
            QCOMPARE(accessible->text(QAccessible::Name), name);
#endif
        } else {
            QCOMPARE(accessible->text(QAccessible::Name), name);
        }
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
        QCOMPARE(accessible->childCount(), 12);  // the two areas, eight buttons, the style box and its label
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
        TFormStyle englishOptions(form_.get());  // the dialog before the catalogue is loaded
        QTranslator catalogue;
        QVERIFY(catalogue.load(QLocale(QLocale::Greek), "velmora", "_", ":/i18n"));
        QVERIFY(QCoreApplication::installTranslator(&catalogue));
        const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogue); });
        TForm1 translated;
        translated.FormCreate();
        // What a control shows and tells a screen reader (a label, only what it shows).
        const auto checkControl = [&](QWidget* english, QWidget* widget) {
            QAccessibleInterface* before = QAccessible::queryAccessibleInterface(english);
            QAccessibleInterface* after = QAccessible::queryAccessibleInterface(widget);
            for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
                if (kind == QAccessible::Description && qobject_cast<QLabel*>(widget)) continue;
                QVERIFY2(greek(after->text(kind)), qPrintable(english->objectName() + ": " + after->text(kind)));
                // (Qt names a combo box by its value on AT-SPI, which may be a letter, Σ.)
                if (kind == QAccessible::Description || !qobject_cast<QComboBox*>(widget))
                    QVERIFY2(after->text(kind) != before->text(kind), qPrintable(english->objectName()));
            }
            if (auto* button = qobject_cast<QPushButton*>(widget))
                QVERIFY2(greek(button->text()), qPrintable(button->text()));
            if (auto* label = qobject_cast<QLabel*>(widget)) QVERIFY2(greek(label->text()), qPrintable(label->text()));
            if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i)
                    QVERIFY2(greek(combo->itemText(i)), qPrintable(combo->itemText(i)));
            }
            if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
                QVERIFY2(greek(spin->specialValueText()), qPrintable(spin->specialValueText()));
                QVERIFY2(greek(spin->suffix()), qPrintable(spin->suffix()));
            }
        };
        for (QWidget* english : form_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (english->isWindow()) continue;  // the dialog below
            auto* widget = translated.findChild<QWidget*>(english->objectName());
            QVERIFY2(widget, qPrintable(english->objectName()));
            checkControl(english, widget);
        }
        // The dialog of the custom style.
        TFormStyle greekOptions(&translated);
        QVERIFY2(greek(greekOptions.windowTitle()), qPrintable(greekOptions.windowTitle()));
        int dialogControls = 0;
        for (QWidget* english : englishOptions.findChildren<QWidget*>()) {
            if (english->objectName().isEmpty() || english->objectName().startsWith("qt_")) continue;
            if (!qobject_cast<QLabel*>(english) && !qobject_cast<QComboBox*>(english) &&
                !qobject_cast<QSpinBox*>(english) && !qobject_cast<QPushButton*>(english))
                continue;
            auto* widget = greekOptions.findChild<QWidget*>(english->objectName());
            QVERIFY2(widget, qPrintable(english->objectName()));
            checkControl(english, widget);
            ++dialogControls;
        }
        QCOMPARE(dialogControls, 2 * int(velmora::StyleOptions().size()) + 2);  // the labels and controls, OK, Cancel
        const QStringList lines = HelpText().split('\r');
        QCOMPARE(lines.size(), 6);
        for (const QString& line : lines) QVERIFY2(greek(line), qPrintable(line));
        QVERIFY(lines[3].contains("300"));
        QVERIFY(lines[5].contains(VELMORA_VERSION));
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

    // Each style chosen in the box with the keyboard, then Convert clicked: the output is what
    // the core makes of the input in that style, and the bare capitals are what Convert always
    // gave. The texts are such that every style but the bare capitals changes them.
    void convertWritesTheChosenStyle_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("style");  // the core's name
        QTest::addColumn<QString>("input");
        const std::pair<const char*, QString> texts[] = {
            {"prose", U(StyleText)},
            {"accents written apart",
             QString::fromUtf8("\u0395\u0313\u03BD \u03B1\u0313\u03C1\u03C7\u03B7\u0342\u0345 \u03B7\u0342\u03BD "
                               "\u03BF\u0314 \u03BB\u03BF\u0301\u03B3\u03BF\u03C2 \u03B8\u03B5\u03BF\u0301\u03C2 "
                               "\u03BD\u03B5\u03C1\u03B1\u0301\u03B9\u03B4\u03B1")},
            {"printed letter forms", U("ϲοφία ϑεός ἐϐόηϲε, ϰαὶ ἄυλος.")},
        };
        for (const char* style : {"bare", "codex", "modern"}) {
            for (const auto& [name, text] : texts)
                QTest::addRow("%s, %s", style, name) << StyleCaptions.value(style) << QString(style) << text;
        }
    }
    void convertWritesTheChosenStyle() {
        QFETCH(QString, caption);
        QFETCH(QString, style);
        QFETCH(QString, input);
        const velmora::Style wanted = *velmora::NamedStyle(style.toStdString());
        Activate();
        form_->MemoAccented->WriteText(input.toStdString());
        const std::string text = form_->MemoAccented->ReadText();
        ChooseStyle(form_.get(), caption);
        QCOMPARE(form_->ComboStyle->currentText(), caption);
        QTest::mouseClick(form_->ButtonConvert, Qt::LeftButton);
        QCOMPARE(Text(form_->MemoUncial), ConvertedInArea(text, wanted));
        const QString bare = QString::fromStdString(velmora::Converted(text, velmora::loops::ChosenPath()));
        if (style == "bare") {
            QCOMPARE(Text(form_->MemoUncial), bare);  // byte for byte what Convert always gave
        } else {
            QVERIFY(Text(form_->MemoUncial) != bare);  // the style shows in the text
        }
        // Clean and Spaces stay what they are, on whatever Convert wrote.
        const std::string converted = form_->MemoUncial->ReadText();
        QTest::mouseClick(form_->Clean, Qt::LeftButton);
        QTest::mouseClick(form_->Spaces, Qt::LeftButton);
        QCOMPARE(form_->MemoUncial->ReadText(),
                 velmora::SpacesCollapsed(velmora::Cleaned(converted, velmora::loops::ChosenPath()),
                                          velmora::loops::ChosenPath()));
    }

    // Custom… opens the dialog of the options, showing the style in use (no custom options
    // having been saved); each option set there with the keyboard, and OK pressed with Enter,
    // makes the style that the core makes of the one in use with that option, which Convert
    // then writes, the box shows (by name where it is a named style) and the settings keep in
    // the core's words.
    void theDialogSetsEachOption_data() {
        QTest::addColumn<QString>("from");  // the style in use before Custom…
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");  // in the dialog
        QTest::addColumn<QString>("item");   // what its control shows for the value
        struct Row {
            const char *option, *value, *label, *item;
        };
        // clang-format off
        const Row rows[] = {
            {"capitals", "bare", "&Capitals:", "Bare (ά → Α)"},
            {"capitals", "modern", "&Capitals:", "Modern Greek (άυλες → ΑΫΛΕΣ)"},
            {"sigma", "normal", "&Sigma:", "Σ"},
            {"sigma", "lunate", "&Sigma:", "Lunate Ϲ"},
            {"iota", "drop", "&Iota subscript:", "Dropped (ᾳ → Α)"},
            {"iota", "adscript", "&Iota subscript:", "Beside its letter (ᾳ → ΑΙ)"},
            {"diaeresis", "drop", "&Diaeresis:", "Dropped (ϊ → Ι)"},
            {"diaeresis", "keep", "&Diaeresis:", "Kept (ϊ → Ϊ)"},
            {"nomina-sacra", "none", "&Nomina sacra:", "None"},
            {"nomina-sacra", "four", "&Nomina sacra:", "The four (ΘΣ ΚΣ ΙΣ ΧΣ)"},
            {"nomina-sacra", "all", "&Nomina sacra:", "All fifteen"},
            {"overline", "combining", "&Overline:", "Over each letter (Θ̅Σ̅)"},
            {"overline", "none", "&Overline:", "None (ΘΣ)"},
            {"words", "spaced", "&Word spaces:", "Kept"},
            {"words", "continuous", "&Word spaces:", "Removed (scriptio continua)"},
            {"non-letters", "keep", "&Punctuation and non-Greek:", "Kept"},
            {"non-letters", "drop", "&Punctuation and non-Greek:", "Removed, as Clean does"},
            {"width", "off", "&Line width:", "Off"},
            {"width", "5", "&Line width:", "5 letters"},
            {"width", "13", "&Line width:", "13 letters"},
            {"width", "80", "&Line width:", "80 letters"},
        };
        // clang-format on
        for (const char* from : {"codex", "bare", "modern"}) {
            const velmora::Style style = *velmora::NamedStyle(from);
            for (const Row& row : rows) {
                // From the codex every value; from the others, those that change them (not the
                // overline: neither contracts the sacred names it draws over).
                if (std::string_view(from) != "codex" && (velmora::StyleOptionValue(style, row.option) == row.value ||
                                                          std::string_view(row.option) == "overline"))
                    continue;
                QTest::addRow("from %s, %s=%s", from, row.option, row.value)
                    << StyleCaptions.value(from) << row.option << row.value << U(row.label) << U(row.item);
            }
        }
    }
    void theDialogSetsEachOption() {
        QFETCH(QString, from);
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(QString, label);
        QFETCH(QString, item);
        const velmora::Style before = *velmora::NamedStyle(StyleCaptions.key(from).toStdString());
        const velmora::Style wanted = WithOption(before, option, value);
        Activate();
        form_->MemoAccented->WriteText(StyleText);
        ChooseStyle(form_.get(), from);
        bool shown = false;
        WhenStyleDialogOpens([&](TFormStyle* dialog) {
            QCOMPARE(dialog->Options(), before);
            SetOptionByKeys(dialog, label, item);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            shown = !dialog->isVisible();
        });
        ChooseStyle(form_.get(), StyleCaptions.value("custom"));
        QVERIFY2(shown, "Enter closes the dialog");
        QCOMPARE(form_->ConvertStyle(), wanted);
        QCOMPARE(form_->ComboStyle->currentText(), CaptionOf(wanted));
        QTest::mouseClick(form_->ButtonConvert, Qt::LeftButton);
        const QString converted = ConvertedInArea(StyleText, wanted);
        QCOMPARE(Text(form_->MemoUncial), converted);
        if (wanted != before) QVERIFY(converted != ConvertedInArea(StyleText, before));  // the option shows
        // Saved in the core's words: the style's name, and the options as custom options.
        const std::unique_ptr<QSettings> settings = ProgramSettings();
        QCOMPARE(settings->value("style").toString(), QString::fromStdString(std::string(velmora::StyleName(wanted))));
        for (const auto& [name, saved] : velmora::StyleOptionValues(wanted))
            QCOMPARE(settings->value(QString::fromStdString("custom/" + name)).toString(),
                     QString::fromStdString(saved));
    }

    // The dialog cancelled, with Escape, with its Cancel button pressed from the keyboard or by
    // its close box, changes nothing: the style, the box and the settings are as they were.
    void cancellingTheDialogChangesNothing_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : {"Escape", "Cancel", "close box"}) QTest::newRow(how) << how;
    }
    void cancellingTheDialogChangesNothing() {
        QFETCH(QString, how);
        Activate();
        ChooseStyle(form_.get(), StyleCaptions.value("modern"));
        bool closed = false;
        WhenStyleDialogOpens([&](TFormStyle* dialog) {
            SetOptionByKeys(dialog, "&Sigma:", U("Lunate Ϲ"));
            if (how == "Escape") {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            } else if (how == "Cancel") {
                // Tab from the sigma to the Cancel button, the last control, then Space.
                for (int presses = 0; QApplication::focusWidget() != dialog->ButtonCancel; ++presses) {
                    QVERIFY(presses < 20);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                }
                QTest::keyClick(dialog->ButtonCancel, Qt::Key_Space);
            } else {
                dialog->close();
            }
            closed = !dialog->isVisible();
        });
        ChooseStyle(form_.get(), StyleCaptions.value("custom"));
        QVERIFY(closed);
        QCOMPARE(form_->ConvertStyle(), velmora::Style::Modern());
        QCOMPARE(form_->ComboStyle->currentText(), StyleCaptions.value("modern"));
        const std::unique_ptr<QSettings> settings = ProgramSettings();
        QCOMPARE(settings->value("style").toString(), QString("modern"));
        QVERIFY(!settings->contains("custom/sigma"));
    }

    // Custom… again, after a named style: the dialog shows the last custom options, and
    // cancelled leaves the named style.
    void theDialogKeepsTheLastCustomOptions() {
        Activate();
        ChooseStyle(form_.get(), StyleCaptions.value("codex"));
        WhenStyleDialogOpens([&](TFormStyle* dialog) {
            SetOptionByKeys(dialog, "&Line width:", "20 letters");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        ChooseStyle(form_.get(), StyleCaptions.value("custom"));
        const velmora::Style custom = WithOption(velmora::Style::Codex(), "width", "20");
        QCOMPARE(form_->ConvertStyle(), custom);
        ChooseStyle(form_.get(), StyleCaptions.value("bare"));
        QCOMPARE(form_->ConvertStyle(), velmora::Style::Bare());
        std::optional<velmora::Style> shown;
        WhenStyleDialogOpens([&](TFormStyle* dialog) {
            shown = dialog->Options();
            QCOMPARE(dialog->SpinWidth->text(), QString("20 letters"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        ChooseStyle(form_.get(), StyleCaptions.value("custom"));
        QCOMPARE(shown, std::optional(custom));
        QCOMPARE(form_->ConvertStyle(), velmora::Style::Bare());
        QCOMPARE(form_->ComboStyle->currentText(), StyleCaptions.value("bare"));
        // A new window still offers them.
        TForm1 next;
        next.FormCreate();
        next.show();
        next.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&next));
        QCOMPARE(next.ConvertStyle(), velmora::Style::Bare());
        WhenStyleDialogOpens([&](TFormStyle* dialog) {
            shown = dialog->Options();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        ChooseStyle(&next, StyleCaptions.value("custom"));
        QCOMPARE(shown, std::optional(custom));
    }

    // The settings as another version, a hand or this one left them, read by a new window: the
    // style it shows and converts with, as the core reads the same words; whatever it does not
    // know means the bare capitals.
    void savedSettingsAreRead_data() {
        QTest::addColumn<QStringList>("saved");    // key=value
        QTest::addColumn<QString>("named");        // the style the expected one starts from
        QTest::addColumn<QStringList>("options");  // the options set on it, name=value
        const QStringList none;
        QTest::newRow("nothing saved") << none << "bare" << none;
        QTest::newRow("bare") << QStringList{"style=bare"} << "bare" << none;
        QTest::newRow("codex") << QStringList{"style=codex"} << "codex" << none;
        QTest::newRow("modern") << QStringList{"style=modern"} << "modern" << none;
        QTest::newRow("custom") << QStringList{"style=custom", "custom/sigma=lunate", "custom/width=20",
                                               "custom/words=continuous"}
                                << "bare" << QStringList{"sigma=lunate", "width=20", "words=continuous"};
        const QStringList every = {"capitals=modern",  "sigma=lunate",     "iota=adscript",
                                   "diaeresis=keep",   "nomina-sacra=all", "overline=none",
                                   "words=continuous", "non-letters=drop", "width=80"};
        QStringList saved = {"style=custom"};
        for (const QString& option : every) saved << "custom/" + option;
        QTest::newRow("custom, every option") << saved << "bare" << every;
        saved = QStringList{"style=custom"};
        for (const auto& [name, value] : velmora::StyleOptionValues(velmora::Style::Codex()))
            saved << QString::fromStdString("custom/" + name + "=" + value);
        QTest::newRow("custom, as the codex") << saved << "codex" << none;
        QTest::newRow("codex, custom options kept")
            << QStringList{"style=codex", "custom/sigma=lunate"} << "codex" << none;
        QTest::newRow("custom, an option of a later version")
            << QStringList{"style=custom", "custom/sigma=lunate", "custom/ink=red"} << "bare"
            << QStringList{"sigma=lunate"};
        // Not known: the bare capitals.
        QTest::newRow("an unknown style") << QStringList{"style=gothic"} << "bare" << none;
        QTest::newRow("a name in capitals") << QStringList{"style=Codex"} << "bare" << none;
        QTest::newRow("an empty name") << QStringList{"style="} << "bare" << none;
        QTest::newRow("custom without options") << QStringList{"style=custom"} << "bare" << none;
        QTest::newRow("custom, an unknown value")
            << QStringList{"style=custom", "custom/sigma=curly", "custom/width=20"} << "bare" << none;
        QTest::newRow("custom, too narrow")
            << QStringList{"style=custom", "custom/sigma=lunate", "custom/width=4"} << "bare" << none;
        QTest::newRow("custom, too wide")
            << QStringList{"style=custom", "custom/sigma=lunate", "custom/width=81"} << "bare" << none;
        QTest::newRow("custom, not a number")
            << QStringList{"style=custom", "custom/sigma=lunate", "custom/width=13x"} << "bare" << none;
        QTest::newRow("codex, an unknown custom value")
            << QStringList{"style=codex", "custom/sigma=curly"} << "codex" << none;
    }
    void savedSettingsAreRead() {
        QFETCH(QStringList, saved);
        QFETCH(QString, named);
        QFETCH(QStringList, options);
        velmora::Style wanted = *velmora::NamedStyle(named.toStdString());
        for (const QString& option : options)
            wanted = WithOption(wanted, option.section('=', 0, 0), option.section('=', 1));
        {
            const std::unique_ptr<QSettings> settings = ProgramSettings();
            for (const QString& pair : saved) settings->setValue(pair.section('=', 0, 0), pair.section('=', 1));
        }
        TForm1 form;
        form.FormCreate();
        QCOMPARE(form.ConvertStyle(), wanted);
        QCOMPARE(form.ComboStyle->currentText(), CaptionOf(wanted));
        form.MemoAccented->WriteText(StyleText);
        form.ButtonConvertClick();
        QCOMPARE(Text(form.MemoUncial), ConvertedInArea(StyleText, wanted));
    }

    // A style chosen in one window is the style of the next, saved in the core's words.
    void theChosenStyleOutlivesTheWindow_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");  // set in the dialog after the caption's style, 0: not
        for (const char* style : {"bare", "codex", "modern"}) QTest::newRow(style) << StyleCaptions.value(style) << 0;
        QTest::newRow("custom, the codex 20 letters wide") << StyleCaptions.value("codex") << 20;
        QTest::newRow("custom, modern in lines of 7") << StyleCaptions.value("modern") << 7;
    }
    void theChosenStyleOutlivesTheWindow() {
        QFETCH(QString, caption);
        QFETCH(int, width);
        velmora::Style wanted = *velmora::NamedStyle(StyleCaptions.key(caption).toStdString());
        Activate();
        if (caption == StyleCaptions.value("bare")) ChooseStyle(form_.get(), StyleCaptions.value("codex"));  // a change
        ChooseStyle(form_.get(), caption);
        if (width) {
            wanted = WithOption(wanted, "width", QString::number(width));
            WhenStyleDialogOpens([&](TFormStyle* dialog) {
                SetOptionByKeys(dialog, "&Line width:", QString("%1 letters").arg(width));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            ChooseStyle(form_.get(), StyleCaptions.value("custom"));
        }
        QCOMPARE(form_->ConvertStyle(), wanted);
        form_.reset();
        {
            const std::unique_ptr<QSettings> settings = ProgramSettings();
            QCOMPARE(settings->value("style").toString(), StyleCaptions.key(CaptionOf(wanted)));
            if (width) {
                for (const auto& [name, value] : velmora::StyleOptionValues(wanted))
                    QCOMPARE(settings->value(QString::fromStdString("custom/" + name)).toString(),
                             QString::fromStdString(value));
            }
        }
        TForm1 next;
        next.FormCreate();
        QCOMPARE(next.ConvertStyle(), wanted);
        QCOMPARE(next.ComboStyle->currentText(), CaptionOf(wanted));
    }

    // The style box from the keyboard: Alt+S from anywhere in the window, the arrows to choose,
    // Tab on to the output and Shift+Tab back through it to Convert, which Enter presses.
    void theStyleBoxByKeyboard_data() {
        QTest::addColumn<QString>("from");
        for (const char* name : {"MemoAccented", "MemoUncial", "ButtonPaste", "Help"}) QTest::newRow(name) << name;
    }
    void theStyleBoxByKeyboard() {
        QFETCH(QString, from);
        Activate();
        form_->MemoAccented->WriteText(StyleText);
        auto* start = form_->findChild<QWidget*>(from);
        QVERIFY(start);
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key_S, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), form_->ComboStyle);
        QCOMPARE(form_->MemoAccented->ReadText(), velmora::AsAreaText(StyleText));  // nothing typed
        QTest::keyClick(form_->ComboStyle, Qt::Key_Down);
        QCOMPARE(form_->ConvertStyle(), velmora::Style::Codex());
        QTest::keyClick(form_->ComboStyle, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form_->MemoUncial);
        QTest::keyClick(form_->MemoUncial, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form_->ComboStyle);
        QTest::keyClick(form_->ComboStyle, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), form_->ButtonConvert);
        QTest::keyClick(form_->ButtonConvert, Qt::Key_Return);
        QCOMPARE(Text(form_->MemoUncial), ConvertedInArea(StyleText, velmora::Style::Codex()));
    }

    // The dialog from the keyboard: Tab walks every option, then OK and Cancel, and round again;
    // each label's mnemonic, all of them different, goes to the control of its option, in
    // English and in Greek; Enter on OK, wherever the focus is, takes the options.
    void theDialogByKeyboard_data() {
        QTest::addColumn<bool>("greek");
        QTest::newRow("English") << false;
        QTest::newRow("Greek") << true;
    }
    void theDialogByKeyboard() {
        QFETCH(bool, greek);
        QTranslator catalogue;
        if (greek) {
            QVERIFY(catalogue.load(QLocale(QLocale::Greek), "velmora", "_", ":/i18n"));
            QVERIFY(QCoreApplication::installTranslator(&catalogue));
        }
        const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogue); });
        TForm1 form;
        form.FormCreate();
        form.ScaleTo(120);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ComboStyle->setFocus();
        QStringList walked;
        WhenStyleDialogOpens([&](TFormStyle* dialog) {
            QList<QWidget*> controls;
            for (const velmora::StyleOption& option : velmora::StyleOptions()) {
                QWidget* control = dialog->OptionControl(option.name);
                QVERIFY2(control, option.name.data());
                controls << control;
            }
            controls << dialog->ButtonOK << dialog->ButtonCancel;
            QCOMPARE(QApplication::focusWidget(), controls[0]);
            for (int i = 1; i <= controls.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), controls[i % controls.size()]);
            }
            QSet<int> keys;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                const QKeySequence mnemonic = QKeySequence::mnemonic(label->text());
                QVERIFY2(!mnemonic.isEmpty() && label->buddy(), qPrintable(label->text()));
                QVERIFY2(!keys.contains(mnemonic[0].toCombined()), qPrintable(label->text()));
                keys << mnemonic[0].toCombined();
                PressMnemonic(dialog, label->text());
                QCOMPARE(QApplication::focusWidget(), label->buddy());
                walked << label->text();
            }
            QCOMPARE(keys.size(), int(velmora::StyleOptions().size()));
            // The nomina sacra to all fifteen, then Enter in the width.
            QTest::keyClick(dialog->ComboNominaSacra, Qt::Key_End);
            dialog->SpinWidth->setFocus();
            QTest::keyClick(dialog->SpinWidth, Qt::Key_Return);
        });
        QTest::keyClick(form.ComboStyle, Qt::Key_End);
        QCOMPARE(walked.size(), int(velmora::StyleOptions().size()));
        QCOMPARE(form.ConvertStyle(), WithOption(velmora::Style::Bare(), "nomina-sacra", "all"));
    }

    // The style box and its label, and the options of the dialog, at every density the window
    // is made for and where large text made it smaller to fit, in English and in Greek: the box
    // and its label in the window, clear of every other control, with room for their longest
    // text; the dialog no larger than the window, so that it fits wherever the window does,
    // with room for every text of its own.
    void theStyleControlsFitAtEveryDensity_data() {
        QTest::addColumn<double>("ppi");
        QTest::addColumn<bool>("greek");
        const QMargins frame(1, 25, 1, 1);
        const std::pair<const char*, double> densities[] = {
            {"96", 96},
            {"120", 120},
            {"144", 144},
            {"192", 192},
            {"144 fitted to 1366x768", FitDensity(144, 120, QSize(669, 711), frame, QSize(1366, 740))},
            {"192 fitted to 1366x768", FitDensity(192, 120, QSize(669, 711), frame, QSize(1366, 740))},
            {"96 fitted to 1024x600", FitDensity(96, 120, QSize(669, 711), frame, QSize(1024, 576))},
        };
        for (const auto& [name, ppi] : densities) {
            QTest::addRow("%s, English", name) << ppi << false;
            QTest::addRow("%s, Greek", name) << ppi << true;
        }
    }
    void theStyleControlsFitAtEveryDensity() {
        QFETCH(double, ppi);
        QFETCH(bool, greek);
        QTranslator catalogue;
        if (greek) {
            QVERIFY(catalogue.load(QLocale(QLocale::Greek), "velmora", "_", ":/i18n"));
            QVERIFY(QCoreApplication::installTranslator(&catalogue));
        }
        const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogue); });
        TForm1 form;
        form.FormCreate();
        form.ScaleTo(ppi);
        const auto size = [](const QWidget* widget) {
            return QString("%1x%2").arg(widget->width()).arg(widget->height());
        };
        const QRect client = form.rect();
        const QList<QWidget*> controls = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* control : {static_cast<QWidget*>(form.LabelStyle), static_cast<QWidget*>(form.ComboStyle)}) {
            QVERIFY2(client.contains(control->geometry()), qPrintable(control->objectName()));
            for (QWidget* other : controls) {
                QVERIFY2(other == control || !other->geometry().intersects(control->geometry()),
                         qPrintable(control->objectName() + " and " + other->objectName()));
            }
            const QSize wanted = control->sizeHint();
            QVERIFY2(wanted.width() <= control->width() && wanted.height() <= control->height() + 1,
                     qPrintable(QString("%1: %2x%3 wanted, %4 given")
                                    .arg(control->objectName())
                                    .arg(wanted.width())
                                    .arg(wanted.height())
                                    .arg(size(control))));
        }
        if (greek) QCOMPARE(form.ComboStyle->itemText(0), QString("Σκέτα κεφαλαία"));

        TFormStyle dialog(&form);
        dialog.adjustSize();
        dialog.layout()->activate();
        QCOMPARE(dialog.font().pixelSize(), form.font().pixelSize());
        QVERIFY2(dialog.width() <= form.width() && dialog.height() <= form.height(),
                 qPrintable(QString("the dialog %1, the window %2").arg(size(&dialog), size(&form))));
        for (QWidget* control : dialog.findChildren<QWidget*>()) {
            if (!qobject_cast<QLabel*>(control) && !qobject_cast<QComboBox*>(control) &&
                !qobject_cast<QSpinBox*>(control) && !qobject_cast<QPushButton*>(control))
                continue;
            const QSize wanted = control->minimumSizeHint();
            QVERIFY2(wanted.width() <= control->width() && wanted.height() <= control->height(),
                     qPrintable(QString("%1: %2x%3 wanted, %4 given")
                                    .arg(control->objectName())
                                    .arg(wanted.width())
                                    .arg(wanted.height())
                                    .arg(size(control))));
        }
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
    // The tests start with no saved settings and leave the user's alone. On Linux they keep them
    // in a folder of their own; on Windows settings are in the registry, where the program's key
    // must be absent (tests/wine_end_to_end.sh removes it from the Wine prefix): each test then
    // starts by emptying it, and the last leaves it empty.
#if !defined(Q_OS_WIN)
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid()) return 1;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsFolder.filePath("user"));
        QSettings::setPath(format, QSettings::SystemScope, settingsFolder.filePath("system"));
    }
#endif
    if (const QStringList saved = ProgramSettings()->allKeys(); !saved.isEmpty()) {
        std::fprintf(stderr, "window_tests: Velmora's settings are not empty (%s); the tests need none\n",
                     qPrintable(saved.join(", ")));
        return 1;
    }
    const auto leaveNone = qScopeGuard([] { ProgramSettings()->clear(); });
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
