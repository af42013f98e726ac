// The Play menu: the controls of a media player beside START and STOP, which keep doing what
// they do. Pause stops both timers where they are; resume goes on from there.
#include "ui/tform1.h"

#include "ui/timeline_window.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

// UpdatePlayMenu swaps this text whenever the paused state changes.
QString PauseText(bool paused) {
    return paused ? QStringLiteral("&Resume") : QStringLiteral("&Pause");
}

} // namespace

// Needs the Help1 menu from BuildMenu. The separators split the entries into Pause, then the two
// step moves, then Start from the current step. Ending with UpdatePlayMenu sets the starting
// enabled states.
void TForm1::BuildPlayMenu() {
    QMenu* play = new QMenu(QStringLiteral("&Play"), MainMenu1);
    play->setObjectName(QStringLiteral("Play1"));
    QMenu* help = findChild<QMenu*>(QStringLiteral("Help1"));
    MainMenu1->insertMenu(help->menuAction(), play);

    struct Entry {
        const char* name;
        QString text;
        QKeySequence key;
        void (TForm1::*handler)();
    };
    // Function keys beside START's F5; the menu shows them.
    const Entry entries[] = {
        {"Pause1", PauseText(false), QKeySequence(Qt::Key_F6), &TForm1::PauseClick},
        {"NextStep1", QStringLiteral("&Next step"), QKeySequence(Qt::Key_F8),
         &TForm1::NextStepClick},
        {"PreviousStep1", QStringLiteral("Pre&vious step"), QKeySequence(Qt::Key_F7),
         &TForm1::PreviousStepClick},
        {"StartFromCurrent1", QStringLiteral("&Start from the current step"),
         QKeySequence(Qt::SHIFT | Qt::Key_F5), &TForm1::StartFromCurrentClick},
    };
    for (const Entry& entry : entries) {
        // Separators are placed by comparing member-function pointers, so they stay correct if the
        // texts change.
        if (entry.handler == &TForm1::NextStepClick ||
            entry.handler == &TForm1::StartFromCurrentClick) {
            play->addSeparator();
        }
        QAction* action = play->addAction(entry.text);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setShortcut(entry.key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, entry.handler);
    }
    UpdatePlayMenu();
}

// Pause works only while playing. The step moves work when stopped or paused and are greyed only
// while time runs.
void TForm1::UpdatePlayMenu() {
    const bool playing = sequencer_.playing();
    const bool paused = sequencer_.paused();
    auto* pause = findChild<QAction*>(QStringLiteral("Pause1"));
    pause->setText(PauseText(paused));
    pause->setEnabled(playing);
    // Stepping while time runs would fight the step timer.
    for (const char* name : {"NextStep1", "PreviousStep1"}) {
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(!playing || paused);
    }
}

// Paused overrides everything else. Otherwise the tip shows the port's reason, with any wear
// warning on a new line below it.
QString TForm1::StatusTip() const {
    if (sequencer_.paused()) {
        return QStringLiteral("Paused");
    }
    QString why = QString::fromStdString(portHandling_.status().why());
    if (!wearWarning_.isEmpty()) {
        why += QStringLiteral("\n") + wearWarning_;
    }
    return why;
}

// --- handlers ---

void TForm1::PauseClick() {
    // The same F6 entry both pauses and resumes, depending on the sequencer's state.
    RunGuarded([this] {
        if (sequencer_.paused()) {
            sequencer_.Resume();
        } else {
            sequencer_.Pause();
        }
    });
}

void TForm1::NextStepClick() {
    RunGuarded([this] {
        // Lives until the end of the lambda, so it spans the NextStep call.
        const sequencer::TimingRecorder::Moment moment(timing_, sequencer::TimingMoment::Next);
        sequencer_.NextStep();
    });
}

void TForm1::PreviousStepClick() {
    RunGuarded([this] { sequencer_.PreviousStep(); });
}

void TForm1::StartFromCurrentClick() {
    RunGuarded([this] {
        // Kept in a named variable so it lives across StartFromCurrent.
        const auto moment = StartMoment();
        sequencer_.StartFromCurrent();
    });
}

// --- what the sequencer reports ---

void TForm1::PausedChanged(bool paused) {
    // Before the controls are built, there are no timers, panel or menu to update.
    if (!built_) {
        return;
    }
    if (paused) {
        Timer1->pause();
        // remainingTime is -1 for an inactive timer, so the clamp stores 0. Pausing 300 ms into a
        // second stores 700.
        secondsLeftAtPause_ = std::max(0, Timer2->remainingTime());
        Timer2->stop();
    } else if (sequencer_.playing()) {
        Timer1->resume();
        TimingResumed();
        // Only what was left of the second that was running.
        Timer2->start(secondsLeftAtPause_);
    }
    Panel1->setToolTip(StatusTip());
    UpdatePlayMenu();
    if (timeline_) {
        timeline_->PlayingChanged();
    }
}

} // namespace ui
