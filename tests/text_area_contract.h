// Cases that every TextArea must pass, written once for the area held in memory and for
// the window's text areas. Each case starts on an empty area and reports what it saw
// through a Check; the test frameworks only run the cases and show the failures.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/text_area.h"

namespace velmora::contract {

class Check {
public:
    void Equal(std::string_view what, const std::string& got, std::string_view want) {
        if (got != want)
            failures_.push_back(std::string(what) + ": got \"" + Escaped(got) + "\", want \"" + Escaped(want) + "\"");
    }
    const std::vector<std::string>& Failures() const { return failures_; }
    std::string Report() const {
        std::string all;
        for (const std::string& failure : failures_) all += failure + "\n";
        return all;
    }

private:
    static std::string Escaped(std::string_view text) {
        std::string shown;
        for (const char c : text) {
            if (c == '\r')
                shown += "\\r";
            else if (c == '\n')
                shown += "\\n";
            else if (c == '\t')
                shown += "\\t";
            else
                shown += c;
        }
        return shown;
    }
    std::vector<std::string> failures_;
};

// The code points from `start` on, `length` of them, as ReadSelection gives them.
inline std::string Select(TextArea& area, std::int64_t start, std::int64_t length) {
    area.SetSelectionStart(start);
    area.SetSelectionLength(length);
    return area.ReadSelection();
}

// Puts `text` into the area exactly as it stands, lone CRs and LFs included.
inline void HoldExactly(TextArea& area, std::string_view text) {
    area.WriteText("");
    area.SetSelectionStart(0);
    area.ReplaceSelection(text);
}

struct Case {
    const char* name;
    void (*run)(TextArea& area, Check& check);
};

inline void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

inline const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"WriteTextNormalisesEveryKindOfLineBreak",
         [](TextArea& area, Check& check) {
             const struct {
                 const char* in;
                 const char* out;
             } rows[] = {
                 {"A\nB", "A\r\nB"},       {"A\rB", "A\r\nB"},           {"A\r\nB", "A\r\nB"},
                 {"A\n\rB", "A\r\n\r\nB"}, {"\r\r\n\n", "\r\n\r\n\r\n"}, {"\n", "\r\n"},
                 {"Α\r", "Α\r\n"},         {"no break", "no break"},     {"", ""},
             };
             for (const auto& row : rows) {
                 area.WriteText(row.in);
                 check.Equal(std::string("WriteText of ") + row.in, area.ReadText(), row.out);
             }
         }},
        {"WriteTextOfLfGivesFourCharacters",
         [](TextArea& area, Check& check) {
             area.WriteText("A\nB");
             check.Equal("text", area.ReadText(), "A\r\nB");
             check.Equal("4th character", Select(area, 3, 1), "B");
             check.Equal("past the end", Select(area, 4, 1), "");
         }},
        {"WriteTextOfTheCurrentTextKeepsTheSelection",
         [](TextArea& area, Check& check) {
             area.WriteText("ΑΒΓΔ");
             area.SetSelectionStart(1);
             area.SetSelectionLength(2);
             area.WriteText("ΑΒΓΔ");
             check.Equal("selection after writing the same text", area.ReadSelection(), "ΒΓ");
         }},
        {"WriteTextOfTheSameTextAfterNormalisingKeepsTheSelection",
         [](TextArea& area, Check& check) {
             area.WriteText("Α\r\nΒ");
             area.SetSelectionStart(3);
             area.SetSelectionLength(1);
             area.WriteText("Α\nΒ");
             check.Equal("text", area.ReadText(), "Α\r\nΒ");
             check.Equal("selection", area.ReadSelection(), "Β");
         }},
        {"WriteTextOfTheEmptyTextEmptiesTheArea",
         [](TextArea& area, Check& check) {
             area.WriteText("ἐν ἀρχῇ\r\nἦν");
             area.WriteText("");
             check.Equal("text", area.ReadText(), "");
             check.Equal("selection", Select(area, 0, 5), "");
         }},
        {"SelectionPastTheEndReadsEmptyAndReplacingAppends",
         [](TextArea& area, Check& check) {
             area.WriteText("ΑΒΓ");
             check.Equal("read at 5", Select(area, 5, 1), "");
             area.ReplaceSelection(" ");
             check.Equal("text", area.ReadText(), "ΑΒΓ ");
         }},
        {"SelectionIsCutAtTheEnd",
         [](TextArea& area, Check& check) {
             area.WriteText("ΑΒΓ");
             check.Equal("from 1 over 10", Select(area, 1, 10), "ΒΓ");
             check.Equal("from 3 over 1", Select(area, 3, 1), "");
         }},
        {"NegativeLengthCountsAsZero",
         [](TextArea& area, Check& check) {
             area.WriteText("ΑΒΓ");
             check.Equal("length -1", Select(area, 1, -1), "");
             area.ReplaceSelection("Ω");
             check.Equal("inserted at the caret", area.ReadText(), "ΑΩΒΓ");
         }},
        {"PositionsCountCrAndLfOneEach",
         [](TextArea& area, Check& check) {
             area.WriteText("ΑΒ\r\nΓ");
             check.Equal("position 2", Select(area, 2, 1), "\r");
             check.Equal("position 3", Select(area, 3, 1), "\n");
             check.Equal("position 4", Select(area, 4, 1), "Γ");
             check.Equal("positions 1 to 3", Select(area, 1, 3), "Β\r\n");
         }},
        {"ReplacingTheLfLeavesALoneCr",
         [](TextArea& area, Check& check) {
             area.WriteText("ΑΒ\r\nΓ");
             area.SetSelectionStart(3);
             area.SetSelectionLength(1);
             area.ReplaceSelection(" ");
             check.Equal("after replacing the LF", area.ReadText(), "ΑΒ\r Γ");
             check.Equal("the lone CR", Select(area, 2, 1), "\r");
             check.Equal("the space", Select(area, 3, 1), " ");
             area.WriteText("ΑΒ\r Γ!");
             check.Equal("a later WriteText normalises it", area.ReadText(), "ΑΒ\r\n Γ!");
         }},
        {"ReplacingTheCrLeavesALoneLf",
         [](TextArea& area, Check& check) {
             area.WriteText("Α\r\nΒ");
             area.SetSelectionStart(1);
             area.SetSelectionLength(1);
             area.ReplaceSelection("x");
             check.Equal("after replacing the CR", area.ReadText(), "Αx\nΒ");
             check.Equal("the lone LF", Select(area, 2, 1), "\n");
         }},
        {"ReplaceSelectionKeepsLineBreaksAsTheyStand",
         [](TextArea& area, Check& check) {
             const char* texts[] = {"a\rb\nc\r\nd", "\n\r", "\r\r\n\n\r", "Α\r", "\n"};
             for (const char* text : texts) {
                 HoldExactly(area, text);
                 check.Equal(std::string("held exactly: ") + text, area.ReadText(), text);
             }
             HoldExactly(area, "a\rb\nc");
             check.Equal("position 1", Select(area, 1, 1), "\r");
             check.Equal("position 3", Select(area, 3, 1), "\n");
             check.Equal("position 4", Select(area, 4, 1), "c");
         }},
        {"ReplaceSelectionCharacterForCharacter",
         [](TextArea& area, Check& check) {
             area.WriteText("λόγος\r\nἦν");
             const char* capitals[] = {"Λ", "Ο", "Γ", "Ο", "Σ"};
             for (int p = 0; p < 5; ++p) {
                 Select(area, p, 1);
                 area.ReplaceSelection(capitals[p]);
             }
             check.Equal("text", area.ReadText(), "ΛΟΓΟΣ\r\nἦν");
             area.SetSelectionStart(2);
             area.SetSelectionLength(5);
             area.ReplaceSelection("");
             check.Equal("deleting across the line break", area.ReadText(), "ΛΟἦν");
         }},
        {"CodePointsOutsideTheBasicPlaneCountOnce",
         [](TextArea& area, Check& check) {
             area.WriteText("a𝔸b\r\n𓀀c");
             check.Equal("position 1", Select(area, 1, 1), "𝔸");
             check.Equal("position 2", Select(area, 2, 1), "b");
             check.Equal("position 5", Select(area, 5, 1), "𓀀");
             check.Equal("position 6", Select(area, 6, 1), "c");
             Select(area, 1, 1);
             area.ReplaceSelection("Ω");
             check.Equal("replaced", area.ReadText(), "aΩb\r\n𓀀c");
         }},
        {"InvalidUtf8BecomesQuestionMarks",
         [](TextArea& area, Check& check) {
             area.WriteText(
                 "a\xFF"
                 "b\xCE");
             check.Equal("written", area.ReadText(), "a?b?");
             Select(area, 0, 1);
             area.ReplaceSelection("\xE1\xBC");
             check.Equal("replaced", area.ReadText(), "??b?");
         }},
        {"TabsAndSpacesStayAsTheyAre",
         [](TextArea& area, Check& check) {
             area.WriteText("\tΑ  Β\t");
             check.Equal("text", area.ReadText(), "\tΑ  Β\t");
             check.Equal("position 5", Select(area, 5, 1), "\t");
         }},
    };
    return cases;
}

}  // namespace velmora::contract
