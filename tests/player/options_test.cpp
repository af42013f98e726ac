/*
 * Checks player::ParseCommandLine, whose variant result is found holding one of three things:
 * PlayOptions to run with, a UsageError carrying a message and the usage text, or an InfoRequest
 * for help. Two parameterized suites list command lines that must parse to given options, and ones
 * that must be refused with a message naming the fault. The single tests cover --from, --plot and
 * its size, --list-ports, help, and a log or picture path that is the show file reached by another
 * name.
 */
#include "player/options.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef __unix__
#include <unistd.h>
#endif

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using player::ParseCommandLine;
using player::PlayOptions;

// This puts the program name first, so each test lists only the options and the FILE.
QStringList Args(const std::vector<const char*>& args) {
    QStringList list{QStringLiteral("relay-play")};
    for (const char* a : args) {
        list << QString::fromUtf8(a);
    }
    return list;
}

// Empty port and log strings mean the option was not given, and an empty times is what -r gives in
// place of a count.
struct Accepted {
    const char* name;
    std::vector<const char*> args;
    std::optional<int> times;
    bool hold;
    const char* port;
    const char* log;
    bool dryRun;
};

class AcceptedCommandLine : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, GivesTheOptions) {
    const Accepted& c = GetParam();
    const auto parsed = ParseCommandLine(Args(c.args));
    ASSERT_TRUE(std::holds_alternative<PlayOptions>(parsed));
    const PlayOptions& o = std::get<PlayOptions>(parsed);
    EXPECT_EQ(o.file, QStringLiteral("show.txt"));
    EXPECT_EQ(o.times, c.times);
    EXPECT_EQ(o.hold, c.hold);
    EXPECT_EQ(o.port, QString::fromUtf8(c.port));
    EXPECT_EQ(o.logPath, QString::fromUtf8(c.log));
    EXPECT_EQ(o.dryRun, c.dryRun);
    // None of the accepted lines asks for --list-ports.
    EXPECT_FALSE(o.listPorts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedCommandLine,
    testing::Values(
        Accepted{"plain_is_one_pass", {"show.txt"}, 1, false, "", "", false},
        Accepted{"repeat_has_no_count", {"-r", "show.txt"}, std::nullopt, false, "", "", false},
        Accepted{"times_short", {"-n", "7", "show.txt"}, 7, false, "", "", false},
        Accepted{
            "times_long_with_hold", {"--times=2", "--hold", "show.txt"}, 2, true, "", "", false},
        Accepted{"hold_alone_is_one_pass", {"--hold", "show.txt"}, 1, true, "", "", false},
        Accepted{"port_and_log",
                 {"-p", "/dev/pts/4", "--log", "run.csv", "show.txt"},
                 1,
                 false,
                 "/dev/pts/4",
                 "run.csv",
                 false},
        Accepted{"dry_run", {"--dry-run", "-n", "3", "show.txt"}, 3, false, "", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::vector<const char*> args;
    const char* says;
};

class RefusedCommandLine : public testing::TestWithParam<Refused> {};

TEST_P(RefusedCommandLine, IsAUsageErrorWithTheUsageText) {
    const Refused& c = GetParam();
    const auto parsed = ParseCommandLine(Args(c.args));
    ASSERT_TRUE(std::holds_alternative<player::UsageError>(parsed));
    const auto& error = std::get<player::UsageError>(parsed);
    EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.says))) << error.message.toStdString();
    // Every refusal carries the full usage text, checked here through one option it lists.
    EXPECT_TRUE(error.usage.contains(QStringLiteral("--list-ports")));
}

// -r conflicts with --times, --hold and --dry-run, and a port that is empty or only a space is
// refused. --plot conflicts with --log, --times, --repeat, --dry-run and --from. --plot-size needs
// --plot and WIDTHxHEIGHT with each side from 200 to 20000, so a width of 100 and a height of
// 90000 both fail. Messages quote the offending value, as in "x" or "2x".
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    testing::Values(
        Refused{"unknown_option", {"--fast", "show.txt"}, "fast"},
        Refused{"no_file", {"-n", "2"}, "No FILE"},
        Refused{"two_files", {"a.txt", "b.txt"}, "One FILE"},
        Refused{"times_zero", {"-n", "0", "show.txt"}, "at least 1"},
        Refused{"times_not_a_number", {"-n", "x", "show.txt"}, "\"x\""},
        Refused{"times_missing_value", {"show.txt", "-n"}, "n"},
        Refused{"repeat_and_times", {"-r", "-n", "2", "show.txt"}, "--repeat"},
        Refused{"repeat_and_hold", {"-r", "--hold", "show.txt"}, "--hold"},
        Refused{"endless_dry_run", {"-r", "--dry-run", "show.txt"}, "--dry-run"},
        Refused{"empty_port", {"--port", "", "show.txt"}, "--port needs a port name"},
        Refused{"empty_port_joined", {"--port=", "show.txt"}, "--port needs"},
        Refused{"blank_port", {"-p", " ", "show.txt"}, "--port needs"},
        Refused{"list_ports_with_a_file", {"--list-ports", "show.txt"}, "no FILE"},
        // As the system's UTF-8 reads the bytes "show\xE9.txt".
        Refused{"name_not_in_the_encoding", {"show\xE9.txt"}, "not valid in the system's encoding"},
        Refused{"log_not_in_the_encoding",
                {"--log", "r\xFCn.csv", "show.txt"},
                "not valid in the system's encoding"},
        Refused{"from_zero", {"--from", "0", "show.txt"}, "at least 1"},
        Refused{"from_not_a_number", {"--from", "2x", "show.txt"}, "\"2x\""},
        // A picture plays nothing: what would play or list is refused, not ignored.
        Refused{"plot_with_log", {"--plot", "a.png", "--log", "r.csv", "show.txt"}, "--log"},
        Refused{"plot_with_times", {"--plot", "a.png", "-n", "2", "show.txt"}, "--times"},
        Refused{"plot_with_repeat", {"--plot", "a.png", "-r", "show.txt"}, "--repeat"},
        Refused{"plot_with_dry_run", {"--plot", "a.svg", "--dry-run", "show.txt"}, "--dry-run"},
        Refused{"plot_with_from", {"--plot", "a.svg", "--from", "2", "show.txt"}, "--from"},
        Refused{"plot_empty", {"--plot", "", "show.txt"}, "--plot needs a file name"},
        Refused{"plot_size_alone", {"--plot-size", "800x400", "show.txt"}, "goes with --plot"},
        Refused{"plot_size_one_side",
                {"--plot", "a.png", "--plot-size", "800", "show.txt"},
                "WIDTHxHEIGHT"},
        Refused{"plot_size_too_small",
                {"--plot", "a.png", "--plot-size", "100x400", "show.txt"},
                "\"100x400\""},
        Refused{"plot_size_too_big",
                {"--plot", "a.png", "--plot-size", "800x90000", "show.txt"},
                "200 to 20000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, FromNamesTheFirstStepCountedFromOne) {
    // --from defaults to 1 and takes its value either separately or joined with '='.
    for (const auto& [args, from] :
         {std::pair{std::vector<const char*>{"show.txt"}, 1},
          std::pair{std::vector<const char*>{"--from", "3", "-n", "2", "show.txt"}, 3},
          std::pair{std::vector<const char*>{"--from=12", "--dry-run", "show.txt"}, 12}}) {
        const auto parsed = ParseCommandLine(Args(args));
        ASSERT_TRUE(std::holds_alternative<PlayOptions>(parsed));
        EXPECT_EQ(std::get<PlayOptions>(parsed).from, from);
    }
}

// --plot-size reads WIDTHxHEIGHT into a QSize, so 1200x450 gives width 1200 and height 450.
TEST(CommandLine, PlotTakesAFileAndASize) {
    const auto parsed =
        ParseCommandLine(Args({"--plot", "show.svg", "--plot-size", "1200x450", "show.txt"}));
    ASSERT_TRUE(std::holds_alternative<PlayOptions>(parsed));
    EXPECT_EQ(std::get<PlayOptions>(parsed).plotPath, QStringLiteral("show.svg"));
    EXPECT_EQ(std::get<PlayOptions>(parsed).plotSize, QSize(1200, 450));
    const auto fitted = ParseCommandLine(Args({"--plot=show.png", "show.txt"}));
    ASSERT_TRUE(std::holds_alternative<PlayOptions>(fitted));
    EXPECT_TRUE(std::get<PlayOptions>(fitted).plotSize.isEmpty());
}

TEST(CommandLine, ListPortsNeedsNoFile) {
    // --list-ports alone is enough, while given with a FILE it is refused, as a refused case
    // shows.
    const auto parsed = ParseCommandLine(Args({"--list-ports"}));
    ASSERT_TRUE(std::holds_alternative<PlayOptions>(parsed));
    EXPECT_TRUE(std::get<PlayOptions>(parsed).listPorts);
}

TEST(CommandLine, ALogThatIsTheShowItselfIsAUsageError) {
    QTemporaryDir dir;
    const QString show = dir.filePath(QStringLiteral("show.txt"));
    QFile file(show);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The show must exist on disk before links to it can be made.
    file.close();
    QStringList sameNames{show, dir.filePath(QStringLiteral("./show.txt"))};
#ifdef __unix__
    // A symbolic link; on Windows QFile::link makes a shortcut, a file of its own.
    ASSERT_TRUE(QFile::link(show, dir.filePath(QStringLiteral("link.csv"))));
    sameNames << dir.filePath(QStringLiteral("link.csv"));
    const QString hard = dir.filePath(QStringLiteral("hard.csv"));
    // ::link makes a hard link and returns 0 on success. A hard link has a path of its own yet is
    // the same file, so comparing paths alone does not tell it apart.
    ASSERT_EQ(::link(QFile::encodeName(show).constData(), QFile::encodeName(hard).constData()), 0);
    sameNames << hard;
#endif
    // Every one of these names must be refused both as --log and as --plot.
    for (const QString& log : sameNames) {
        SCOPED_TRACE(log.toStdString());
        const auto parsed =
            ParseCommandLine({QStringLiteral("relay-play"), QStringLiteral("--dry-run"),
                              QStringLiteral("--log"), log, show});
        ASSERT_TRUE(std::holds_alternative<player::UsageError>(parsed));
        EXPECT_TRUE(std::get<player::UsageError>(parsed).message.contains("the show itself"));
    }
    for (const QString& picture : sameNames) {
        const auto parsed = ParseCommandLine(
            {QStringLiteral("relay-play"), QStringLiteral("--plot"), picture, show});
        ASSERT_TRUE(std::holds_alternative<player::UsageError>(parsed));
        EXPECT_TRUE(std::get<player::UsageError>(parsed).message.contains("the show itself"));
    }
    // A different log path in the same directory is still accepted.
    const auto other = ParseCommandLine({QStringLiteral("relay-play"), QStringLiteral("--log"),
                                         dir.filePath(QStringLiteral("run.csv")), show});
    EXPECT_TRUE(std::holds_alternative<PlayOptions>(other));
}

TEST(CommandLine, HelpIsNoError) {
    // -h comes back as InfoRequest text, not as a UsageError.
    const auto parsed = ParseCommandLine(Args({"-h"}));
    ASSERT_TRUE(std::holds_alternative<player::InfoRequest>(parsed));
    EXPECT_TRUE(std::get<player::InfoRequest>(parsed).text.contains(QStringLiteral("--dry-run")));
}

} // namespace
