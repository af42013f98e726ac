// The board's profile through the real window: names, interlock refusals, wear counts and the
// Board settings dialog.
#include "window_fixture.h"

#include "board/profile_store.h"
#include "ui/board_settings_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <chrono>

namespace ui::testing {
namespace {

using testsupport::PatternCommand;

const QByteArray kProfile = "[ttyUSB0]\n"
                            "groupA\\breakMs=200\n"
                            "relay1\\name=Motor forward\n"
                            "relay1\\group=A\n"
                            "relay2\\name=Motor reverse\n"
                            "relay2\\group=A\n"
                            "relay3\\name=Pump\n"
                            "relay3\\operations=7\n";

// Builds one step's text from 1-based relay numbers, so each k must lie in 1..16; StepOf({1, 3})
// gives the pattern "1010000000000000" with delay 5. The result of BuildStepText is dereferenced,
// so the pattern and delay must be ones it accepts.
std::string StepOf(std::initializer_list<int> on, int delay = 5) {
    std::string pattern(16, '0');
    for (const int k : on) {
        pattern[static_cast<std::size_t>(k - 1)] = '1';
    }
    return *sequence::BuildStepText(pattern, std::to_string(delay));
}

class BoardProfileWindowTest : public WindowTest {
protected:
    // The profile is written before the window opens because TForm1 takes the profile path at
    // construction.
    void SetUp() override {
        WriteProfile(kProfile);
        OpenWindow();
    }
    // Truncate replaces any earlier profile completely. A failed ASSERT here returns only from
    // this helper, not from the calling test.
    void WriteProfile(const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Returns an empty array when the file cannot be opened, so a missing file compares unequal to
    // any non-empty expected text.
    QByteArray ProfileText() const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The timer named Timer3 is stopped so that it fires nothing during the test. After the window
    // is exposed, the journal and the command queue are drained, so each test sees only what it
    // causes itself.
    void OpenWindow() {
        form = std::make_unique<TForm1>(system, dialogs, nullptr, path);
        form->findChild<QTimer*>(QStringLiteral("Timer3"))->stop();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        system.TakeJournal();
        system.TakeCommands();
    }
    QString StatusTip() const { return Find<QLabel>("Panel1")->toolTip(); }
    QVariant RowData(int row, int role) const {
        return Grid()->model()->data(Grid()->model()->index(row, 0), role);
    }

    // The temporary directory must be declared before path, because path is initialised from it
    // and members are built in declaration order.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("boards.ini"));
};

// Relay 4 has no name, so it keeps the generic tooltip. Row 0 turns on relays 1, 3 and 4, but its
// tooltip lists only the named ones. Row 1 turns on only relay 4, so it has no tooltip at all.
// Neither row breaks an interlock, so neither row gets a foreground colour.
TEST_F(BoardProfileWindowTest, NamedRelaysShowTheirNamesOnButtonsAndRows) {
    EXPECT_EQ(RelayButton(1)->toolTip(), "Motor forward");
    EXPECT_EQ(RelayButton(1)->accessibleName(), "Motor forward");
    EXPECT_EQ(RelayButton(3)->accessibleName(), "Pump");
    EXPECT_EQ(RelayButton(4)->toolTip(),
              "Switches relay 4 in the current step (up: on, down: off)");
    SetRows({StepOf({1, 3, 4}), StepOf({4})});
    EXPECT_EQ(RowData(0, Qt::ToolTipRole).toString(), "On: Motor forward, Pump");
    EXPECT_FALSE(RowData(1, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(RowData(0, Qt::ForegroundRole).isValid());
}

// Pressing relays 3 and 4 edits row 0 in place. Clicking the row yields exactly one command, with
// bits 3 and 4 set, and the row keeps its delay of 1, so names alter neither the bytes sent nor
// the step text.
TEST_F(BoardProfileWindowTest, NamesChangeNothingSentOrSaved) {
    Click(RelayButton(3));
    Click(RelayButton(4));
    ClickRow(0);
    EXPECT_EQ(system.TakeCommands(),
              (std::vector<std::string>{PatternCommand("0011000000000000")}));
    EXPECT_EQ(Row(0), StepOf({3, 4}, 1));
}

// Relay 1 is on and more than group A's 200 ms break time has passed. Relay 2 shares group A, so
// its press is refused: the rows, the commands and the lamp stay as they were. The reason goes
// only to the status tip, not to an error dialog.
TEST_F(BoardProfileWindowTest, ARelayButtonThatWouldBreakAnInterlockDoesNothing) {
    Click(RelayButton(1));
    system.AdvanceClock(std::chrono::milliseconds(1000));
    system.TakeCommands();
    const std::vector<std::string> before = Rows();

    Click(RelayButton(2));
    EXPECT_EQ(Rows(), before);
    EXPECT_TRUE(system.TakeCommands().empty());
    EXPECT_FALSE(form->sequencer().relayShownOn(2));
    EXPECT_TRUE(StatusTip().contains(
        "Relay 2 (Motor reverse) is interlocked with relay 1 (Motor forward) in group A."))
        << StatusTip().toStdString();
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Row 0 turns on relays 1 and 3, and row 1 turns on relays 2 and 3. Moving between them first
// sends only relay 3, which breaks relay 1. Nothing more goes out at 199 ms. At exactly 200 ms,
// the group's breakMs, the pattern with relays 2 and 3 follows.
TEST_F(BoardProfileWindowTest, SwitchingWithinAGroupBreaksBeforeItMakes) {
    SetRows({StepOf({1, 3}), StepOf({2, 3})});
    ClickRow(0);
    system.AdvanceClock(std::chrono::milliseconds(1000));
    system.TakeCommands();
    ClickRow(1);
    EXPECT_EQ(system.TakeCommands(),
              (std::vector<std::string>{PatternCommand("0010000000000000")}));
    system.AdvanceClock(std::chrono::milliseconds(199));
    EXPECT_TRUE(system.TakeCommands().empty());
    system.AdvanceClock(std::chrono::milliseconds(1));
    EXPECT_EQ(system.TakeCommands(),
              (std::vector<std::string>{PatternCommand("0110000000000000")}));
}

// Row 1 switches relays 1 and 2 of group A together. It alone gets a foreground colour and an
// interlock tooltip, and clicking it sends nothing. START also refuses it, with an error dialog
// that numbers the step from 1, so "Step 2" means row 1; playback does not begin.
TEST_F(BoardProfileWindowTest, RowsThatBreakAnInterlockAreMarkedNeverSentAndStartRefuses) {
    SetRows({StepOf({3}), StepOf({1, 2}), StepOf({4})});
    EXPECT_TRUE(RowData(1, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(RowData(0, Qt::ForegroundRole).isValid());
    EXPECT_TRUE(RowData(1, Qt::ToolTipRole).toString().contains("Breaks an interlock"));

    ClickRow(1);
    EXPECT_TRUE(system.TakeCommands().empty());
    EXPECT_TRUE(StatusTip().startsWith("Not sent to the board: Relay 2 (Motor reverse)"))
        << StatusTip().toStdString();

    Click(Find<QWidget>("SpeedButton1"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0].toStdString(),
              "START refused. Step 2 breaks an interlock: Relay 2 (Motor reverse) is "
              "interlocked with relay 1 (Motor forward) in group A.");
    EXPECT_FALSE(form->sequencer().playing());
    EXPECT_TRUE(system.TakeCommands().empty());
}

// Relay 3 starts at 7 operations. Clicking rows 0, 1 and 0 switches it on twice, giving 9.
// Resetting the form destroys the window, and only then is the file reloaded; the relay's name
// survives the save.
TEST_F(BoardProfileWindowTest, CountsAreSavedWhenTheWindowCloses) {
    SetRows({StepOf({3}), StepOf({4})});
    ClickRow(0);
    ClickRow(1);
    ClickRow(0);
    form->close();
    form.reset();
    const board::LoadedProfile loaded = board::ProfileStore(path).Load(QStringLiteral("ttyUSB0"));
    ASSERT_FALSE(loaded.problem);
    EXPECT_EQ(loaded.profile.relay(3).operations, 9);
    EXPECT_EQ(loaded.profile.relay(3).name, "Pump");
}

// The window is rebuilt so that it reads the new profile, which has a rating of 10 and a count of
// 8. Clicking row 0 raises the count to 9, which is 90 % of 10, and that brings the warning.
TEST_F(BoardProfileWindowTest, AWornRelayIsNamedInTheStatusPanelOnce) {
    form.reset();
    WriteProfile("[ttyUSB0]\nratedOperations=10\nrelay3\\name=Pump\nrelay3\\operations=8\n");
    OpenWindow();
    EXPECT_EQ(Find<QLabel>("Panel1")->text(), "USB Relay Board found");
    SetRows({StepOf({3}), StepOf({4})});
    ClickRow(0);
    EXPECT_EQ(Find<QLabel>("Panel1")->text(), "USB Relay Board found - wear warning");
    EXPECT_TRUE(
        StatusTip().contains("Wear: Relay 3 (Pump) has reached 90 % of its 10 rated operations."))
        << StatusTip().toStdString();
    // Once per session: it stays, and is not given again.
    ClickRow(1);
    ClickRow(0);
    EXPECT_EQ(Find<QLabel>("Panel1")->text(), "USB Relay Board found - wear warning");
    EXPECT_EQ(StatusTip().count("Wear:"), 1);
}

// The group letter Z is reported as one file problem quoting the offending line. Relay 3 is
// switched afterwards, yet the file stays byte for byte as written, so no count is saved over a
// malformed profile.
TEST_F(BoardProfileWindowTest, AMalformedProfileIsReportedAndLeftAsItIs) {
    form.reset();
    const QByteArray malformed = "[ttyUSB0]\nrelay1\\group=Z\nrelay3\\operations=7\n";
    WriteProfile(malformed);
    dialogs.fileProblems.clear();
    OpenWindow();
    ASSERT_EQ(dialogs.fileProblems.size(), 1);
    EXPECT_TRUE(dialogs.fileProblems[0].contains("relay1\\group=Z"))
        << dialogs.fileProblems[0].toStdString();
    SetRows({StepOf({3}), StepOf({4})});
    ClickRow(0);
    ClickRow(1);
    form->close();
    form.reset();
    EXPECT_EQ(ProfileText(), malformed);
}

// The dialog is modal, so trigger() blocks. The zero-delay single shot runs inside the dialog's
// own event loop and finds it as the active modal widget. An ASSERT in the lambda leaves only the
// lambda, which is why seen is checked afterwards.
TEST_F(BoardProfileWindowTest, BoardSettingsEditsNamesGroupsRatingAndResetsACount) {
    QAction* settings = form->findChild<QAction*>(QStringLiteral("BoardSettings1"));
    ASSERT_TRUE(settings->isEnabled());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<BoardSettingsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("RelayTable"));
        // Table rows are 0-based, so row 2 is relay 3. Its count reads 7 of the default 100000
        // rated operations, and 7 / 100000 shows as 0 %.
        EXPECT_EQ(table->item(2, BoardSettingsDialog::CountColumn)->text(), "7 of 100000 (0 %)");
        table->item(3, BoardSettingsDialog::NameColumn)->setText(QStringLiteral("Heater"));
        // Combo index 2 is B. It reloads as group 1, while relay 1's group A reloads as 0.
        dialog->findChild<QComboBox*>(QStringLiteral("Group5"))->setCurrentIndex(2); // B
        dialog->findChild<QSpinBox*>(QStringLiteral("RatedOperations"))->setValue(50000);
        table->selectRow(2);
        dialog->ResetSelectedCount();
        dialog->accept();
    });
    settings->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(RelayButton(4)->toolTip(), "Heater");
    const board::BoardProfile profile =
        board::ProfileStore(path).Load(QStringLiteral("ttyUSB0")).profile;
    EXPECT_EQ(profile.relay(4).name, "Heater");
    EXPECT_EQ(profile.relay(5).group, 1);
    EXPECT_EQ(profile.relay(1).group, 0);
    EXPECT_EQ(profile.relay(3).operations, 0);
    EXPECT_EQ(profile.ratedOperations, 50000);
    // The break time of group A, read from the original profile, is still 200 after the dialog
    // saves.
    EXPECT_EQ(profile.breakMs[0], 200);
}

} // namespace
} // namespace ui::testing
