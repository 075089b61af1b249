// The undo history of a text area, kept apart from the widget.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <variant>
#include <vector>

#include "window/AreaLines.h"

// The caret, the selection's other end and the scroll position of a text area.
struct AreaView {
    int anchor = 0, position = 0, scroll = 0;
};

// A change of a part of the text: at `position` in the document, `removed` went and
// `inserted` came (U+2029 for each block break, of the kinds given).
struct Edit {
    int position = 0;
    QString removed, inserted;
    std::vector<BreakKind> removedKinds, insertedKinds;
    bool typing = false;  // the user typed it; the next typed character may join it
};

// A text written whole: the other whole text, the one that Undo or Redo brings back.
struct WholeText {
    QString text;  // U+2029 for each block break, of the kinds given
    std::vector<BreakKind> kinds;
};

struct HistoryStep {
    std::uint64_t order = 0;  // among the steps of every area: greater is newer
    std::variant<Edit, WholeText> change;
    AreaView before, after;
    std::size_t Bytes() const;
};

// One linear history of steps: Undo walks back, Redo forward, and a new step forgets what
// could be redone. It holds at most max(64 MiB, 2 x the text) in UTF-16, dropping the oldest
// steps first; the newest step always stays.
class EditHistory {
public:
    // While one lives, the steps of every area share one order: a change of several areas that
    // Undo takes back as one.
    class Group {
    public:
        Group();
        ~Group();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;
    };
    // The order for a step made now.
    static std::uint64_t NewOrder();

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::uint64_t UndoOrder() const { return undo_.empty() ? 0 : undo_.back()->order; }
    std::uint64_t RedoOrder() const { return redo_.empty() ? 0 : redo_.back()->order; }
    std::size_t Bytes() const { return bytes_; }

    // Forgets what could be redone and drops the oldest steps until one of `bytes` fits in the
    // budget for a text of the larger of `units` and `otherUnits` code units.
    void MakeRoom(std::size_t bytes, std::size_t units, std::size_t otherUnits);
    // Keeps `step` as the newest, making room for it first.
    void Record(HistoryStep step, std::size_t units, std::size_t otherUnits);
    // Joins a change typed right after the newest step, where that was typed too: a character
    // typed at its end, up to the end of a word, or one deleted before or after it. True when
    // joined.
    bool JoinTyping(int position, const QString& removed, const QString& inserted);

    // The step that Undo (Redo) walks, taken out (null where there is none); Undone (Redone)
    // puts it on the other side once it is walked, with what it then holds.
    std::unique_ptr<HistoryStep> TakeUndo() { return Take(undo_); }
    std::unique_ptr<HistoryStep> TakeRedo() { return Take(redo_); }
    void Undone(std::unique_ptr<HistoryStep> step) { Put(redo_, std::move(step)); }
    void Redone(std::unique_ptr<HistoryStep> step) { Put(undo_, std::move(step)); }

    void Clear();

private:
    std::unique_ptr<HistoryStep> Take(std::deque<std::unique_ptr<HistoryStep>>& from);
    void Put(std::deque<std::unique_ptr<HistoryStep>>& to, std::unique_ptr<HistoryStep> step);

    // Each step on its own: a step moves between the two sides without its text being moved.
    std::deque<std::unique_ptr<HistoryStep>> undo_, redo_;
    std::size_t bytes_ = 0;
};
