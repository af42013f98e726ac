#include "ui/step_history.h"

#include "sequencer/sequencer.h"

#include <QUndoStack>
#include <QWidget>

#include <exception>
#include <utility>
#include <vector>

namespace ui {

StepEdit::StepEdit(sequencer::Sequencer& sequencer, QWidget* window, sequencer::ListChange change,
                   std::optional<Caption> caption, const QString& name, int mergeId, bool wholeList)
    : QUndoCommand(name), sequencer_(sequencer), window_(window), change_(std::move(change)),
      caption_(std::move(caption)), mergeId_(mergeId), wholeList_(wholeList), bytes_(CountBytes()) {
}

// Nothing may escape into QUndoStack, which would lose track of its index; the restore
// itself does not fail on odd or short rows.
void StepEdit::undo() {
    try {
        sequencer_.UndoChange(change_);
    } catch (const std::exception&) {
    }
    if (caption_ && window_ != nullptr) {
        window_->setWindowTitle(caption_->before);
    }
}

void StepEdit::redo() {
    if (std::exchange(done_, false)) {
        return;
    }
    try {
        sequencer_.RedoChange(change_);
    } catch (const std::exception&) {
    }
    if (caption_ && window_ != nullptr) {
        window_->setWindowTitle(caption_->after);
    }
}

bool StepEdit::mergeWith(const QUndoCommand* other) {
    const auto* later = dynamic_cast<const StepEdit*>(other);
    if (later == nullptr || later->taken_ || later->mergeId_ != mergeId_ || caption_ ||
        later->caption_ || !change_.Absorb(later->change_)) {
        return false;
    }
    bytes_ = CountBytes();
    // 1, 12, 1 leaves the step as it was: nothing to undo.
    setObsolete(change_.ChangesNothing());
    return true;
}

std::size_t StepEdit::CountBytes() const {
    std::size_t total = sizeof(*this) + change_.bytes() +
                        static_cast<std::size_t>(text().capacity()) * sizeof(QChar);
    if (caption_) {
        total +=
            static_cast<std::size_t>(caption_->before.capacity() + caption_->after.capacity()) *
            sizeof(QChar);
    }
    return total;
}

StepEdit* StepEdit::Take() {
    auto* taken = new StepEdit(sequencer_, window_, std::move(change_), caption_, text(), mergeId_,
                               wholeList_);
    taken->taken_ = true;
    return taken;
}

StepHistory::StepHistory(sequencer::Sequencer& sequencer, QWidget* window, QObject* parent)
    : QObject(parent), sequencer_(sequencer), window_(window), stack_(new QUndoStack(this)) {
    stack_->setUndoLimit(kLimit);
}

void StepHistory::Record(const QString& name, const std::function<void()>& edit, int mergeId,
                         bool withCaption, bool wholeList) {
    std::optional<StepEdit::Caption> caption;
    if (withCaption && window_ != nullptr) {
        caption = StepEdit::Caption{window_->windowTitle(), {}};
    }
    sequencer_.BeginChange();
    const auto push = [&] {
        sequencer::ListChange change = sequencer_.EndChange();
        if (caption) {
            caption->after = window_->windowTitle();
        }
        if (change.empty() && !(caption && caption->before != caption->after)) {
            return;
        }
        stack_->push(new StepEdit(sequencer_, window_, std::move(change), caption, name, mergeId,
                                  wholeList));
        KeepWithinBudget();
    };
    try {
        edit();
    } catch (...) {
        push();
        throw;
    }
    push();
}

std::size_t StepHistory::bytes() const {
    std::size_t total = 0;
    for (int i = 0; i < stack_->count(); ++i) {
        total += static_cast<const StepEdit*>(stack_->command(i))->bytes();
    }
    return total;
}

// QUndoStack drops old commands only by count, so over budget the newest edits that fit
// move into a fresh history. This runs right after a push, when there is nothing to redo
// that could be lost.
void StepHistory::KeepWithinBudget() {
    if (bytes() <= kByteBudget) {
        return;
    }
    const auto edit = [this](int i) {
        // The stack hands out const commands; these are its own, and cleared below.
        return const_cast<StepEdit*>(static_cast<const StepEdit*>(stack_->command(i)));
    };
    const int newest = stack_->count() - 1;
    int latestWholeList = -1;
    for (int i = newest; i >= 0 && latestWholeList < 0; --i) {
        if (edit(i)->wholeList()) {
            latestWholeList = i;
        }
    }
    int first = newest + 1;
    std::size_t total = 0;
    for (int i = newest; i >= 0; --i) {
        total += edit(i)->bytes();
        const bool mustKeep = i == newest || (latestWholeList >= 0 && i >= latestWholeList);
        if (!mustKeep && total > kByteBudget / 4 * 3) {
            break;
        }
        first = i;
    }
    if (first == 0) {
        return; // all of it must stay
    }
    std::vector<StepEdit*> kept;
    for (int i = first; i <= newest; ++i) {
        kept.push_back(edit(i)->Take());
    }
    stack_->clear();
    for (StepEdit* taken : kept) {
        stack_->push(taken);
    }
}

} // namespace ui
