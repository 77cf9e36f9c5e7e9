#include "core/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <random>
#include <string_view>

#include "resources/TxtCommon.h"

namespace kinovia {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = ".kinovia-";
constexpr std::size_t kUniqueLength = 6;  // mkstemp's XXXXXX

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string TemporaryPrefix(const fs::path& target) {
  return "." + target.filename().string() + std::string(kMarker);
}

// The writer's process number when `name` is one of our temporaries of the file, else 0. The
// unique part ends the name, or is followed by the target's extension; a package library writing
// into our temporary added one more unique suffix of its own.
pid_t WriterOf(std::string_view name, std::string_view prefix, std::string_view extension) {
  if (!name.starts_with(prefix)) return 0;
  name.remove_prefix(prefix.size());
  if (!extension.empty() && name.ends_with(extension) &&
      name.size() > extension.size() + kUniqueLength)
    name.remove_suffix(extension.size());
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return 0;
  const std::size_t suffix = name.size() - dot - 1;
  const bool second = suffix == 2 * kUniqueLength + 1 && name[dot + 1 + kUniqueLength] == '.';
  if (suffix != kUniqueLength && !second) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dot, pid);
  return error == std::errc() && end == name.data() + dot ? pid : 0;
}

bool Running(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

std::string UniquePart() {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::minstd_rand random(std::random_device{}());
  std::string unique(kUniqueLength, ' ');
  for (char& c : unique) c = kLetters[random() % kLetters.size()];
  return unique;
}

// A replaced file keeps its permissions; a new one has what the umask left of rw-rw-rw- when the
// temporary was opened.
bool KeepModeOf(const std::string& path, const std::string& temporary) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) return true;
  return ::chmod(temporary.c_str(), existing.st_mode & 07777) == 0;
}

bool Flushed(const std::string& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = ::fsync(descriptor) == 0;
  return ::close(descriptor) == 0 && synced;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(fs::status(path, error));
}

mode_t ReplacementMode(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

WriteProblem WriteProblemOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return WriteProblem::FolderMissing;
    case EACCES:
    case EPERM:
    case EROFS:
      return WriteProblem::NoPermission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return WriteProblem::DiskFull;
    case EISDIR:
      return WriteProblem::NotAFile;
    default:
      return WriteProblem::Other;
  }
}

std::optional<TxtId> WriteProblemText(WriteProblem problem) {
  switch (problem) {
    case WriteProblem::NotAFile:
      return txt::FileNotAFile;
    case WriteProblem::FolderMissing:
      return txt::FileFolderMissing;
    case WriteProblem::NoPermission:
      return txt::FileNoPermission;
    case WriteProblem::DiskFull:
      return txt::FileDiskFull;
    case WriteProblem::None:
    case WriteProblem::Other:
      break;
  }
  return std::nullopt;
}

TemporaryFile CreateTemporaryFor(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode))
    return {{}, -1, WriteProblem::NotAFile};
  RemoveStaleSaveTemporaries(path);
  const fs::path target(path);
  const std::string stem =
      (FolderOf(target) / TemporaryPrefix(target)).string() + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    TemporaryFile made{stem + UniquePart() + target.extension().string()};
    made.descriptor = ::open(made.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made.descriptor < 0 && errno == EEXIST) continue;
    if (made.descriptor < 0) return {{}, -1, WriteProblemOf(errno)};
    return made;
  }
  return {{}, -1, WriteProblem::Other};
}

WriteProblem PutTemporaryInPlace(const std::string& temporary, const std::string& path) {
  errno = 0;
  if (Flushed(temporary) && KeepModeOf(path, temporary) &&
      ::rename(temporary.c_str(), path.c_str()) == 0)
    return WriteProblem::None;
  const WriteProblem problem = WriteProblemOf(errno);
  ::unlink(temporary.c_str());
  return problem;
}

WriteProblem ReplaceFile(const std::string& path,
                         const std::function<bool(const std::string& temporary)>& write) {
  const TemporaryFile temporary = CreateTemporaryFor(path);
  if (temporary.descriptor < 0) return temporary.problem;
  ::close(temporary.descriptor);
  errno = 0;
  if (!write(temporary.name)) {
    const WriteProblem problem = WriteProblemOf(errno);
    ::unlink(temporary.name.c_str());
    return problem == WriteProblem::DiskFull ? problem : WriteProblem::Other;
  }
  return PutTemporaryInPlace(temporary.name, path);
}

std::string SaveTemporaryPattern(const std::string& path) {
  const fs::path target(path);
  return (FolderOf(target) / (TemporaryPrefix(target) + std::to_string(::getpid()) + "." +
                              std::string(kUniqueLength, 'X')))
      .string();
}

int RemoveStaleSaveTemporaries(const std::string& path) {
  const fs::path target(path);
  const std::string prefix = TemporaryPrefix(target);
  const std::string extension = target.extension().string();
  std::error_code error;
  int removed = 0;
  for (const auto& entry : fs::directory_iterator(FolderOf(target), error)) {
    const pid_t writer = WriterOf(entry.path().filename().string(), prefix, extension);
    if (writer <= 0 || writer == ::getpid() || Running(writer)) continue;
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    if (fs::remove(entry.path(), error)) ++removed;
  }
  return removed;
}

}  // namespace kinovia
