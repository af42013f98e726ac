#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace sequencer {

// Why a save or an open failed, in words for the user: the file and the system's reason.
struct FileProblem {
    QString message;
};

// Writes the steps to path through a temporary file beside it, moved over the target only
// when every byte was written; on failure the target is left as it was. A file that is
// replaced keeps its permissions and, where the saver may give it, its owner and group.
// Where no temporary file can be made beside it (a folder the user may not write to), an
// existing file is written in place: the room for the new bytes is reserved first and the
// old bytes are kept in memory, so a failure puts them back. The message says whether the
// old file was kept.
std::optional<FileProblem> SaveSequence(const QString& path, const std::vector<std::string>& steps);

// Where Save writes for a path: the path itself, or, for a symbolic link (dangling or not),
// the file at the end of its chain, so that the link stays a link. A loop, or a link that
// cannot be followed, is a problem with the system's reason; so is a name that is not valid
// in the system's encoding, which could only be written under another name.
struct SaveTarget {
    QString file;
    QString linkTarget; // the file the link points to; empty when path is not a link
    std::optional<FileProblem> problem;
};
SaveTarget ResolveSaveTarget(const QString& path);

// Reads the whole file before anything else changes; nothing is returned on failure. A
// leading UTF-8 byte-order mark is dropped. Refuses what is not a step list (a UTF-16 file,
// control bytes other than CR, LF and TAB, trailing Ctrl-Z marks aside), files of more than
// sequence::kMaxSteps steps, and names not valid in the system's encoding.
struct LoadedSequence {
    std::vector<std::string> steps;
    std::optional<FileProblem> problem;
};
LoadedSequence LoadSequence(const QString& path);

} // namespace sequencer
