/*
 * Checks that picture::WritePicture renders a sequence::ShowSummary to a .png or .svg file, and
 * how picture::FittedPictureSize picks the size when none is asked for. Each test writes into its
 * own QTemporaryDir through the fixture's Path, using one three-row show and lane names that stay
 * empty unless the test sets one. What was written is then read back: SVG text elements in
 * document order, the PNG's pixel size, or for refusals the message and what is left on disk.
 */
#include "picture/picture_export.h"

#include "sequence/show_summary.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row is sixteen relay digits, relay 1 first, then a duration: relay 1 alone for 3, relays 3
// and 16 for 20, then all off for 2.
const std::vector<std::string> kShow = {
    "1000000000000000 -    3    ",
    "0010000000000001 -   20    ",
    "0000000000000000 -    2    ",
};

class PictureExportTest : public testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
    const sequence::ShowSummary summary{kShow};
    picture::LaneNames names{};
};

TEST_F(PictureExportTest, SvgParsesAndHoldsSixteenLabelledLanes) {
    // Without Qt Svg the request must fail with a hint toward PNG and leave no file behind; only
    // after that is the rest skipped.
    if (!picture::CanWriteSvg()) {
        const auto problem = picture::WritePicture(Path("show.svg"), summary, names);
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->contains(QStringLiteral("export a .png picture instead")));
        EXPECT_FALSE(QFile::exists(Path("show.svg")));
        GTEST_SKIP() << "this build has no Qt Svg";
    }
    names[0] = QStringLiteral("Lamp");
    ASSERT_EQ(picture::WritePicture(Path("show.svg"), summary, names), std::nullopt);
    QFile file(Path("show.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList texts;
    bool svgRoot = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            svgRoot = svgRoot || xml.name() == QLatin1String("svg");
            if (xml.name() == QLatin1String("text")) {
                // IncludeChildElements keeps a label whole even if its text is split over child
                // elements.
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            }
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(svgRoot);
    // The lane labels, relay 1 at the top, then the axis.
    ASSERT_GE(texts.size(), 17);
    // A named lane reads as its number, two spaces and the name, while unnamed lanes show only the
    // number; index 16 is therefore the axis's first tick.
    EXPECT_EQ(texts[0], QStringLiteral("1  Lamp"));
    for (int relay = 2; relay <= 16; ++relay) {
        EXPECT_EQ(texts[relay - 1], QString::number(relay));
    }
    EXPECT_EQ(texts[16], QStringLiteral("0.0 s"));
}

TEST_F(PictureExportTest, PngHasTheRequestedOrTheFittedSize) {
    ASSERT_EQ(picture::WritePicture(Path("a.png"), summary, names, QSize(800, 300)), std::nullopt);
    EXPECT_EQ(QImage(Path("a.png")).size(), QSize(800, 300));
    // With no size given, the fitted size is used, and the upper-case extension still counts as
    // PNG.
    ASSERT_EQ(picture::WritePicture(Path("b.PNG"), summary, names), std::nullopt);
    EXPECT_EQ(QImage(Path("b.PNG")).size(), picture::FittedPictureSize(summary));
}

TEST_F(PictureExportTest, FittedWidthFollowsTheShowWithinLimits) {
    const int shortShow = picture::FittedPictureSize(summary).width();
    const sequence::ShowSummary longer(
        std::vector<std::string>(100, "1000000000000000 -   10    "));
    const sequence::ShowSummary huge(
        std::vector<std::string>(100000, "1000000000000000 -   10    "));
    EXPECT_LT(shortShow, picture::FittedPictureSize(longer).width());
    // The huge show is expected at the upper width limit and the short one at the lower, so their
    // widths differ by 4000 - 600 = 3400 pixels.
    EXPECT_EQ(picture::FittedPictureSize(huge).width() - shortShow, 4000 - 600);
    EXPECT_EQ(picture::FittedPictureSize(huge).height(),
              picture::FittedPictureSize(summary).height());
}

TEST_F(PictureExportTest, RefusesWhatItCannotWriteAndKeepsTheOldFile) {
    {
        QFile old(Path("keep.png"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    struct Case {
        QString path;
        QSize size;
        const char* says;
    };
    // The cases are a wrong extension, a width of 50 below the allowed size, and a directory that
    // does not exist. Each message must name the path as well as the reason.
    const Case cases[] = {
        {Path("show.jpg"), {}, "must end in .png or .svg"},
        {Path("keep.png"), QSize(50, 300), "pixels wide and high"},
        {Path("missing/show.png"), {}, "Could not write the picture"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem =
            picture::WritePicture(c.path, summary, names, c.size);
        ASSERT_TRUE(problem.has_value()) << c.says;
        EXPECT_TRUE(problem->contains(QString::fromLatin1(c.says))) << problem->toStdString();
        EXPECT_TRUE(problem->contains(c.path)) << problem->toStdString();
    }
    QFile old(Path("keep.png"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(Path("show.jpg")));
}

} // namespace
