#pragma once
// What may be opened as a file, how a file is written whole or not at all, and the temporaries a
// killed write leaves behind.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "core/StringTable.h"

namespace kinovia {

// True for a regular file, after following links. A named pipe, a device or a folder given as a
// clip, a work file or the options file would block the program or read forever: only regular
// files are opened.
bool IsRegularFile(const std::string& path);

// Why a file could not be written, in the terms the user can act on.
enum class WriteProblem { None, NotAFile, FolderMissing, NoPermission, DiskFull, Other };

// The problem behind a system error number met while writing.
WriteProblem WriteProblemOf(int error);

// The program's sentence for a problem the user can act on; nullopt for Other and None.
std::optional<TxtId> WriteProblemText(WriteProblem problem);

// A new empty file beside the target, to be renamed over it once written whole.
struct TemporaryFile {
  std::string name;  // empty when none could be made
  int descriptor = -1;
  WriteProblem problem = WriteProblem::None;
};

// Makes the temporary for writing `path`: hidden, beside it, naming the file and this process and
// ending with the target's extension (libraries choose a format by it). A folder, a pipe or a
// device under the name is refused (NotAFile) and left alone. Temporaries left by killed writers of
// the same file go first.
TemporaryFile CreateTemporaryFor(const std::string& path);

// Flushes the written temporary to disk, gives it the permissions `path` has (a new file keeps
// what the umask leaves) and renames it over `path`; on failure the temporary is removed and
// `path` left as it was.
WriteProblem PutTemporaryInPlace(const std::string& temporary, const std::string& path);

// Writes `path` whole or not at all: `write` fills the temporary (given by name), which then takes
// the target's place. False from `write` leaves everything as it was (Other, unless the disk is
// found full).
WriteProblem ReplaceFile(const std::string& path,
                         const std::function<bool(const std::string& temporary)>& write);

// The name pattern, for mkstemp, of a temporary that replaces `path`: hidden, beside it, naming
// the file and the process that writes it.
std::string SaveTemporaryPattern(const std::string& path);

// The permissions of a file written to replace `path`: a replaced file keeps its own, a new one
// gets those the user's umask allows.
mode_t ReplacementMode(const std::string& path);

// Removes the temporaries left beside `path` by writes of it whose process no longer runs (a kill
// during a save or a recording); nothing else is ever touched. Answers how many were removed.
int RemoveStaleSaveTemporaries(const std::string& path);

}  // namespace kinovia
