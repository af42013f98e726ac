// The pictures the programs export are written with QSvgGenerator; this checks the Qt Svg
// library the build links (and the Windows packages ship) writes a document that Qt Svg's own
// renderer draws back with the shapes where they were put, text included, on the windowless
// platform.
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <array>

namespace {

struct Bar {
    QRect rect;
    QColor colour;
};

constexpr QSize kSize(120, 90);
const std::array<Bar, 3> kBars = {Bar{QRect(10, 10, 40, 12), QColor(200, 0, 0)},
                                  Bar{QRect(60, 30, 30, 12), QColor(0, 0, 200)},
                                  Bar{QRect(20, 50, 80, 12), QColor(0, 140, 0)}};
const QString kLabel = QStringLiteral("Relay 3");

QByteArray DrawPicture() {
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(kSize);
    generator.setViewBox(QRect(QPoint(0, 0), kSize));
    {
        QPainter painter(&generator);
        painter.fillRect(QRect(QPoint(0, 0), kSize), Qt::white);
        for (const Bar& bar : kBars) {
            painter.fillRect(bar.rect, bar.colour);
        }
        painter.setPen(Qt::black);
        painter.drawText(QPoint(10, 82), kLabel);
    }
    return buffer.data();
}

TEST(SvgGeneratorTest, WritesAWellFormedSvgDocumentWithTheText) {
    const QByteArray svg = DrawPicture();
    ASSERT_TRUE(svg.startsWith("<?xml")) << svg.left(200).toStdString();

    QXmlStreamReader reader(svg);
    QString root;
    bool hasLabel = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && root.isEmpty()) {
            root = reader.name().toString();
        }
        if (reader.isCharacters() && reader.text().contains(kLabel)) {
            hasLabel = true;
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(root, QStringLiteral("svg"));
    EXPECT_TRUE(hasLabel) << "the label is not in the document as text";
}

TEST(SvgGeneratorTest, ItsRendererDrawsTheBarsBackInPlace) {
    QSvgRenderer renderer(DrawPicture());
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), kSize));

    QImage image(kSize, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    for (const Bar& bar : kBars) {
        EXPECT_EQ(image.pixelColor(bar.rect.center()), bar.colour) << "bar at " << bar.rect.x();
    }
    // The background is drawn too, and the bars stay within their rectangles.
    EXPECT_EQ(image.pixelColor(115, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(kBars[1].rect.left() - 2, kBars[1].rect.center().y()),
              QColor(Qt::white));
}

} // namespace
