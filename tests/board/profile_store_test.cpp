/*
 * Tests ProfileStore, which reads and writes per-board settings in an INI file with one section
 * per board key, and ProfileSession, which joins a store to a BoardGuard. Each fixture gets a
 * temporary folder and a boards.ini path inside it. The cases cover the documented layout, a
 * missing file, creating folders, the round trip, a counts-only save that keeps outside edits, and
 * malformed files that are reported and never written. They also cover a held writer lock, how
 * BoardKey is chosen, and when a session saves counts and warns of wear.
 */
#include "board/profile_session.h"
#include "board/profile_store.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using board::BoardProfile;
using board::ProfileStore;

// Gives a "<missing>" marker when the file cannot be opened, so a comparison fails visibly instead
// of matching empty contents.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An ASSERT here only returns from the helper; the test goes on, but it is marked failed.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Group letters map to indexes counted from A, so groupA sets breakMs[0] and relay group A loads
// as 0; relay2 has no operations line, so its count is 0.
const QByteArray kIssueLayout = "[ttyS0]\n"
                                "ratedOperations=100000\n"
                                "groupA\\breakMs=200\n"
                                "relay1\\name=Motor forward\n"
                                "relay1\\group=A\n"
                                "relay1\\operations=1234\n"
                                "relay2\\name=Motor reverse\n"
                                "relay2\\group=A\n";

// Declaration order matters: path is built from dir, and store from path.
class ProfileStoreTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("boards.ini"));
    ProfileStore store{path};
};

TEST_F(ProfileStoreTest, ReadsTheDocumentedLayout) {
    WriteAll(path, kIssueLayout);
    // Reading the file yields no problem, the values in kIssueLayout, and a count of 0 for relay2.
    const board::LoadedProfile loaded = store.Load(QStringLiteral("ttyS0"));
    ASSERT_FALSE(loaded.problem);
    BoardProfile expected;
    expected.breakMs[0] = 200;
    expected.relay(1) = {"Motor forward", 0, 1234};
    expected.relay(2) = {"Motor reverse", 0, 0};
    EXPECT_EQ(loaded.profile, expected);
    // Another board of the same file knows nothing of these.
    EXPECT_EQ(store.Load(QStringLiteral("ttyUSB0")).profile, BoardProfile());
}

TEST_F(ProfileStoreTest, AMissingFileIsAnEmptyProfileAndCountsCreateIt) {
    // A missing file is no problem and gives an empty profile. Save returns a problem only on
    // failure, so ASSERT_FALSE means the counts save created the file.
    const board::LoadedProfile loaded = store.Load(QStringLiteral("ttyS0"));
    EXPECT_FALSE(loaded.problem);
    EXPECT_EQ(loaded.profile, BoardProfile());
    BoardProfile counted;
    counted.relay(3).operations = 7;
    ASSERT_FALSE(store.Save(QStringLiteral("ttyS0"), counted, ProfileStore::Part::Counts));
    EXPECT_EQ(store.Load(QStringLiteral("ttyS0")).profile, counted);
}

// A new user has no configuration folder yet: the first save makes it.
TEST_F(ProfileStoreTest, TheFirstSaveMakesTheMissingFolders) {
    const QString nested = dir.filePath(QStringLiteral("config/relay-sequencer/boards.ini"));
    const ProfileStore fresh{nested};
    BoardProfile counted;
    counted.relay(1).operations = 1;
    const auto problem = fresh.Save(QStringLiteral("ttyS0"), counted, ProfileStore::Part::Counts);
    // The streamed message is evaluated only if the check fails, that is only when a problem
    // exists to dereference.
    EXPECT_FALSE(problem) << problem->toStdString();
    EXPECT_EQ(fresh.Load(QStringLiteral("ttyS0")).profile, counted);
}

// Index 7 is written as group letter H, both for breakMs[7] and for relay16's group 7. A name with
// a comma or quotes survives the round trip, and the nullopt group of relay1 comes back as no
// group.
TEST_F(ProfileStoreTest, EverythingWrittenReadsBackInTheSameLayout) {
    BoardProfile profile;
    profile.ratedOperations = 50000;
    profile.breakMs[7] = 5000;
    profile.relay(1) = {"Pump, main", std::nullopt, 12};
    profile.relay(16) = {"Valve \"A\"", 7, 3};
    ASSERT_FALSE(store.Save(QStringLiteral("A9XK2"), profile, ProfileStore::Part::Everything));
    EXPECT_EQ(store.Load(QStringLiteral("A9XK2")).profile, profile);
    // Lines end in CR LF on Windows, as its editors write them.
    const QByteArray text = ReadAll(path).replace("\r\n", "\n");
    EXPECT_TRUE(text.contains("[A9XK2]\n")) << text.constData();
    EXPECT_TRUE(text.contains("groupH\\breakMs=5000\n")) << text.constData();
    EXPECT_TRUE(text.contains("relay16\\group=H\n")) << text.constData();
    EXPECT_TRUE(text.contains("ratedOperations=50000\n")) << text.constData();
}

// The file is changed between Load and Save. A counts-only save writes relay2's new count of 5,
// but keeps the outside rename, relay1's 1234 and the other board's section, so only counts come
// from the profile passed in.
TEST_F(ProfileStoreTest, SavingCountsLeavesHandEditsAndOtherBoardsAlone) {
    WriteAll(path, kIssueLayout + "\n[ttyUSB0]\nrelay5\\name=Heater\n");
    board::LoadedProfile loaded = store.Load(QStringLiteral("ttyS0"));
    // Someone renames a relay while the program runs.
    WriteAll(path, QByteArray(kIssueLayout).replace("Motor reverse", "Reverse") +
                       "\n[ttyUSB0]\nrelay5\\name=Heater\n");
    loaded.profile.relay(2).operations = 5;
    ASSERT_FALSE(store.Save(QStringLiteral("ttyS0"), loaded.profile, ProfileStore::Part::Counts));
    const BoardProfile now = store.Load(QStringLiteral("ttyS0")).profile;
    EXPECT_EQ(now.relay(2).name, "Reverse");
    EXPECT_EQ(now.relay(2).operations, 5);
    EXPECT_EQ(now.relay(1).operations, 1234);
    EXPECT_EQ(store.Load(QStringLiteral("ttyUSB0")).profile.relay(5).name, "Heater");
}

// One broken file: the suite name, its contents, and a piece of text the problem message must
// contain.
struct MalformedCase {
    const char* name;
    const char* text;
    const char* hint; // part of the message
};

// Names the case by its label in test output instead of dumping its fields.
void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

class MalformedProfileTest : public ProfileStoreTest,
                             public testing::WithParamInterface<MalformedCase> {};

// Load reports a problem naming the path and the hint, and returns an empty profile. A Save of
// everything is refused with a problem. A session on that board reports one problem and is not
// writable, and after relay counts were made and it ended, the file bytes are unchanged.
TEST_P(MalformedProfileTest, GivesAClearMessageAndTheFileIsNeverWritten) {
    const QByteArray text = GetParam().text;
    WriteAll(path, text);
    const board::LoadedProfile loaded = store.Load(QStringLiteral("ttyS0"));
    ASSERT_TRUE(loaded.problem);
    EXPECT_TRUE(loaded.problem->contains(path)) << loaded.problem->toStdString();
    EXPECT_TRUE(loaded.problem->contains(QString::fromLatin1(GetParam().hint)))
        << loaded.problem->toStdString();
    EXPECT_EQ(loaded.profile, BoardProfile()); // no names, no interlocks

    BoardProfile counted;
    counted.relay(1).operations = 99;
    EXPECT_TRUE(store.Save(QStringLiteral("ttyS0"), counted, ProfileStore::Part::Everything));

    // A whole session on it: counts made, an ordinary end; the file stays as it was.
    {
        // A stepped clock and a guard whose sender always succeeds, so commands count without any
        // hardware.
        board::SteppedBreakTimer clock;
        board::BoardGuard guard([](const board::BoardCommand&) { return true; }, clock);
        std::vector<QString> problems;
        board::ProfileSession session(store, guard,
                                      [&](const QString& p) { problems.push_back(p); }, {});
        session.UseBoard(QStringLiteral("ttyS0"));
        EXPECT_EQ(problems.size(), 1u);
        EXPECT_FALSE(session.writable());
        guard.Send(board::SetRelaysCommand("1100000000000000"));
        EXPECT_TRUE(session.Apply(counted));
    }
    EXPECT_EQ(ReadAll(path), text);
}

// BreakTooLong shows that 6000 is past the 5000 ms limit. ZeroRating shows that a rating of 0 is
// refused. NoSuchRelay uses relay17, beyond the sixteen relays. The last case shows that a broken
// section for another board makes ttyS0's load fail too.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedProfileTest,
    testing::Values(
        MalformedCase{"NotIni", "[ttyS0\nrelay1\\group=A\n", "not a readable INI file"},
        MalformedCase{"GroupLetter", "[ttyS0]\nrelay1\\group=Z\n", "relay1\\group=Z"},
        MalformedCase{"BreakTooLong", "[ttyS0]\ngroupA\\breakMs=6000\n", "0 to 5000 ms"},
        MalformedCase{"BreakNotANumber", "[ttyS0]\ngroupB\\breakMs=fast\n", "groupB\\breakMs"},
        MalformedCase{"NegativeCount", "[ttyS0]\nrelay3\\operations=-4\n", "operations"},
        MalformedCase{"ZeroRating", "[ttyS0]\nratedOperations=0\n", "rated operations"},
        MalformedCase{"NoSuchRelay", "[ttyS0]\nrelay17\\name=X\n", "unknown setting"},
        MalformedCase{"MisspeltKey", "[ttyS0]\nrelay1\\nmae=Pump\n", "relay1\\nmae"},
        MalformedCase{"AnotherBoardIsBroken",
                      "[ttyS0]\nrelay1\\name=Pump\n\n[ttyUSB3]\nrelay2\\group=AB\n", "[ttyUSB3]"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST_F(ProfileStoreTest, AnotherWriterHoldingTheLockKeepsTheFileAsItIs) {
    WriteAll(path, kIssueLayout);
    // A second QLockFile on the path plus ".writer.lock" stands for another writer. While it is
    // held, Save returns a message mentioning another program and leaves the bytes as written.
    QLockFile other(path + QStringLiteral(".writer.lock"));
    ASSERT_TRUE(other.tryLock());
    BoardProfile counted;
    counted.relay(1).operations = 1;
    const auto problem = store.Save(QStringLiteral("ttyS0"), counted, ProfileStore::Part::Counts);
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->contains(QStringLiteral("another program"))) << problem->toStdString();
    EXPECT_EQ(ReadAll(path), kIssueLayout);
}

// A non-empty fourth field wins whichever port the board is on; without it the port name is the
// key, with '/' turned into '_' as in pts/3.
TEST(BoardKeyTest, TheUsbSerialNumberGoesWithTheBoardElseThePortName) {
    const board::PortChoice usb0{"ttyUSB0", "/dev/ttyUSB0"};
    const board::PortChoice usb1{"ttyUSB1", "/dev/ttyUSB1"};
    EXPECT_EQ(board::BoardKey(usb0, {"", "", "", "A9XK2"}), QStringLiteral("A9XK2"));
    EXPECT_EQ(board::BoardKey(usb1, {"", "", "", "A9XK2"}), QStringLiteral("A9XK2"));
    EXPECT_EQ(board::BoardKey(usb0, {}), QStringLiteral("ttyUSB0"));
    EXPECT_EQ(board::BoardKey({"pts/3", "/dev/pts/3"}, {}), QStringLiteral("pts_3"));
}

// The rating is 10 and the count 8, so 80 % at PortOpened gives no warning. Each switch-on counts
// one. After the first cycle the file still reads 8 because the stepped clock has not moved. Only
// the 90 % warning, at 9, is recorded, and ending the session writes the final 10.
TEST_F(ProfileStoreTest, SessionSavesCountsAtItsEndAndWarnsOfWearOnce) {
    WriteAll(path, "[ttyS0]\nratedOperations=10\nrelay1\\name=Pump\nrelay1\\operations=8\n");
    board::SteppedBreakTimer clock;
    board::BoardGuard guard([](const board::BoardCommand&) { return true; }, clock);
    std::vector<QString> warnings;
    {
        board::ProfileSession session(store, guard, {},
                                      [&](const QString& w) { warnings.push_back(w); });
        session.UseBoard(QStringLiteral("ttyS0"));
        guard.PortOpened();
        EXPECT_TRUE(warnings.empty()); // 80 %
        guard.Send(board::SetRelaysCommand("1000000000000000"));
        guard.Send(board::kAllOffCommand);
        // Not written at every change: at most every 10 s, and at the end.
        EXPECT_EQ(store.Load(QStringLiteral("ttyS0")).profile.relay(1).operations, 8);
        guard.Send(board::SetRelaysCommand("1000000000000000"));
        guard.Send(board::kAllOffCommand);
    }
    EXPECT_EQ(store.Load(QStringLiteral("ttyS0")).profile.relay(1).operations, 10);
    EXPECT_EQ(warnings, (std::vector<QString>{QStringLiteral(
                            "Wear: Relay 1 (Pump) has reached 90 % of its 10 rated operations.")}));
}

} // namespace
