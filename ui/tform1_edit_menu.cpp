// The Edit menu and the step list's context menu: undo and redo of every change to the list,
// and the commands for steps in the middle of it. They sit beside the list buttons, which
// keep doing what they do.
#include "ui/tform1.h"

#include "sequence/sequence_file.h"
#include "sequence/step_list_text.h"
#include "ui/step_grid.h"
#include "ui/step_history.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QUndoStack>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ui {

namespace {

// The list commands' keys that a line edit would otherwise keep for itself (Ctrl+D and
// Ctrl+Delete delete text, Ctrl+Insert copies). Ctrl+C, Ctrl+V and Ctrl+Z stay the field's.
class PassListKeys : public QObject {
public:
    PassListKeys(std::vector<QKeySequence> keys, QObject* parent)
        : QObject(parent), keys_(std::move(keys)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (const QKeySequence& passed : keys_) {
                if (pressed == passed) {
                    // Left unaccepted, the window's shortcut takes the key. When its command
                    // is greyed, the key comes as a press, which must edit no text either.
                    event->setAccepted(event->type() == QEvent::KeyPress);
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QKeySequence> keys_;
};

// Undo and Redo in a line edit that has nothing of its own to undo or redo: the field would
// take the key and do nothing. It has the focus from start-up, and the picture buttons take
// none, so after CLEAR the key would seem dead; it goes to the list's history instead.
class PassHistoryKeys : public QObject {
public:
    PassHistoryKeys(QLineEdit* field, const QAction* undo, const QAction* redo)
        : QObject(field), field_(field), undo_(undo), redo_(redo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            if ((!field_->isUndoAvailable() && undo_->shortcuts().contains(pressed)) ||
                (!field_->isRedoAvailable() && redo_->shortcuts().contains(pressed))) {
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* field_;
    const QAction* undo_;
    const QAction* redo_;
};

} // namespace

void TForm1::BuildEditMenu() {
    history_ = new StepHistory(sequencer_, this, this);
    QUndoStack* stack = history_->stack();

    QMenu* edit = new QMenu(QStringLiteral("&Edit"), MainMenu1);
    edit->setObjectName(QStringLiteral("EditMenu"));
    QMenu* help = findChild<QMenu*>(QStringLiteral("Help1"));
    MainMenu1->insertMenu(help->menuAction(), edit);

    // Named after what they undo ("Undo Clear"), disabled when there is nothing.
    QAction* undo = stack->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("Undo1"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = stack->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("Redo1"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // Through the handlers, so errors are reported like everywhere else. createUndoAction
    // already connects the stack; the handlers only add the guard.
    undo->disconnect(stack);
    redo->disconnect(stack);
    connect(undo, &QAction::triggered, this, &TForm1::UndoClick);
    connect(redo, &QAction::triggered, this, &TForm1::RedoClick);

    struct Entry {
        const char* name;
        const char* text;
        QKeySequence key;
        void (TForm1::*handler)();
        bool listOnly; // the key works only while the step list has the focus
    };
    const Entry entries[] = {
        {"DuplicateStep1", "&Duplicate step", QKeySequence(Qt::CTRL | Qt::Key_D),
         &TForm1::DuplicateStepClick, false},
        {"InsertStep1", "&Insert empty step", QKeySequence(Qt::CTRL | Qt::Key_Insert),
         &TForm1::InsertStepClick, false},
        {"DeleteStep1", "D&elete step", QKeySequence(Qt::CTRL | Qt::Key_Delete),
         &TForm1::DeleteStepClick, false},
        {"MoveStepUp1", "Move step u&p", QKeySequence(Qt::CTRL | Qt::Key_Up),
         &TForm1::MoveStepUpClick, false},
        {"MoveStepDown1", "Move step do&wn", QKeySequence(Qt::CTRL | Qt::Key_Down),
         &TForm1::MoveStepDownClick, false},
        {"CopyStep1", "&Copy step", QKeySequence(Qt::CTRL | Qt::Key_C), &TForm1::CopyStepClick,
         true},
        {"PasteSteps1", "P&aste steps", QKeySequence(Qt::CTRL | Qt::Key_V),
         &TForm1::PasteStepsClick, true},
    };
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    StringGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    StringGrid1->addAction(undo);
    StringGrid1->addAction(redo);
    auto* gridSeparator = new QAction(this);
    gridSeparator->setSeparator(true);
    StringGrid1->addAction(gridSeparator);
    for (const Entry& entry : entries) {
        if (entry.listOnly && entry.name == std::string_view("CopyStep1")) {
            edit->addSeparator();
            auto* separator = new QAction(this);
            separator->setSeparator(true);
            StringGrid1->addAction(separator);
        }
        auto* action = new QAction(QString::fromLatin1(entry.text), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setShortcut(entry.key);
        // A widget shortcut of an action in the menu and on the list is live only while the
        // list has the focus; elsewhere the focused field keeps Ctrl+C and Ctrl+V.
        action->setShortcutContext(entry.listOnly ? Qt::WidgetShortcut : Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, entry.handler);
        edit->addAction(action);
        StringGrid1->addAction(action);
    }
    // Delete alone deletes a step only from the list; in the fields it deletes text.
    auto* deleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), StringGrid1);
    deleteKey->setObjectName(QStringLiteral("DeleteStepKey"));
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this, &TForm1::DeleteStepClick);

    Edit1->installEventFilter(new PassListKeys(
        {QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::CTRL | Qt::Key_Insert),
         QKeySequence(Qt::CTRL | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Up),
         QKeySequence(Qt::CTRL | Qt::Key_Down)},
        Edit1));
    Edit1->installEventFilter(new PassHistoryKeys(Edit1, undo, redo));
}

// Delete and the moves are greyed where they would do nothing: one step, the first, the last.
void TForm1::ShowWhatEditsCanDo() {
    const std::size_t current = sequencer_.currentRow();
    const std::size_t count = sequencer_.rowCount();
    findChild<QAction*>(QStringLiteral("DeleteStep1"))->setEnabled(count > 1);
    findChild<QAction*>(QStringLiteral("MoveStepUp1"))->setEnabled(current > 0);
    findChild<QAction*>(QStringLiteral("MoveStepDown1"))->setEnabled(current + 1 < count);
}

// --- handlers ---

void TForm1::UndoClick() {
    RunGuarded([this] { history_->stack()->undo(); });
}

void TForm1::RedoClick() {
    RunGuarded([this] { history_->stack()->redo(); });
}

void TForm1::DuplicateStepClick() {
    Edit(QStringLiteral("Duplicate step"), [this] { sequencer_.DuplicateStep(); });
}

void TForm1::InsertStepClick() {
    Edit(QStringLiteral("Insert empty step"), [this] { sequencer_.InsertEmptyStep(); });
}

void TForm1::DeleteStepClick() {
    Edit(QStringLiteral("Delete step"), [this] { sequencer_.DeleteStep(); });
}

void TForm1::MoveStepUpClick() {
    Edit(QStringLiteral("Move step up"), [this] { sequencer_.MoveStepUp(); });
}

void TForm1::MoveStepDownClick() {
    Edit(QStringLiteral("Move step down"), [this] { sequencer_.MoveStepDown(); });
}

void TForm1::CopyStepClick() {
    RunGuarded([this] {
        // As the list shows it: a row's bytes are Latin-1, so any row comes back byte for byte.
        const std::string& text = sequencer_.rowText(sequencer_.currentRow());
        QGuiApplication::clipboard()->setText(
            QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())) +
            QLatin1Char('\n'));
    });
}

void TForm1::PasteStepsClick() {
    RunGuarded([this] {
        QString text = QGuiApplication::clipboard()->text();
        // A Windows editor's byte-order mark is no part of the steps.
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        const QByteArray bytes = text.toLatin1();
        sequence::PastedSteps pasted =
            sequence::ReadPastedSteps(std::string_view(bytes.constData(), bytes.size()));
        if (pasted.problem.empty() &&
            sequencer_.rowCount() + pasted.steps.size() > sequence::kMaxSteps) {
            pasted.problem = sequencer::ListFullMessage(pasted.steps.size());
        }
        if (!pasted.problem.empty()) {
            dialogs_.ShowFileProblem(QStringLiteral("Paste"),
                                     QStringLiteral("Nothing was pasted. ") +
                                         QString::fromStdString(pasted.problem));
            return;
        }
        Edit(
            QStringLiteral("Paste steps"),
            [this, &pasted] { sequencer_.InsertSteps(pasted.steps); }, -1, false, true);
    });
}

} // namespace ui
