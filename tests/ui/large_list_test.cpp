// 100,000 steps must load, scroll, select and play without the window bogging down.
#include "window_fixture.h"

#include "sequence/sequence_file.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QScrollBar>

#include <functional>
#include <utility>

namespace ui::testing {
namespace {

// The row count is far above what a per-row widget list handles quickly, but it goes through the
// same ReplaceSteps path as a load.
constexpr int kRows = 100'000;
// Generous: a per-row widget list takes minutes here, the model view milliseconds.
constexpr qint64 kBoundMs = 5000;

using LargeListTest = WindowTest;

// Each phase is timed on its own against kBoundMs. processEvents runs inside each timed span, so
// queued view updates are counted too.
TEST_F(LargeListTest, HundredThousandRowsLoadScrollSelectAndPlayQuickly) {
    std::vector<std::string> rows(kRows, "0000000000000000 -    1    ");
    // Only the last row switches relay 16 on, so its green lamp shows that the click really
    // reached the final row.
    rows.back() = "1111111111111111 -    1    ";
    QElapsedTimer clock;

    clock.start();
    form->sequencer().ReplaceSteps(std::move(rows));
    QApplication::processEvents();
    EXPECT_LT(clock.elapsed(), kBoundMs) << "loading";
    ASSERT_EQ(Grid()->model()->rowCount(), kRows);

    clock.restart();
    ClickRow(kRows - 1);
    QApplication::processEvents();
    EXPECT_LT(clock.elapsed(), kBoundMs) << "scrolling to the end and clicking";
    EXPECT_EQ(form->sequencer().currentRow(), static_cast<std::size_t>(kRows - 1));
    EXPECT_TRUE(LampIsGreen(16));

    clock.restart();
    Grid()->setFocus();
    // Fifty PageUps scroll the view a long way up, then Home must land on row 0 with the scroll
    // bar back at the top.
    for (int page = 0; page < 50; ++page) {
        QTest::keyClick(Grid(), Qt::Key_PageUp);
    }
    QTest::keyClick(Grid(), Qt::Key_Home);
    QApplication::processEvents();
    EXPECT_LT(clock.elapsed(), kBoundMs) << "paging";
    EXPECT_EQ(form->sequencer().currentRow(), 0u);
    EXPECT_EQ(Grid()->verticalScrollBar()->value(), 0);

    clock.restart();
    StartWithoutClock();
    // Every row lasts one tick, so 2000 ticks move from row 0 to row 2000, and the view's current
    // row must follow.
    for (int tick = 0; tick < 2000; ++tick) {
        form->Timer1Timer();
    }
    QApplication::processEvents();
    EXPECT_LT(clock.elapsed(), kBoundMs) << "playing";
    EXPECT_EQ(form->sequencer().currentRow(), 2000u);
    EXPECT_EQ(ViewCurrentRow(), 2000);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Save would write what Open and relay-play then refuse, so a full list takes no more.
TEST_F(LargeListTest, AFullListRefusesAddDuplicateInsertAndPasteAndSaysTheLimit) {
    // Exactly kMaxSteps rows, the most allowed, so every command below that would add a row must
    // be refused.
    std::vector<std::string> rows(sequence::kMaxSteps, "0000000000000000 -    1    ");
    form->sequencer().ReplaceSteps(std::move(rows));
    QApplication::processEvents();
    QApplication::clipboard()->setText("0000000000000000 -    1    \n");
    // Each entry pairs a trace label with its command. The errors are cleared before each run, so
    // exactly one message per command is checked.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"ADD", [&] { Click(Find<QWidget>("SpeedButton3")); }},
        {"Duplicate", [&] { Find<QAction>("DuplicateStep1")->trigger(); }},
        {"Insert", [&] { Find<QAction>("InsertStep1")->trigger(); }},
    };
    for (const auto& [name, run] : commands) {
        SCOPED_TRACE(name);
        dialogs.errors.clear();
        run();
        EXPECT_EQ(form->sequencer().rowCount(), sequence::kMaxSteps);
        ASSERT_EQ(dialogs.errors.size(), 1);
        EXPECT_TRUE(dialogs.errors[0].contains("at most 1,000,000 steps"))
            << dialogs.errors[0].toStdString();
    }
    // Paste is refused with the same limit text, but it is reported through fileProblems, not
    // errors.
    Find<QAction>("PasteSteps1")->trigger();
    EXPECT_EQ(form->sequencer().rowCount(), sequence::kMaxSteps);
    ASSERT_EQ(dialogs.fileProblems.size(), 1);
    EXPECT_TRUE(dialogs.fileProblems[0].contains("at most 1,000,000 steps"))
        << dialogs.fileProblems[0].toStdString();
}

} // namespace
} // namespace ui::testing
