#include "sequencer/sequence_store.h"

#include "sequence/sequence_file.h"
#include "sequence/step_list_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sequencer {

namespace {
// Over twenty times the largest show anyone has asked for (100,000 steps, 3 MB).
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

FileProblem Problem(const QString& what, const QString& path, const QString& reason) {
    return {QStringLiteral("%1 \"%2\": %3").arg(what, path, reason)};
}
} // namespace

std::optional<FileProblem> SaveSequence(const QString& path,
                                        const std::vector<std::string>& steps) {
    const std::string bytes = sequence::EncodeSequenceFile(steps);
    const QString what = QStringLiteral("Could not save");
    QSaveFile file(path);
    // A user may write a file in a folder where they may not make a temporary one; then the
    // file itself is written, as a plain save would.
    file.setDirectWriteFallback(true);
    // Unbuffered, so every byte reaches the system in the loop below and a full disk is seen
    // there: a buffer flushed only by commit() can fail unseen, and the target is then
    // replaced by a short file all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return Problem(what, path, file.errorString());
    }
    const auto fail = [&](const QString& reason) {
        file.cancelWriting();
        return Problem(what, path, reason);
    };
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
    // Some file systems (network shares, quotas) report a failed write only here; commit()
    // syncs too but does not look at the result. Systems that cannot sync say EINVAL.
    if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
#endif
    if (!file.commit()) {
        return Problem(what, path, file.errorString());
    }
    return std::nullopt;
}

LoadedSequence LoadSequence(const QString& path) {
    const QString what = QStringLiteral("Could not open");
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
    // Pictures, archives and programs are refused: their bytes would become steps that switch
    // relays at once.
    const std::string_view text = sequence::WithoutEndOfFileMark(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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
