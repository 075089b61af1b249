// The window under Qt's offscreen platform.
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFileInfo>
#include <map>
#include <QtTest>

#include "Unit1.h"
#include "letters.h"
#include "text_area_contract.h"

namespace {

void SetClipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

QString Text(const TMemo* memo) { return QString::fromStdString(memo->ReadText()); }

QString U(const char* text) { return QString::fromUtf8(text); }

// Runs `inspect` on the modal dialog that the next call opens, then dismisses it by `key`,
// or by its close box when there is none.
void WhenDialogOpens(std::function<void(QMessageBox*)> inspect, int key = Qt::Key_Escape) {
    QTimer::singleShot(0, [inspect, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        inspect(box);
        if (key) QTest::keyClick(box, static_cast<Qt::Key>(key));
        else box->close();
    });
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form_;

private slots:
    // Form1 as the program makes it at start-up, scaled to the screen: the offscreen
    // platform's 96 pixels per inch, or what QT_FONT_DPI asks for.
    void startUpScalesToTheScreen() {
        const double ppi = TApplication::MonitorPixelsPerInch(QPoint(400, 200));
        const std::map<double, std::pair<QSize, int>> expected = {
            {96, {QSize(535, 569), 14}}, {120, {QSize(669, 711), 18}}, {144, {QSize(803, 853), 22}}};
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
        form_ = std::make_unique<TForm1>();
        form_->FormCreate();
        form_->ScaleTo(120);
    }
    void cleanup() { form_.reset(); }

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
        QCOMPARE(scaling::FontHeight(5, 180, 120), 8);  // 7.5: halves away from zero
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
        QCOMPARE(Text(form_->MemoUncial), U("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ, ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ·\r\nΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ."));
        form_->CleanClick();
        QCOMPARE(Text(form_->MemoUncial), U("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ  ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ \r\n ΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ"));
        form_->SpacesClick();
        QCOMPARE(Text(form_->MemoUncial), U("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ \r\n ΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ"));
        form_->ButtonCopyClick();
        QCOMPARE(ClipboardText(), QString::fromUtf8("ΕΝ ΑΡΧΗ ΗΝ Ο ΛΟΓΟΣ ΚΑΙ Ο ΛΟΓΟΣ ΗΝ ΠΡΟΣ ΤΟΝ ΘΕΟΝ \n ΚΑΙ ΘΕΟΣ ΗΝ Ο ΛΟΓΟΣ"));
    }

    void cleanWorksOnWhatTheOutputHolds() {
        form_->MemoAccented->WriteText("");
        form_->MemoUncial->WriteText("typed: ἀρχή.");
        form_->CleanClick();
        QCOMPARE(Text(form_->MemoUncial), U("ἀρχή"));
    }

    void copyOfAnEmptyOutputEmptiesTheClipboard() {
        SetClipboard("something");
        form_->ButtonCopyClick();
        QCOMPARE(ClipboardText(), QString());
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
        QCOMPARE(lines[3], QString("Note: There are 286 upper and lower case Greek characters."));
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
};

// The text-area cases that the area held in memory passes, on the window's text area.
class TMemoContract : public QObject {
    Q_OBJECT

private slots:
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
