#include "tests/layout/BannerRule.h"

#include <cmath>
#include <string>

#include "social/AlertTuba.h"
#include "ui/StringSprite.h"

namespace vxlayout {

namespace {

// The banner a row scrolls in, through its strip.
AlertTuba* bannerOf(VxNode* row) {
  bool inStrip = false;
  for (VxNode* n = row->parent(); n; n = n->parent()) {
    inStrip = inStrip || dynamic_cast<TubaContent*>(n) != nullptr;
    if (auto* banner = dynamic_cast<AlertTuba*>(n)) return inStrip ? banner : nullptr;
  }
  return nullptr;
}

}  // namespace

std::vector<Finding> judgeBannerRows(const LayoutProbe& probe, const std::vector<VxNode*>& roots) {
  std::vector<Finding> findings;
  for (const auto& d : probe.drawnUnder(roots)) {
    auto* row = dynamic_cast<gameui::StringSprite*>(d.node);
    AlertTuba* banner = row ? bannerOf(row) : nullptr;
    if (!banner || !banner->bg() || d.box.intersect(d.visible).empty()) continue;
    const std::string name = probe.pathOf(d.node, roots);
    int lines = 0;
    float lastY = NAN;
    for (const gameui::GlyphPlacement& glyph : row->layout().glyphs) {
      if (!(std::fabs(glyph.position.y - lastY) < 0.5f)) ++lines;
      lastY = glyph.position.y;
    }
    if (lines > 1 || row->layout().wrapped) {
      findings.push_back({"banner text off its bar", name, d.box, std::to_string(lines) + " lines"});
      continue;
    }
    const Box bar = LayoutProbe::contentBox(banner->bg());
    if (d.box.y0 < bar.y0 - LayoutProbe::kTolerance || d.box.y1 > bar.y1 + LayoutProbe::kTolerance) {
      findings.push_back({"banner text off its bar", name, d.box, "bar " + bar.text()});
    }
  }
  return findings;
}

}  // namespace vxlayout
