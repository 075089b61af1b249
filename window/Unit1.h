// The main window: the accented text above, the uncial text below, eight buttons and the
// choice of Convert's style.
#pragma once

#include <optional>
#include <vector>

#include "conversion/style.h"

#include "window/Clipboard.h"
#include "window/Controls.h"
#include "window/Forms.h"

namespace Ui {
class TForm1;
}

class QComboBox;
class QLabel;

// The text of the help message, in the user's language: six lines, each ended but the last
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
    QLabel* LabelStyle;
    QComboBox* ComboStyle;

    // The style that Convert writes.
    const velmora::Style& ConvertStyle() const { return style_; }

public slots:
    void ButtonClearClick();
    void ButtonConvertClick();
    void ButtonCopyClick();
    void ButtonPasteClick();
    void ButtonQuitClick();
    void CleanClick();
    // A style chosen: a named one, or Custom…, which opens the dialog of the options.
    void ComboStyleChange(int index);
    void FormCreate();
    void HelpClick();
    void SpacesClick();

    // Ctrl+Z and Ctrl+Y (Ctrl+Shift+Z) while no text area has the focus: they walk the
    // history of the areas that the last button changed, a Paste's two steps as one.
    void UndoLastChange();
    void RedoLastChange();

private:
    // The combo box shows the style in use, and the settings keep it.
    void StyleChosen();

    std::unique_ptr<Ui::TForm1> description_;
    std::vector<TMemo*> lastChanged_;
    velmora::Style style_;
    std::optional<velmora::Style> custom_;  // the last custom options
};

extern TForm1* Form1;
