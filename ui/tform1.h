#pragma once

#include "board/port_handling.h"
#include "board/port_watch.h"
#include "board/profile_session.h"
#include "sequence/step_text.h"
#include "sequencer/sequencer.h"
#include "sequencer/step_clock.h"
#include "sequencer/timing_recorder.h"
#include "sequencer/view.h"
#include "ui/dialogs.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace ui {

class StepGrid;
class TimelineWindow;
class StepHistory;
class StepListModel;
class TimingWindow;
class UpDown;

// The program's one window. Its controls show the sequencer's state and forward the user's
// actions to it; the port handling behind it talks to the board. Every handler catches at
// its edge, so an error ends that handler only and is shown in the error box.
class TForm1 : public QMainWindow, private sequencer::View {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 809;
    static constexpr int kClientHeight = 529;
    static constexpr int kLeft = 285;
    static constexpr int kTop = 125;
    // A relay button stands up when its relay is shown on.
    static constexpr int kRelayButtonTopOn = 50;
    static constexpr int kRelayButtonTopOff = 160;

    // The board profiles are read from profilePath, or from the user's settings when empty.
    TForm1(board::SerialSystem& system, Dialogs& dialogs, QWidget* parent = nullptr,
           const QString& profilePath = {});
    ~TForm1() override;

    sequencer::Sequencer& sequencer() { return sequencer_; }
    const sequencer::Sequencer& sequencer() const { return sequencer_; }
    board::PortHandling& portHandling() { return portHandling_; }
    const std::vector<board::SelectorEntry>& selectorEntries() const { return entries_; }
    Dialogs& dialogs() { return dialogs_; }
    StepHistory& history() { return *history_; }
    // Each command of the current or last playback and when it went out.
    const sequencer::TimingRecorder& timing() const { return timing_; }
    // The open board's profile: names, interlocks, wear.
    const board::ProfileSession& boardProfile() const { return *boardProfile_; }

    // --- handlers ---
    void FormCreate();
    void FormClose();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button12Click();
    void Button13Click();
    void Button14Click();
    void Button15Click();
    void Button16Click();
    void Button17Click();
    void Button18Click();
    void Button19Click();
    void SpeedButton1Click();            // Start
    void SpeedButton2Click();            // Stop
    void SpeedButton3Click();            // Add
    void SpeedButton4Click();            // Clear
    void SpeedButton5Click();            // Remove
    void StringGrid1Click(int row);      // a mouse click on a row
    void StringGrid1SelectCell(int row); // a keyboard move to a row
    void Edit1Change(const QString& text);
    void UpDown1Click(int direction);
    void ComboBox1Change(int index);
    void CheckBox1Click(bool checked);
    void New1Click();
    void Open1Click();
    void Save1Click();
    void Close1Click();
    void Aboutus2Click();
    // the Edit menu and the step list's context menu (tform1_edit_menu.cpp)
    void UndoClick();
    void RedoClick();
    void DuplicateStepClick();
    void InsertStepClick();
    void DeleteStepClick();
    void MoveStepUpClick();
    void MoveStepDownClick();
    void CopyStepClick();
    void PasteStepsClick();
    // the Play menu (tform1_play_menu.cpp)
    void PauseClick(); // pauses, or resumes when paused
    void NextStepClick();
    void PreviousStepClick();
    void StartFromCurrentClick();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer(); // about once a second: ports that appear, a board that comes back
    // the Board menu (tform1_board_menu.cpp)
    void BoardSettingsClick();
    // View > Timing (tform1_timing.cpp)
    void TimingClick();
    // View > Timeline and File > Export picture (tform1_timeline.cpp)
    void TimelineClick();
    void ExportPictureClick();
    // The timeline window, made when it is first opened; null before.
    TimelineWindow* timeline() const { return timeline_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // sequencer::View
    void RowCountChanged(std::size_t count) override;
    void RowTextChanged(std::size_t row) override;
    void AllRowsChanged() override;
    void CurrentRowChanged(std::size_t row) override;
    void RelayShownChanged(int relay, bool on) override;
    void PatternFieldChanged(const std::string& text) override;
    void DelayFieldChanged(const std::string& text) override;
    void CountdownTextChanged(const std::string& text) override;
    void SecondsTextChanged(const std::string& text) override;
    void PlayingChanged(bool playing) override;
    void PausedChanged(bool paused) override;

    // built in tform1_layout.cpp
    void BuildControls();
    void BuildRelayPanel(QWidget* client);
    void BuildEditingControls(QWidget* client);
    void BuildDisplays(QWidget* client);
    void BuildPortControls(QWidget* client);
    void BuildMenu();
    void BuildEditMenu();
    void BuildPlayMenu();
    void BuildBoardMenu();
    // the View menu (tform1_view_menu.cpp), with its entries from their windows' files
    void BuildViewMenu();
    void AddTimelineEntries(QMenu* view); // tform1_timeline.cpp
    void AddTimingEntries(QMenu* view);   // tform1_timing.cpp
    // The timing record's side of playback, in tform1_timing.cpp. Start and Start from the
    // current step begin a run when nothing plays; the step timer starts on its origin.
    sequencer::TimingRecorder::Moment StartMoment();
    void StartStepTimer();
    void RecordTiming(const board::GuardEvent& event);
    void TimingResumed(); // the pauses so far move the grid on
    // Opens the timeline where it stood when it was open at the end of the last run; keeps its
    // place and state at the end of this one.
    void RestoreTimeline();
    void SaveTimelineState();
    TimelineWindow& MakeTimeline();
    void ShowTimelineNames();
    void ShowWhatEditsCanDo();
    // Which Play entries apply now, and what the pause entry says.
    void UpdatePlayMenu();
    QString StatusTip() const;
    void BuildTimers();
    // in tform1_shortcuts.cpp: keys, tooltips and accessible names beside the controls
    void BuildShortcuts();
    void BuildHints();
    void ShowPortDetails();
    static QString RelayButtonHint(int relay);

    // the open board's profile, in tform1_board_menu.cpp
    void StartBoardProfile(const QString& profilePath);
    void BoardStatusChanged(const board::BoardStatus& status);
    void ShowBoardProfile();
    // A short message beside `near` and in the status panel's tooltip.
    void ShowRefusal(const QString& message, QWidget* near);
    // Throws, naming the first step that breaks an interlock.
    void CheckInterlockedSteps();

    // The shared routine behind the sixteen relay buttons.
    void RelayButtonClick(int relay);
    void ShowStatus(const board::BoardStatus& status);
    void ShowRelay(int relay, bool on);
    template <typename Handler> void Guarded(Handler&& handler);
    void RunGuarded(const std::function<void()>& handler);
    // A guarded handler whose changes to the list are one undoable step called name.
    void Edit(const QString& name, const std::function<void()>& edit, int mergeId = -1,
              bool withCaption = false, bool wholeList = false);
    void ReportError(const QString& message);

    Dialogs& dialogs_;
    board::SerialSystem& system_; // asked for the ports' details only
    board::PortHandling portHandling_;
    board::PortWatch portWatch_;
    sequencer::Sequencer sequencer_;
    std::vector<board::SelectorEntry> entries_;
    bool built_ = false;
    bool showingError_ = false;
    QString lastOpenName_; // the open dialog starts with the name chosen last time
    QString lastPictureName_;
    TimelineWindow* timeline_ = nullptr;
    StepHistory* history_ = nullptr;
    std::unique_ptr<board::ProfileSession> boardProfile_;
    QString wearWarning_;        // once per session, in the status panel from then on
    int secondsLeftAtPause_ = 0; // of the seconds timer's current second
    // In a tick the list's highlight and the pattern field are brought up to date at its end.
    bool mirrorsLater_ = false;
    bool rowMovedInTick_ = false;
    bool patternChangedInTick_ = false;

    // The controls, named as the user-visible design names them.
    std::array<QLabel*, sequence::kRelayCount> lamps_{};             // Image3..Image18, by relay
    std::array<QPushButton*, sequence::kRelayCount> relayButtons_{}; // by relay
    QLabel* Image1 = nullptr;                                        // the green lamp, hidden
    QLabel* Image2 = nullptr;                                        // the red lamp, hidden
    QWidget* PerformanceGraph1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    UpDown* UpDown1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    StepGrid* StringGrid1 = nullptr;
    StepListModel* stepModel_ = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLabel* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    sequencer::StepClock* Timer1 = nullptr; // on absolute deadlines, sub-millisecond
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr; // the port watch

    sequencer::TimingRecorder timing_;
    sequencer::StepClock::Clock::time_point runOrigin_{};
    bool runOriginPending_ = false; // a run began; the step timer starts on its origin
    TimingWindow* timingWindow_ = nullptr;
};

} // namespace ui
