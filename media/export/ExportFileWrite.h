#pragma once
// Writing an export under its final name in one step: the bytes fill a temporary file beside the
// target, which replaces the target only when it is complete on disk.
#include <string>
#include <string_view>

#include "core/Message.h"
#include "core/Result.h"

namespace kinovia {

// "La creación del archivo en la carpeta escogida ha fracasado." and its reason: a full disk, or a
// file larger than the disk takes, when the system's error `error` says so; else what to check.
Message ExportFileFailure(int error = 0);

// Writes the whole of `bytes` under `path`, or leaves `path` as it was and nothing beside it.
Result<void> WriteExportFile(const std::string& path, std::string_view bytes);

}  // namespace kinovia
