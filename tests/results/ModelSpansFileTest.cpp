// The spans the time and formula pages fit their models on, saved with the work and read back; a
// work without any writes no trace of them, and a damaged span is left out rather than refusing
// the file.
#include <gtest/gtest.h>

#include "core/IniFile.h"
#include "logic/session/WorkFile.h"

namespace kinovia {
namespace {

WorkFileContent WorkWith(const SavedSpans& spans) {
  WorkFileContent work;
  work.videoFileName = "/clips/rebote.avi";
  work.modelSpans = spans;
  return work;
}

// The work written, parsed back as a file on disk is, and read; the ini left for damaging it.
SavedSpans ReadBack(const WorkFileContent& work, IniFile& again) {
  IniFile ini;
  WriteWorkFile(ini, work);
  EXPECT_TRUE(again.Parse(ini.Text()));
  const auto read = ReadWorkFile(again, "rebote.knv");
  EXPECT_TRUE(read);
  EXPECT_EQ(read.Value().videoFileName, work.videoFileName);
  return read ? read.Value().modelSpans : SavedSpans{};
}

TEST(WorkFileModelSpans, EachPageKeepsItsSpan) {
  const SavedSpans cases[] = {
      {SavedSpan{3, 17}, std::nullopt},
      {std::nullopt, SavedSpan{0, 0}},
      {SavedSpan{0, 9}, SavedSpan{12, 40}},
  };
  for (const SavedSpans& spans : cases) {
    IniFile again;
    EXPECT_EQ(ReadBack(WorkWith(spans), again), spans);
  }
}

TEST(WorkFileModelSpans, AWorkWithoutSpansIsWrittenAsBefore) {
  IniFile ini;
  WriteWorkFile(ini, WorkWith({}));
  EXPECT_FALSE(ini.HasSection("ModelSpans"));
  IniFile again;
  EXPECT_EQ(ReadBack(WorkWith({}), again), SavedSpans{});
}

TEST(WorkFileModelSpans, ADamagedSpanIsLeftOut) {
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"TimeFirst", "tres"}, {"TimeFirst", "18"}, {"TimeFirst", "-1"}, {"TimeLast", "17x"}};
  for (const Case& c : cases) {
    IniFile again;
    ReadBack(WorkWith({SavedSpan{3, 17}, SavedSpan{5, 8}}), again);
    again.Write("ModelSpans", c.key, c.value);
    const auto read = ReadWorkFile(again, "rebote.knv");
    ASSERT_TRUE(read) << c.key << '=' << c.value;
    EXPECT_EQ(read.Value().modelSpans, (SavedSpans{std::nullopt, SavedSpan{5, 8}}))
        << c.key << '=' << c.value;
  }
}

}  // namespace
}  // namespace kinovia
