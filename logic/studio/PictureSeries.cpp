#include "logic/studio/PictureSeries.h"

#include <filesystem>

namespace kinovia {
namespace {

int DigitsOf(std::int64_t count) {
  int digits = 1;
  for (std::int64_t rest = count; rest >= 10; rest /= 10) ++digits;
  return digits;
}

}  // namespace

std::string PictureSuffix(std::int64_t index, std::int64_t count) {
  std::string digits = std::to_string(index);
  const auto width = std::size_t(DigitsOf(count));
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string SeriesPictureName(const std::string& base, std::int64_t index, std::int64_t count) {
  return base + "_" + PictureSuffix(index, count) + ".bmp";
}

std::string WithoutExtension(const std::string& name) {
  const std::filesystem::path path(name);
  return path.has_extension() ? (path.parent_path() / path.stem()).string() : name;
}

}  // namespace kinovia
