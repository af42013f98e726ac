/*
 * Implements Dialogs with QMessageBox and QFileDialog, each opened over parent_, which may be
 * null. A cancelled file dialog returns an empty name, which becomes nullopt.
 */
#include "ui/qt_dialogs.h"

#include "picture/picture_export.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace ui {

void QtDialogs::ShowError(const QString& message) {
    QMessageBox::critical(parent_, QApplication::applicationDisplayName(), message);
}

void QtDialogs::ShowFileProblem(const QString& title, const QString& message) {
    QMessageBox::warning(parent_, title, message);
}

bool QtDialogs::AskReplace(const QString& path, const QString& linkTarget) {
    const QString question =
        linkTarget.isEmpty()
            ? QStringLiteral("Replace %1?").arg(QDir::toNativeSeparators(path))
            : QStringLiteral("%1 is a link to %2. Replace %2?")
                  .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(linkTarget));
    // No is the default button, so pressing Enter does not replace the file.
    return QMessageBox::question(parent_, QStringLiteral("Save"), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> QtDialogs::AskPictureFileName(const QString& initialName) {
    // The filter is preselected from the initial name's ending, and getSaveFileName writes the
    // user's chosen filter back into it.
    QString filter = initialName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
                         ? QStringLiteral("SVG drawing (*.svg)")
                         : QStringLiteral("PNG image (*.png)");
    const QString name = QFileDialog::getSaveFileName(
        parent_, QStringLiteral("Export picture"), initialName,
        picture::CanWriteSvg() ? QStringLiteral("PNG image (*.png);;SVG drawing (*.svg)")
                               : QStringLiteral("PNG image (*.png)"),
        &filter);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    // A name typed without an ending takes the chosen kind's.
    if (QFileInfo(name).suffix().isEmpty()) {
        // For example, "show" with the SVG filter becomes "show.svg". A name with any ending is
        // kept as typed, even one that does not match the filter.
        return name + (filter.startsWith(QLatin1String("SVG")) ? QStringLiteral(".svg")
                                                               : QStringLiteral(".png"));
    }
    return name;
}

std::optional<QString> QtDialogs::AskSaveFileName(const QString& initialName) {
    // DontConfirmOverwrite leaves the replace question to the caller's AskReplace.
    const QString name = QFileDialog::getSaveFileName(parent_, QString(), initialName, QString(),
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<QString> QtDialogs::AskOpenFileName(const QString& initialName) {
    const QString name = QFileDialog::getOpenFileName(parent_, QString(), initialName);
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return name;
}

void QtDialogs::ShowAbout(const QString& title, const QString& text) {
    QMessageBox::about(parent_, title, text);
}

} // namespace ui
