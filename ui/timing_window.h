#pragma once

#include "sequencer/timing_recorder.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTimer;

namespace ui {

class Dialogs;
class LatenessChart;

// View > Timing: each command of the current or last playback against its planned time, as a
// strip chart with the median, the 99th percentile and the worst, exported as the command log's
// CSV. Its own window beside the main one, which keeps where it was put. It reads the record a
// few times a second while shown, never from the step timer's tick.
class TimingWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 200;

    TimingWindow(const sequencer::TimingRecorder& recorder, Dialogs& dialogs, QWidget* parent);
    ~TimingWindow() override;

    // The save dialog: a path, or nothing when cancelled. Tests answer it themselves.
    using FileChooser = std::function<std::optional<QString>(const QString& suggested)>;
    void SetFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

    // Reads the record again when it changed since the last look.
    void Refresh();
    void ExportClick();
    const sequencer::LatenessFigures& figures() const { return figures_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SaveGeometry() const;
    QString Summary() const;

    const sequencer::TimingRecorder& recorder_;
    Dialogs& dialogs_;
    FileChooser chooser_;
    LatenessChart* chart_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* export_ = nullptr;
    QTimer* refresh_ = nullptr;
    // What the last look saw: a new run, more commands, or the end of the run.
    std::uint64_t seenRuns_ = ~std::uint64_t{0};
    std::uint64_t seenAdded_ = 0;
    bool seenRecording_ = false;
    sequencer::LatenessFigures figures_;
    std::vector<double> scratch_; // the lateness ranked for the figures, its room reused
    QString lastExport_ = QStringLiteral("timing.csv");
};

} // namespace ui
