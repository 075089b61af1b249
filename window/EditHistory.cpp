#include "window/EditHistory.h"

#include <algorithm>

namespace {

constexpr QChar BlockBreak = QChar::ParagraphSeparator;

// Orders of history steps, shared by every area.
std::uint64_t lastOrder = 0;
int groupDepth = 0;
std::uint64_t groupOrder = 0;

}  // namespace

EditHistory::Group::Group() {
    if (groupDepth++ == 0) groupOrder = ++lastOrder;
}

EditHistory::Group::~Group() { --groupDepth; }

std::uint64_t EditHistory::NewOrder() { return groupDepth ? groupOrder : ++lastOrder; }

std::size_t HistoryStep::Bytes() const {
    std::size_t bytes = sizeof(HistoryStep);
    if (const auto* edit = std::get_if<Edit>(&change)) {
        bytes += static_cast<std::size_t>(edit->removed.size() + edit->inserted.size()) * sizeof(QChar) +
                 edit->removedKinds.size() + edit->insertedKinds.size();
    } else {
        const auto& whole = std::get<WholeText>(change);
        bytes += static_cast<std::size_t>(whole.text.size()) * sizeof(QChar) + whole.kinds.size();
    }
    return bytes;
}

void EditHistory::MakeRoom(std::size_t bytes, std::size_t units, std::size_t otherUnits) {
    for (const auto& undone : redo_) bytes_ -= undone->Bytes();
    redo_.clear();
    const std::size_t budget = std::max<std::size_t>(64u << 20, 2 * std::max(units, otherUnits) * sizeof(QChar));
    while (!undo_.empty() && bytes_ + bytes > budget) {
        bytes_ -= undo_.front()->Bytes();
        undo_.pop_front();
    }
}

void EditHistory::Record(HistoryStep step, std::size_t units, std::size_t otherUnits) {
    MakeRoom(step.Bytes(), units, otherUnits);
    bytes_ += step.Bytes();
    undo_.push_back(std::make_unique<HistoryStep>(std::move(step)));
}

bool EditHistory::JoinTyping(int position, const QString& removed, const QString& inserted) {
    if (undo_.empty() || !redo_.empty()) return false;
    HistoryStep& top = *undo_.back();
    auto* edit = std::get_if<Edit>(&top.change);
    if (!edit || !edit->typing || inserted.contains(BlockBreak) || removed.contains(BlockBreak) ||
        edit->inserted.contains(BlockBreak))
        return false;
    const std::size_t bytes = top.Bytes();
    if (removed.isEmpty() && !inserted.isEmpty() && edit->removed.isEmpty() &&
        position == edit->position + edit->inserted.size() &&
        !(inserted.front().isSpace() && !edit->inserted.back().isSpace())) {
        edit->inserted += inserted;  // typed at its end, within a word or a run of spaces
    } else if (inserted.isEmpty() && edit->inserted.isEmpty() && position + removed.size() == edit->position) {
        edit->removed.prepend(removed);  // Backspace again
        edit->position = position;
    } else if (inserted.isEmpty() && edit->inserted.isEmpty() && position == edit->position) {
        edit->removed += removed;  // Delete again
    } else {
        return false;
    }
    bytes_ += top.Bytes() - bytes;
    return true;
}

std::unique_ptr<HistoryStep> EditHistory::Take(std::deque<std::unique_ptr<HistoryStep>>& from) {
    if (from.empty()) return nullptr;
    std::unique_ptr<HistoryStep> step = std::move(from.back());
    from.pop_back();
    bytes_ -= step->Bytes();
    return step;
}

void EditHistory::Put(std::deque<std::unique_ptr<HistoryStep>>& to, std::unique_ptr<HistoryStep> step) {
    bytes_ += step->Bytes();
    to.push_back(std::move(step));
}

void EditHistory::Clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
}
