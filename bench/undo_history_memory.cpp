// The undo history's memory over a long editing session of a 10,000-step list: 1,000 edits
// of each kind through the history the window uses, with the heap in use measured before and
// after (glibc's mallinfo2) beside the history's own estimate. The last kind replaces the
// whole list each time, as File > Open does, and shows the byte budget at work.
// Usage: undo_history_memory
#include "board/command_sink.h"
#include "sequence/step_text.h"
#include "sequencer/sequencer.h"
#include "sequencer/view.h"
#include "ui/step_history.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

class NoBoard : public board::CommandSink {
public:
    void Send(const board::BoardCommand& /*command*/) override {}
};

constexpr std::size_t kSteps = 10'000;
constexpr int kEdits = 1'000;

std::vector<std::string> Show() {
    std::vector<std::string> steps;
    for (std::size_t i = 0; i < kSteps; ++i) {
        std::string pattern(16, '0');
        pattern[i % 16] = '1';
        steps.push_back(*sequence::BuildStepText(pattern, std::to_string(1 + i % 9999)));
    }
    return steps;
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void Measure(const char* kind, const std::function<void(sequencer::Sequencer&, int)>& edit) {
    NoBoard board;
    sequencer::View view;
    sequencer::Sequencer seq(board, view);
    seq.ReplaceSteps(Show());
    ui::StepHistory history(seq, nullptr);
    const std::size_t before = HeapInUse();
    for (int i = 0; i < kEdits; ++i) {
        history.Record(QStringLiteral("edit"), [&] { edit(seq, i); });
    }
    const std::size_t after = HeapInUse();
    std::printf("%-34s %5d edits kept, heap +%8.2f MB, history's estimate %8.2f MB\n", kind,
                history.stack()->count(), static_cast<double>(after - before) / 1e6,
                static_cast<double>(history.bytes()) / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("%d edits of a %zu-step list; limit %d edits, budget %.0f MB\n", kEdits, kSteps,
                ui::StepHistory::kLimit, static_cast<double>(ui::StepHistory::kByteBudget) / 1e6);
    const auto row = [](int i) { return static_cast<std::size_t>(i * 7919) % kSteps; };
    Measure("relay toggles on scattered steps", [&](sequencer::Sequencer& s, int i) {
        s.ClickRow(row(i));
        s.ToggleRelay(1 + i % 16);
    });
    Measure("delay changes on scattered steps", [&](sequencer::Sequencer& s, int i) {
        s.ClickRow(row(i));
        s.SetDelayField(std::to_string(1 + i % 500));
    });
    Measure("duplicate step", [&](sequencer::Sequencer& s, int i) {
        s.ClickRow(row(i));
        s.DuplicateStep();
    });
    Measure("move step down", [&](sequencer::Sequencer& s, int i) {
        s.ClickRow(row(i));
        s.MoveStepDown();
    });
    Measure("delete step", [&](sequencer::Sequencer& s, int i) {
        s.ClickRow(row(i) % s.rowCount());
        s.DeleteStep();
    });
    Measure("paste 10 steps", [&](sequencer::Sequencer& s, int i) {
        s.ClickRow(row(i));
        s.InsertSteps(std::vector<std::string>(10, std::string(sequence::kDefaultStep)));
    });
    const std::vector<std::string> show = Show();
    Measure("open (the whole list replaced)",
            [&](sequencer::Sequencer& s, int /*i*/) { s.ReplaceSteps(show); });
    return 0;
}
