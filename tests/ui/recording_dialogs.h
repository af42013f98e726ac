#pragma once

#include "ui/dialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace ui::testing {

// Answers at once and keeps what would have been shown.
class RecordingDialogs : public Dialogs {
public:
    void ShowError(const QString& message) override {
        errors.append(message);
        if (whileErrorShown) {
            whileErrorShown();
        }
    }
    void ShowFileProblem(const QString& title, const QString& message) override {
        fileProblems.append(title + ": " + message);
    }
    bool AskReplace(const QString& path, const QString& linkTarget) override {
        replaceAsked.append(path);
        replaceLinkTargets.append(linkTarget);
        return replaceAnswer;
    }
    std::optional<QString> AskSaveFileName(const QString& initialName) override {
        saveAsked.append(initialName);
        return std::exchange(saveAnswer, std::nullopt);
    }
    std::optional<QString> AskOpenFileName(const QString& initialName) override {
        openAsked.append(initialName);
        return std::exchange(openAnswer, std::nullopt);
    }
    void ShowAbout(const QString& title, const QString& text) override {
        abouts.append(title + ": " + text);
    }

    QStringList errors;
    QStringList fileProblems;
    // What the next file dialog answers (nothing: cancelled), and what each one started with.
    std::optional<QString> saveAnswer;
    std::optional<QString> openAnswer;
    QStringList saveAsked;
    // What the question before replacing a file answers, and the files it named.
    bool replaceAnswer = true;
    QStringList replaceAsked;
    QStringList replaceLinkTargets; // empty where the name was no link
    QStringList openAsked;
    QStringList abouts; // "title: text" of each about box
    // Runs inside ShowError, as events do while a real error box is open.
    std::function<void()> whileErrorShown;
};

} // namespace ui::testing
