#include "media/recording/TemporaryFile.h"

#include <unistd.h>

namespace kinovia {

std::FILE* CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& made,
                                 WriteProblem& problem) {
  const TemporaryFile temporary = CreateTemporaryFor(target.string());
  problem = temporary.problem;
  if (temporary.descriptor < 0) return nullptr;
  made = temporary.name;
  std::FILE* file = ::fdopen(temporary.descriptor, "wb");
  if (file) return file;
  problem = WriteProblem::Other;
  ::close(temporary.descriptor);
  RemoveQuietly(made);
  return nullptr;
}

void RemoveQuietly(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace kinovia
