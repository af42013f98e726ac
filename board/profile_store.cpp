/*
 * Reads and writes the boards' profiles in one INI file, one group per board. Every load and save
 * first checks the whole file: the shape of each line, the format status from QSettings, the keys
 * and values of every group, and any keys outside a group. Any problem means the file is neither
 * used nor written. Save holds a lock file around that check and the write, and removes keys whose
 * value is zero or empty instead of writing them.
 */
#include "board/profile_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

namespace board {

namespace {

// How long Save waits for another writer's lock before giving up.
constexpr int kLockWaitMs = 5000;

QString GroupKey(int group) {
    // The key of a group's break time inside a board's group, such as groupA/breakMs for the group
    // whose letter is A.
    return QStringLiteral("group%1/breakMs").arg(QLatin1Char(GroupLetter(group)));
}

QString RelayKey(int relay, const char* field) {
    // Relay 3 with the field "name" gives relay3/name.
    return QStringLiteral("relay%1/%2").arg(relay).arg(QLatin1String(field));
}

// A value as written: QSettings reads an unquoted one with commas as a list.
QString Text(const QVariant& value) {
    // A name such as Pump, left comes back as two list items and is joined again with ", ".
    return value.typeId() == QMetaType::QStringList
               ? value.toStringList().join(QStringLiteral(", "))
               : value.toString();
}

std::optional<long long> WholeNumber(const QVariant& value, long long min, long long max) {
    bool ok = false;
    // Surrounding spaces are allowed and the bounds are inclusive; a value that is not a whole
    // number or is out of range gives nothing.
    const long long n = Text(value).trimmed().toLongLong(&ok);
    if (!ok || n < min || n > max) {
        return std::nullopt;
    }
    return n;
}

// Reads the group the settings are in; the first problem, in the user's words, otherwise.
std::optional<QString> ReadGroup(const QSettings& settings, BoardProfile& profile) {
    // Only relays 1 to 16 with these three fields, and groups A to H, are known; every other key
    // in a group fails the file.
    static const QRegularExpression relayKey(
        QStringLiteral("^relay([1-9]|1[0-6])/(name|group|operations)$"));
    static const QRegularExpression groupKey(QStringLiteral("^group([A-H])/breakMs$"));
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        // Keys are shown with backslashes, as they stand in the file.
        const QString shown = QString(key).replace(QLatin1Char('/'), QLatin1Char('\\'));
        const auto bad = [&](const QString& want) {
            return QStringLiteral("%1=%2: %3").arg(shown, Text(value), want);
        };
        if (key == QLatin1String("ratedOperations")) {
            const auto n = WholeNumber(value, 1, 1'000'000'000'000LL);
            if (!n) {
                return bad(
                    QStringLiteral("rated operations must be a whole number of at least 1."));
            }
            profile.ratedOperations = *n;
        } else if (const auto g = groupKey.match(key); g.hasMatch()) {
            const auto n = WholeNumber(value, 0, kMaxBreakMs);
            if (!n) {
                return bad(QStringLiteral("a break time is 0 to %1 ms.").arg(kMaxBreakMs));
            }
            // The captured letter is one of A to H, as the pattern allows no other.
            const int group = *GroupOfLetter(g.captured(1).at(0).toLatin1());
            profile.breakMs[static_cast<std::size_t>(group)] = static_cast<int>(*n);
        } else if (const auto r = relayKey.match(key); r.hasMatch()) {
            RelayProfile& relay = profile.relay(r.captured(1).toInt());
            const QString field = r.captured(2);
            if (field == QLatin1String("name")) {
                relay.name = Text(value).toStdString();
            } else if (field == QLatin1String("group")) {
                const QString letter = Text(value).trimmed();
                // A blank group clears the relay's interlock group rather than failing.
                if (letter.isEmpty()) {
                    relay.group.reset();
                } else if (letter.size() != 1 || !GroupOfLetter(letter.at(0).toLatin1())) {
                    return bad(QStringLiteral("an interlock group is a letter A to H."));
                } else {
                    relay.group = GroupOfLetter(letter.at(0).toLatin1());
                }
            } else {
                const auto n = WholeNumber(value, 0, 1'000'000'000'000'000LL);
                if (!n) {
                    return bad(QStringLiteral("operations are a whole number of 0 or more."));
                }
                relay.operations = *n;
            }
        } else {
            // Reached by any key that no branch above accepted.
            return QStringLiteral("%1: unknown setting.").arg(shown);
        }
    }
    return std::nullopt;
}

// The first line that is neither blank, a comment, "[board]" nor "key=value". QSettings
// reports such a file only to the first reader of it in a process, so it is read here.
std::optional<int> FirstBadLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    int number = 0;
    while (!file.atEnd()) {
        // Lines are counted from 1, blank ones included, so the number matches the line in an
        // editor.
        ++number;
        const QByteArray line = file.readLine().trimmed();
        // A line with '=' but nothing before it is not fine, so =5 is reported; ratedOperations=
        // passes here and fails later in ReadGroup.
        const bool fine = line.isEmpty() || line.startsWith(';') || line.startsWith('#') ||
                          (line.startsWith('[') && line.endsWith(']')) ||
                          (line.contains('=') && !line.startsWith('='));
        if (!fine) {
            return number;
        }
    }
    return std::nullopt;
}

// The whole file must read, every board of it, before any of it is used or written.
std::optional<QString> CheckFile(QSettings& settings, const QString& path) {
    const auto problem = [&path](const QString& what) {
        return QStringLiteral("The board profile \"%1\" is not used and is left as it is: %2")
            .arg(path, what);
    };
    // The line check runs first, as only it can give a line number.
    if (const std::optional<int> line = FirstBadLine(path)) {
        return problem(QStringLiteral("it is not a readable INI file (line %1).").arg(*line));
    }
    if (settings.status() == QSettings::FormatError) {
        return problem(QStringLiteral("it is not a readable INI file."));
    }
    for (const QString& group : settings.childGroups()) {
        settings.beginGroup(group);
        // Each group is read into a throwaway profile only to find problems; nothing of it is
        // kept.
        BoardProfile scratch;
        const std::optional<QString> bad = ReadGroup(settings, scratch);
        settings.endGroup();
        if (bad) {
            return problem(QStringLiteral("[%1] %2").arg(group, *bad));
        }
    }
    // Keys before the first [group] stand at the top level, where no board reads them.
    if (!settings.childKeys().isEmpty()) {
        return problem(QStringLiteral("%1 stands outside any board's [group].")
                           .arg(settings.childKeys().front()));
    }
    return std::nullopt;
}

void Put(QSettings& settings, const QString& key, const QVariant& value, bool keep) {
    // A value that is not kept is removed, so zero counts and empty names leave no line in the
    // file.
    if (keep) {
        settings.setValue(key, value);
    } else {
        settings.remove(key);
    }
}

} // namespace

ProfileStore::ProfileStore(QString path) : path_(std::move(path)) {}

QString ProfileStore::DefaultPath() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("relay-sequencer"),
                     QStringLiteral("boards"))
        .fileName();
}

LoadedProfile ProfileStore::Load(const QString& boardKey) const {
    LoadedProfile loaded;
    // A file that is missing or unreadable gives an empty profile and no problem.
    if (!QFileInfo(path_).isReadable()) {
        return loaded;
    }
    QSettings settings(path_, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) {
        return loaded;
    }
    if ((loaded.problem = CheckFile(settings, path_))) {
        return loaded;
    }
    settings.beginGroup(boardKey);
    // Its result is not needed, since CheckFile has just read this group cleanly; a board with no
    // group gives the empty profile.
    ReadGroup(settings, loaded.profile);
    return loaded;
}

std::optional<QString> ProfileStore::Save(const QString& boardKey, const BoardProfile& profile,
                                          Part part) const {
    const auto cannot = [this](const QString& why) {
        return QStringLiteral("Could not write the board profile \"%1\": %2").arg(path_, why);
    };
    // A new user's configuration folder does not exist yet; the lock file needs it first.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Beside QSettings' own lock, which covers only its write: ours covers the check too.
    QLockFile lock(path_ + QStringLiteral(".writer.lock"));
    // The lock is released when lock goes out of scope, at any of the returns below.
    if (!lock.tryLock(kLockWaitMs)) {
        return cannot(lock.error() == QLockFile::LockFailedError
                          ? QStringLiteral("another program is writing it.")
                          : QStringLiteral("its lock file cannot be made."));
    }
    // Opened under the lock, so the file that is checked is the one the write goes into.
    QSettings settings(path_, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) {
        return cannot(QStringLiteral("it cannot be read."));
    }
    if (const auto problem = CheckFile(settings, path_)) {
        return problem;
    }
    settings.beginGroup(boardKey);
    for (int k = 1; k <= kProfileRelays; ++k) {
        const RelayProfile& relay = profile.relay(k);
        // Counts are written for either part; names and groups only for Everything.
        Put(settings, RelayKey(k, "operations"), relay.operations, relay.operations != 0);
        if (part == Part::Everything) {
            Put(settings, RelayKey(k, "name"), QString::fromStdString(relay.name),
                !relay.name.empty());
            Put(settings, RelayKey(k, "group"),
                relay.group ? QString(QLatin1Char(GroupLetter(*relay.group))) : QString(),
                relay.group.has_value());
        }
    }
    if (part == Part::Everything) {
        // Always written with Everything, unlike the values that Put may remove.
        settings.setValue(QStringLiteral("ratedOperations"), profile.ratedOperations);
        for (int g = 0; g < kInterlockGroups; ++g) {
            const int ms = profile.breakMs[static_cast<std::size_t>(g)];
            Put(settings, GroupKey(g), ms, ms != 0);
        }
    }
    settings.endGroup();
    // sync writes the file now, so its status tells whether the write succeeded before the lock is
    // released.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        return cannot(QStringLiteral("the file or its folder is not writable."));
    }
    return std::nullopt;
}

QString BoardKey(const PortChoice& port, const PortDetails& details) {
    QString key =
        QString::fromStdString(details.serialNumber.empty() ? port.name : details.serialNumber);
    key.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return key;
}

} // namespace board
