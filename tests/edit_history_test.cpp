// The text area's undo history, without a widget.
#include <gtest/gtest.h>

#include <string>

#include "window/EditHistory.h"

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

// Takes the inserted text before the removed one, the reverse of the order in Edit. The closing
// true marks the edit as typing, which JoinTyping needs before it will extend a step.
HistoryStep Typed(int position, const QString& inserted, const QString& removed = {}) {
    return {EditHistory::NewOrder(), Edit{position, removed, inserted, {}, {}, true}, {}, {}};
}

// The fill character takes one UTF-16 code unit, so the character count can be passed straight to
// Held().
HistoryStep Whole(qsizetype characters) {
    return {EditHistory::NewOrder(), WholeText{QString(characters, QChar(u'α')), {}}, {}, {}};
}

// What a step holds, counted here: its fixed part and two bytes a code unit.
std::size_t Held(qsizetype units) { return sizeof(HistoryStep) + static_cast<std::size_t>(units) * 2; }

QString Inserted(const HistoryStep& step) { return std::get<Edit>(step.change).inserted; }

}  // namespace

TEST(EditHistory, KeepsWithin64MiBDroppingTheOldestFirst) {
    EditHistory history;
    // 5 Mi code units at two bytes each. The texts passed to Record are tiny, so only the fixed 64
    // MiB limit decides what is dropped.
    const qsizetype units = 5 * static_cast<qsizetype>(MiB);  // 10 MiB a step
    for (int i = 0; i < 8; ++i) history.Record(Whole(units), 100, 100);
    // 64 MiB hold six such steps, not seven.
    EXPECT_EQ(history.Bytes(), 6 * Held(units));
    // A taken step leaves the history and its byte count. It is destroyed here because it isn't
    // handed back through Undone, and a null pointer ends the loop.
    int steps = 0;
    while (history.TakeUndo()) ++steps;
    EXPECT_EQ(steps, 6);
    EXPECT_EQ(history.Bytes(), 0u);
}

TEST(EditHistory, KeepsTwiceTheTextWhereThatIsMore) {
    EditHistory history;
    const qsizetype units = 20 * static_cast<qsizetype>(MiB);  // 40 MiB a step
    // 50 Mi units are 100 MiB of text, and twice that is the budget. Five steps of 40 MiB would
    // fill it exactly, but their fixed parts push them over, so four stay.
    const std::size_t textUnits = 50 * MiB;                    // a budget of 200 MiB
    for (int i = 0; i < 6; ++i) history.Record(Whole(units), textUnits, 0);
    EXPECT_EQ(history.Bytes(), 4 * Held(units));
    // The larger of the two texts counts: the one written and the one it replaces.
    EditHistory other;
    for (int i = 0; i < 6; ++i) other.Record(Whole(units), 0, textUnits);
    EXPECT_EQ(other.Bytes(), 4 * Held(units));
}

TEST(EditHistory, TheNewestStepStaysHoweverLarge) {
    EditHistory history;
    history.Record(Typed(0, "a"), 1, 1);
    const qsizetype units = 40 * static_cast<qsizetype>(MiB);  // 80 MiB, over the budget alone
    // The small step goes to make room, yet the new one stays although it alone exceeds 64 MiB.
    history.Record(Whole(units), 10, 10);
    EXPECT_EQ(history.Bytes(), Held(units));
    ASSERT_TRUE(history.CanUndo());
    EXPECT_TRUE(std::holds_alternative<WholeText>(history.TakeUndo()->change));
    EXPECT_FALSE(history.CanUndo());
}

TEST(EditHistory, UndoAndRedoWalkAndANewStepForgetsWhatCouldBeRedone) {
    EditHistory history;
    history.Record(Typed(0, "one"), 10, 10);
    history.Record(Typed(3, "two"), 10, 10);
    std::unique_ptr<HistoryStep> step = history.TakeUndo();
    ASSERT_TRUE(step);
    EXPECT_EQ(Inserted(*step), "two");
    // Taking a step moves its ownership to the caller. Only handing it back through Undone makes
    // it available to redo, as Redone does for undo.
    history.Undone(std::move(step));
    EXPECT_TRUE(history.CanRedo());
    step = history.TakeRedo();
    ASSERT_TRUE(step);
    EXPECT_EQ(Inserted(*step), "two");
    history.Redone(std::move(step));
    EXPECT_FALSE(history.CanRedo());

    history.Undone(history.TakeUndo());
    history.Record(Typed(3, "three"), 10, 10);
    EXPECT_FALSE(history.CanRedo());
    // "one" and "three" remain. The undone "two" no longer counts, since recording a new step
    // discarded it.
    EXPECT_EQ(history.Bytes(), Held(3) + Held(5));
}

TEST(EditHistory, AWalkedWholeTextCountsWithWhatItHoldsNow) {
    EditHistory history;
    history.Record(Whole(10), 10, 10);
    std::unique_ptr<HistoryStep> step = history.TakeUndo();
    ASSERT_TRUE(step);
    EXPECT_EQ(history.Bytes(), 0u);
    // Undoing a whole-text step swaps its text while the caller holds it, so the size must be
    // taken afresh on return: 10 units went out, 1000 come back.
    std::get<WholeText>(step->change).text = QString(1000, QChar(u'β'));  // the text that left
    history.Undone(std::move(step));
    EXPECT_EQ(history.Bytes(), Held(1000));
}

TEST(EditHistory, OrdersAreSharedWithinAGroupAndGrowOtherwise) {
    EditHistory input, output;
    input.Record(Typed(0, "a"), 1, 1);
    output.Record(Typed(0, "b"), 1, 1);
    EXPECT_LT(input.UndoOrder(), output.UndoOrder());
    {
        // While the group lives, steps made for either history get the same order. It ends with
        // this block, so the next step gets a higher one.
        EditHistory::Group together;
        input.Record(Whole(3), 3, 3);
        output.Record(Whole(3), 3, 3);
    }
    EXPECT_EQ(input.UndoOrder(), output.UndoOrder());
    input.Record(Typed(0, "c"), 1, 1);
    EXPECT_GT(input.UndoOrder(), output.UndoOrder());
    // An empty history reports 0, below the order of any step recorded here.
    EXPECT_EQ(EditHistory().UndoOrder(), 0u);
}

// Typing in a row makes one step up to the end of a word; Backspace and Delete in a row too.
TEST(EditHistory, TypingInARowJoinsTheStepBefore) {
    struct Case {
        const char* name;
        HistoryStep before;
        int position;
        QString removed, inserted;
        bool joins;
        QString removedAfter, insertedAfter;
        int positionAfter;
    };
    const QChar block = QChar::ParagraphSeparator;
    // Apart from the typing flag this matches a joinable step: "c" at 2 falls right at the end of
    // "ab", so the flag alone prevents the join.
    HistoryStep byButton = Typed(0, "ab");
    std::get<Edit>(byButton.change).typing = false;
    // Typing joins where the step's insertion ends: "λό" at 5 ends at 7. Backspace at 4 puts "ο"
    // in front of the removed "ς" and moves the step to 4, while Delete stays at 5 and appends.
    const Case cases[] = {
        {"a letter at its end", Typed(5, "λό"), 7, "", "γ", true, "", "λόγ", 5},
        {"a space after a word", Typed(5, "λόγος"), 10, "", " ", false, "", "λόγος", 5},
        {"a space after a space", Typed(5, " "), 6, "", " ", true, "", "  ", 5},
        {"a letter elsewhere", Typed(5, "λό"), 2, "", "γ", false, "", "λό", 5},
        {"Backspace again", Typed(5, "", "ς"), 4, "ο", "", true, "ος", "", 4},
        {"Delete again", Typed(5, "", "λ"), 5, "ό", "", true, "λό", "", 5},
        {"Backspace after typing", Typed(5, "λό"), 6, "ό", "", false, "", "λό", 5},
        {"a line break", Typed(5, "λό"), 7, "", QString(block), false, "", "λό", 5},
        {"after a step of a button's", byButton, 2, "", "c", false, "", "ab", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditHistory history;
        history.Record(c.before, 100, 100);
        const std::size_t bytes = history.Bytes();
        EXPECT_EQ(history.JoinTyping(c.position, c.removed, c.inserted), c.joins);
        std::unique_ptr<HistoryStep> top = history.TakeUndo();
        ASSERT_TRUE(top);
        const Edit& edit = std::get<Edit>(top->change);
        EXPECT_EQ(edit.removed, c.removedAfter);
        EXPECT_EQ(edit.inserted, c.insertedAfter);
        EXPECT_EQ(edit.position, c.positionAfter);
        EXPECT_EQ(history.Bytes(), 0u);
        if (c.joins) {
            // A join adds two bytes for each code unit and no second fixed part.
            EXPECT_EQ(top->Bytes(), bytes + 2 * static_cast<std::size_t>(c.inserted.size() + c.removed.size()));
        }
        // Holds for refused joins too: JoinTyping then leaves the step as it was and records
        // nothing itself.
        EXPECT_FALSE(history.CanUndo());
    }
}

TEST(EditHistory, NothingJoinsWhileThereIsWhatCouldBeRedone) {
    EditHistory history;
    history.Record(Typed(0, "λ"), 10, 10);
    history.Record(Typed(1, "ό"), 10, 10);
    history.Undone(history.TakeUndo());
    // Position 1 is right after "λ", so this would join if "ό" weren't waiting to be redone. That
    // step's position was recorded against the text as "λ" left it.
    EXPECT_FALSE(history.JoinTyping(1, "", "γ"));
}
