#pragma once

#include "board/board_command.h"
#include "board/board_profile.h"
#include "board/break_timer.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace board {

// What the guard did with one command.
struct GuardEvent {
    enum class Kind {
        Sent,    // as it came
        Break,   // the new pattern with the relays that must wait off; the rest follows
        Make,    // the new pattern, after the break
        Refused, // two relays of one group on: nothing sent
    };
    Kind kind = Kind::Sent;
    BoardCommand command{};
    // For a Make: how long after the command it stands for.
    std::chrono::milliseconds delay{0};
    std::string note; // for logs and messages; empty for Sent
    bool wentOut = false;
};

// The send seam's rules, so no path to the board can forget them: a pattern with two relays
// of one interlock group on is never sent; a change from one relay of a group to another
// sends the pattern with both off first and the new one after the group's break time; every
// off-to-on change that went out counts one operation of that relay in the profile.
class BoardGuard {
public:
    // Hands a command to the board; true when it went out (a port was open).
    using Out = std::function<bool(const BoardCommand&)>;

    BoardGuard(Out out, BreakTimer& timer);

    // Not owned; counts go into it. Nothing: no names, no interlocks, nothing counted.
    void SetProfile(BoardProfile* profile);
    BoardProfile* profile() const { return profile_; }
    // A port opened: what the board shows is unknown. The first pattern counts every relay
    // it switches on, and any relay of a group may still be on when another joins.
    void PortOpened();
    // Drops a make that waits (the port closes, or the show moved on).
    void CancelMake();

    void Send(const BoardCommand& command);
    bool makePending() const { return makePending_; }

    void SetEventHandler(std::function<void(const GuardEvent&)> handler);
    // Told after counts changed.
    void SetCountHandler(std::function<void()> handler);

private:
    void SendPattern(const BoardCommand& command, RelayBits bits);
    bool Put(const BoardCommand& command);
    void Emit(GuardEvent event) const;

    Out out_;
    BreakTimer& timer_;
    BoardProfile* profile_ = nullptr;
    RelayBits board_ = 0; // what went out last
    bool known_ = false;  // false until a pattern or "off//" went out after an open
    std::array<std::optional<std::chrono::milliseconds>, kProfileRelays> offAt_{};
    bool makePending_ = false;
    std::function<void(const GuardEvent&)> eventHandler_;
    std::function<void()> countHandler_;
};

} // namespace board
