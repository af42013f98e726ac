/*
 * Tests SaveSequence, LoadSequence and ResolveSaveTarget against real files, each test in a fresh
 * temporary folder. A save is checked byte for byte against sequence::EncodeSequenceFile, and the
 * folder is listed to show that nothing is left beside the target. On Unix a file-size limit makes
 * a write fail part-way, and a child process running as the user nobody shows what folder and file
 * modes do. On Linux a small tmpfs is filled to make a full disk. Loads are checked for the reason
 * they give when a file is missing, is not a step list, is UTF-16, has too many steps, is too
 * large or is not a plain file.
 */
#include "sequencer/sequence_store.h"

#include "sequence/sequence_file.h"
#include "support/file_bytes.h"

#ifdef __linux__
#include "support/tiny_disk.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef __unix__
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using sequencer::LoadSequence;
using sequencer::SaveSequence;

// Rows carry no line ending; the encoded file adds one to each, and a loaded list must compare
// equal to these three strings again.
const std::vector<std::string> kSteps{"1000000000000001 -    7    ", "0101010101010101 -   25    ",
                                      "1111111111111111 - 9999    "};

using testsupport::ReadAll;
using testsupport::WriteAll;

// Each test gets its own QTemporaryDir, which is removed with the fixture.
class SequenceStoreTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Hidden names are listed too, so a leftover temporary file whose name starts with a dot would
    // still make the list differ from the single expected name.
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir_;
};

TEST_F(SequenceStoreTest, SaveWritesTheFileBytesAndOpenReadsThemBack) {
    const QString path = Path("show.txt");
    // SaveSequence gives an empty optional on success and a FileProblem on failure.
    ASSERT_FALSE(SaveSequence(path, kSteps).has_value());
    const std::string expected = sequence::EncodeSequenceFile(kSteps);
    EXPECT_EQ(ReadAll(path), QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
    const auto loaded = LoadSequence(path);
    EXPECT_FALSE(loaded.problem.has_value());
    EXPECT_EQ(loaded.steps, kSteps);
    EXPECT_EQ(Entries(), QStringList{"show.txt"}); // no temporary file left behind
}

// Two folders that cannot hold the file: one that does not exist, and a path whose parent is a
// regular file.
TEST_F(SequenceStoreTest, SaveIntoAFolderThatCannotHoldTheFileFailsAndSaysWhy) {
    WriteAll(Path("plain-file"), "not a folder");
    const QString targets[] = {Path("missing/show.txt"), Path("plain-file/show.txt")};
    for (const QString& target : targets) {
        const auto problem = SaveSequence(target, kSteps);
        ASSERT_TRUE(problem.has_value()) << target.toStdString();
        EXPECT_TRUE(problem->message.contains(target)) << problem->message.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
    // The regular file standing in the way must be left as it was.
    EXPECT_EQ(ReadAll(Path("plain-file")), "not a folder");
}

#ifdef __unix__
// A write that fails part-way, as on a full disk: the file-size limit stops it.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
    // instead of ending the process; only the soft limit changes.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit and the earlier SIGXFSZ handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// Up to 16 KB (546 steps) a save once sat in a buffer that only the rename flushed, so a
// failed write went unseen; from 547 steps on the reason was lost. The limit cuts every one
// of them short part-way.
TEST_F(SequenceStoreTest, AFailedWriteLeavesTheOldFileByteForByte) {
    const QString path = Path("show.txt");
    const QByteArray old = "0000000000000000 -    1    \r\r\n";
    // SCOPED_TRACE labels any failure with the count being tried.
    for (const std::size_t count : {1u, 546u, 547u, 1000u, 100000u}) {
        SCOPED_TRACE(count);
        WriteAll(path, old);
        // All rows are the same step, so the encoded size grows linearly with count.
        const std::vector<std::string> steps(count, kSteps[0]);
        std::optional<sequencer::FileProblem> problem;
        {
            // Sixteen bytes is less than a single encoded step (the row alone is 27 characters),
            // so every count fails during its write. The block lifts the limit before the checks
            // read the file.
            const FileSizeLimit limit(16);
            problem = SaveSequence(path, steps);
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->message.contains(path)) << problem->message.toStdString();
        // The message must carry the system's text for EFBIG, which shows the reason from the
        // failed write reached the caller.
        EXPECT_TRUE(problem->message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << problem->message.toStdString();
        // The old bytes, including their odd CR CR LF ending, must survive unchanged, and no
        // temporary file may remain.
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(Entries(), QStringList{"show.txt"});
    }
}

// Runs body as the user nobody in a child process and gives its exit status; root may write
// anywhere, which hides what folder and file modes do.
template <typename Body> int AsNobody(Body body) {
    // Gives -1 when there is no such user or the child did not exit normally, and 100 when
    // dropping privileges failed.
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        // Groups and group id are dropped before the user id, because after setuid the process may
        // no longer change them.
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
            setuid(nobody->pw_uid) != 0) {
            _exit(100);
        }
        // _exit runs no exit handlers or static destructors of the copied test process, so only
        // the parent cleans up.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder is made 0755 so nobody cannot create a temporary file beside the target. A 0666 file
// can still be written in place, while a 0644 file cannot and must fail with a message naming it.
TEST_F(SequenceStoreTest, AWritableFileInAFolderNobodyMayWriteIsSavedInPlace) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to become nobody";
    }
    const QString path = Path("show.txt");
    const QByteArray old = "0000000000000000 -    1    \r\r\n";
    ASSERT_EQ(chmod(dir_.path().toLocal8Bit().constData(), 0755), 0); // nobody may not write
    struct Case {
        mode_t fileMode;
        bool saved;
    };
    for (const Case c : {Case{0666, true}, Case{0644, false}}) {
        SCOPED_TRACE(c.fileMode);
        WriteAll(path, old);
        ASSERT_EQ(chmod(path.toLocal8Bit().constData(), c.fileMode), 0);
        const int status = AsNobody([&] {
            const auto problem = SaveSequence(path, kSteps);
            if (!problem) {
                return 0;
            }
            std::fprintf(stderr, "%s\n", qPrintable(problem->message));
            // Status 2 separates a failure whose message lacks the path from the expected failure,
            // which gives 1.
            return problem->message.contains(path) ? 1 : 2;
        });
        const std::string expected = sequence::EncodeSequenceFile(kSteps);
        EXPECT_EQ(status, c.saved ? 0 : 1);
        EXPECT_EQ(ReadAll(path),
                  c.saved ? QByteArray(expected.data(), static_cast<qsizetype>(expected.size()))
                          : old);
        EXPECT_EQ(Entries(), QStringList{"show.txt"});
    }
}

#ifdef __linux__
// In a folder nobody may write to no temporary file can be made, so the file is written in
// place. On a full disk that once left a torn piece of the new list, which opened as a list.
TEST_F(SequenceStoreTest, AnInPlaceSaveToAFullDiskKeepsTheOldBytes) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to become nobody";
    }
    testsupport::TinyDisk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tmpfs of our own: " << disk.error();
    }
    // As in the previous test, nobody may not create files in the disk's top folder.
    ASSERT_EQ(chmod(disk.path().c_str(), 0755), 0);
    const QString path = QString::fromStdString(disk.path() + "/show.txt");
    // The old file holds two steps, so a one-step list is shorter than it and needs no new space.
    const std::string oldText = sequence::EncodeSequenceFile({kSteps[1], kSteps[2]});
    const QByteArray old = QByteArray::fromStdString(oldText);
    struct Case {
        std::size_t steps;
        std::size_t freeBytes;
        bool saved; // one step fits the page the old file already has
    };
    // Each case pairs a step count with the free space handed to Fill; only the single step is
    // expected to save.
    for (const Case c : {Case{1, 0, true}, Case{547, 0, false}, Case{100000, 0, false},
                         Case{547, 8192, false}, Case{100000, 8192, false}}) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps, " + std::to_string(c.freeBytes) + " free");
        WriteAll(path, old);
        ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0666), 0);
        ASSERT_TRUE(disk.Fill(c.freeBytes));
        const std::vector<std::string> steps(c.steps, kSteps[0]);
        const int status = AsNobody([&] {
            const auto problem = SaveSequence(path, steps);
            if (!problem) {
                return 0;
            }
            std::fprintf(stderr, "%s\n", qPrintable(problem->message));
            // The message must name the path, give the system's out-of-space reason and say that
            // the old file was kept.
            const bool says = problem->message.contains(path) &&
                              problem->message.contains("No space left on device") &&
                              problem->message.contains("the old file was kept");
            return says ? 1 : 2;
        });
        // Anything but a full save must leave the old two-step bytes.
        EXPECT_EQ(status, c.saved ? 0 : 1);
        EXPECT_EQ(ReadAll(path),
                  c.saved ? QByteArray::fromStdString(sequence::EncodeSequenceFile(steps)) : old);
        // Only regular files are listed, and show.txt must be the only one.
        EXPECT_EQ(QDir(QString::fromStdString(disk.path())).entryList(QDir::Files),
                  QStringList{"show.txt"});
    }
}
#endif

// A link stays a link: the file it points to gets the new list and keeps its permissions and
// owner. A loop, or a link that cannot be followed, is refused before anything is written.
TEST_F(SequenceStoreTest, SavingThroughALinkWritesItsTargetAndKeepsTheLink) {
    const QString target = Path("target.txt");
    const QByteArray old = "old show\n";
    WriteAll(target, old);
    // Mode 0640 and, as root, ownership by nobody make the target differ from what a newly created
    // file would get, so replacing it instead of writing it would show.
    ASSERT_EQ(chmod(target.toLocal8Bit().constData(), 0640), 0);
    const passwd* nobody = getpwnam("nobody");
    const bool asRoot = geteuid() == 0 && nobody != nullptr;
    if (asRoot) {
        ASSERT_EQ(chown(target.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_TRUE(QFile::link("target.txt", Path("link.txt")));
    QDir(dir_.path()).mkdir("sub");
    // The chain runs sub/chain.txt to ../link.txt to target.txt, and each relative link is read
    // from its own folder.
    ASSERT_TRUE(QFile::link("../link.txt", Path("sub/chain.txt"))); // a link to a link
    ASSERT_TRUE(QFile::link("missing.txt", Path("dangling.txt")));
    ASSERT_TRUE(QFile::link("loop-b.txt", Path("loop-a.txt")));
    ASSERT_TRUE(QFile::link("loop-a.txt", Path("loop-b.txt")));
    ASSERT_TRUE(QFile::link("no-folder/x.txt", Path("nowhere.txt")));

    // A path that is not a link resolves to itself with an empty linkTarget, and so does a path
    // that does not exist yet.
    const auto plain = sequencer::ResolveSaveTarget(target);
    EXPECT_EQ(plain.file, target);
    EXPECT_TRUE(plain.linkTarget.isEmpty());
    EXPECT_FALSE(plain.problem.has_value());
    const auto fresh = sequencer::ResolveSaveTarget(Path("new.txt"));
    EXPECT_EQ(fresh.file, Path("new.txt"));
    EXPECT_TRUE(fresh.linkTarget.isEmpty());

    // canonicalFilePath resolves every link, including any in the temporary folder's own path, so
    // linkTarget is compared in that form.
    const QString realTarget = QFileInfo(target).canonicalFilePath();
    for (const QString& name : {QStringLiteral("link.txt"), QStringLiteral("sub/chain.txt")}) {
        SCOPED_TRACE(name.toStdString());
        WriteAll(target, old);
        const auto resolved = sequencer::ResolveSaveTarget(Path(name));
        ASSERT_FALSE(resolved.problem.has_value()) << resolved.problem->message.toStdString();
        EXPECT_EQ(resolved.linkTarget, realTarget);
        // The save goes to resolved.file, the end of the chain, not to the name that was given.
        ASSERT_FALSE(SaveSequence(resolved.file, kSteps).has_value());
        EXPECT_TRUE(QFileInfo(Path(name)).isSymLink());
        EXPECT_EQ(ReadAll(Path(name)),
                  QByteArray::fromStdString(sequence::EncodeSequenceFile(kSteps)));
        struct stat st {};
        ASSERT_EQ(stat(target.toLocal8Bit().constData(), &st), 0);
        // The mask keeps the permission bits and drops the file-type bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (asRoot) {
            EXPECT_EQ(st.st_uid, nobody->pw_uid);
            EXPECT_EQ(st.st_gid, nobody->pw_gid);
        }
    }

    // A link to a missing file in an existing folder is accepted; the target's full path becomes
    // both the link target and the file to write.
    const auto dangling = sequencer::ResolveSaveTarget(Path("dangling.txt"));
    ASSERT_FALSE(dangling.problem.has_value());
    EXPECT_EQ(dangling.linkTarget, QFileInfo(dir_.path()).canonicalFilePath() + "/missing.txt");
    EXPECT_EQ(dangling.file, dangling.linkTarget);

    struct Refused {
        const char* name;
        int error;
    };
    // A loop must report the system's ELOOP text, and a link into a missing folder must report
    // ENOENT.
    for (const Refused r : {Refused{"loop-a.txt", ELOOP}, Refused{"nowhere.txt", ENOENT}}) {
        SCOPED_TRACE(r.name);
        const auto refused = sequencer::ResolveSaveTarget(Path(r.name));
        ASSERT_TRUE(refused.problem.has_value());
        EXPECT_TRUE(refused.problem->message.contains(Path(r.name)));
        EXPECT_TRUE(
            refused.problem->message.contains(QString::fromLocal8Bit(std::strerror(r.error))))
            << refused.problem->message.toStdString();
    }
    // Refusal leaves the loop link in place.
    EXPECT_TRUE(QFileInfo(Path("loop-a.txt")).isSymLink());
}

TEST_F(SequenceStoreTest, NamesTheSystemCannotEncodeAreRefusedNotMapped) {
    // What the file dialog or the command line makes of the bytes "caf\xE9".
    const QString name = Path(QStringLiteral("caf\uFFFD.txt"));
    // Resolving, saving and loading must each refuse the name, and the folder must stay empty, so
    // no file is made under any substitute name.
    const auto save = sequencer::ResolveSaveTarget(name);
    ASSERT_TRUE(save.problem.has_value());
    EXPECT_TRUE(save.problem->message.contains("not valid in the system's encoding"));
    ASSERT_TRUE(SaveSequence(name, kSteps).has_value());
    const auto open = LoadSequence(name);
    ASSERT_TRUE(open.problem.has_value());
    EXPECT_TRUE(open.problem->message.contains("not valid in the system's encoding"));
    EXPECT_TRUE(Entries().isEmpty());
}

#endif

TEST_F(SequenceStoreTest, OpeningWhatCannotBeReadSaysWhy) {
    const QString missing = Path("missing.txt");
    const auto loaded = LoadSequence(missing);
    ASSERT_TRUE(loaded.problem.has_value());
    EXPECT_TRUE(loaded.problem->message.contains(missing));
    EXPECT_TRUE(loaded.steps.empty());

    QDir(dir_.path()).mkdir("folder");
    // A folder cannot be opened as a step list either.
    EXPECT_TRUE(LoadSequence(Path("folder")).problem.has_value());
}

TEST_F(SequenceStoreTest, FilesThatAreNotStepListsAreRefusedAndSaySo) {
    const std::string step = "1000000000000001 -    7    \r\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool refused;
    };
    // The PNG bytes are given with an explicit length because they contain NUL bytes, which would
    // otherwise end the literal early.
    const Case cases[] = {
        {"picture.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"nul-byte.txt", QByteArray::fromStdString(step) + QByteArray(1, '\0'), true},
        {"escape.txt", QByteArray::fromStdString(step) + "\x1b", true},
        {"ctrl-z.txt", QByteArray::fromStdString(step) + "\x1a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path(c.name), c.bytes);
        const auto loaded = LoadSequence(Path(c.name));
        EXPECT_EQ(loaded.problem.has_value(), c.refused);
        if (c.refused) {
            EXPECT_TRUE(loaded.problem->message.contains(Path(c.name)));
            EXPECT_TRUE(loaded.problem->message.contains("not a step list"))
                << loaded.problem->message.toStdString();
            EXPECT_TRUE(loaded.steps.empty());
        } else {
            // A trailing Ctrl+Z is dropped along with the row's line ending, and the row still
            // loads.
            EXPECT_EQ(loaded.steps, std::vector<std::string>{"1000000000000001 -    7    "});
        }
    }
}

TEST_F(SequenceStoreTest, AUtf8MarkIsDroppedAndUtf16IsRefusedBySaying) {
    const std::string saved = sequence::EncodeSequenceFile(kSteps);
    WriteAll(Path("plain.txt"), QByteArray::fromStdString(saved));
    // EF BB BF is the UTF-8 byte order mark placed in front of the same text.
    WriteAll(Path("utf8.txt"), QByteArray::fromStdString("\xEF\xBB\xBF" + saved));
    const auto plain = LoadSequence(Path("plain.txt"));
    const auto marked = LoadSequence(Path("utf8.txt"));
    ASSERT_FALSE(marked.problem.has_value()) << marked.problem->message.toStdString();
    EXPECT_EQ(marked.steps, plain.steps);
    EXPECT_EQ(marked.steps, kSteps);

    // As a Windows editor saves "Unicode": every other byte is a NUL.
    const QString text = QString::fromStdString(saved);
    // UTF-16 is built by hand from FF FE or FE FF followed by two bytes per character. Only the
    // low byte is kept, which is the whole code for characters below 256.
    QByteArray littleEndian("\xFF\xFE");
    QByteArray bigEndian("\xFE\xFF");
    for (const QChar c : text) {
        littleEndian += static_cast<char>(c.unicode() & 0xff);
        littleEndian += '\0';
        bigEndian += '\0';
        bigEndian += static_cast<char>(c.unicode() & 0xff);
    }
    for (const auto& [name, bytes] : {std::pair{"le.txt", littleEndian}, {"be.txt", bigEndian}}) {
        SCOPED_TRACE(name);
        WriteAll(Path(name), bytes);
        const auto loaded = LoadSequence(Path(name));
        ASSERT_TRUE(loaded.problem.has_value());
        EXPECT_TRUE(loaded.problem->message.contains(Path(name)));
        EXPECT_TRUE(loaded.problem->message.contains("saved as UTF-16; save it as ANSI or UTF-8"))
            << loaded.problem->message.toStdString();
        EXPECT_TRUE(loaded.steps.empty());
    }
}

TEST_F(SequenceStoreTest, AMillionStepsOpenOneMoreIsRefusedBeforeAnyRowIsBuilt) {
    const std::size_t limit = sequence::kMaxSteps;
    QByteArray lines;
    // Two bytes per line, plus room for the extra bytes the second file appends.
    lines.reserve(static_cast<qsizetype>(limit * 2 + 2));
    for (std::size_t i = 0; i < limit; ++i) {
        lines += "1\n";
    }
    WriteAll(Path("limit.txt"), lines);
    const auto atLimit = LoadSequence(Path("limit.txt"));
    EXPECT_FALSE(atLimit.problem.has_value());
    EXPECT_EQ(atLimit.steps.size(), limit);

    // The two empty lines add no step and the unterminated final "1" adds one, giving exactly one
    // over the limit.
    WriteAll(Path("over.txt"), lines + "\r\n\n1"); // empty lines give no step; the last does
    const auto over = LoadSequence(Path("over.txt"));
    ASSERT_TRUE(over.problem.has_value());
    // The limit must appear as QLocale formats it, with the current locale's digit grouping.
    EXPECT_TRUE(over.problem->message.contains(QLocale().toString(qulonglong{limit})))
        << over.problem->message.toStdString();
    EXPECT_TRUE(over.steps.empty());
}

TEST_F(SequenceStoreTest, OversizedFilesAreRefusedBeforeReading) {
    QFile big(Path("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(65 * 1024 * 1024)); // sparse: costs no disk
    big.close();
    const auto loaded = LoadSequence(Path("big.txt"));
    // Only the size is at issue; the sparse file is refused without its contents being read.
    ASSERT_TRUE(loaded.problem.has_value());
    EXPECT_TRUE(loaded.problem->message.contains("too large"))
        << loaded.problem->message.toStdString();
}

#ifdef __unix__
TEST_F(SequenceStoreTest, PipesAndDevicesAreRefusedWithoutBlocking) {
    const QString fifo = Path("fifo");
    // A FIFO with no writer would block an ordinary open for reading, and /dev/zero never ends;
    // both must be refused as not plain files.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        const auto loaded = LoadSequence(path);
        ASSERT_TRUE(loaded.problem.has_value()) << path.toStdString();
        EXPECT_TRUE(loaded.problem->message.contains("not a plain file"));
    }
}
#endif

} // namespace
