// Clean as a stage: every character that is not a table letter as a space, the line breaks
// kept, blanks cut at both ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/loops/paths.h"
#include "conversion/text_stage.h"

namespace velmora {

// With CR LF line breaks each CR is a line break and every other character, LF included, a
// space: a CR LF leaves as a line break followed by a space. With LF line breaks (a text whose
// line breaks are all single LFs) each LF leaves the same way, as a line break followed by a
// space. What attaches to a letter (its accents, written apart) stays with it; what attaches to
// any other character becomes part of that character's space.
class Cleaner final : public TextStage {
public:
    // Blanks waiting for a letter take at most `keepInMemory` bytes of memory; beyond that
    // they wait in a temporary file. Folding (LF line breaks only), it takes line breaks of any
    // kind in the text it is given. With Letters::Capitals it is Convert then Clean in one
    // pass: each letter becomes its capital, and the combining diacritical marks on it go.
    explicit Cleaner(LineBreak form, Breaks breaks = Breaks::AsTheyAre, Letters letters = Letters::AsTheyAre,
                     const loops::Path& path = loops::ChosenPath(), std::size_t keepInMemory = 4 << 20)
        : path_(path),
          form_(form),
          breaks_(form == LineBreak::Lf ? breaks : Breaks::AsTheyAre),
          letters_(letters),
          keepInMemory_(keepInMemory) {}
    // The text goes on to Spaces next: a space that would follow a space may be left out here
    // already (with LF line breaks; the output then holds only after Spaces).
    void SpacesFollow() { spacesNext_ = form_ == LineBreak::Lf; }
    void Feed(std::string_view piece, TextBuffer& out) override;
    void Finish(TextBuffer& out) override;
    // Folding, it reads the text as it comes, and checks that it is UTF-8.
    bool ChecksUtf8() const override { return breaks_ == Breaks::Fold; }
    bool MetIllFormed() const override { return state_.illFormed; }

private:
    void AddLineBreak();
    void AddBlanks(std::string_view blanks);
    void Assemble(std::string_view mapped, TextBuffer& out);
    void WriteSpaces(std::uint64_t count, TextBuffer& out);
    void WritePending(TextBuffer& out);
    void WriteLines(std::uint64_t spaces, std::uint64_t count, TextBuffer& out);
    void DropPending();

    // Blanks since the last letter: written when another letter comes, dropped at the end.
    // Kept compactly, so that a long run costs next to nothing: a run of equal lines (the
    // same number of spaces, then a line break) is one record of two numbers, and the
    // records but the newest are stored as variable-length numbers, in memory and, past
    // keepInMemory_ bytes, in a temporary file.
    struct Lines {
        std::uint64_t spaces = 0;  // spaces before the line break
        std::uint64_t count = 0;   // lines of this kind in a row
    };

    const loops::Path& path_;
    LineBreak form_;
    Breaks breaks_;
    Letters letters_;
    std::size_t keepInMemory_;
    bool spacesNext_ = false;
    walk::CleanState state_;                                                          // what the last character became
    bool started_ = false;                                                            // a letter has been written
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> spilled_{nullptr, &std::fclose};  // the oldest records
    std::uint64_t spilledBytes_ = 0;                                                  // written to it whole
    bool spillFailed_ = false;  // a write to it failed: the records stay in memory
    std::string pendingRecords_;
    Lines pendingLines_;               // the newest run of lines
    std::uint64_t pendingSpaces_ = 0;  // after the last pending line break
    TextBuffer mapped_;                // the piece with every character but letters and line breaks a space
};

}  // namespace velmora
