#pragma once
// The layout check's rule for the horn banner (social/AlertTuba.h): "banner
// text off its bar", a row of the banner's scrolling texts that stands on
// more than one line, or whose words reach above or below the bar they
// scroll through (a row given too little width wraps over and under it).

#include <vector>

#include "tests/layout/LayoutProbe.h"

class VxNode;

namespace vxlayout {

// The rows under `roots` that the last frame drew in the banner's strip.
std::vector<Finding> judgeBannerRows(const LayoutProbe& probe, const std::vector<VxNode*>& roots);

}  // namespace vxlayout
