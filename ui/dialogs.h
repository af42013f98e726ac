#pragma once

#include <QString>

#include <optional>

namespace ui {

// The modal windows the program shows. The window talks only to this, so tests replace
// it with one that answers at once and records what was shown.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The standard error box for an error that ended a handler.
    virtual void ShowError(const QString& message) = 0;
    // A message box for a failed save or open; names the file and the reason.
    virtual void ShowFileProblem(const QString& title, const QString& message) = 0;
    // Asks before Save replaces a file that exists, or writes through a symbolic link (then
    // linkTarget names the file the link points to, which is written); true to go on.
    virtual bool AskReplace(const QString& path, const QString& linkTarget) = 0;
    // File dialogs with no filter, no default extension, no starting folder. Nothing on cancel.
    // The save dialog asks nothing itself: it would ask about the typed name, not the file
    // that is written.
    virtual std::optional<QString> AskSaveFileName(const QString& initialName) = 0;
    virtual std::optional<QString> AskOpenFileName(const QString& initialName) = 0;
    // The name for a picture of the show (PNG or SVG); the save dialog's unless told otherwise.
    virtual std::optional<QString> AskPictureFileName(const QString& initialName) {
        return AskSaveFileName(initialName);
    }
    // A small information box about the program; nothing changes when it is closed.
    virtual void ShowAbout(const QString& title, const QString& text) = 0;
};

} // namespace ui
