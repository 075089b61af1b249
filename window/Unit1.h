// The main window: the accented text above, the uncial text below, eight buttons.
#pragma once

#include <vector>

#include "window/Clipboard.h"
#include "window/Controls.h"
#include "window/Forms.h"

namespace Ui {
class TForm1;
}

// The text of the help message, in the user's language: five lines, each ended but the last
// by a CR.
QString HelpText();

class TForm1 : public TForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    TButton* Help;
    TButton* Spaces;
    TButton* Clean;
    TButton* ButtonQuit;
    TButton* ButtonCopy;
    TButton* ButtonConvert;
    TButton* ButtonPaste;
    TButton* ButtonClear;
    TMemo* MemoUncial;
    TMemo* MemoAccented;

public slots:
    void ButtonClearClick();
    void ButtonConvertClick();
    void ButtonCopyClick();
    void ButtonPasteClick();
    void ButtonQuitClick();
    void CleanClick();
    void FormCreate();
    void HelpClick();
    void SpacesClick();

    // Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) while no text area has the focus: they walk the
    // history of the areas that the last button changed, a Paste's two steps as one.
    void UndoLastChange();
    void RedoLastChange();

private:
    std::unique_ptr<Ui::TForm1> description_;
    std::vector<TMemo*> lastChanged_;
};

extern TForm1* Form1;
