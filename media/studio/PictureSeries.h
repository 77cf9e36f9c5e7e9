#pragma once
// The studio's two conversions, shared by the window and kinovia-cli: a clip's visible frames
// into numbered pictures, and pictures into a clip through a recorder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Files.h"
#include "core/Result.h"
#include "logic/montage/Montage.h"
#include "logic/montage/RecordPlan.h"
#include "media/recording/MontageRecorder.h"
#include "media/video/FrameSource.h"

namespace kinovia {

// Writes one picture, a .bmp or .png by the name's extension, whole or not at all: the picture
// that was there stays until the new one is complete, and a folder or pipe of that name is
// refused. Every picture the program saves goes this way.
WriteProblem SavePicture(const Bitmap& picture, const std::string& fileName);

// Writes every visible frame of the montage, in order, copied, resized or cropped as the
// settings say, to base_NN.bmp (NN its index among the visible frames, zero-padded to the digits
// of their count); the number of pictures written. The source is back on its frame afterwards.
Result<std::int32_t> SplitClip(FrameSource& source, const Montage& montage,
                               const RecordSettings& settings, const std::string& base,
                               const RecordProgress& progress);

// Writes `target` with one frame a picture, the pictures sorted by name, each brought to the
// first one's size; the number of frames. Each picture is read under its own name: the user's
// files are never renamed, so no crash can leave them under another.
Result<std::int32_t> JoinPictures(std::vector<std::string> pictures, const RecordSettings& settings,
                                  Recorder& recorder, const std::filesystem::path& target,
                                  const RecordProgress& progress);

}  // namespace kinovia
