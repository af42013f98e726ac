#include "sequencer/sequence_store.h"

#include "sequence/sequence_file.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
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

const std::vector<std::string> kSteps{"1000000000000001 -    7    ", "0101010101010101 -   25    ",
                                      "1111111111111111 - 9999    "};

using testsupport::ReadAll;
using testsupport::WriteAll;

class SequenceStoreTest : public testing::Test {
protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QStringList Entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir_;
};

TEST_F(SequenceStoreTest, SaveWritesTheFileBytesAndOpenReadsThemBack) {
    const QString path = Path("show.txt");
    ASSERT_FALSE(SaveSequence(path, kSteps).has_value());
    const std::string expected = sequence::EncodeSequenceFile(kSteps);
    EXPECT_EQ(ReadAll(path), QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
    const auto loaded = LoadSequence(path);
    EXPECT_FALSE(loaded.problem.has_value());
    EXPECT_EQ(loaded.steps, kSteps);
    EXPECT_EQ(Entries(), QStringList{"show.txt"}); // no temporary file left behind
}

TEST_F(SequenceStoreTest, SaveIntoAFolderThatCannotHoldTheFileFailsAndSaysWhy) {
    WriteAll(Path("plain-file"), "not a folder");
    const QString targets[] = {Path("missing/show.txt"), Path("plain-file/show.txt")};
    for (const QString& target : targets) {
        const auto problem = SaveSequence(target, kSteps);
        ASSERT_TRUE(problem.has_value()) << target.toStdString();
        EXPECT_TRUE(problem->message.contains(target)) << problem->message.toStdString();
        EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_EQ(ReadAll(Path("plain-file")), "not a folder");
}

#ifdef __unix__
// A write that fails part-way, as on a full disk: the file-size limit stops it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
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
    for (const std::size_t count : {1u, 546u, 547u, 1000u, 100000u}) {
        SCOPED_TRACE(count);
        WriteAll(path, old);
        const std::vector<std::string> steps(count, kSteps[0]);
        std::optional<sequencer::FileProblem> problem;
        {
            const FileSizeLimit limit(16);
            problem = SaveSequence(path, steps);
        }
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->message.contains(path)) << problem->message.toStdString();
        EXPECT_TRUE(problem->message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << problem->message.toStdString();
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(Entries(), QStringList{"show.txt"});
    }
}

// Runs body as the user nobody in a child process and gives its exit status; root may write
// anywhere, which hides what folder and file modes do.
template <typename Body> int AsNobody(Body body) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
            setuid(nobody->pw_uid) != 0) {
            _exit(100);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

#endif

TEST_F(SequenceStoreTest, OpeningWhatCannotBeReadSaysWhy) {
    const QString missing = Path("missing.txt");
    const auto loaded = LoadSequence(missing);
    ASSERT_TRUE(loaded.problem.has_value());
    EXPECT_TRUE(loaded.problem->message.contains(missing));
    EXPECT_TRUE(loaded.steps.empty());

    QDir(dir_.path()).mkdir("folder");
    EXPECT_TRUE(LoadSequence(Path("folder")).problem.has_value());
}

TEST_F(SequenceStoreTest, FilesThatAreNotStepListsAreRefusedAndSaySo) {
    const std::string step = "1000000000000001 -    7    \r\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        bool refused;
    };
    const Case cases[] = {
        {"picture.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"nul.txt", QByteArray::fromStdString(step) + QByteArray(1, '\0'), true},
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
            EXPECT_EQ(loaded.steps, std::vector<std::string>{"1000000000000001 -    7    "});
        }
    }
}

TEST_F(SequenceStoreTest, AMillionStepsOpenOneMoreIsRefusedBeforeAnyRowIsBuilt) {
    const std::size_t limit = sequence::kMaxSteps;
    QByteArray lines;
    lines.reserve(static_cast<qsizetype>(limit * 2 + 2));
    for (std::size_t i = 0; i < limit; ++i) {
        lines += "1\n";
    }
    WriteAll(Path("limit.txt"), lines);
    const auto atLimit = LoadSequence(Path("limit.txt"));
    EXPECT_FALSE(atLimit.problem.has_value());
    EXPECT_EQ(atLimit.steps.size(), limit);

    WriteAll(Path("over.txt"), lines + "\r\n\n1"); // empty lines give no step; the last does
    const auto over = LoadSequence(Path("over.txt"));
    ASSERT_TRUE(over.problem.has_value());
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
    ASSERT_TRUE(loaded.problem.has_value());
    EXPECT_TRUE(loaded.problem->message.contains("too large"))
        << loaded.problem->message.toStdString();
}

#ifdef __unix__
TEST_F(SequenceStoreTest, PipesAndDevicesAreRefusedWithoutBlocking) {
    const QString fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        const auto loaded = LoadSequence(path);
        ASSERT_TRUE(loaded.problem.has_value()) << path.toStdString();
        EXPECT_TRUE(loaded.problem->message.contains("not a plain file"));
    }
}
#endif

} // namespace
