#include "media/export/ExportFileWrite.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "core/Files.h"
#include "resources/TxtCommon.h"
#include "resources/TxtExport.h"

namespace kinovia {
namespace {

TxtId ReasonOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return txt::ExportFileNoSpace;
    case EFBIG:
      return txt::ExportFileTooLarge;
    default:
      return txt::ExportFileRights;
  }
}

// The system's error of the first step that failed, 0 when the bytes are all on disk: a full disk
// may show only when the file is flushed.
int WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

Message ExportFileFailure(int error) {
  Message m;
  m.icon = MessageIcon::Warning;
  m.buttons = {txt::ButtonOk};
  m.Line(txt::ExportFileFailed).Blank().Line(ReasonOf(error));
  return m;
}

Result<void> WriteExportFile(const std::string& path, std::string_view bytes) {
  RemoveStaleSaveTemporaries(path);
  std::string temporary = SaveTemporaryPattern(path);
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return ExportFileFailure(errno);
  // mkstemp makes the file private; an export is an ordinary document, or keeps the mode of the
  // one it replaces.
  int error = ::fchmod(fd, ReplacementMode(path)) == 0 ? 0 : errno;
  if (error == 0) error = WriteAllBytes(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) return {};
  ::unlink(temporary.c_str());
  return ExportFileFailure(error);
}

}  // namespace kinovia
