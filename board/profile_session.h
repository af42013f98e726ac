#pragma once

#include "board/board_guard.h"
#include "board/profile_store.h"

#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace board {

// The profile of the board on the open port, shared by the window and relay-play: it gives the
// guard its profile, keeps the counts the guard makes, and saves them at most every 10 s while
// they change and at every ordinary end (this object's end).
class ProfileSession {
public:
    static constexpr std::chrono::seconds kSaveEvery{10};

    // Reports of problems (a malformed file, a failed save) and the wear warning.
    using Message = std::function<void(const QString&)>;

    ProfileSession(ProfileStore store, BoardGuard& guard, Message problem, Message wear);
    ~ProfileSession();
    ProfileSession(const ProfileSession&) = delete;
    ProfileSession& operator=(const ProfileSession&) = delete;

    // The board on the port that opened now. Another board's counts are saved first; the
    // same board keeps its profile and counts (a reconnect). A malformed file gives the
    // problem once per board and an empty profile that is never written.
    void UseBoard(const QString& key);
    bool hasBoard() const { return !key_.isEmpty(); }
    const QString& key() const { return key_; }
    const BoardProfile& profile() const { return profile_; }
    const ProfileStore& store() const { return store_; }
    // False when the file was malformed: nothing is written then.
    bool writable() const { return writable_; }

    // The dialog's edit: names, groups, rated operations and counts, saved at once.
    std::optional<QString> Apply(const BoardProfile& edited);
    // Saves changed counts now; the reason when they could not be written.
    std::optional<QString> SaveCounts();

private:
    void CountsChanged();
    void CheckWear();

    ProfileStore store_;
    BoardGuard& guard_;
    Message problem_;
    Message wear_;
    QString key_;
    BoardProfile profile_;
    bool writable_ = true;
    bool dirty_ = false;
    bool warned_ = false; // the wear warning is given once per session
    QTimer saveTimer_;
};

// "Wear: relay 3 (Pump) has reached 90 % of its 100000 rated operations."
QString WearWarning(const BoardProfile& profile, const std::vector<int>& relays);

} // namespace board
