/*
 * Draws the show as lanes over time and keeps the drawing in step with the sequencer. The calls
 * the form makes on changes (rows, current step, ticks, playback) only mark the summary stale or
 * ask for repaints; the real work is in Paint, which rebuilds the summary when stale, redraws a
 * cached picture when it is invalid, then draws the current-step band and the playhead over it.
 * frame_ holds the view, its first tick and ticks per pixel, and is changed by Fit, ZoomAround,
 * Scroll and FollowPlayhead. While the window is visible and playback runs, a precise timer moves
 * the playhead between ticks. The canvas passes paint, wheel, click and resize events to the
 * window.
 */
#include "ui/timeline_window.h"

#include "sequencer/sequencer.h"
#include "ui/window_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// One step tick in ms; turns the time since the last tick into a fraction of a tick.
constexpr double kTickMs = 50.0;
// The zoom-in limit, 200 pixels a tick, unless fitting the show already needs a finer scale.
constexpr double kMostPixelsPerTick = 200.0;
// Two notches with Ctrl scale by 1.25 * 1.25 = 1.5625.
constexpr double kZoomPerNotch = 1.25;
constexpr double kScrollPerNotch = 0.1; // of the plot's width
// Read by RestoreState and written by SaveState and closeEvent.
const QString kGeometryKey = QStringLiteral("timeline/geometry");
const QString kOpenKey = QStringLiteral("timeline/open");

} // namespace

TimelineWindow::TimelineWindow(const sequencer::Sequencer& sequencer, QWidget* parent)
    : QWidget(parent, Qt::Window), sequencer_(sequencer) {
    setObjectName(QStringLiteral("Timeline"));
    setWindowTitle(QStringLiteral("Timeline"));
    canvas_ = new TimelineCanvas(*this);
    canvas_->setObjectName(QStringLiteral("TimelineCanvas"));
    fit_ = new QPushButton(QStringLiteral("&Fit"), this);
    fit_->setObjectName(QStringLiteral("TimelineFit"));
    fit_->setToolTip(QStringLiteral("Show the whole show"));
    follow_ = new QCheckBox(QStringLiteral("F&ollow the playhead"), this);
    follow_->setObjectName(QStringLiteral("TimelineFollow"));
    // With Follow on, playback pages the view along with the playhead.
    follow_->setChecked(true);
    connect(fit_, &QPushButton::clicked, this, &TimelineWindow::Fit);

    auto* bar = new QHBoxLayout;
    bar->addWidget(fit_);
    bar->addWidget(follow_);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(canvas_, 1);

    // Created stopped; UpdateAnimation starts it only while the window is visible and playback
    // runs.
    frames_ = new QTimer(this);
    frames_->setTimerType(Qt::PreciseTimer);
    connect(frames_, &QTimer::timeout, this, &TimelineWindow::MovePlayhead);
    resize(sizeHint());
}

void TimelineWindow::RowsChanged() {
    // The rebuild waits for summary() at the next paint, so many changes in a row cost one
    // rebuild.
    stale_ = true;
    Redraw();
}

void TimelineWindow::RowChanged(std::size_t row) {
    // The summary is patched in place only while it is current, still has the sequencer's row
    // count and holds the row; otherwise a full rebuild is scheduled.
    if (!stale_ && summary_.stepCount() == sequencer_.rowCount() && row < summary_.stepCount()) {
        summary_.RowChanged(row, sequencer_.rowText(row));
    } else {
        stale_ = true;
    }
    Redraw();
}

void TimelineWindow::CurrentChanged() {
    MoveHighlight();
}

void TimelineWindow::Ticked() {
    // Restarts the clock PlayheadTick uses, so the fraction between ticks starts from 0 at each
    // tick.
    sinceTick_.start();
    MoveHighlight();
    MovePlayhead();
}

void TimelineWindow::Redraw() {
    pictureValid_ = false;
    canvas_->update();
}

void TimelineWindow::MovePlayhead() {
    const std::optional<double> tick = PlayheadTick();
    const QRect plot = canvas_->PlotRect();
    const auto xOf = [&](double t) {
        return plot.left() + static_cast<int>(std::lround(picture::XAtTick(frame_, t)));
    };
    // Only the strip between where it was drawn and where it goes now.
    const int margin = picture::kPlayheadWidth + 2;
    QRect strip;
    if (drawnPlayheadX_) {
        strip = QRect(*drawnPlayheadX_ - margin, plot.top(), 2 * margin, plot.height());
    }
    if (tick) {
        const int x = xOf(*tick);
        // Off the plot while following: a full redraw lets Paint move the page through
        // FollowPlayhead.
        if (following() && (x < plot.left() || x > plot.right())) {
            Redraw(); // a page turn
            return;
        }
        strip = strip.united(QRect(x - margin, plot.top(), 2 * margin, plot.height()));
    }
    if (!strip.isEmpty()) {
        canvas_->update(strip);
    }
}

void TimelineWindow::PlayingChanged() {
    // The playhead appears or disappears, so the whole canvas is drawn again and the frame timer
    // starts or stops.
    sinceTick_.start();
    UpdateAnimation();
    Redraw();
}

void TimelineWindow::SetNames(const picture::LaneNames& names) {
    frame_.names = names;
    Redraw();
}

const sequence::ShowSummary& TimelineWindow::summary() {
    if (stale_) {
        summary_.Rebuild(sequencer_.steps().rows());
        // Cleared before Fit, which calls summary() itself, so that call does not rebuild again.
        stale_ = false;
        // A fitted view refits after every rebuild, so edits that change the show's length keep
        // all of it in view.
        if (fitted_) {
            Fit();
        }
    }
    return summary_;
}

double TimelineWindow::PlotWidth() const {
    // At least 1, so a collapsed canvas never gives a zero width to fitting or clamping.
    return std::max(1, canvas_->PlotRect().width());
}

void TimelineWindow::Fit() {
    fitted_ = true;
    frame_.firstTick = 0.0;
    frame_.ticksPerPixel = picture::FitTicksPerPixel(summary(), static_cast<int>(PlotWidth()));
    Redraw();
}

bool TimelineWindow::following() const {
    return follow_->isChecked();
}

void TimelineWindow::SetFollowing(bool on) {
    follow_->setChecked(on);
}

std::optional<double> TimelineWindow::PlayheadTick() const {
    // Reads summary_ without rebuilding, so while it is stale there is no playhead.
    if (!sequencer_.playing() || stale_ || sequencer_.currentRow() >= summary_.stepCount()) {
        return std::nullopt;
    }
    const std::size_t step = sequencer_.currentRow();
    const auto start = static_cast<double>(summary_.StepStart(step));
    const auto length = static_cast<double>(summary_.ticks(step));
    // The countdown holds the ticks the step has left; between ticks the playhead moves on
    // by the time since the last one, never past the step's end.
    const double played =
        std::clamp(length - static_cast<double>(sequencer_.stepCountdown()), 0.0, length);
    double between = 0.0;
    if (!sequencer_.paused() && sinceTick_.isValid()) {
        // Example: a step starting at tick 40, 10 long, countdown 4, gives played 6; 25 ms since
        // the tick, not paused, adds 0.5, so 46.5. The result never passes tick 50.
        between = std::min(1.0, static_cast<double>(sinceTick_.nsecsElapsed()) / 1e6 / kTickMs);
    }
    return start + std::min(played + between, length);
}

void TimelineWindow::Paint(QPainter& painter, const QRect& area) {
    const sequence::ShowSummary& show = summary();
    const std::optional<double> playhead = PlayheadTick();
    // Before the cached picture is checked, since following may move frame_.firstTick and
    // invalidate it.
    if (playhead && following()) {
        FollowPlayhead(picture::PlotArea(area), *playhead);
    }
    // The picture is drawn again only when it changes; the current step's highlight and the
    // playhead are drawn over a copy of it, so playback repaints a few strips.
    const qreal ratio = canvas_->devicePixelRatioF();
    const QSize pixels = (QSizeF(area.size()) * ratio).toSize();
    // Sized in device pixels, so a resize or a change of pixel ratio also redraws it.
    if (!pictureValid_ || picture_.size() != pixels) {
        // Cleared so the cached picture holds neither; both are drawn over it on every paint.
        frame_.current.reset();
        frame_.playhead.reset();
        picture_ = QImage(pixels, QImage::Format_RGB32);
        picture_.setDevicePixelRatio(ratio);
        QPainter onPicture(&picture_);
        picture::PaintTimeline(onPicture, QRect(QPoint(0, 0), area.size()), show, frame_);
        pictureValid_ = true;
    }
    painter.drawImage(area.topLeft(), picture_);
    // What was drawn is kept, so MoveHighlight and MovePlayhead know which strips to repaint.
    drawnCurrent_ = sequencer_.currentRow();
    picture::PaintCurrentStep(painter, area, show, frame_, *drawnCurrent_);
    drawnPlayheadX_.reset();
    if (playhead) {
        picture::PaintPlayhead(painter, area, frame_, *playhead);
        drawnPlayheadX_ = picture::PlotArea(area).left() +
                          static_cast<int>(std::lround(picture::XAtTick(frame_, *playhead)));
    }
}

void TimelineWindow::MoveHighlight() {
    const std::size_t current = sequencer_.currentRow();
    // Nothing to do when the drawn band is already the current step.
    if (drawnCurrent_ == current) {
        return;
    }
    // The band's place comes from summary_ and frame_, which may not match the screen until a full
    // paint.
    if (stale_ || !pictureValid_) {
        Redraw();
        return;
    }
    const QRect area = canvas_->rect();
    if (drawnCurrent_) {
        canvas_->update(picture::CurrentStepBand(area, summary_, frame_, *drawnCurrent_));
    }
    canvas_->update(picture::CurrentStepBand(area, summary_, frame_, current));
}

void TimelineWindow::FollowPlayhead(const QRect& plot, double playhead) {
    // Page by page: the picture stands still while the playhead crosses it.
    const double left = frame_.firstTick;
    const double right = picture::TickAtX(frame_, plot.width());
    if (playhead < left || playhead > right) {
        // Puts the playhead 5% of the span from the left edge, never before tick 0: span 0 to 200,
        // playhead 205, gives firstTick 195.
        frame_.firstTick = std::max(0.0, playhead - 0.05 * (right - left));
        pictureValid_ = false;
    }
}

void TimelineWindow::ZoomAround(double x, double factor) {
    fitted_ = false;
    // The tick under the mouse stays under it. Example: firstTick 100, 0.5 ticks per pixel, x 200
    // gives tick 200; factor 1.25 gives 0.4 ticks per pixel and firstTick 200 - 80 = 120.
    const double tick = picture::TickAtX(frame_, x);
    const double fit = picture::FitTicksPerPixel(summary(), static_cast<int>(PlotWidth()));
    // From a few pixels a tick (or the fit of a show shorter than that) to twice the fit.
    frame_.ticksPerPixel =
        std::clamp(frame_.ticksPerPixel / factor, std::min(fit, 1.0 / kMostPixelsPerTick),
                   std::max(2.0 * fit, 1.0));
    frame_.firstTick = tick - x * frame_.ticksPerPixel;
    KeepInRange();
    Redraw();
}

void TimelineWindow::Scroll(double pixels) {
    fitted_ = false;
    // Positive pixels move later in time; pixels become ticks at the current scale.
    frame_.firstTick += pixels * frame_.ticksPerPixel;
    KeepInRange();
    Redraw();
}

void TimelineWindow::KeepInRange() {
    const double visible = PlotWidth() * frame_.ticksPerPixel;
    const auto total = static_cast<double>(summary().totalTicks());
    // The show's end may reach the middle of the plot but no further: total 1000 ticks and 400
    // visible limit firstTick to 800; a show shorter than half the view stays at 0.
    frame_.firstTick = std::clamp(frame_.firstTick, 0.0, std::max(0.0, total - visible / 2.0));
}

void TimelineWindow::Clicked(double x) {
    const sequence::ShowSummary& show = summary();
    const double tick = picture::TickAtX(frame_, x);
    // Clicks left of the plot, before tick 0, past the last tick or on an empty show select
    // nothing.
    if (x < 0 || tick < 0 || tick >= static_cast<double>(show.totalTicks()) ||
        show.stepCount() == 0) {
        return;
    }
    emit StepClicked(show.StepAt(static_cast<std::uint64_t>(tick)));
}

void TimelineWindow::UpdateAnimation() {
    const bool moving = isVisible() && sequencer_.playing() && !sequencer_.paused();
    if (moving && !frames_->isActive()) {
        const QScreen* screen = this->screen();
        // A screen that reports no rate (1 Hz or less) is taken as 60 Hz.
        const double rate =
            screen != nullptr && screen->refreshRate() > 1.0 ? screen->refreshRate() : 60.0;
        // 144 Hz gives lround(6.94) = 7 ms and 60 Hz gives 17 ms; a timer already running keeps
        // its interval.
        frames_->start(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
    } else if (!moving) {
        frames_->stop();
    }
}

void TimelineWindow::SaveState(bool open) const {
    QSettings settings = WindowSettings();
    settings.setValue(kGeometryKey, saveGeometry());
    settings.setValue(kOpenKey, open);
}

bool TimelineWindow::RestoreState() {
    const QSettings settings = WindowSettings();
    restoreGeometry(settings.value(kGeometryKey).toByteArray());
    return settings.value(kOpenKey, false).toBool();
}

void TimelineWindow::closeEvent(QCloseEvent* event) {
    // A window the user closes stays closed on the next run.
    SaveState(false);
    QWidget::closeEvent(event);
}

void TimelineWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // UpdateAnimation reads isVisible, so showing and hiding start and stop the frame timer.
    UpdateAnimation();
}

void TimelineWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    UpdateAnimation();
}

// --- the canvas ---

TimelineCanvas::TimelineCanvas(TimelineWindow& window) : QWidget(&window), window_(window) {
    // Paint covers the whole rect with the cached picture, so the background need not be cleared
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QRect TimelineCanvas::PlotRect() const {
    return picture::PlotArea(rect());
}

void TimelineCanvas::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    window_.Paint(painter, rect());
}

void TimelineCanvas::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // Vertical wheel movement wins; a horizontal-only wheel scrolls or zooms the same way.
    const int notches = delta.y() != 0 ? delta.y() : delta.x();
    if (notches == 0) {
        return;
    }
    // 120 units a notch: one notch is 1.0, and finer wheels give fractions.
    const double steps = notches / 120.0;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        window_.ZoomAround(event->position().x() - PlotRect().left(),
                           std::pow(kZoomPerNotch, steps));
    } else {
        // Up or left goes back in time.
        window_.Scroll(-steps * kScrollPerNotch * PlotRect().width());
    }
    event->accept();
}

void TimelineCanvas::mousePressEvent(QMouseEvent* event) {
    // Only a left press is remembered; the release decides whether it was a click.
    if (event->button() == Qt::LeftButton) {
        pressedAt_ = event->position().toPoint();
    }
}

void TimelineCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // A click selects; a press that moved away first (a drag) does nothing.
    if (event->button() == Qt::LeftButton && pressedAt_ &&
        (event->position().toPoint() - *pressedAt_).manhattanLength() <
            QApplication::startDragDistance()) {
        window_.Clicked(event->position().x() - PlotRect().left());
    }
    // Cleared on every release, so a release without a left press never counts as a click.
    pressedAt_.reset();
}

void TimelineCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A fitted view refits to the new width; otherwise firstTick and the scale stay as they were.
    if (window_.fitted_) {
        window_.Fit();
    }
}

} // namespace ui
