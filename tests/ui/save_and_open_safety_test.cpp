// What File > Save and File > Open do when things go wrong: a full disk, a file that would be
// replaced, a file that is not a step list or holds too many steps.
#include "window_fixture.h"

#include "sequence/sequence_file.h"
#include "support/file_bytes.h"

#ifdef __linux__
#include "support/tiny_disk.h"
#endif

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <utility>

namespace ui::testing {
namespace {

const std::string kA = "1000000000000001 -    7    ";
const std::string kB = "0101010101010101 -   25    ";

using testsupport::ReadAll;
using testsupport::WriteAll;

class SaveAndOpenSafetyTest : public WindowTest {
protected:
    void Save(const QString& chosen) {
        dialogs.saveAnswer = chosen;
        Find<QAction>("Save1")->trigger();
    }
    void Open(const QString& chosen) {
        dialogs.openAnswer = chosen;
        Find<QAction>("Open1")->trigger();
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

#ifdef __linux__
// On a full disk every save fails whole, whatever its size: below 16 KB (546 steps) the bytes
// once waited in a buffer and the error came too late to stop the rename.
TEST_F(SaveAndOpenSafetyTest, ASaveToAFullDiskKeepsTheOldFileAndCaptionAndSaysWhy) {
    testsupport::TinyDisk disk;
    if (!disk.mounted()) {
        GTEST_SKIP() << "no tmpfs of our own: " << disk.error();
    }
    const QString chosen = QString::fromStdString(disk.path() + "/show");
    const QString written = chosen + ".txt";
    SetRows({kA, kB});
    Save(chosen);
    ASSERT_TRUE(dialogs.fileProblems.isEmpty());
    const QByteArray old = ReadAll(written);
    ASSERT_EQ(form->windowTitle(), chosen);
    struct Case {
        std::size_t steps;
        std::size_t freeBytes; // with room left, the write stops part-way
    };
    const Case cases[] = {{1, 0},      {546, 0},    {547, 0},      {100000, 0},
                          {546, 8192}, {547, 8192}, {100000, 8192}};
    for (const Case c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps, " + std::to_string(c.freeBytes) + " free");
        ASSERT_TRUE(disk.Fill(c.freeBytes));
        SetRows(std::vector<std::string>(c.steps, kB));
        form->setWindowTitle("before");
        dialogs.fileProblems.clear();
        Save(chosen);
        ASSERT_EQ(dialogs.fileProblems.size(), 1);
        EXPECT_TRUE(dialogs.fileProblems[0].contains(written))
            << dialogs.fileProblems[0].toStdString();
        EXPECT_TRUE(dialogs.fileProblems[0].contains("No space left on device"))
            << dialogs.fileProblems[0].toStdString();
        EXPECT_EQ(form->windowTitle(), "before");
        EXPECT_EQ(ReadAll(written), old);
        EXPECT_EQ(
            QDir(QString::fromStdString(disk.path())).entryList(QDir::Files | QDir::NoDotAndDotDot),
            QStringList{"show.txt"})
            << "no temporary file left behind";
    }
}
#endif

TEST_F(SaveAndOpenSafetyTest, SaveAsksBeforeReplacingTheFileItWrites) {
    SetRows({kA, kB});
    const std::string expected = sequence::EncodeSequenceFile({kA, kB});
    WriteAll(Path("show.txt"), "old show");
    WriteAll(Path("plain"), "plain file");

    // "show" writes show.txt, which exists: No leaves it and the caption.
    dialogs.replaceAnswer = false;
    Save(Path("show"));
    EXPECT_EQ(dialogs.replaceAsked, QStringList{Path("show.txt")});
    EXPECT_EQ(ReadAll(Path("show.txt")), "old show");
    EXPECT_EQ(form->windowTitle(), "New.txt");
    EXPECT_TRUE(dialogs.fileProblems.isEmpty());

    dialogs.replaceAnswer = true;
    Save(Path("show"));
    EXPECT_EQ(ReadAll(Path("show.txt")), QByteArray::fromStdString(expected));
    EXPECT_EQ(form->windowTitle(), Path("show"));

    // "plain" exists, but plain.txt is what is written: nothing to ask.
    dialogs.replaceAsked.clear();
    Save(Path("plain"));
    EXPECT_TRUE(dialogs.replaceAsked.isEmpty());
    EXPECT_EQ(ReadAll(Path("plain")), "plain file");
    EXPECT_EQ(ReadAll(Path("plain.txt")), QByteArray::fromStdString(expected));
    EXPECT_EQ(form->windowTitle(), Path("plain"));
}

// A name that is a link, dangling or not, gets the question, which names where it points;
// the link stays a link. A loop is refused with the system's reason, and a name the system
// cannot encode is refused rather than written under another name.
// Symbolic links as Unix systems make them; Windows shortcuts are files of their own.
#ifdef Q_OS_UNIX
TEST_F(SaveAndOpenSafetyTest, SaveAsksBeforeWritingThroughALinkAndRefusesLoops) {
    SetRows({kA, kB});
    const QByteArray expected = QByteArray::fromStdString(sequence::EncodeSequenceFile({kA, kB}));
    WriteAll(Path("target.txt"), "old show");
    ASSERT_TRUE(QFile::link("target.txt", Path("link.txt")));
    ASSERT_TRUE(QFile::link("missing.txt", Path("dangling.txt")));
    ASSERT_TRUE(QFile::link("loop2.txt", Path("loop1.txt")));
    ASSERT_TRUE(QFile::link("loop1.txt", Path("loop2.txt")));
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();

    struct Case {
        const char* chosen;
        bool answer;
        const char* pointsTo;
        const char* written; // the file that then holds the list; nullptr: none
    };
    const Case cases[] = {
        {"link", false, "target.txt", nullptr},
        {"link", true, "target.txt", "target.txt"},
        {"dangling", false, "missing.txt", nullptr},
        {"dangling", true, "missing.txt", "missing.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + (c.answer ? " yes" : " no"));
        WriteAll(Path("target.txt"), "old show");
        QFile::remove(Path("missing.txt"));
        form->setWindowTitle("before");
        dialogs.replaceAsked.clear();
        dialogs.replaceLinkTargets.clear();
        dialogs.replaceAnswer = c.answer;
        Save(Path(c.chosen));
        const QString link = Path(QString::fromLatin1(c.chosen) + ".txt");
        EXPECT_EQ(dialogs.replaceAsked, QStringList{link});
        EXPECT_EQ(dialogs.replaceLinkTargets, QStringList{folder + "/" + c.pointsTo});
        EXPECT_TRUE(dialogs.fileProblems.isEmpty()) << dialogs.fileProblems.join(' ').toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (c.written) {
            EXPECT_EQ(ReadAll(Path(c.written)), expected);
            EXPECT_EQ(form->windowTitle(), Path(c.chosen));
        } else {
            EXPECT_EQ(ReadAll(Path("target.txt")), "old show");
            EXPECT_FALSE(QFile::exists(Path("missing.txt")));
            EXPECT_EQ(form->windowTitle(), "before");
        }
    }

    const std::pair<QString, QString> refused[] = {
        {Path("loop1"), QString::fromLocal8Bit(std::strerror(ELOOP))},
        {Path(QStringLiteral("caf\uFFFD")), QStringLiteral("not valid in the system's encoding")},
    };
    for (const auto& [chosen, reason] : refused) {
        SCOPED_TRACE(chosen.toStdString());
        form->setWindowTitle("before");
        dialogs.replaceAsked.clear();
        dialogs.fileProblems.clear();
        Save(chosen);
        EXPECT_TRUE(dialogs.replaceAsked.isEmpty());
        ASSERT_EQ(dialogs.fileProblems.size(), 1);
        EXPECT_TRUE(dialogs.fileProblems[0].contains(reason))
            << dialogs.fileProblems[0].toStdString();
        EXPECT_EQ(form->windowTitle(), "before");
    }
    EXPECT_TRUE(QFileInfo(Path("loop1.txt")).isSymLink());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("caf\uFFFD.txt"))));
}
#endif

TEST_F(SaveAndOpenSafetyTest, OpenRefusesWhatIsNotAStepListAndChangesNothing) {
    SetRows({kA, kB});
    ClickRow(1);
    form->setWindowTitle("before");
    system.TakeCommands();
    QByteArray tooMany;
    for (std::size_t i = 0; i <= sequence::kMaxSteps; ++i) {
        tooMany += "1\n";
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        QString says;
    };
    const Case cases[] = {
        {"picture.jpg", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), "not a step list"},
        {"archive.zip", QByteArray("PK\x03\x04\x14\0\0\0", 8), "not a step list"},
        {"bell.txt", QByteArray::fromStdString(kA + "\a\r\n"), "not a step list"},
        {"huge.txt", tooMany, QLocale().toString(qulonglong{sequence::kMaxSteps})},
        {"unicode.txt",
         QByteArray("\xFF\xFE"
                    "1\0\r\0\n\0",
                    8),
         "saved as UTF-16; save it as ANSI or UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(Path(c.name), c.bytes);
        dialogs.fileProblems.clear();
        Open(Path(c.name));
        ASSERT_EQ(dialogs.fileProblems.size(), 1);
        EXPECT_TRUE(dialogs.fileProblems[0].contains(Path(c.name)));
        EXPECT_TRUE(dialogs.fileProblems[0].contains(c.says))
            << dialogs.fileProblems[0].toStdString();
        EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB}));
        EXPECT_EQ(form->sequencer().currentRow(), 1u);
        EXPECT_EQ(ViewCurrentRow(), 1);
        EXPECT_EQ(form->windowTitle(), "before");
        EXPECT_TRUE(LampIsGreen(2));
        EXPECT_TRUE(system.TakeCommands().empty()) << "nothing sent";
    }

    // A text file with an old editor's end mark opens as the text.
    WriteAll(Path("dos.txt"), QByteArray::fromStdString(kB + "\r\n" + kA + "\r\n\x1a"));
    Open(Path("dos.txt"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{kB, kA}));
    EXPECT_EQ(form->windowTitle(), Path("dos.txt"));

    // A Windows editor's "UTF-8" opens as the same text without its byte-order mark.
    WriteAll(Path("utf8.txt"),
             QByteArray::fromStdString("\xEF\xBB\xBF" + kA + "\r\n" + kB + "\r\n"));
    Open(Path("utf8.txt"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{kA, kB}));
}

} // namespace
} // namespace ui::testing
