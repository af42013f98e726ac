// The window's step tick: the list's highlight and the hidden pattern field are brought up to
// date at the end of each tick, after the step's command has gone out, also when it fails.
#include "window_fixture.h"

#include <QLineEdit>

namespace ui::testing {
namespace {

class StepTimerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The middle row is too short to read: the tick that enters it fails there.
        SetRows({"1000000000000000 -    1    ", "01", "0010000000000000 -    1    "});
        ClickRow(0);
        StartWithoutClock();
        system.TakeCommands();
    }
    std::string PatternField() const { return Find<QLineEdit>("Edit2")->text().toStdString(); }
};

TEST_F(StepTimerTest, TheListAndThePatternFieldShowTheStepAfterEachTick) {
    form->Timer1Timer();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(ViewCurrentRow(), 1) << "the row became current before the tick failed";
    EXPECT_EQ(PatternField(), form->sequencer().patternField());

    form->Timer1Timer();
    EXPECT_EQ(ViewCurrentRow(), 2);
    EXPECT_EQ(PatternField(), "0010000000000000");
    EXPECT_EQ(system.TakeCommands(), std::vector<std::string>{PatternCommand("0010000000000000")});
}

TEST_F(StepTimerTest, ATickInsideTheErrorBoxOfAnotherShowsItsOwnStep) {
    std::vector<int> shown;
    dialogs.whileErrorShown = [&] {
        form->Timer1Timer();
        shown.push_back(ViewCurrentRow());
        EXPECT_EQ(PatternField(), "0010000000000000");
    };
    form->Timer1Timer();
    EXPECT_EQ(shown, std::vector<int>{2});
    EXPECT_EQ(ViewCurrentRow(), 2);
    EXPECT_EQ(PatternField(), "0010000000000000");
}

} // namespace
} // namespace ui::testing
