#pragma once
// Files a recording is written into before it is put under the name the user chose.
#include <cstdio>
#include <filesystem>

#include "core/Files.h"

namespace kinovia {

// A new file beside the target, open for writing, named as every temporary of the program is
// (so the next write of the target clears it away when a kill left it); nullptr, with the
// reason in `problem`, when none can be made.
std::FILE* CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& made,
                                 WriteProblem& problem);

void RemoveQuietly(const std::filesystem::path& file);

}  // namespace kinovia
