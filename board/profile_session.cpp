/*
 * Keeps the current board's profile in memory while the guard counts relay operations on it, and
 * writes those counts back through the store. UseBoard switches boards, saving the previous
 * board's changed counts first. Each count change marks the profile dirty, starts the save timer
 * if it is idle, and checks wear.
 */
#include "board/profile_session.h"

#include <utility>

namespace board {

ProfileSession::ProfileSession(ProfileStore store, BoardGuard& guard, Message problem, Message wear)
    : store_(std::move(store)), guard_(guard), problem_(std::move(problem)),
      wear_(std::move(wear)) {
    // Single-shot and started only when idle, so all changes within one interval share one save.
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(kSaveEvery));
    QObject::connect(&saveTimer_, &QTimer::timeout, [this] { SaveCounts(); });
    guard_.SetCountHandler([this] { CountsChanged(); });
}

ProfileSession::~ProfileSession() {
    // The guard is unhooked before the last save, so it neither calls back into this object nor
    // points at its profile once it is gone.
    guard_.SetCountHandler({});
    guard_.SetProfile(nullptr);
    SaveCounts();
}

void ProfileSession::UseBoard(const QString& key) {
    if (key == key_) {
        return;
    }
    // Saved before key_ changes, since SaveCounts writes under key_.
    SaveCounts();
    key_ = key;
    LoadedProfile loaded = store_.Load(key);
    profile_ = std::move(loaded.profile);
    // A malformed file leaves writable_ false, so neither SaveCounts nor Apply writes to it.
    writable_ = !loaded.problem;
    dirty_ = false;
    guard_.SetProfile(&profile_);
    if (loaded.problem && problem_) {
        problem_(*loaded.problem);
    }
    CheckWear();
}

std::optional<QString> ProfileSession::Apply(const BoardProfile& edited) {
    if (!writable_) {
        return QStringLiteral("The board profile \"%1\" is malformed; mend it by hand first.")
            .arg(store_.path());
    }
    if (const auto problem = store_.Save(key_, edited, ProfileStore::Part::Everything)) {
        return problem;
    }
    // Adopted only after the save succeeded; on failure the profile in memory stays as it was.
    profile_ = edited;
    dirty_ = false;
    saveTimer_.stop();
    CheckWear();
    return std::nullopt;
}

std::optional<QString> ProfileSession::SaveCounts() {
    saveTimer_.stop();
    if (!dirty_ || key_.isEmpty() || !writable_) {
        return std::nullopt;
    }
    // Cleared before the write, so a write that fails is tried again only after the next count
    // change.
    dirty_ = false;
    const auto problem = store_.Save(key_, profile_, ProfileStore::Part::Counts);
    if (problem && problem_) {
        problem_(*problem);
    }
    return problem;
}

void ProfileSession::CountsChanged() {
    dirty_ = true;
    // At most every 10 s: a save waits for the first change after the last one.
    if (!saveTimer_.isActive()) {
        saveTimer_.start();
    }
    CheckWear();
}

void ProfileSession::CheckWear() {
    if (warned_) {
        return;
    }
    const std::vector<int> worn = profile_.WornRelays();
    if (worn.empty()) {
        return;
    }
    warned_ = true;
    if (wear_) {
        wear_(WearWarning(profile_, worn));
    }
}

QString WearWarning(const BoardProfile& profile, const std::vector<int>& relays) {
    QStringList labels;
    for (const int relay : relays) {
        labels << QString::fromStdString(profile.Label(relay));
    }
    QString list = labels.join(QStringLiteral(", "));
    // Labels are joined first and only the first character is raised, so the sentence starts with
    // a capital.
    list[0] = list[0].toUpper();
    return QStringLiteral("Wear: %1 %2 reached %3 % of %4 %5 rated operations.")
        .arg(list, relays.size() == 1 ? QStringLiteral("has") : QStringLiteral("have"))
        .arg(kWearWarningPercent)
        .arg(relays.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"))
        .arg(profile.ratedOperations);
}

} // namespace board
