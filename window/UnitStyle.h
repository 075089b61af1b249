// The dialog of a custom style: every option of Convert's style (conversion/style.h), each with
// its label, in the order the core offers them.
#pragma once

#include <QDialog>

#include <memory>
#include <string_view>

#include "conversion/style.h"

namespace Ui {
class TFormStyle;
}

class QComboBox;
class QSpinBox;
class TButton;

class TFormStyle : public QDialog {
    Q_OBJECT
public:
    // Drawn in `owner`'s font, so that it has the main window's density and fit.
    explicit TFormStyle(QWidget* owner);
    ~TFormStyle() override;

    // Shows the options of `style`.
    void SetOptions(const velmora::Style& style);
    // The style that the options shown make.
    velmora::Style Options() const;

    // The control of the option `name` (one of StyleOptions()'s), or nothing.
    QWidget* OptionControl(std::string_view name) const;

    QComboBox* ComboCapitals;
    QComboBox* ComboSigma;
    QComboBox* ComboIota;
    QComboBox* ComboDiaeresis;
    QComboBox* ComboNominaSacra;
    QComboBox* ComboOverline;
    QComboBox* ComboWords;
    QComboBox* ComboNonLetters;
    QSpinBox* SpinWidth;
    TButton* ButtonOK;
    TButton* ButtonCancel;

private:
    std::unique_ptr<Ui::TFormStyle> description_;
};
