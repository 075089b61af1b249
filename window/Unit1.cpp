#include "Unit1.h"

#include "text_operations.h"
#include "ui_Unit1.h"

TForm1* Form1 = nullptr;

const char* const HelpText =
    "Convert = Convert accented Greek text to non-accented, uppercase Greek text.\r"
    "Clean = remove punctuation and non-Greek text.\r"
    "Spaces = replace multiple spaces with a single space.\r"
    "Note: There are 300 upper and lower case Greek characters.\r"
    "Velmora is free to use, copy and share, without warranty. Contact: velmora@example.org. Released 15 December 2026.";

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
    Loaded();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
    MemoAccented->WriteText("");
    MemoUncial->WriteText("");
    // Removing the placeholders is no edit of the user's to undo.
    MemoAccented->ClearUndo();
    MemoUncial->ClearUndo();
    move(400, 200);
}

void TForm1::ButtonPasteClick() {
    MemoAccented->WriteText(Clipboard::AsText());
    MemoUncial->WriteText("");
}

void TForm1::ButtonClearClick() { MemoAccented->WriteText(""); }

void TForm1::ButtonConvertClick() { velmora::ConvertText(*MemoAccented, *MemoUncial); }

void TForm1::ButtonCopyClick() { Clipboard::SetAsText(MemoUncial->ReadText()); }

void TForm1::CleanClick() { velmora::CleanText(*MemoUncial); }

void TForm1::SpacesClick() { velmora::CollapseSpaces(*MemoUncial); }

void TForm1::HelpClick() { ShowMessage(this, HelpText); }

void TForm1::ButtonQuitClick() { TApplication::Terminate(0); }
