#pragma once

#include "sequencer/timing_record.h"

#include <QWidget>

namespace ui {

// A strip chart of how late each command went out against its planned time, time running left
// to right, with the median, the 99th percentile and the worst across it. At one pixel column
// per span of time it draws the latest and earliest of the commands in that column, so a long
// run draws as fast as a short one.
class LatenessChart : public QWidget {
    Q_OBJECT
public:
    explicit LatenessChart(QWidget* parent = nullptr);

    // The ring is read when the chart is drawn; it must outlive the chart.
    void Show(const sequencer::TimingRing* ring, const sequencer::LatenessFigures& figures);

    QSize sizeHint() const override { return {560, 240}; }
    QSize minimumSizeHint() const override { return {240, 120}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const sequencer::TimingRing* ring_ = nullptr;
    sequencer::LatenessFigures figures_;
};

} // namespace ui
