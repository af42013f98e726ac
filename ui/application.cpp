/*
 * Gives Qt and the desktop the program's name, version, desktop entry and window icon, and builds
 * the texts of the credit line and the about box from the program's constants. AboutText puts
 * CreditLine in its first paragraph.
 */
#include "ui/application.h"

#include "ui/art/art.h"
#include "ui/program_info.h"

#include <QApplication>
#include <QGuiApplication>

namespace ui {

void SetUpApplication() {
    QCoreApplication::setApplicationName(QString::fromLatin1(program::kApplicationName));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(program::kVersion));
    // The display name stays unset: Qt would append it to the caption, which shows the file
    // name alone.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(program::kApplicationName));
    QApplication::setWindowIcon(art::ProgramIcon());
}

QString CreditLine() {
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(program::kName),
                                       QString::fromLatin1(program::kVersion));
}

QString AboutTitle() {
    return QStringLiteral("About %1").arg(QString::fromLatin1(program::kName));
}

QString AboutText() {
    // %2 is the Qt version the program was compiled against and %3 the one loaded when it runs;
    // they differ when the program runs with other Qt libraries.
    return QStringLiteral("<p><b>%1</b></p>"
                          "<p>Plays lists of steps on a 16-relay board on a serial port: "
                          "five-byte commands at 9600 baud, 8N1.</p>"
                          "<p>Released under the MIT licence.</p>"
                          "<p>Built with Qt %2, running on Qt %3.</p>")
        .arg(CreditLine(), QString::fromLatin1(QT_VERSION_STR), QString::fromLatin1(qVersion()));
}

} // namespace ui
