/*
 * Shared support for the Sequencer tests. A sink records every board command and a view logs
 * reports while mirroring the state a window would keep; helpers build pattern and step text, and
 * the SequencerTest fixture wires these together. The sink and view write to one EventLog, so
 * board sends and window reports keep their relative order, while sink.sent keeps the commands
 * alone. The view is attached only once the sequencer exists, starts from its state, and at
 * teardown must still match it; this fails if a change was never reported.
 */
#pragma once

#include "board/board_command.h"
#include "board/command_sink.h"
#include "sequence/step_text.h"
#include "sequencer/sequencer.h"
#include "sequencer/view.h"
#include "support/received.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace sequencer_test {

// The relay count as int, for loops and for comparison with int counters.
inline constexpr int kRelays = static_cast<int>(sequence::kRelayCount);

// What the board and the window were told, in one order.
using EventLog = std::vector<std::string>;

// The same text goes into the log and into Sends, so the two can be compared directly.
inline std::string SendOf(const board::BoardCommand& command) {
    return "send " + testsupport::Describe(command);
}

class RecordingSink : public board::CommandSink {
public:
    explicit RecordingSink(EventLog& log) : log_(log) {}
    void Send(const board::BoardCommand& command) override {
        // Stored twice: alone in sent for Sends, and in the shared log for ordering against view
        // reports.
        sent.push_back(command);
        log_.push_back(SendOf(command));
    }
    std::vector<board::BoardCommand> sent;

private:
    EventLog& log_;
};

// Logs every report and mirrors the state the way a window would, reading the sequencer
// back; each report must already be visible there.
class MirrorView : public sequencer::View {
public:
    explicit MirrorView(EventLog& log) : log_(log) {}

    // Copies the current state, because reports carry only changes from here on. It must run
    // before any report arrives, since the handlers read seq_.
    void Attach(const sequencer::Sequencer& s) {
        seq_ = &s;
        rows = s.steps().rows();
        current = s.currentRow();
        for (int k = 1; k <= kRelays; ++k) {
            // Relays are numbered from 1, and the array index is relay - 1.
            shown[k - 1] = s.relayShownOn(k);
        }
        patternField = s.patternField();
        delayField = s.delayField();
        countdownText = s.countdownText();
        secondsText = s.secondsText();
        playing = s.playing();
    }

    // Compares every mirrored field with the sequencer; a mismatch means a change was made without
    // its report.
    void ExpectMirrors() const {
        EXPECT_EQ(rows, seq_->steps().rows());
        EXPECT_EQ(current, seq_->currentRow());
        for (int k = 1; k <= kRelays; ++k) {
            EXPECT_EQ(shown[k - 1], seq_->relayShownOn(k)) << "relay " << k;
        }
        EXPECT_EQ(patternField, seq_->patternField());
        EXPECT_EQ(delayField, seq_->delayField());
        EXPECT_EQ(countdownText, seq_->countdownText());
        EXPECT_EQ(secondsText, seq_->secondsText());
        EXPECT_EQ(playing, seq_->playing());
        EXPECT_EQ(paused, seq_->paused());
    }

    void RowCountChanged(std::size_t count) override {
        // The report must come after the change is visible in the sequencer.
        EXPECT_EQ(count, seq_->rowCount());
        rows.resize(count);
        log_.push_back("count " + std::to_string(count));
    }
    void RowTextChanged(std::size_t row) override {
        // at() fails if the row lies beyond the mirrored count, so a row report must follow its
        // count report.
        rows.at(row) = seq_->rowText(row);
        log_.push_back("row " + std::to_string(row));
    }
    void AllRowsChanged() override {
        rows = seq_->steps().rows();
        log_.push_back("all rows");
    }
    void CurrentRowChanged(std::size_t row) override {
        EXPECT_EQ(row, seq_->currentRow());
        current = row;
        log_.push_back("current " + std::to_string(row));
    }
    // Relay reports are mirrored but not logged, which keeps tests on the log independent of relay
    // changes.
    void RelayShownChanged(int relay, bool on) override {
        EXPECT_EQ(on, seq_->relayShownOn(relay));
        // A report that repeats the shown state fails, so each relay is reported at most once per
        // change.
        EXPECT_NE(on, shown.at(static_cast<std::size_t>(relay - 1))) << "told only of changes";
        shown.at(static_cast<std::size_t>(relay - 1)) = on;
    }
    void PatternFieldChanged(const std::string& text) override {
        EXPECT_EQ(text, seq_->patternField());
        patternField = text;
    }
    void DelayFieldChanged(const std::string& text) override {
        EXPECT_EQ(text, seq_->delayField());
        delayField = text;
        log_.push_back("delay " + text);
    }
    // Not logged, so tests that expect an empty log still allow the countdown to change.
    void CountdownTextChanged(const std::string& text) override {
        EXPECT_EQ(text, seq_->countdownText());
        countdownText = text;
    }
    void SecondsTextChanged(const std::string& text) override {
        EXPECT_EQ(text, seq_->secondsText());
        secondsText = text;
    }
    void PlayingChanged(bool on) override {
        EXPECT_EQ(on, seq_->playing());
        playing = on;
        log_.push_back(std::string("playing ") + (on ? "on" : "off"));
    }
    void PausedChanged(bool on) override {
        EXPECT_EQ(on, seq_->paused());
        // A repeated pause report fails, so each pause or resume is reported once.
        EXPECT_NE(on, paused) << "told only of changes";
        paused = on;
        log_.push_back(std::string("paused ") + (on ? "on" : "off"));
    }

    std::vector<std::string> rows;
    std::size_t current = 0;
    std::array<bool, sequence::kRelayCount> shown{};
    std::string patternField;
    std::string delayField;
    std::string countdownText;
    std::string secondsText;
    bool playing = false;
    bool paused = false;

private:
    EventLog& log_;
    // Null until Attach; every handler depends on it.
    const sequencer::Sequencer* seq_ = nullptr;
};

// The pattern with only the given relays on.
inline std::string Pattern(std::initializer_list<int> relaysOn) {
    std::string p(sequence::kAllOffPattern);
    for (const int k : relaysOn) {
        p[static_cast<std::size_t>(k - 1)] = '1';
    }
    return p;
}

inline std::string Step(const std::string& pattern, long delay) {
    // Dereferences the built text, so the pattern and delay must form a valid step.
    return *sequence::BuildStepText(pattern, std::to_string(delay));
}

inline std::string SendOf(const std::string& pattern) {
    // The text of the SetRelaysCommand a send of this pattern produces.
    return SendOf(board::SetRelaysCommand(pattern));
}

// A sequencer with its recorders; the view checks itself against it after every test.
class SequencerTest : public testing::Test {
protected:
    // The body runs after every member is built, so the sequencer already exists to attach to.
    SequencerTest() { view.Attach(seq); }
    // After each test, the view must still match the sequencer.
    void TearDown() override { view.ExpectMirrors(); }

    // Puts rows in place without a selection action and forgets what that reported.
    void SetRows(const std::vector<std::string>& rows) {
        // Setting the count and texts may report changes and send commands; both records are
        // cleared below so tests start empty.
        seq.SetRowCount(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            seq.SetRowText(i, rows[i]);
        }
        log.clear();
        sink.sent.clear();
    }

    // Only what went to the board, in order.
    std::vector<std::string> Sends() const {
        // Read from sink.sent rather than the log, so view reports are left out.
        std::vector<std::string> out;
        for (const auto& c : sink.sent) {
            out.push_back(SendOf(c));
        }
        return out;
    }

    void Forget() {
        log.clear();
        sink.sent.clear();
    }

    // Declared in this order because the sink and view hold references to the log, and the
    // sequencer takes the sink and view; members are built in declaration order.
    EventLog log;
    RecordingSink sink{log};
    MirrorView view{log};
    sequencer::Sequencer seq{sink, view};
};

} // namespace sequencer_test
