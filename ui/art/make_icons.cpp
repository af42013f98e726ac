// Writes the program's icon as PNG files for the desktop's icon theme, one per size the icon
// holds: make_icons <folder> writes <folder>/<n>x<n>/apps/<name>.png. Runs without a display.

#include "ui/art/art.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Qt for Windows has no offscreen platform; its minimal one draws without a screen too.
#ifdef Q_OS_WIN
constexpr char kWindowlessPlatform[] = "minimal";
#else
constexpr char kWindowlessPlatform[] = "offscreen";
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", kWindowlessPlatform);
    }
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <name>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]) + QStringLiteral(".png");
    const QIcon icon = ui::art::ProgramIcon();
    for (const QSize& size : icon.availableSizes()) {
        const QString apps = QStringLiteral("%1x%2/apps").arg(size.width()).arg(size.height());
        const QPixmap pixmap = icon.pixmap(size);
        if (pixmap.size() != size || !folder.mkpath(apps) ||
            !pixmap.save(folder.filePath(apps + QLatin1Char('/') + name), "PNG")) {
            std::fprintf(stderr, "could not write the %s icon\n", qPrintable(apps));
            return 1;
        }
    }
    return 0;
}
