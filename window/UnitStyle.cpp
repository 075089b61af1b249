#include "window/UnitStyle.h"

#include <QComboBox>
#include <QSpinBox>

#include <string>

#include "ui_UnitStyle.h"
#include "window/QtText.h"

namespace {

// The option that a control of the description sets: its property "option", the core's name.
std::string OptionOf(const QWidget* control) { return ToUtf8(control->property("option").toString()); }

}  // namespace

TFormStyle::TFormStyle(QWidget* owner) : QDialog(owner), description_(std::make_unique<Ui::TFormStyle>()) {
    description_->setupUi(this);
    ComboCapitals = description_->ComboCapitals;
    ComboSigma = description_->ComboSigma;
    ComboIota = description_->ComboIota;
    ComboDiaeresis = description_->ComboDiaeresis;
    ComboNominaSacra = description_->ComboNominaSacra;
    ComboOverline = description_->ComboOverline;
    ComboWords = description_->ComboWords;
    ComboNonLetters = description_->ComboNonLetters;
    SpinWidth = description_->SpinWidth;
    ButtonOK = description_->ButtonOK;
    ButtonCancel = description_->ButtonCancel;
    // One below the narrowest width stands for none ("Off").
    SpinWidth->setRange(velmora::Style::MinWidth - 1, velmora::Style::MaxWidth);
    if (owner) setFont(owner->font());
    // Each choice with room beside its arrow for its longest item, at whatever size the font is.
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setMinimumWidth(combo->sizeHint().width() +
                               2 * combo->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
    // Of a fixed size: a title and a close box, nothing to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

TFormStyle::~TFormStyle() = default;

QWidget* TFormStyle::OptionControl(std::string_view name) const {
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->property("option").isValid() && OptionOf(control) == name) return control;
    }
    return nullptr;
}

void TFormStyle::SetOptions(const velmora::Style& style) {
    for (const velmora::StyleOption& option : velmora::StyleOptions()) {
        QWidget* control = OptionControl(option.name);
        const std::string value = velmora::StyleOptionValue(style, option.name);
        if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            spin->setValue(style.width ? style.width : spin->minimum());
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            for (std::size_t k = 0; k < option.values.size(); ++k) {
                if (option.values[k] == value) combo->setCurrentIndex(static_cast<int>(k));
            }
        }
    }
}

velmora::Style TFormStyle::Options() const {
    velmora::Style style;
    for (const velmora::StyleOption& option : velmora::StyleOptions()) {
        QWidget* control = OptionControl(option.name);
        if (auto* spin = qobject_cast<QSpinBox*>(control)) {
            // The width's one word, "off", or a number of letters.
            velmora::SetStyleOption(style, option.name,
                                    spin->value() < velmora::Style::MinWidth ? std::string(option.values.front())
                                                                             : std::to_string(spin->value()));
        } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
            const int index = combo->currentIndex();
            if (index >= 0 && static_cast<std::size_t>(index) < option.values.size())
                velmora::SetStyleOption(style, option.name, option.values[static_cast<std::size_t>(index)]);
        }
    }
    return style;
}
