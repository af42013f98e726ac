#include "sequencer/sequence_store.h"

#include "sequence/sequence_file.h"
#include "sequence/step_list_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#endif

namespace sequencer {

namespace {
// Over twenty times the largest show anyone has asked for (100,000 steps, 3 MB).
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

FileProblem Problem(const QString& what, const QString& path, const QString& reason) {
    return {QStringLiteral("%1 \"%2\": %3").arg(what, path, reason)};
}

const QString kKept = QStringLiteral("; the old file was kept");

// A name the file dialog or the command line could not decode holds the replacement
// character; written, it would become another file, read, a file that is not there.
std::optional<FileProblem> UndecodableName(const QString& what, const QString& path) {
    if (!path.contains(QChar::ReplacementCharacter)) {
        return std::nullopt;
    }
    return Problem(what, path,
                   QStringLiteral("the name is not valid in the system's encoding; rename the "
                                  "file or choose another name"));
}

#ifdef Q_OS_UNIX
QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<QString> WriteAllAt(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? SystemReason(errno) : QStringLiteral("not every byte could be written");
        }
        done += static_cast<std::size_t>(n);
    }
    return std::nullopt;
}

std::optional<QString> SyncFile(int fd) {
    // Some file systems (network shares, quotas) report a failed write only here. Systems
    // that cannot sync say EINVAL.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        return SystemReason(errno);
    }
    return std::nullopt;
}

// The whole file as it is: the bytes to put back if the new ones cannot all be written.
std::optional<std::string> ReadWhole(int fd) {
    std::string bytes;
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

// The file written over itself, for a folder where no temporary file can be made. Nothing is
// changed until the room for the new bytes is reserved; a failure after that puts the old
// bytes back. Nothing on success, the whole message otherwise.
std::optional<FileProblem> WriteInPlace(const QString& what, const QString& path,
                                        const std::string& bytes) {
    const QByteArray name = QFile::encodeName(path);
    bool canRead = true;
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        canRead = false; // a file the user may write but not read: nothing to put back
        fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        return Problem(what, path, SystemReason(errno) + kKept);
    }
    const auto closeWith = [&](std::optional<FileProblem> result) {
        if (::close(fd) != 0 && !result && errno != EINTR) {
            result = Problem(what, path, SystemReason(errno));
        }
        return result;
    };
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        return closeWith(Problem(what, path, QStringLiteral("it is not a plain file") + kKept));
    }
    std::optional<std::string> old;
    if (canRead) {
        old = ReadWhole(fd);
        if (!old) {
            return closeWith(Problem(what, path, SystemReason(errno) + kKept));
        }
    }
    const auto oldSize = static_cast<off_t>(before.st_size);
    if (!bytes.empty()) {
        const int reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        // Where the file system cannot reserve, the writes below find out instead.
        if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL && reserved != ENOSYS) {
            struct stat after {};
            if (::fstat(fd, &after) == 0 && after.st_size != oldSize) {
                (void)!::ftruncate(fd, oldSize);
            }
            return closeWith(Problem(what, path, SystemReason(reserved) + kKept));
        }
    }
    std::optional<QString> failed = WriteAllAt(fd, bytes);
    if (!failed && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        failed = SystemReason(errno);
    }
    if (!failed) {
        failed = SyncFile(fd);
    }
    if (!failed) {
        return closeWith(std::nullopt);
    }
    if (!old) {
        return closeWith(Problem(what, path,
                                 *failed + QStringLiteral("; the old list could not be read to "
                                                          "put it back, so \"%1\" is damaged")
                                               .arg(path)));
    }
    std::optional<QString> restore = WriteAllAt(fd, *old);
    if (!restore && ::ftruncate(fd, oldSize) != 0) {
        restore = SystemReason(errno);
    }
    if (!restore) {
        restore = SyncFile(fd);
    }
    if (restore) {
        return closeWith(Problem(what, path,
                                 *failed + QStringLiteral("; the old list could not be put back "
                                                          "either (%1), so \"%2\" is damaged")
                                               .arg(*restore, path)));
    }
    return closeWith(Problem(what, path, *failed + kKept));
}
#endif
} // namespace

std::optional<FileProblem> SaveSequence(const QString& path,
                                        const std::vector<std::string>& steps) {
    const QString what = QStringLiteral("Could not save");
    if (auto problem = UndecodableName(what, path)) {
        return problem;
    }
    const std::string bytes = sequence::EncodeSequenceFile(steps);
    const QFileInfo existing(path);
    const bool existed = existing.exists();
    const QString kept = existed ? kKept : QString();
    QSaveFile file(path);
    // Unbuffered, so every byte reaches the system in the loop below and a full disk is seen
    // there: a buffer flushed only by commit() can fail unseen, and the target is then
    // replaced by a short file all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
#ifdef Q_OS_UNIX
        // A user may write a file in a folder where they may not make a temporary one.
        if (existed && existing.isFile()) {
            return WriteInPlace(what, path, bytes);
        }
#endif
        return Problem(what, path, file.errorString() + kept);
    }
    const auto fail = [&](const QString& reason) {
        file.cancelWriting();
        return Problem(what, path, reason + kept);
    };
#ifdef Q_OS_UNIX
    // The new file takes the old one's place: it keeps its permissions and, where the saver
    // may, its owner and group (each on its own, as a user may give a group of their own).
    struct stat old {};
    if (existed && ::stat(QFile::encodeName(path).constData(), &old) == 0) {
        (void)!::fchown(file.handle(), old.st_uid, static_cast<gid_t>(-1));
        (void)!::fchown(file.handle(), static_cast<uid_t>(-1), old.st_gid);
        (void)!::fchmod(file.handle(), old.st_mode & 07777);
    }
#endif
    const char* data = bytes.data();
    auto left = static_cast<qint64>(bytes.size());
    while (left > 0) {
        // A write that stops part-way is tried again for the rest, which brings the
        // system's reason (a full disk, a quota, a file-size limit) instead of none.
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            return fail(file.error() != QFileDevice::NoError
                            ? file.errorString()
                            : QStringLiteral("not every byte could be written"));
        }
        data += written;
        left -= written;
    }
    if (!file.flush()) {
        return fail(file.errorString());
    }
#ifdef Q_OS_UNIX
    // commit() syncs too but does not look at the result.
    if (const auto failed = SyncFile(file.handle())) {
        return fail(*failed);
    }
#endif
    if (!file.commit()) {
        return Problem(what, path, file.errorString() + kept);
    }
    return std::nullopt;
}

SaveTarget ResolveSaveTarget(const QString& path) {
    const QString what = QStringLiteral("Could not save");
    if (auto problem = UndecodableName(what, path)) {
        return {path, {}, problem};
    }
#ifdef Q_OS_UNIX
    // The chain is followed by hand: the system's own resolution gives up on a dangling link.
    // As many hops as the system allows before it says ELOOP.
    constexpr int kMaxHops = 40;
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0;; ++hop) {
        struct stat st {};
        if (::lstat(QFile::encodeName(current).constData(), &st) != 0) {
            if (errno != ENOENT || hop == 0) {
                return errno == ENOENT
                           ? SaveTarget{path, {}, std::nullopt}
                           : SaveTarget{path, {}, Problem(what, path, SystemReason(errno))};
            }
            break; // a dangling link: its target is made
        }
        if (!S_ISLNK(st.st_mode)) {
            if (hop == 0) {
                return {path, {}, std::nullopt};
            }
            break;
        }
        if (hop == kMaxHops) {
            return {path, {}, Problem(what, path, SystemReason(ELOOP))};
        }
        QByteArray link(static_cast<qsizetype>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(QFile::encodeName(current).constData(), link.data(),
                                     static_cast<std::size_t>(link.size()));
        if (n < 0 || n >= link.size()) {
            return {path, {}, Problem(what, path, SystemReason(n < 0 ? errno : ENAMETOOLONG))};
        }
        link.truncate(n);
        const QString next = QFile::decodeName(link);
        if (next.contains(QChar::ReplacementCharacter)) {
            return {path, {}, UndecodableName(what, next)};
        }
        // Left for the system to walk: ".." after a linked folder means its real parent.
        current = QDir::isAbsolutePath(next)
                      ? next
                      : QFileInfo(current).absolutePath() + QLatin1Char('/') + next;
    }
    // The folder of the end of the chain, with any links in it resolved, must be there.
    const QFileInfo end(current);
    const QByteArray folder = QFile::encodeName(end.absolutePath());
    char resolved[PATH_MAX];
    if (::realpath(folder.constData(), resolved) == nullptr) {
        return {path, {}, Problem(what, path, SystemReason(errno))};
    }
    const QString target = QDir(QFile::decodeName(resolved)).filePath(end.fileName());
    return {target, target, std::nullopt};
#else
    return {path, {}, std::nullopt};
#endif
}

LoadedSequence LoadSequence(const QString& path) {
    const QString what = QStringLiteral("Could not open");
    if (auto problem = UndecodableName(what, path)) {
        return {{}, problem};
    }
    // A pipe or a device would block the window or never end; a show is a plain file of a
    // few megabytes at most.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        return {{}, Problem(what, path, QStringLiteral("it is not a plain file"))};
    }
    if (info.size() > kMaxFileBytes) {
        return {{},
                Problem(what, path,
                        QStringLiteral("it is too large for a sequence (%1 bytes, at most %2)")
                            .arg(info.size())
                            .arg(kMaxFileBytes))};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, Problem(what, path, file.errorString())};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return {{}, Problem(what, path, file.errorString())};
    }
    const std::string_view raw(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (sequence::StartsAsUtf16(raw)) {
        return {{},
                Problem(what, path,
                        QStringLiteral("it was saved as UTF-16; save it as ANSI or UTF-8"))};
    }
    // Pictures, archives and programs are refused: their bytes would become steps that switch
    // relays at once.
    const std::string_view text =
        sequence::WithoutEndOfFileMark(sequence::WithoutByteOrderMark(raw));
    if (const auto offset = sequence::FindNonTextByte(text)) {
        return {
            {},
            Problem(what, path,
                    QStringLiteral("it is not a step list (byte %1 is the control character "
                                   "0x%2)")
                        .arg(*offset + 1)
                        .arg(static_cast<unsigned char>(text[*offset]), 2, 16, QLatin1Char('0')))};
    }
    // Counted before any row is built: each step costs a row in memory and in the list.
    if (sequence::CountSequenceSteps(text) > sequence::kMaxSteps) {
        return {{},
                Problem(what, path,
                        QStringLiteral("it holds more than %L1 steps, the most a list may hold")
                            .arg(static_cast<qulonglong>(sequence::kMaxSteps)))};
    }
    return {sequence::DecodeSequenceFile(text), std::nullopt};
}

} // namespace sequencer
