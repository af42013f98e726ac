#pragma once

#include "picture/timeline_painter.h"
#include "sequence/show_summary.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <cstddef>
#include <optional>

class QCheckBox;
class QPushButton;
class QTimer;

namespace sequencer {
class Sequencer;
}

namespace ui {

class TimelineCanvas;

// View > Timeline: the show as 16 lanes over time, in a window of its own beside the main
// window. It reads the list from the sequencer and is told of every change, so the picture
// follows edits, undo, Open and Paste at once; during playback a playhead moves at the
// screen's refresh rate between the ticks. A click on a step asks for it to become current.
class TimelineWindow : public QWidget {
    Q_OBJECT
public:
    TimelineWindow(const sequencer::Sequencer& sequencer, QWidget* parent);

    // The rows changed in number or all at once: the picture is rebuilt before it is drawn.
    void RowsChanged();
    // One row's text changed.
    void RowChanged(std::size_t row);
    void CurrentChanged();
    // A step tick went by, or playback started, paused, resumed or stopped.
    void Ticked();
    void PlayingChanged();
    void SetNames(const picture::LaneNames& names);

    // The whole show in view.
    void Fit();
    bool following() const;
    void SetFollowing(bool on);
    const picture::TimelineFrame& frame() const { return frame_; }
    // The show as drawn now, rebuilt first when the list changed.
    const sequence::ShowSummary& summary();
    // The show's time of the playhead, in ticks; none while stopped.
    std::optional<double> PlayheadTick() const;
    TimelineCanvas* canvas() const { return canvas_; }

    // Where the window stands and whether it is open, kept across runs.
    void SaveState(bool open) const;
    // Puts the window where it stood; true when it was open at the end of the last run.
    bool RestoreState();

signals:
    void StepClicked(std::size_t row);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class TimelineCanvas;
    void Paint(QPainter& painter, const QRect& area);
    void ZoomAround(double x, double factor);
    void Scroll(double pixels);
    void Clicked(double x);
    void FollowPlayhead(const QRect& plot, double playhead);
    // The picture changed: drawn again at the next paint.
    void Redraw();
    // The playhead moved: only the strip it left and the one it enters are painted.
    void MovePlayhead();
    // The current step changed: only its old and new bands are painted.
    void MoveHighlight();
    void UpdateAnimation();
    void KeepInRange();
    double PlotWidth() const;

    const sequencer::Sequencer& sequencer_;
    sequence::ShowSummary summary_;
    bool stale_ = true;
    bool fitted_ = true; // zoom follows the show's length until the user zooms
    QImage picture_;     // the picture without the playhead, as last drawn
    bool pictureValid_ = false;
    std::optional<int> drawnPlayheadX_;
    std::optional<std::size_t> drawnCurrent_;
    picture::TimelineFrame frame_;
    QElapsedTimer sinceTick_;
    TimelineCanvas* canvas_ = nullptr;
    QPushButton* fit_ = nullptr;
    QCheckBox* follow_ = nullptr;
    QTimer* frames_ = nullptr; // the playhead's refresh while playing
};

// The drawing surface: wheel to scroll, Ctrl+wheel to zoom around the mouse, a click selects.
class TimelineCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TimelineCanvas(TimelineWindow& window);
    QSize sizeHint() const override { return {900, 420}; }
    QSize minimumSizeHint() const override { return {400, 300}; }
    // The plot within this widget, where x maps to time.
    QRect PlotRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TimelineWindow& window_;
    std::optional<QPoint> pressedAt_;
};

} // namespace ui
