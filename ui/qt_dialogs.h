/*
 * Declares the Qt implementation of Dialogs, which holds one non-owning parent pointer for every
 * box.
 */
#pragma once

#include "ui/dialogs.h"

class QWidget;

namespace ui {

// The standard message boxes and file dialogs, owned by `parent` while open.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    // main sets this to the window after creating it and clears it before the window is destroyed.
    void SetParent(QWidget* parent) { parent_ = parent; }

    void ShowError(const QString& message) override;
    void ShowFileProblem(const QString& title, const QString& message) override;
    bool AskReplace(const QString& path, const QString& linkTarget) override;
    std::optional<QString> AskSaveFileName(const QString& initialName) override;
    std::optional<QString> AskOpenFileName(const QString& initialName) override;
    std::optional<QString> AskPictureFileName(const QString& initialName) override;
    void ShowAbout(const QString& title, const QString& text) override;

private:
    // Not owned; null opens the boxes as top-level windows.
    QWidget* parent_;
};

} // namespace ui
