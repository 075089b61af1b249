#include "conversion/style.h"

#include <charconv>
#include <type_traits>

namespace velmora {

namespace {

// An option whose values are the members of an enumeration, in their order.
struct Choice {
    std::string_view name;
    std::vector<std::string_view> values;
    std::size_t (*get)(const Style&);
    void (*set)(Style&, std::size_t);
};

template <auto Member>
Choice Of(std::string_view name, std::vector<std::string_view> values) {
    using Enum = std::remove_cvref_t<decltype(Style{}.*Member)>;
    return {name, std::move(values), [](const Style& style) { return static_cast<std::size_t>(style.*Member); },
            [](Style& style, std::size_t value) { style.*Member = static_cast<Enum>(value); }};
}

const std::vector<Choice>& Choices() {
    static const std::vector<Choice> choices = {
        Of<&Style::capitals>("capitals", {"bare", "modern"}),
        Of<&Style::sigma>("sigma", {"normal", "lunate"}),
        Of<&Style::iota>("iota", {"drop", "adscript"}),
        Of<&Style::diaeresis>("diaeresis", {"drop", "keep"}),
        Of<&Style::nominaSacra>("nomina-sacra", {"none", "four", "all"}),
        Of<&Style::overline>("overline", {"combining", "none"}),
        Of<&Style::words>("words", {"spaced", "continuous"}),
        Of<&Style::nonLetters>("non-letters", {"keep", "drop"}),
    };
    return choices;
}

constexpr std::string_view Width = "width", Off = "off";

}  // namespace

std::optional<Style> NamedStyle(std::string_view name) {
    if (name == "bare") return Style::Bare();
    if (name == "codex") return Style::Codex();
    if (name == "modern") return Style::Modern();
    return std::nullopt;
}

std::string_view StyleName(const Style& style) {
    for (const std::string_view name : StyleNames) {
        if (NamedStyle(name) == style) return name;
    }
    return "custom";
}

const std::vector<StyleOption>& StyleOptions() {
    static const std::vector<StyleOption> options = [] {
        std::vector<StyleOption> all;
        for (const Choice& choice : Choices()) all.push_back({choice.name, choice.values});
        all.push_back({Width, {Off}});
        return all;
    }();
    return options;
}

bool SetStyleOption(Style& style, std::string_view name, std::string_view value) {
    for (const Choice& choice : Choices()) {
        if (choice.name != name) continue;
        for (std::size_t k = 0; k < choice.values.size(); ++k) {
            if (choice.values[k] == value) {
                choice.set(style, k);
                return true;
            }
        }
        return false;
    }
    if (name != Width) return false;
    if (value == Off) {
        style.width = 0;
        return true;
    }
    int width = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), width);
    if (error != std::errc() || end != value.data() + value.size() || width < Style::MinWidth ||
        width > Style::MaxWidth)
        return false;
    style.width = width;
    return true;
}

std::string StyleOptionValue(const Style& style, std::string_view name) {
    for (const Choice& choice : Choices()) {
        if (choice.name == name) return std::string(choice.values.at(choice.get(style)));
    }
    if (name != Width) return {};
    return style.width ? std::to_string(style.width) : std::string(Off);
}

std::vector<std::pair<std::string, std::string>> StyleOptionValues(const Style& style) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const StyleOption& option : StyleOptions())
        values.emplace_back(option.name, StyleOptionValue(style, option.name));
    return values;
}

}  // namespace velmora
