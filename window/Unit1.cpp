#include "window/Unit1.h"

#include <QComboBox>
#include <QSettings>
#include <QShortcut>

#include <algorithm>
#include <iterator>

#include "conversion/letters.h"
#include "conversion/text_operations.h"
#include "ui_Unit1.h"
#include "window/QtText.h"
#include "window/StyleSettings.h"
#include "window/UnitStyle.h"

TForm1* Form1 = nullptr;

namespace {

// The item of the combo box that shows `style`: the named styles in their order, then Custom….
int StyleIndex(const velmora::Style& style) {
    const std::string_view name = velmora::StyleName(style);
    const auto named = std::find(std::begin(velmora::StyleNames), std::end(velmora::StyleNames), name);
    return static_cast<int>(std::distance(std::begin(velmora::StyleNames), named));
}

}  // namespace

QString HelpText() {
    return QStringList{
        TForm1::tr("Convert = Convert accented Greek text to non-accented, uppercase Greek text."),
        TForm1::tr("Clean = remove punctuation and non-Greek text."),
        TForm1::tr("Spaces = replace multiple spaces with a single space."),
        TForm1::tr("Note: There are %1 upper and lower case Greek characters.").arg(velmora::LetterCount),
        TForm1::tr("Style = how Convert writes the capitals: bare, as the codices wrote them, as modern Greek sets "
                   "them, or with options of your own (Custom…)."),
        TForm1::tr("Velmora %1 is free to use, copy and share, without warranty. Contact: %2. Released %3.")
            .arg(QStringLiteral(VELMORA_VERSION), QStringLiteral("velmora@example.org"),
                 QStringLiteral(VELMORA_RELEASE_DATE)),
    }
        .join(QChar(u'\r'));
}

TForm1::TForm1(QWidget* parent) : TForm(parent), description_(std::make_unique<Ui::TForm1>()) {
    description_->setupUi(this);
    Help = description_->Help;
    Spaces = description_->Spaces;
    Clean = description_->Clean;
    ButtonQuit = description_->ButtonQuit;
    ButtonCopy = description_->ButtonCopy;
    ButtonConvert = description_->ButtonConvert;
    ButtonPaste = description_->ButtonPaste;
    ButtonClear = description_->ButtonClear;
    MemoUncial = description_->MemoUncial;
    MemoAccented = description_->MemoAccented;
    LabelStyle = description_->LabelStyle;
    ComboStyle = description_->ComboStyle;
    lastChanged_ = {MemoAccented, MemoUncial};
    Loaded();
    // A text area that has the focus takes these keys itself.
    auto* undo = new QShortcut(this);
    undo->setKeys(QKeySequence::Undo);
    connect(undo, &QShortcut::activated, this, &TForm1::UndoLastChange);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        if (!redoKeys.contains(keys)) redoKeys << keys;
    }
    auto* redo = new QShortcut(this);
    redo->setKeys(redoKeys);
    connect(redo, &QShortcut::activated, this, &TForm1::RedoLastChange);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TForm1::HelpClick);
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    MemoAccented->WriteText("");
    MemoUncial->WriteText("");
    // Removing the placeholders is no edit of the user's to undo.
    MemoAccented->ClearUndo();
    MemoUncial->ClearUndo();
    const SavedStyle saved = ReadStyle(*ProgramSettings());
    style_ = saved.style;
    custom_ = saved.custom;
    ComboStyle->setCurrentIndex(StyleIndex(style_));
    PlaceAt(QPoint(400, 200));
}

namespace {

// A text of a million characters or more takes long enough to show that the program is busy.
bool Large(const TMemo* memo) { return memo->document()->characterCount() >= 1'000'000; }

}  // namespace

void TForm1::ButtonPasteClick() {
    bool large = false;
    {
        BusyCursor busy(true);
        Clipboard::Reading clipboard = Clipboard::Read();
        if (clipboard.answered) {
            large = clipboard.text.size() >= 1'000'000 || Large(MemoAccented) || Large(MemoUncial);
            TMemo::StepGroup together;
            MemoAccented->WriteText(clipboard.text);
            clipboard.text = std::string();
            MemoUncial->WriteText("");
            lastChanged_ = {MemoAccented, MemoUncial};
            if (large) ReleaseFreeMemory();
            return;
        }
    }
    ShowMessage(this, ToUtf8(tr("The clipboard could not be read: the program that holds it did not answer.\n"
                                "Both text areas are as they were.")));
}

void TForm1::ButtonClearClick() {
    BusyCursor busy(Large(MemoAccented));
    MemoAccented->WriteText("");
    lastChanged_ = {MemoAccented};
    ReleaseFreeMemory();
}

void TForm1::ButtonConvertClick() {
    BusyCursor busy(Large(MemoAccented) || Large(MemoUncial));
    velmora::ConvertText(*MemoAccented, *MemoUncial, style_);
    lastChanged_ = {MemoUncial};
    ReleaseFreeMemory();
}

void TForm1::ButtonCopyClick() {
    BusyCursor busy(Large(MemoUncial));
    Clipboard::SetText(MemoUncial->TextWithLfBreaks());
}

void TForm1::CleanClick() {
    BusyCursor busy(Large(MemoUncial));
    velmora::CleanText(*MemoUncial);
    lastChanged_ = {MemoUncial};
    ReleaseFreeMemory();
}

void TForm1::SpacesClick() {
    BusyCursor busy(Large(MemoUncial));
    velmora::CollapseSpaces(*MemoUncial);
    lastChanged_ = {MemoUncial};
    ReleaseFreeMemory();
}

void TForm1::ComboStyleChange(int index) {
    if (index >= 0 && index < static_cast<int>(std::size(velmora::StyleNames))) {
        style_ = *velmora::NamedStyle(velmora::StyleNames[index]);
    } else {
        TFormStyle options(this);
        options.SetOptions(custom_.value_or(style_));
        if (options.exec() == QDialog::Accepted) {
            style_ = options.Options();
            custom_ = style_;
        }
    }
    StyleChosen();
}

void TForm1::StyleChosen() {
    ComboStyle->setCurrentIndex(StyleIndex(style_));
    WriteStyle(*ProgramSettings(), SavedStyle{style_, custom_});
}

void TForm1::UndoLastChange() {
    std::uint64_t newest = 0;
    for (const TMemo* memo : lastChanged_) newest = std::max(newest, memo->UndoOrder());
    if (!newest) return;
    for (TMemo* memo : lastChanged_) {
        if (memo->UndoOrder() == newest) memo->Undo();
    }
}

void TForm1::RedoLastChange() {
    std::uint64_t oldest = 0;
    for (const TMemo* memo : lastChanged_) {
        if (const std::uint64_t order = memo->RedoOrder(); order && (!oldest || order < oldest)) oldest = order;
    }
    if (!oldest) return;
    for (TMemo* memo : lastChanged_) {
        if (memo->RedoOrder() == oldest) memo->Redo();
    }
}

void TForm1::HelpClick() { ShowMessage(this, ToUtf8(HelpText())); }

void TForm1::ButtonQuitClick() { TApplication::Terminate(0); }
