// The Board menu and what the window shows of the open board's profile: relay names, steps that
// break an interlock, refusals at the send seam and the wear warning.
#include "ui/tform1.h"

#include "board/profile_session.h"
#include "sequencer/interlocked_steps.h"
#include "ui/board_settings_dialog.h"
#include "ui/step_list_model.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolTip>

#include <stdexcept>

namespace ui {

// Relies on BuildMenu having already made the Help1 menu. The single settings entry starts greyed,
// and BoardStatusChanged finds it again by the object name BoardSettings1.
void TForm1::BuildBoardMenu() {
    // Right before Help, after the menus built before it.
    QMenu* boardMenu = new QMenu(QStringLiteral("&Board"), MainMenu1);
    boardMenu->setObjectName(QStringLiteral("Board1"));
    QMenu* help = findChild<QMenu*>(QStringLiteral("Help1"));
    MainMenu1->insertMenu(help->menuAction(), boardMenu);
    QAction* settings = boardMenu->addAction(QStringLiteral("Board &settings…"));
    settings->setObjectName(QStringLiteral("BoardSettings1"));
    settings->setEnabled(false);
    connect(settings, &QAction::triggered, this, &TForm1::BoardSettingsClick);
}

// An empty path falls back to ProfileStore::DefaultPath(). The session gets the port handling's
// guard and two callbacks: file problems open a dialog titled "Board profile", and a wear warning
// is kept in wearWarning_.
void TForm1::StartBoardProfile(const QString& profilePath) {
    boardProfile_ = std::make_unique<board::ProfileSession>(
        board::ProfileStore(profilePath.isEmpty() ? board::ProfileStore::DefaultPath()
                                                  : profilePath),
        portHandling_.guard(),
        [this](const QString& problem) {
            dialogs_.ShowFileProblem(QStringLiteral("Board profile"), problem);
        },
        [this](const QString& warning) {
            // Stored before the status is shown again, so StatusTip adds the new warning below the
            // port's reason.
            wearWarning_ = warning;
            ShowStatus(portHandling_.status());
        });
    // Both keep the address of the profile held by this session, so the session must outlive them.
    sequencer_.SetInterlocks(&boardProfile_->profile());
    stepModel_->SetProfile(&boardProfile_->profile());
    // Every guard event is recorded for timing, but only a refusal shows text. For a note "guard:
    // relay 3 locked", the text after the first colon and its following space gives "Not sent to
    // the board: relay 3 locked".
    portHandling_.guard().SetEventHandler([this](const board::GuardEvent& event) {
        RecordTiming(event);
        if (event.kind == board::GuardEvent::Kind::Refused) {
            ShowRefusal(QStringLiteral("Not sent to the board: ") +
                            QString::fromStdString(event.note.substr(event.note.find(':') + 2)),
                        Panel1);
        }
    });
}

// Does nothing until StartBoardProfile has run. With no board found, only the settings entry is
// greyed. With a board, the profile switches to the key built from the current port and the
// system's details for its name.
void TForm1::BoardStatusChanged(const board::BoardStatus& status) {
    if (!boardProfile_) {
        return;
    }
    // The settings are for the open port's board.
    findChild<QAction*>(QStringLiteral("BoardSettings1"))->setEnabled(status.found);
    if (!status.found) {
        return;
    }
    const board::PortChoice& port = portHandling_.currentPort();
    boardProfile_->UseBoard(board::BoardKey(port, system_.Details(port.name)));
    ShowBoardProfile();
}

// Relay numbers start at 1 and relayButtons_ at 0, so relay 1 uses index 0. An unnamed relay keeps
// its usual hint as the tooltip, but its accessible name is still set to the empty name. The step
// rows and the timeline names are then redrawn from the profile.
void TForm1::ShowBoardProfile() {
    if (!built_ || !boardProfile_) {
        return;
    }
    const board::BoardProfile& profile = boardProfile_->profile();
    for (int relay = 1; relay <= static_cast<int>(sequence::kRelayCount); ++relay) {
        QPushButton* button = relayButtons_[static_cast<std::size_t>(relay - 1)];
        const QString name = QString::fromStdString(profile.relay(relay).name);
        button->setToolTip(name.isEmpty() ? RelayButtonHint(relay) : name);
        button->setAccessibleName(name);
    }
    stepModel_->AllRowsChanged();
    ShowTimelineNames();
}

// The message stays on as the status panel's tooltip, and it also pops up at once just below the
// lower-left corner of near.
void TForm1::ShowRefusal(const QString& message, QWidget* near) {
    if (!built_) {
        return;
    }
    Panel1->setToolTip(message);
    QToolTip::showText(near->mapToGlobal(QPoint(0, near->height())), message, near);
}

// Reports by throwing std::runtime_error, so a caller has to catch it. With no profile session,
// nothing is checked.
void TForm1::CheckInterlockedSteps() {
    if (!boardProfile_) {
        return;
    }
    const board::BoardProfile& profile = boardProfile_->profile();
    if (const auto step = sequencer::FirstInterlockedStep(sequencer_.steps().rows(), profile)) {
        throw std::runtime_error("START refused. " +
                                 sequencer::InterlockedStepMessage(*step, profile));
    }
}

// Needs a session that has a board, and a cancelled dialog changes nothing.
void TForm1::BoardSettingsClick() {
    RunGuarded([this] {
        if (!boardProfile_ || !boardProfile_->hasBoard()) {
            return;
        }
        BoardSettingsDialog dialog(boardProfile_->key(), boardProfile_->profile(), this);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        board::BoardProfile edited = dialog.edited();
        // Counts went on while the dialog was open; only a reset one starts again.
        for (int relay = 1; relay <= board::kProfileRelays; ++relay) {
            // For example, a relay at 500 when the dialog opened that reached 510 meanwhile keeps
            // 510, or gets 0 if it was reset.
            edited.relay(relay).operations =
                dialog.WasReset(relay) ? 0 : boardProfile_->profile().relay(relay).operations;
        }
        // Apply returns a problem text on failure. The dialog then reports it and the window is
        // not redrawn.
        if (const auto problem = boardProfile_->Apply(edited)) {
            dialogs_.ShowFileProblem(QStringLiteral("Board settings"), *problem);
            return;
        }
        ShowBoardProfile();
    });
}

} // namespace ui
