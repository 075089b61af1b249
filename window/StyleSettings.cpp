#include "window/StyleSettings.h"

#include <QSettings>

#include <string>

#include "window/QtText.h"

namespace {

const QString StyleKey = QStringLiteral("style");
const QString CustomGroup = QStringLiteral("custom");
constexpr std::string_view Custom = "custom";

QString Key(std::string_view option) { return CustomGroup + '/' + ToQString(option); }

// The custom options that `settings` hold, or nothing where there are none or one is unknown.
std::optional<velmora::Style> ReadCustom(const QSettings& settings) {
    velmora::Style style;
    bool any = false;
    for (const velmora::StyleOption& option : velmora::StyleOptions()) {
        const QVariant value = settings.value(Key(option.name));
        if (!value.isValid()) continue;
        any = true;
        if (!velmora::SetStyleOption(style, option.name, ToUtf8(value.toString()))) return std::nullopt;
    }
    return any ? std::optional(style) : std::nullopt;
}

}  // namespace

SavedStyle ReadStyle(const QSettings& settings) {
    SavedStyle saved;
    saved.custom = ReadCustom(settings);
    const std::string name = ToUtf8(settings.value(StyleKey).toString());
    if (const std::optional<velmora::Style> named = velmora::NamedStyle(name)) {
        saved.style = *named;
    } else if (name == Custom && saved.custom) {
        saved.style = *saved.custom;
    }
    return saved;
}

void WriteStyle(QSettings& settings, const SavedStyle& saved) {
    const std::string_view name = velmora::StyleName(saved.style);
    settings.setValue(StyleKey, ToQString(name));
    // A custom style in use is the custom options.
    const std::optional<velmora::Style> custom = name == Custom ? std::optional(saved.style) : saved.custom;
    if (custom) {
        for (const auto& [option, value] : velmora::StyleOptionValues(*custom))
            settings.setValue(Key(option), ToQString(value));
    }
    settings.sync();
}
