#pragma once
// Points given on kinovia-cli's command line as frame fractions.
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "core/Geometry.h"

namespace kinovia::cli {

// "U1,V1;U2,V2;..." into frame fractions; nullopt on any malformed point. "." is the only decimal
// separator here: "," separates a point's two fractions.
std::optional<std::vector<PointD>> Polygon(std::string_view text);

// True when every point lies on the picture (fractions 0 ... 1), as points drawn in the window
// do; otherwise prints the first one that does not. An outline far outside would make the
// tracker and the chronophotograph cover a mask of its size.
bool OnPicture(const std::vector<PointD>& outline, std::ostream& err);

}  // namespace kinovia::cli
