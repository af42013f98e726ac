/*
 * Enforces interlocks and break-before-make on commands bound for the board, and counts relay
 * operations into the profile. SendPattern refuses a pattern, sends it at once, or sends it
 * without the relays that must wait and schedules the full pattern on the BreakTimer. Put alone
 * hands commands to Out and, when one went out, updates the last pattern, the per-relay off times
 * and the counts. Each outcome is reported as a GuardEvent.
 */
#include "board/board_guard.h"

#include <algorithm>
#include <utility>

namespace board {

using std::chrono::milliseconds;

BoardGuard::BoardGuard(Out out, BreakTimer& timer) : out_(std::move(out)), timer_(timer) {}

void BoardGuard::SetProfile(BoardProfile* profile) {
    profile_ = profile;
}

void BoardGuard::PortOpened() {
    CancelMake();
    // Forgets the board state, so the next pattern counts every relay it switches on, and every
    // group member counts as possibly on.
    known_ = false;
    board_ = 0;
    offAt_ = {};
}

void BoardGuard::CancelMake() {
    if (makePending_) {
        timer_.Cancel();
        makePending_ = false;
    }
}

void BoardGuard::SetEventHandler(std::function<void(const GuardEvent&)> handler) {
    eventHandler_ = std::move(handler);
}

void BoardGuard::SetCountHandler(std::function<void()> handler) {
    countHandler_ = std::move(handler);
}

void BoardGuard::Emit(GuardEvent event) const {
    if (eventHandler_) {
        eventHandler_(event);
    }
}

void BoardGuard::Send(const BoardCommand& command) {
    // The step a waiting make belonged to is over, whatever comes now.
    CancelMake();
    // Only set-relays commands go through the interlock and break checks; the query and the
    // all-off command are sent as they are.
    if (const std::optional<RelayBits> bits = BitsOfCommand(command)) {
        SendPattern(command, *bits);
        return;
    }
    const bool wentOut = Put(command);
    Emit({GuardEvent::Kind::Sent, command, milliseconds(0), {}, wentOut});
}

void BoardGuard::SendPattern(const BoardCommand& command, RelayBits bits) {
    if (profile_) {
        if (const std::optional<Interlock> interlock = profile_->FindInterlock(bits)) {
            Emit({GuardEvent::Kind::Refused, command, milliseconds(0),
                  "refused: " + profile_->Describe(*interlock), false});
            return;
        }
    }
    // Which relays must wait: one joining a group while another of it is on, or went off less
    // than the group's break time ago. After an open any relay of the group may be on.
    const milliseconds now = timer_.Now();
    milliseconds makeAt = now;
    RelayBits waiting = 0;
    std::string groups;
    if (profile_) {
        for (int k = 1; k <= kProfileRelays; ++k) {
            const std::optional<int> group = profile_->relay(k).group;
            // Skipped: relays not in the pattern, relays already on on a known board, ungrouped
            // relays, and groups whose break time is zero.
            if (!(bits & RelayBit(k)) || (known_ && (board_ & RelayBit(k))) || !group ||
                profile_->breakMs[static_cast<std::size_t>(*group)] <= 0) {
                continue;
            }
            const milliseconds breakTime(profile_->breakMs[static_cast<std::size_t>(*group)]);
            milliseconds due = now;
            for (int other = 1; other <= kProfileRelays; ++other) {
                if (other == k || profile_->relay(other).group != group) {
                    continue;
                }
                const auto& off = offAt_[static_cast<std::size_t>(other - 1)];
                // Another relay of the group that may be on forces a full break from now: with a
                // 200 ms break, switching from relay 1 to relay 2 waits 200 ms.
                if (!known_ || (board_ & RelayBit(other))) {
                    due = std::max(due, now + breakTime);
                } else if (off) {
                    due = std::max(due, *off + breakTime);
                }
            }
            if (due > now) {
                waiting |= RelayBit(k);
                makeAt = std::max(makeAt, due);
                const char letter = GroupLetter(*group);
                if (groups.find(letter) == std::string::npos) {
                    groups +=
                        groups.empty() ? std::string(1, letter) : std::string(" and ") + letter;
                }
            }
        }
    }
    if (waiting == 0) {
        const bool wentOut = Put(command);
        Emit({GuardEvent::Kind::Sent, command, milliseconds(0), {}, wentOut});
        return;
    }
    const milliseconds delay = makeAt - now;
    const std::string breakNote = std::to_string(delay.count()) + " ms break in group" +
                                  (groups.size() > 1 ? "s " : " ") + groups;
    // The first pattern leaves the waiting relays off; because the pattern passed the interlock
    // check, the other relays of their groups go off with it.
    const BoardCommand first = CommandOfBits(static_cast<RelayBits>(bits & ~waiting));
    const bool firstOut = Put(first);
    Emit({GuardEvent::Kind::Break, first, milliseconds(0), "break-before-make: " + breakNote,
          firstOut});
    makePending_ = true;
    // The make sends the whole original pattern, unless Send or CancelMake drops it first.
    timer_.Start(delay, [this, command, delay, breakNote] {
        makePending_ = false;
        const bool wentOut = Put(command);
        Emit({GuardEvent::Kind::Make, command, delay, "make after " + breakNote, wentOut});
    });
}

bool BoardGuard::Put(const BoardCommand& command) {
    if (!out_(command)) {
        return false;
    }
    // The all-off command yields no bits, so it records every relay as off; other non-pattern
    // commands change no state.
    const RelayBits bits = BitsOfCommand(command).value_or(0);
    if (command != kAllOffCommand && !BitsOfCommand(command)) {
        return true; // a query changes no relay
    }
    const RelayBits before = known_ ? board_ : 0;
    const milliseconds now = timer_.Now();
    bool counted = false;
    for (int k = 1; k <= kProfileRelays; ++k) {
        const RelayBits bit = RelayBit(k);
        if ((bits & bit) && !(before & bit) && profile_) {
            ++profile_->relay(k).operations;
            counted = true;
        }
        // Off times are stamped only on an on-to-off change, or for every off relay while the
        // board is unknown.
        if (!(bits & bit) && (!known_ || (board_ & bit))) {
            offAt_[static_cast<std::size_t>(k - 1)] = now;
        }
    }
    board_ = bits;
    known_ = true;
    if (counted && countHandler_) {
        countHandler_();
    }
    return true;
}

} // namespace board
