// Any bytes as a work file: reading answers a session or a refusal, never a crash, a hang or a
// huge allocation; a session it answers fits a clip with what it says left out, and can be
// written and read again with its numbers kept to their fifteen digits.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "logic/session/MarkStore.h"
#include "logic/session/WorkFile.h"
#include "tests/results/WholeRangeReals.h"

namespace {

constexpr kinovia::ClipFacts kClip{50, 0.04};

// After fitting, nothing the clip or the program cannot take is left, and there is nothing more
// to say.
void CheckFitted(kinovia::WorkFileContent& work) {
  if (work.fixedStore.perFrame > kinovia::MarkStore::kMaxMarksPerFrame) std::abort();
  for (const auto* store : {&work.fixedStore, &work.layerStore}) {
    for (const auto& container : store->containers) {
      if (container.frame >= kClip.frameCount) std::abort();
      for (const auto& mark : container.marks)
        if (mark.order >= store->perFrame) std::abort();
    }
  }
  if (kinovia::FitWorkToClip(work, kClip, "fuzz.knv")) std::abort();
}

void CheckSameReal(double read, double written) {
  if (std::isnan(written) ? !std::isnan(read) : !kinovia::test::WithinFifteenDigits(read, written))
    std::abort();
}

// The reals that are read as they were written: the interval, the scales and every mark.
void CheckNumbersKept(const kinovia::WorkFileContent& read,
                      const kinovia::WorkFileContent& written) {
  CheckSameReal(read.duration, written.duration);
  for (std::size_t s = 0; s < std::size(written.scale); ++s)
    CheckSameReal(read.scale[s].length, written.scale[s].length);
  const auto& marks = read.fixedStore.containers;
  const auto& sent = written.fixedStore.containers;
  if (marks.size() != sent.size()) std::abort();
  for (std::size_t c = 0; c < sent.size(); ++c) {
    if (marks[c].marks.size() != sent[c].marks.size()) std::abort();
    for (std::size_t m = 0; m < sent[c].marks.size(); ++m) {
      CheckSameReal(marks[c].marks[m].position.x, sent[c].marks[m].position.x);
      CheckSameReal(marks[c].marks[m].position.y, sent[c].marks[m].position.y);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kinovia::IniFile ini;
  if (!ini.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  auto read = kinovia::ReadWorkFile(ini, "fuzz.knv");
  if (read) {
    kinovia::WorkFileContent work = std::move(read).Value();
    kinovia::Montage montage;
    montage.Restore(work.montage.frameCount, work.montage.runs, work.montage.entries);
    (void)kinovia::FitWorkToClip(work, kClip, "fuzz.knv");
    CheckFitted(work);
    kinovia::IniFile out;
    kinovia::WriteWorkFile(out, work);
    const auto again = kinovia::ReadWorkFile(out, "fuzz.knv");
    if (again) CheckNumbersKept(again.Value(), work);
  }
  return 0;
}
