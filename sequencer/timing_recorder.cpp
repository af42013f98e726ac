/*
 * Records what the board guard reports into a fixed ring, tagging each command with its pass, its
 * step counted from 1 and its planned time on the 50 ms grid. The window drives it: BeginRun
 * resets the run, a Moment object sets what is happening for as long as it lives and moves the
 * tick on, RowEntered counts passes, and Record builds each TimedCommand from that context. Note
 * texts go into a bounded table, and the ring keeps only small codes for them.
 */
#include "sequencer/timing_recorder.h"

#include <algorithm>

namespace sequencer {

namespace {
// Kept as the note of a command the guard says did not go out, so the record shows why it has no
// sent time.
constexpr char kNotSentNote[] = "not sent: no port was open";
// Notes name break times and groups, so a show has a handful; past this many a new text is
// not kept, so a run cannot grow the table without end.
constexpr std::size_t kMaxNotes = 256;
// What NoteText gives for any code above the table's size, which NoteCode hands out once the table
// is full.
const std::string kNoteNotKept = "(note not kept)";
const std::string kNoNote;
} // namespace

// Reserving the whole table at the start means NoteCode's emplace_back never has to grow the
// vector during a run.
TimingRecorder::TimingRecorder(std::size_t capacity) : ring_(capacity) {
    notes_.reserve(kMaxNotes);
}

// The notes are cleared along with the ring, so every code in the ring points into the current
// table. broken_ is reset so that a make cannot take its place from a break of the previous run.
void TimingRecorder::BeginRun() {
    ring_.Clear();
    notes_.clear();
    recording_ = true;
    ++runs_;
    pass_ = 1;
    tick_ = 0;
    pausedMs_ = 0.0;
    broken_ = {};
}

// If playback stops during Stop's own moment, recording stays on so that Stop's off command is
// still kept. The Moment destructor ends the run when that moment closes. Outside Stop the run
// ends at once.
void TimingRecorder::PlayingStopped() {
    playing_ = false;
    if (moment_ != TimingMoment::Stop) {
        recording_ = false;
    }
}

// Saves the outer moment so moments can nest. Only a Tick moves the grid, so the first tick of a
// run has tick_ 1 and a planned time of 50 ms, while Start itself is planned at 0.
TimingRecorder::Moment::Moment(TimingRecorder& recorder, TimingMoment moment)
    : recorder_(recorder), before_(recorder.moment_) {
    recorder_.moment_ = moment;
    if (moment == TimingMoment::Tick) {
        ++recorder_.tick_;
    }
}

// The outer moment is restored first. Then, if a Start or Stop moment closes while playback is not
// running (a Start that did not start it, or a Stop), the run is over.
TimingRecorder::Moment::~Moment() {
    const TimingMoment ending = recorder_.moment_;
    recorder_.moment_ = before_;
    if ((ending == TimingMoment::Start || ending == TimingMoment::Stop) && !recorder_.playing_) {
        recorder_.recording_ = false;
    }
}

void TimingRecorder::RowEntered(std::size_t row) {
    // Back to the first step on the grid or by the next step: the wrap that begins a pass.
    if (recording_ && row == 0 &&
        (moment_ == TimingMoment::Tick || moment_ == TimingMoment::Next)) {
        ++pass_;
    }
}

// The row is stored 1-based so that 0 can mean none, and it stays 0 during Stop. For example, tick
// 3 on row index 4 gives row 5 and plannedMs 150. Next and Other leave plannedMs at kNoPlan, off
// the grid.
TimingRecorder::Context TimingRecorder::Now(std::size_t currentRow) const {
    Context context;
    context.pass = pass_;
    if (moment_ != TimingMoment::Stop) {
        context.row = static_cast<std::uint32_t>(currentRow + 1);
    }
    if (moment_ == TimingMoment::Start) {
        context.plannedMs = 0;
    } else if (moment_ == TimingMoment::Tick) {
        context.plannedMs = tick_ * kGridMs;
    }
    return context;
}

// A break is recorded with the context it was sent in, and that context is kept in broken_. The
// make that follows takes the same context, with its planned time pushed back by the guard's
// delay: a break planned at 100 with a 200 ms delay gives a make planned at 300. Refused and
// unsent commands get no sentMs, so lateMs is empty for them.
void TimingRecorder::Record(const board::GuardEvent& event, std::size_t currentRow, double nowMs) {
    if (!recording_) {
        return;
    }
    Context context;
    if (event.kind == board::GuardEvent::Kind::Make) {
        // It stands for the command whose break came first, this long after it.
        context = broken_;
        if (context.plannedMs != TimedCommand::kNoPlan) {
            context.plannedMs += event.delay.count();
        }
    } else {
        context = Now(currentRow);
        if (event.kind == board::GuardEvent::Kind::Break) {
            broken_ = context;
        }
    }
    TimedCommand timed;
    timed.pass = context.pass;
    timed.row = context.row;
    timed.command = event.command;
    timed.plannedMs = context.plannedMs;
    timed.pauseMs = pausedMs_;
    if (event.kind == board::GuardEvent::Kind::Refused) {
        timed.note = NoteCode(event.note);
    } else if (!event.wentOut) {
        timed.note = NoteCode(kNotSentNote);
    } else {
        timed.sentMs = nowMs;
        timed.note = event.note.empty() ? 0 : NoteCode(event.note);
    }
    ring_.Add(timed);
}

// A linear search is enough because the table holds at most kMaxNotes texts. Codes are the index
// plus 1, so 0 can mean no note. Once the table is full, any new text gets kMaxNotes + 1, and
// NoteText turns that code into the placeholder.
std::uint16_t TimingRecorder::NoteCode(std::string_view text) {
    const auto found = std::find(notes_.begin(), notes_.end(), text);
    if (found != notes_.end()) {
        return static_cast<std::uint16_t>(found - notes_.begin() + 1);
    }
    if (notes_.size() == kMaxNotes) {
        return static_cast<std::uint16_t>(kMaxNotes + 1);
    }
    notes_.emplace_back(text);
    return static_cast<std::uint16_t>(notes_.size());
}

const std::string& TimingRecorder::NoteText(std::uint16_t note) const {
    if (note == 0) {
        return kNoNote;
    }
    if (note > notes_.size()) {
        return kNoteNotKept;
    }
    return notes_[note - 1];
}

} // namespace sequencer
