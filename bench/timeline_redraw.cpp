// The timeline's redraw of a 1,000,000-step show at three zooms (the whole show, about 100
// steps a pixel column, and 20 pixels a tick), the summary's rebuild, and the summary's memory
// against the list's own (glibc's mallinfo2 around building each).
// Usage: timeline_redraw [--benchmark_repetitions=5 ...]
#include "picture/timeline_painter.h"
#include "sequence/show_summary.h"
#include "sequence/step_text.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kSteps = 1'000'000;
const QRect kArea(0, 0, 1200, 420);

// Small blocks and the big ones glibc maps on their own.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::vector<std::string> MakeShow() {
    std::mt19937 random(21);
    std::vector<std::string> rows;
    rows.reserve(kSteps);
    for (std::size_t i = 0; i < kSteps; ++i) {
        std::string pattern(16, '0');
        for (char& c : pattern) {
            c = random() % 3 == 0 ? '1' : '0';
        }
        rows.push_back(*sequence::BuildStepText(pattern, std::to_string(1 + random() % 40)));
    }
    return rows;
}

struct Show {
    std::size_t listBytes = 0;
    std::size_t summaryHeap = 0;
    std::vector<std::string> rows;
    sequence::ShowSummary summary;

    Show() {
        const std::size_t before = HeapInUse();
        rows = MakeShow();
        listBytes = HeapInUse() - before;
        const std::size_t beforeSummary = HeapInUse();
        summary.Rebuild(rows);
        summaryHeap = HeapInUse() - beforeSummary;
    }
};

Show& TheShow() {
    static Show show;
    return show;
}

// zoom: 0 the whole show, else pixels per tick (a fraction: many steps a column).
void Redraw(benchmark::State& state, double pixelsPerTick) {
    const Show& show = TheShow();
    QImage image(kArea.size(), QImage::Format_RGB32);
    picture::TimelineFrame frame;
    const int plotWidth = picture::PlotArea(kArea).width();
    frame.ticksPerPixel = pixelsPerTick == 0.0 ? picture::FitTicksPerPixel(show.summary, plotWidth)
                                               : 1.0 / pixelsPerTick;
    // Somewhere in the middle of the show, with the current step and the playhead in view.
    if (pixelsPerTick != 0.0) {
        frame.firstTick = static_cast<double>(show.summary.totalTicks()) / 2.0;
    }
    frame.current = show.summary.StepAt(static_cast<std::uint64_t>(frame.firstTick + 10));
    frame.playhead = frame.firstTick + 10.5;
    for (auto _ : state) {
        QPainter painter(&image);
        picture::PaintTimeline(painter, kArea, show.summary, frame);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["steps_in_view"] = static_cast<double>(
        show.summary.StepAt(static_cast<std::uint64_t>(picture::TickAtX(frame, plotWidth))) -
        show.summary.StepAt(static_cast<std::uint64_t>(frame.firstTick)) + 1);
}

void BM_RedrawWholeShow(benchmark::State& state) {
    Redraw(state, 0.0);
}
void BM_RedrawHundredStepsAColumn(benchmark::State& state) {
    Redraw(state, 1.0 / 2000.0); // about 100 steps of 20 ticks a column
}
void BM_RedrawTwentyPixelsATick(benchmark::State& state) {
    Redraw(state, 20.0);
}

void BM_RebuildSummary(benchmark::State& state) {
    const Show& show = TheShow();
    sequence::ShowSummary summary;
    for (auto _ : state) {
        summary.Rebuild(show.rows);
        benchmark::DoNotOptimize(summary.totalTicks());
    }
}

void BM_EditOneRow(benchmark::State& state) {
    Show& show = TheShow();
    sequence::ShowSummary summary(show.rows);
    std::size_t row = 0;
    for (auto _ : state) {
        summary.RowChanged(row, show.rows[(row + 1) % kSteps]);
        row = (row + 7919) % kSteps;
    }
}

BENCHMARK(BM_RedrawWholeShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawHundredStepsAColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawTwentyPixelsATick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditOneRow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Text needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const Show& show = TheShow();
    std::printf("steps %zu, list heap %.1f MB, summary heap %.2f MB (%.2f %% of the list), "
                "summary's own count %.2f MB\n",
                kSteps, show.listBytes / 1e6, show.summaryHeap / 1e6,
                100.0 * static_cast<double>(show.summaryHeap) / static_cast<double>(show.listBytes),
                show.summary.bytes() / 1e6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
