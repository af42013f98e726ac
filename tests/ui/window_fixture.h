/*
 * Builds the main window over a fake serial system and a dialog recorder, shows it, and hands
 * tests a window whose start-up traffic is already recorded apart. The devices are added in the
 * constructor, before SetUp creates the form, so the form finds them when it starts. SetUp then
 * clears the journal and the command list, so each test sees only what it caused itself. The
 * helpers find child widgets by object name and read or set the step list through the form's
 * sequencer, not through the view.
 */
#pragma once

#include "recording_dialogs.h"
#include "support/fake_serial_system.h"
#include "support/received.h"
#include "ui/tform1.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ui::testing {

// An int copy of the relay count, so loops such as `relay <= kRelays` compare ints with ints.
inline constexpr int kRelays = static_cast<int>(sequence::kRelayCount);

// The buttons' names by relay; they do not follow the relay numbers.
inline constexpr std::array<const char*, sequence::kRelayCount> kRelayButtonNames{
    "Button4",  "Button5",  "Button6",  "Button3",  "Button7",  "Button8",  "Button9",  "Button10",
    "Button19", "Button18", "Button16", "Button17", "Button15", "Button14", "Button13", "Button12"};

// The text of the list's only row when the window opens; the layout test compares row 0 of the
// view with it.
inline const std::string kDefaultStep = "0000000000000000 -    1    ";

using testsupport::PatternCommand;

// A shown window on one stand-in port, its start-up traffic already taken from the journal.
class WindowTest : public ::testing::Test {
protected:
    // The default gives one device named ttyUSB0; a derived fixture can pass other names before
    // the form exists.
    explicit WindowTest(const std::vector<std::string>& ports = {"ttyUSB0"}) {
        for (const std::string& port : ports) {
            system.AddDevice(port);
        }
    }

    void SetUp() override {
        form = std::make_unique<TForm1>(system, dialogs);
        // The port watch looks only when a test calls Timer3Timer, so journals stay exact.
        form->findChild<QTimer*>(QStringLiteral("Timer3"))->stop();
        form->show();
        // Clicks and geometry checks need a window that is mapped, so the test stops here if it
        // never is.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Kept for tests that check what the window sent at start-up.
        startupLog = system.TakeJournal();
        system.TakeCommands();
    }

    template <typename Widget> Widget* Find(const char* name) const {
        return form->findChild<Widget*>(QString::fromLatin1(name));
    }
    QPushButton* RelayButton(int relay) const {
        // Relays are 1-based, so relay 1 reads index 0, "Button4", and relay 16 reads index 15;
        // relay 0 or 17 would index outside the array.
        return Find<QPushButton>(kRelayButtonNames[static_cast<std::size_t>(relay - 1)]);
    }
    QLabel* Lamp(int relay) const {
        // Lamps are named two past their relay: relay 1 is "Image3" and relay 16 is "Image18",
        // because Image1 and Image2 hold the faces they are compared with.
        return Find<QLabel>(("Image" + std::to_string(relay + 2)).c_str());
    }
    bool LampIsGreen(int relay) const {
        // Compares the pixels of the two pictures, so a lamp counts as green whenever it shows the
        // same image as Image1.
        return Lamp(relay)->pixmap().toImage() == Find<QLabel>("Image1")->pixmap().toImage();
    }
    bool LampIsRed(int relay) const {
        return Lamp(relay)->pixmap().toImage() == Find<QLabel>("Image2")->pixmap().toImage();
    }
    QListView* Grid() const { return Find<QListView>("StringGrid1"); }
    std::string Row(std::size_t row) const { return form->sequencer().rowText(row); }
    std::vector<std::string> Rows() const { return form->sequencer().steps().rows(); }
    // Puts rows straight into the list, without the selection action.
    void SetRows(const std::vector<std::string>& rows) {
        auto& sequencer = form->sequencer();
        // The row count is set first, so every index passed to SetRowText already exists.
        sequencer.SetRowCount(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            sequencer.SetRowText(i, rows[i]);
        }
    }
    int ViewCurrentRow() const { return Grid()->currentIndex().row(); }

    void Click(QWidget* widget) const { QTest::mouseClick(widget, Qt::LeftButton); }
    // Presses Start, then holds the clock still: the test drives every tick itself.
    void StartWithoutClock() const {
        Click(Find<QWidget>("SpeedButton1"));
        // Timer1 is the step clock and Timer2 the seconds timer; both are stopped after the click,
        // because Start is what starts them.
        form->findChild<sequencer::StepClock*>(QStringLiteral("Timer1"))->stop();
        form->findChild<QTimer*>(QStringLiteral("Timer2"))->stop();
    }
    void ClickRow(int row) const {
        QListView* grid = Grid();
        const QModelIndex index = grid->model()->index(row, 0);
        grid->scrollTo(index);
        // visualRect is in viewport coordinates, so the click goes to the viewport; scrollTo comes
        // first, since a row scrolled out of sight would have a rectangle the click misses.
        const QRect cell = grid->visualRect(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    testsupport::FakeSerialSystem system{board::PortNaming::System};
    RecordingDialogs dialogs;
    // Created in SetUp rather than here, so the devices added by the constructor exist before the
    // window does.
    std::unique_ptr<TForm1> form;
    std::vector<std::string> startupLog;
};

} // namespace ui::testing
