#pragma once
// The zip package both workbook formats are: named parts, each stored or deflated, put together in
// memory with libzip.
#include <optional>
#include <string>
#include <vector>

namespace kinovia {

struct PackagePart {
  enum class Storage { Stored, Deflated };
  std::string name;  // its path inside the package, with "/" between folders
  std::string text;
  Storage storage = Storage::Deflated;
};

// The bytes of a package holding the parts in their order; nothing when libzip could not make it.
// Made in memory, so that the package reaches the disk through the export's one temporary file:
// libzip writing a file of its own would leave a second temporary behind when killed.
std::optional<std::string> ZipPackageBytes(const std::vector<PackagePart>& parts);

}  // namespace kinovia
