// Shows kept under names in any script: the same bytes on disk on every platform, and the same
// steps back. On Windows the name goes through the system's wide-character calls.
#include "sequencer/sequence_store.h"

#include "sequence/sequence_file.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> kSteps{"1000000000000001 -    7    ", "0000000000000000 -    1    "};

class FileNameTest : public testing::TestWithParam<const char*> {};

TEST_P(FileNameTest, SavedShowOpensAgainByteForByte) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QString::fromUtf8(GetParam());
    ASSERT_TRUE(QDir(dir.path()).mkdir(name));
    const QString path = dir.filePath(name + QStringLiteral("/") + name + QStringLiteral(".txt"));

    ASSERT_FALSE(sequencer::SaveSequence(path, kSteps).has_value());
    const std::string expected = sequence::EncodeSequenceFile(kSteps);
    // Each step ends in CR, CR, LF: the same bytes that a save on any platform writes.
    EXPECT_EQ(expected.substr(27, 3), "\r\r\n");
    EXPECT_EQ(testsupport::ReadAll(path),
              QByteArray(expected.data(), static_cast<qsizetype>(expected.size())));
    const sequencer::LoadedSequence loaded = sequencer::LoadSequence(path);
    EXPECT_FALSE(loaded.problem.has_value());
    EXPECT_EQ(loaded.steps, kSteps);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         testing::Values("plain", "Licht schön", "Насос", "ポンプ 1", "café ☕"),
                         [](const auto& info) { return "name" + std::to_string(info.index); });

} // namespace
