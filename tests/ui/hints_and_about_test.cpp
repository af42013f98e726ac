// Tooltips, accessible names, the port selector's details, the version in the credit line,
// and Help > About us.
#include "window_fixture.h"

#include "ui/program_info.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QToolButton>

namespace ui::testing {
namespace {

class HintsTest : public WindowTest {};

TEST_F(HintsTest, EveryControlHasATooltip) {
    // These are the widgets' object names. If a name is renamed or misspelt, Find returns null and
    // the ASSERT below stops the test, reporting that name instead of crashing on it.
    for (const char* name : {"Edit1", "UpDown1", "StringGrid1", "ComboBox1", "CheckBox1",
                             "GroupBox1", "Label4", "GroupBox2", "Label2", "Panel1", "SpeedButton1",
                             "SpeedButton2", "SpeedButton3", "SpeedButton4", "SpeedButton5"}) {
        auto* widget = Find<QWidget>(name);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_FALSE(widget->toolTip().isEmpty()) << name;
    }
    // The delay field's tip must give both the tick length and the accepted range, word for word,
    // so changing either in the window means changing this text too.
    EXPECT_TRUE(Find<QWidget>("Edit1")->toolTip().contains("50 ms"));
    EXPECT_TRUE(Find<QWidget>("Edit1")->toolTip().contains("1 to 9999"));
    // Relays are numbered 1 to 16 inclusive. RelayButton maps a relay to its button, whose object
    // name need not carry the same number.
    for (int relay = 1; relay <= 16; ++relay) {
        // Relay 4's button is Button3: the tip names the relay, not the button.
        EXPECT_TRUE(RelayButton(relay)->toolTip().startsWith(
            QStringLiteral("Switches relay %1 in the current step").arg(relay)))
            << relay;
    }
}

TEST_F(HintsTest, PictureButtonsNameTheirWordAndKey) {
    struct Case {
        const char* name;
        const char* word;
        QKeySequence key;
    };
    // The object numbers do not follow the words: SpeedButton5 is REMOVE and SpeedButton4 is
    // CLEAR.
    const Case cases[] = {
        {"SpeedButton1", "START", Qt::Key_F5},
        {"SpeedButton2", "STOP", Qt::Key_Escape},
        {"SpeedButton3", "ADD", Qt::ALT | Qt::Key_A},
        {"SpeedButton5", "REMOVE", Qt::ALT | Qt::Key_R},
        {"SpeedButton4", "CLEAR", Qt::ALT | Qt::Key_C},
    };
    for (const Case& c : cases) {
        auto* button = Find<QToolButton>(c.name);
        EXPECT_EQ(button->accessibleName(), c.word);
        EXPECT_TRUE(button->toolTip().startsWith(QString::fromLatin1(c.word) + ':')) << c.name;
        // The key is compared in QKeySequence's native text, so the tooltip must spell the key in
        // the same platform-dependent form.
        EXPECT_TRUE(button->toolTip().contains(c.key.toString(QKeySequence::NativeText)))
            << button->toolTip().toStdString();
        // The face stays a picture, without text beside it.
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_TRUE(button->text().isEmpty());
    }
}

// A plain TEST rather than the fixture, so the fake system gets its two ports and one set of
// details before TForm1 is constructed and builds its selector entries.
TEST(PortSelectorHints, EachEntryNamesItsPortWithWhatTheSystemKnows) {
    // Ports the system describes, one it knows nothing of.
    testsupport::FakeSerialSystem system(board::PortNaming::System);
    system.AddDevice("ttyUSB0");
    system.AddDevice("ttyS0");
    system.SetDetails("ttyUSB0",
                      {"USB-Serial Controller", "Prolific Technology Inc.", "067b:2303"});
    RecordingDialogs dialogs;
    TForm1 form(system, dialogs);
    auto* selector = form.findChild<QComboBox*>("ComboBox1");
    ASSERT_EQ(selector->count(), 2);
    // The tip joins name, description, maker and "USB " plus the id with newlines, in that order.
    EXPECT_EQ(selector->itemData(0, Qt::ToolTipRole).toString(),
              "ttyUSB0\nUSB-Serial Controller\nProlific Technology Inc.\nUSB 067b:2303");
    // A port without details gets only its name, with no empty lines after it.
    EXPECT_EQ(selector->itemData(1, Qt::ToolTipRole).toString(), "ttyS0");
    // The entries' texts are as before.
    EXPECT_EQ(selector->itemText(0), "ttyUSB0->Relay Boad 1");

    // The selector's own tooltip is the current entry's. It starts on entry 0 and follows the
    // change to entry 1.
    EXPECT_TRUE(selector->toolTip().endsWith("USB 067b:2303"));
    selector->setCurrentIndex(1);
    EXPECT_TRUE(selector->toolTip().endsWith("ttyS0"));
}

// With no ports there is no current entry, so the selector falls back to a fixed general tip.
TEST(PortSelectorHints, NoPortsLeaveAGeneralTip) {
    testsupport::FakeSerialSystem system(board::PortNaming::System);
    RecordingDialogs dialogs;
    TForm1 form(system, dialogs);
    EXPECT_EQ(form.findChild<QComboBox*>("ComboBox1")->toolTip(), "The port the relay board is on");
}

TEST_F(HintsTest, CreditLineShowsTheProjectVersion) {
    auto* credit = Find<QLabel>("Credit1");
    // The credit is the program name, one space, then kVersion with nothing after it.
    EXPECT_EQ(credit->text(), QStringLiteral("Relay Sequencer ") + program::kVersion);
    // It stays inside its panel.
    EXPECT_LE(credit->geometry().right(), Find<QWidget>("Panel2")->width());
}

// Relay 3 is switched first so that row 0 differs from its default. About must leave that row as
// it is, send no command and raise no error.
TEST_F(HintsTest, AboutUsShowsNameVersionLicenceQtAndBoardAndChangesNothing) {
    Click(RelayButton(3));
    const std::string before = Row(0);
    form->findChild<QAction*>("Aboutus2")->trigger();
    ASSERT_EQ(dialogs.abouts.size(), 1);
    const QString& about = dialogs.abouts.front();
    EXPECT_TRUE(about.startsWith("About Relay Sequencer: ")) << about.toStdString();
    EXPECT_TRUE(about.contains(QStringLiteral("Relay Sequencer ") + program::kVersion));
    EXPECT_TRUE(about.contains("MIT"));
    EXPECT_TRUE(about.contains(QStringLiteral("Qt ") + qVersion()));
    EXPECT_TRUE(about.contains("16-relay board"));
    EXPECT_EQ(Row(0), before);
    EXPECT_TRUE(system.TakeCommands().empty());
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

} // namespace
} // namespace ui::testing
