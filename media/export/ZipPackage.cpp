#include "media/export/ZipPackage.h"

#include <zip.h>

#include <memory>

namespace kinovia {
namespace {

// Deflate's fastest level: a long table's sheet is tens of megabytes of repetitive XML, which
// level 1 already shrinks fivefold; level 3 takes half as long again to save 6 % of the bytes, and
// the default level 6 two and a half times as long to save 19 %.
constexpr zip_uint32_t kDeflateLevel = 1;

struct SourceRelease {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceRelease>;

// libzip reads the bytes only when the package is closed, so the parts must outlive zip_close.
bool AddPart(zip_t* archive, const PackagePart& part) {
  zip_source_t* source = zip_source_buffer(archive, part.text.data(), part.text.size(), 0);
  if (!source) return false;
  const zip_int64_t index = zip_file_add(archive, part.name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return false;
  }
  const bool stored = part.storage == PackagePart::Storage::Stored;
  return zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                  stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                  stored ? 0 : kDeflateLevel) == 0;
}

// Writes the parts into the buffer source, which outlives the archive closed over it.
bool FillPackage(zip_source_t* buffer, const std::vector<PackagePart>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (!archive) return false;
  zip_source_keep(buffer);
  for (const PackagePart& part : parts) {
    if (!AddPart(archive, part)) {
      zip_discard(archive);
      return false;
    }
  }
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return false;
  }
  return true;
}

std::optional<std::string> BufferBytes(zip_source_t* buffer) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
  if (zip_source_open(buffer) != 0) return std::nullopt;
  std::string bytes(stat.size, '\0');
  const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
  zip_source_close(buffer);
  if (read != static_cast<zip_int64_t>(stat.size)) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> ZipPackageBytes(const std::vector<PackagePart>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  SourceHandle buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  zip_error_fini(&error);
  if (!buffer || !FillPackage(buffer.get(), parts)) return std::nullopt;
  return BufferBytes(buffer.get());
}

}  // namespace kinovia
