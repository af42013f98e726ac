#include "ui/tform1.h"

#include "ui/timeline_window.h"

#include "board/board_command.h"
#include "sequence/sequence_file.h"
#include "sequencer/sequence_store.h"
#include "ui/application.h"
#include "ui/step_grid.h"
#include "ui/step_history.h"
#include "ui/step_list_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <exception>
#include <optional>
#include <utility>

namespace ui {

namespace {

constexpr int kRelays = static_cast<int>(sequence::kRelayCount);

QString FromBytes(const std::string& text) {
    return QString::fromStdString(text);
}

// Selector entries end in an ordinal byte that runs on through the whole 8-bit character
// set, so they are shown byte for byte.
QString EntryText(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename Timer> void RunTimer(Timer* timer, bool on) {
    if (on && !timer->isActive()) {
        timer->start();
    } else if (!on) {
        timer->stop();
    }
}

} // namespace

TForm1::TForm1(board::SerialSystem& system, Dialogs& dialogs, QWidget* parent,
               const QString& profilePath)
    : QMainWindow(parent), dialogs_(dialogs), system_(system), portHandling_(system),
      portWatch_(system, portHandling_), sequencer_(portHandling_, *this) {
    BuildControls();
    // A board that comes back during playback is given the pattern the window shows; when
    // stopped it is left as it is (all off after Stop).
    portWatch_.SetComeBackCommand([this]() -> std::optional<board::BoardCommand> {
        if (!sequencer_.playing()) {
            return std::nullopt;
        }
        return board::SetRelaysCommand(sequencer_.relayPattern());
    });
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    built_ = true;
    StartBoardProfile(profilePath);
    portHandling_.SetStatusHandler([this](const board::BoardStatus& status) {
        BoardStatusChanged(status);
        ShowStatus(status);
    });
    Guarded([this] { FormCreate(); });
    RestoreTimeline();
}

TForm1::~TForm1() {
    // The port handling outlives the controls' owner only briefly; it must not reach them.
    portHandling_.SetStatusHandler({});
    portHandling_.guard().SetEventHandler({});
    // Saves the counts of an end that did not pass through FormClose.
    sequencer_.SetInterlocks(nullptr);
    boardProfile_.reset();
    built_ = false;
}

template <typename Handler> void TForm1::Guarded(Handler&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ReportError(QString());
    }
}

void TForm1::RunGuarded(const std::function<void()>& handler) {
    Guarded(handler);
}

void TForm1::Edit(const QString& name, const std::function<void()>& edit, int mergeId,
                  bool withCaption, bool wholeList) {
    Guarded([&] { history_->Record(name, edit, mergeId, withCaption, wholeList); });
}

void TForm1::ReportError(const QString& message) {
    // The error box keeps events flowing, so the timers can fail again while it is open; one
    // box at a time keeps the nested boxes from piling up without end.
    if (showingError_) {
        return;
    }
    showingError_ = true;
    try {
        dialogs_.ShowError(message);
    } catch (...) {
    }
    showingError_ = false;
}

// --- start-up and shut-down ---

void TForm1::FormCreate() {
    for (int relay = 1; relay <= kRelays; ++relay) {
        ShowRelay(relay, false);
    }
    setWindowTitle(QStringLiteral("New.txt"));
    RunTimer(Timer1, false);
    Edit2->setText(FromBytes(sequencer_.patternField()));
    RunTimer(Timer2, false);
    RowCountChanged(sequencer_.rowCount());
    // The delay field shows the only step's delay from the start, not its design text, so the
    // first edit does not rewrite the default step with another delay. Nothing is sent.
    sequencer_.LoadEditingState(0);

    entries_ = portHandling_.ScanPorts();
    ComboBox1->clear();
    for (const board::SelectorEntry& entry : entries_) {
        ComboBox1->addItem(EntryText(entry.text));
    }
    if (!entries_.empty()) {
        ComboBox1->setCurrentIndex(0);
    }
    ShowPortDetails();
    // Panel1 follows through the status handler.
    portHandling_.OpenStartupPort();

    portWatch_.Begin(entries_);
    Timer3->start();
}

void TForm1::FormClose() {
    Timer3->stop();
    portHandling_.Send(board::kAllOffCommand);
    portHandling_.ClosePort();
    boardProfile_->SaveCounts();
}

void TForm1::closeEvent(QCloseEvent* event) {
    SaveTimelineState();
    Guarded([this] { FormClose(); });
    event->accept();
}

// --- relay panel ---

void TForm1::RelayButtonClick(int relay) {
    if (const auto interlock = sequencer_.InterlockFor(relay)) {
        // Nothing changes and nothing is sent; the user is told which relay holds the group.
        const board::BoardProfile& profile = boardProfile_->profile();
        ShowRefusal(QString::fromStdString(profile.Describe(*interlock) + " Switch " +
                                           profile.Label(interlock->holder) + " off first."),
                    relayButtons_[static_cast<std::size_t>(relay - 1)]);
        return;
    }
    Edit(QStringLiteral("Relay %1").arg(relay), [this, relay] { sequencer_.ToggleRelay(relay); });
}

void TForm1::Button4Click() {
    RelayButtonClick(1);
}
void TForm1::Button5Click() {
    RelayButtonClick(2);
}
void TForm1::Button6Click() {
    RelayButtonClick(3);
}
void TForm1::Button3Click() {
    RelayButtonClick(4);
}
void TForm1::Button7Click() {
    RelayButtonClick(5);
}
void TForm1::Button8Click() {
    RelayButtonClick(6);
}
void TForm1::Button9Click() {
    RelayButtonClick(7);
}
void TForm1::Button10Click() {
    RelayButtonClick(8);
}
void TForm1::Button19Click() {
    RelayButtonClick(9);
}
void TForm1::Button18Click() {
    RelayButtonClick(10);
}
void TForm1::Button16Click() {
    RelayButtonClick(11);
}
void TForm1::Button17Click() {
    RelayButtonClick(12);
}
void TForm1::Button15Click() {
    RelayButtonClick(13);
}
void TForm1::Button14Click() {
    RelayButtonClick(14);
}
void TForm1::Button13Click() {
    RelayButtonClick(15);
}
void TForm1::Button12Click() {
    RelayButtonClick(16);
}

// --- list, delay field and playback ---

void TForm1::SpeedButton1Click() {
    Guarded([this] {
        CheckInterlockedSteps();
        const auto moment = StartMoment();
        sequencer_.Start();
    });
}

void TForm1::SpeedButton2Click() {
    Guarded([this] {
        const sequencer::TimingRecorder::Moment moment(timing_, sequencer::TimingMoment::Stop);
        sequencer_.Stop();
    });
}

void TForm1::SpeedButton3Click() {
    Edit(QStringLiteral("Add"), [this] { sequencer_.Add(); });
}

void TForm1::SpeedButton4Click() {
    Edit(
        QStringLiteral("Clear"), [this] { sequencer_.Clear(); }, -1, false, true);
}

void TForm1::SpeedButton5Click() {
    Edit(QStringLiteral("Remove"), [this] { sequencer_.Remove(); });
}

void TForm1::StringGrid1Click(int row) {
    Guarded([this, row] { sequencer_.ClickRow(static_cast<std::size_t>(row)); });
}

void TForm1::StringGrid1SelectCell(int row) {
    Guarded([this, row] { sequencer_.SetCurrentRow(static_cast<std::size_t>(row)); });
}

void TForm1::Edit1Change(const QString& text) {
    Edit(
        QStringLiteral("Delay"), [this, &text] { sequencer_.SetDelayField(text.toStdString()); },
        StepHistory::kDelayMerge);
}

void TForm1::UpDown1Click(int direction) {
    Edit(
        QStringLiteral("Delay"), [this, direction] { sequencer_.StepDelay(direction); },
        StepHistory::kDelayMerge);
}

void TForm1::Timer1Timer() {
    // The list's highlight and the hidden pattern field follow at the end of the tick: the
    // step's command leaves without waiting for them, the slowest mirrors to update.
    const sequencer::TimingRecorder::Moment moment(timing_, sequencer::TimingMoment::Tick);
    mirrorsLater_ = true;
    Guarded([this] { sequencer_.StepTick(); });
    mirrorsLater_ = false;
    if (rowMovedInTick_) {
        rowMovedInTick_ = false;
        StringGrid1->ShowCurrentRow(static_cast<int>(sequencer_.currentRow()));
        ShowWhatEditsCanDo();
    }
    if (patternChangedInTick_) {
        patternChangedInTick_ = false;
        Edit2->setText(FromBytes(sequencer_.patternField()));
    }
    if (timeline_) {
        timeline_->Ticked();
    }
}

void TForm1::Timer2Timer() {
    // After a resume the first second was only what was left of it.
    if (Timer2->interval() != 1000) {
        Timer2->setInterval(1000);
    }
    Guarded([this] { sequencer_.SecondsTick(); });
}

void TForm1::CheckBox1Click(bool checked) {
    Guarded([this, checked] { sequencer_.SetRepeat(checked); });
}

// --- port selector ---

void TForm1::ComboBox1Change(int index) {
    Guarded([this, index] {
        if (index >= 0 && static_cast<std::size_t>(index) < entries_.size()) {
            portHandling_.SwitchPort(entries_[static_cast<std::size_t>(index)].port);
        }
    });
}

void TForm1::Timer3Timer() {
    Guarded([this] {
        // Appended without touching the selection: the open port stays what it is.
        const std::vector<board::SelectorEntry> appeared = portWatch_.Look();
        for (const board::SelectorEntry& entry : appeared) {
            const int selected = ComboBox1->currentIndex();
            entries_.push_back(entry);
            ComboBox1->addItem(EntryText(entry.text));
            ComboBox1->setCurrentIndex(selected);
        }
        if (!appeared.empty()) {
            ShowPortDetails();
        }
    });
}

void TForm1::ShowStatus(const board::BoardStatus& status) {
    if (!built_) {
        return;
    }
    QString text = QString::fromStdString(status.text());
    if (!wearWarning_.isEmpty()) {
        text += QStringLiteral(" - wear warning");
    }
    Panel1->setText(text);
    Panel1->setToolTip(StatusTip());
    QPalette palette = Panel1->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(status.rgb()));
    Panel1->setPalette(palette);
}

// --- menu ---

void TForm1::New1Click() {
    Edit(
        QStringLiteral("New"),
        [this] {
            sequencer_.New();
            setWindowTitle(QStringLiteral("New.txt"));
        },
        -1, true, true);
}

void TForm1::Open1Click() {
    Guarded([this] {
        const std::optional<QString> chosen = dialogs_.AskOpenFileName(lastOpenName_);
        if (!chosen) {
            return;
        }
        lastOpenName_ = *chosen;
        // The whole file is read before the list changes, so a failed open costs nothing.
        sequencer::LoadedSequence loaded = sequencer::LoadSequence(*chosen);
        if (loaded.problem) {
            dialogs_.ShowFileProblem(QStringLiteral("Open"), loaded.problem->message);
            return;
        }
        history_->Record(
            QStringLiteral("Open"),
            [&] {
                setWindowTitle(*chosen);
                sequencer_.ReplaceSteps(std::move(loaded.steps));
            },
            -1, true, true);
    });
}

void TForm1::Save1Click() {
    Guarded([this] {
        const std::optional<QString> chosen = dialogs_.AskSaveFileName(QStringLiteral("New"));
        if (!chosen) {
            return;
        }
        const QString path =
            QString::fromStdString(sequence::SequenceFilePath(chosen->toStdString()));
        // A link is written through, never replaced; a loop is refused before any question.
        const sequencer::SaveTarget target = sequencer::ResolveSaveTarget(path);
        if (target.problem) {
            dialogs_.ShowFileProblem(QStringLiteral("Save"), target.problem->message);
            return;
        }
        if ((!target.linkTarget.isEmpty() || QFileInfo::exists(path)) &&
            !dialogs_.AskReplace(path, target.linkTarget)) {
            return;
        }
        if (const auto problem = sequencer::SaveSequence(target.file, sequencer_.steps().rows())) {
            dialogs_.ShowFileProblem(QStringLiteral("Save"), problem->message);
            return;
        }
        setWindowTitle(*chosen);
    });
}

void TForm1::Close1Click() {
    Guarded([this] { close(); });
}

void TForm1::Aboutus2Click() {
    Guarded([this] { dialogs_.ShowAbout(AboutTitle(), AboutText()); });
}

// --- what the sequencer reports ---

void TForm1::RowCountChanged(std::size_t count) {
    if (!built_) {
        return;
    }
    StringGrid1->WithoutEcho([this, count] { stepModel_->SetRowCount(static_cast<int>(count)); });
    if (timeline_) {
        timeline_->RowsChanged();
    }
    StringGrid1->ShowCurrentRow(static_cast<int>(sequencer_.currentRow()));
    ShowWhatEditsCanDo();
}

void TForm1::RowTextChanged(std::size_t row) {
    if (built_) {
        stepModel_->RowChanged(static_cast<int>(row));
    }
    if (timeline_) {
        timeline_->RowChanged(row);
    }
}

void TForm1::AllRowsChanged() {
    if (built_) {
        stepModel_->AllRowsChanged();
    }
    if (timeline_) {
        timeline_->RowsChanged();
    }
}

void TForm1::CurrentRowChanged(std::size_t row) {
    timing_.RowEntered(row);
    if (!built_) {
        return;
    }
    if (mirrorsLater_) {
        rowMovedInTick_ = true;
        return;
    }
    if (timeline_) {
        timeline_->CurrentChanged();
    }
    StringGrid1->ShowCurrentRow(static_cast<int>(row));
    ShowWhatEditsCanDo();
}

void TForm1::RelayShownChanged(int relay, bool on) {
    if (built_) {
        ShowRelay(relay, on);
    }
}

void TForm1::ShowRelay(int relay, bool on) {
    if (relay < 1 || relay > kRelays) {
        return;
    }
    const auto i = static_cast<std::size_t>(relay - 1);
    lamps_[i]->setPixmap((on ? Image1 : Image2)->pixmap());
    QPushButton* button = relayButtons_[i];
    button->move(button->x(), on ? kRelayButtonTopOn : kRelayButtonTopOff);
}

void TForm1::PatternFieldChanged(const std::string& text) {
    if (!built_) {
        return;
    }
    if (mirrorsLater_) {
        patternChangedInTick_ = true;
        return;
    }
    Edit2->setText(FromBytes(text));
}

void TForm1::DelayFieldChanged(const std::string& text) {
    if (!built_) {
        return;
    }
    // While the user types, the field already holds the text; setting it again would move
    // the cursor to the end.
    const QString shown = FromBytes(text);
    if (Edit1->text() != shown) {
        Edit1->setText(shown);
    }
}

void TForm1::CountdownTextChanged(const std::string& text) {
    if (built_) {
        Label4->setText(FromBytes(text));
        Label4->adjustSize();
    }
}

void TForm1::SecondsTextChanged(const std::string& text) {
    if (built_) {
        Label2->setText(FromBytes(text));
        Label2->adjustSize();
    }
}

void TForm1::PlayingChanged(bool playing) {
    if (playing) {
        timing_.PlayingStarted();
    } else {
        timing_.PlayingStopped();
    }
    if (built_) {
        Timer2->setInterval(1000);
        if (playing) {
            StartStepTimer();
        } else {
            Timer1->stop();
        }
        RunTimer(Timer2, playing);
        UpdatePlayMenu();
    }
    if (timeline_) {
        timeline_->PlayingChanged();
    }
}

} // namespace ui
