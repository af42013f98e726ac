#pragma once

#include "sequencer/list_change.h"

#include <QObject>
#include <QString>
#include <QUndoCommand>

#include <cstddef>
#include <functional>
#include <optional>

class QUndoStack;
class QWidget;

namespace sequencer {
class Sequencer;
}

namespace ui {

// One user command on the step list, undone and redone through the sequencer, which puts
// the rows and the current row back and loads the editing state without sending.
class StepEdit : public QUndoCommand {
public:
    // Window captions before and after, for the commands that change it (New, Open).
    struct Caption {
        QString before;
        QString after;
    };

    StepEdit(sequencer::Sequencer& sequencer, QWidget* window, sequencer::ListChange change,
             std::optional<Caption> caption, const QString& name, int mergeId,
             bool wholeList = false);

    void undo() override;
    void redo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

    // What it holds while done, which every edit below the top of the history is; counted
    // once, since a replaced list is a million rows.
    std::size_t bytes() const { return bytes_; }
    // New, CLEAR, Open or Paste: the history keeps the latest of these whatever its size.
    bool wholeList() const { return wholeList_; }
    // The same edit, already done, taking this one's rows, for rebuilding the history, which
    // deletes this one next. It does not merge into the edit pushed before it, but later
    // typing still merges into it.
    StepEdit* Take();

private:
    std::size_t CountBytes() const;

    sequencer::Sequencer& sequencer_;
    QWidget* window_;
    sequencer::ListChange change_;
    std::optional<Caption> caption_;
    int mergeId_;
    bool wholeList_;
    bool taken_ = false;
    bool done_ = true; // the push's first redo finds the edit done already
    std::size_t bytes_ = 0;
};

// The list's undo history: a QUndoStack of StepEdits, at most kLimit of them and no more
// than kByteBudget of row texts, so a long session of opening big files cannot take all
// memory. Over the budget, the oldest edits go until three quarters of it are left; the
// newest edit, and the latest whole-list change with all after it, are always kept, however
// large, so a list that New or Open replaced never goes without a warning.
class StepHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimit = 1000;
    static constexpr std::size_t kByteBudget = std::size_t{64} << 20;
    // Typing in the delay field and its arrows on one step merge into one edit.
    static constexpr int kDelayMerge = 1;

    // window: the one whose caption New and Open change; may be null.
    StepHistory(sequencer::Sequencer& sequencer, QWidget* window, QObject* parent = nullptr);

    QUndoStack* stack() const { return stack_; }

    // Runs edit as one undoable step called name. What it changed is recorded also when it
    // throws, and the exception goes on. Nothing is recorded when the list did not change.
    void Record(const QString& name, const std::function<void()>& edit, int mergeId = -1,
                bool withCaption = false, bool wholeList = false);

    // The memory the recorded edits hold, roughly.
    std::size_t bytes() const;

private:
    void KeepWithinBudget();

    sequencer::Sequencer& sequencer_;
    QWidget* window_;
    QUndoStack* stack_;
};

} // namespace ui
