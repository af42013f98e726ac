// relay-play's --log and the window's timing export write the same lines for the same commands.
#include "player/command_log.h"
#include "sequencer/command_log_format.h"
#include "sequencer/timing_csv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

using player::PlayedCommand;

// Each case pairs one expected log line with the inputs that produce it. When notSent is set, the
// fixed not-sent note is written instead of played.note.
struct LogCase {
    std::string name;
    PlayedCommand played;
    std::optional<double> sentMs; // none: refused, or not sent when notSent
    double pausedMs;
    bool notSent;
    const char* line; // as relay-play has always written it
};

// Its bytes fill the command field of every line except the stop case.
const board::BoardCommand kTwo = board::SetRelaysCommand("01");

std::vector<LogCase> Cases() {
    // Planned ms is the PlayedCommand's fourth value times 50, plus any break and the pause: 2 *
    // 50 + 20 = 120, and 4 * 50 + 1000.25 = 1200.250. Late is sent minus planned, so 150.4375 -
    // 150 prints as 0.438. Planned prints in whole ms when the pause is zero, and it is empty
    // along with late when there is no plan. In the note, commas become semicolons and double
    // quotes become single quotes.
    return {
        {"on_the_grid",
         {1, 2, kTwo, 3},
         150.4375,
         0.0,
         false,
         "1,2,78 40 00 2F 2F,150,150.438,0.438,0.000"},
        {"start_a_little_late",
         {1, 1, kTwo, 0},
         0.0123,
         0.0,
         false,
         "1,1,78 40 00 2F 2F,0,0.012,0.012,0.000"},
        {"after_a_pause",
         {2, 1, kTwo, 4},
         1234.5,
         1000.25,
         false,
         "2,1,78 40 00 2F 2F,1200.250,1234.500,34.250,1000.250"},
        {"stop_off_no_step_no_plan",
         {3, std::nullopt, board::kAllOffCommand, std::nullopt},
         777.0,
         12.0,
         false,
         "3,,6F 66 66 2F 2F,,777.000,,12.000"},
        {"chosen_while_paused",
         {1, 7, kTwo, std::nullopt},
         90.0,
         0.0,
         false,
         "1,7,78 40 00 2F 2F,,90.000,,0.000"},
        {"make_after_its_break",
         {1, 2, kTwo, 2, 20, "make after 20 ms break in group A, \"B\""},
         121.0,
         0.0,
         false,
         "1,2,78 40 00 2F 2F,120,121.000,1.000,0.000,make after 20 ms break in group A; 'B'"},
        {"refused_after_a_pause",
         {1, 2, kTwo, 2, 0, "refused: relays 1 and 2 (group A)", true},
         std::nullopt,
         5.5,
         false,
         "1,2,78 40 00 2F 2F,105.500,,,,refused: relays 1 and 2 (group A)"},
        {"not_sent",
         {1, 3, kTwo, 5},
         std::nullopt,
         0.0,
         true,
         "1,3,78 40 00 2F 2F,250,,,,not sent: the port had failed"},
    };
}

// This lets gtest name a failing case instead of dumping its fields.
void PrintTo(const LogCase& c, std::ostream* out) {
    *out << c.name;
}

// The window's record of the same command.
sequencer::TimedCommand Timed(const LogCase& c) {
    sequencer::TimedCommand timed;
    timed.pass = c.played.pass;
    // A missing row becomes 0 and a missing send time becomes NaN. The stop case still expects an
    // empty row field from both writers.
    timed.row = static_cast<std::uint32_t>(c.played.row.value_or(0));
    timed.command = c.played.command;
    if (const std::optional<long> planned = c.played.plannedMs()) {
        timed.plannedMs = *planned;
    }
    timed.sentMs = c.sentMs.value_or(std::numeric_limits<double>::quiet_NaN());
    timed.pauseMs = c.pausedMs;
    return timed;
}

class CommandLogTest : public testing::TestWithParam<LogCase> {};

TEST_P(CommandLogTest, RelayPlayAndTheWindowWriteTheSameLine) {
    const LogCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    player::CommandLog log;
    ASSERT_EQ(log.Open(path), std::nullopt);
    // A not-sent command gets the same fixed note in both writers, so that path is compared too.
    const QString note = c.notSent ? QStringLiteral("not sent: the port had failed")
                                   : QString::fromStdString(c.played.note);
    if (c.notSent) {
        log.WriteNotSent(c.played, note);
    } else {
        log.Write(c.played, c.sentMs, c.pausedMs);
    }
    ASSERT_EQ(log.Close(), std::nullopt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();

    const QByteArray expected =
        QByteArray("pass,row,command,planned_ms,sent_ms,late_ms,pause_ms,note\n") + c.line + '\n';
    EXPECT_EQ(written.toStdString(), expected.toStdString());
    // No '\n' is added after TimingCsvLine, yet the written file ends in one, so that line must
    // carry its own newline.
    EXPECT_EQ(QByteArray(sequencer::kLogHeader) + '\n' +
                  sequencer::TimingCsvLine(Timed(c), note.toStdString()),
              written);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLogTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
