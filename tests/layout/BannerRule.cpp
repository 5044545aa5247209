/*
 * Finds banner rows that break into several lines or leave their bar. It climbs from each drawn
 * piece to its text row and on to the banner, and merges the pieces into one box for each row.
 * Each row is then judged by its layout first, and by its box against the bar only if it stands on
 * one line, so a row gives at most one finding.
 */
#include "tests/layout/BannerRule.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "social/AlertTuba.h"
#include "ui/StringSprite.h"

namespace vxlayout {

namespace {

// The banner a row scrolls in, through its strip.
AlertTuba* bannerOf(VxNode* row) {
  // A row counts only if a TubaContent lies between it and the banner; other text in the banner
  // gives null.
  bool inStrip = false;
  for (VxNode* n = row->parent(); n; n = n->parent()) {
    inStrip = inStrip || dynamic_cast<TubaContent*>(n) != nullptr;
    if (auto* banner = dynamic_cast<AlertTuba*>(n)) return inStrip ? banner : nullptr;
  }
  return nullptr;
}

}  // namespace

std::vector<Finding> judgeBannerRows(const LayoutProbe& probe, const std::vector<VxNode*>& roots) {
  // What each row draws (the picture of its words, its faces), in the order
  // the rows were drawn.
  std::vector<std::pair<gameui::StringSprite*, Box>> rows;
  for (const auto& d : probe.drawnUnder(roots)) {
    gameui::StringSprite* row = nullptr;
    for (VxNode* n = d.node; n && !row; n = n->parent()) row = dynamic_cast<gameui::StringSprite*>(n);
    // A piece clipped away entirely is left out, but one partly visible adds its whole box.
    if (!row || !bannerOf(row) || d.box.intersect(d.visible).empty()) continue;
    auto known = std::find_if(rows.begin(), rows.end(), [row](const auto& r) { return r.first == row; });
    if (known == rows.end()) {
      rows.emplace_back(row, d.box);
    } else {
      known->second = Box{std::min(known->second.x0, d.box.x0), std::min(known->second.y0, d.box.y0),
                          std::max(known->second.x1, d.box.x1), std::max(known->second.y1, d.box.y1)};
    }
  }
  std::vector<Finding> findings;
  for (const auto& [row, box] : rows) {
    AlertTuba* banner = bannerOf(row);
    // Without a bar there is nothing to measure against.
    if (!banner->bg()) continue;
    const std::string name = probe.pathOf(row, roots);
    int lines = 0;
    float lastY = NAN;
    for (const gameui::GlyphPlacement& glyph : row->layout().glyphs) {
      // Comparing with NAN is false, so the first glyph opens a line. After that a step of half a
      // point or more opens another: heights 10, 10.2 and -5 make two lines.
      if (!(std::fabs(glyph.position.y - lastY) < 0.5f)) ++lines;
      lastY = glyph.position.y;
    }
    if (lines > 1 || row->layout().wrapped) {
      findings.push_back({"banner text off its bar", name, box, std::to_string(lines) + " lines"});
      continue;
    }
    const Box bar = LayoutProbe::contentBox(banner->bg());
    if (box.y0 < bar.y0 - LayoutProbe::kTolerance || box.y1 > bar.y1 + LayoutProbe::kTolerance) {
      findings.push_back({"banner text off its bar", name, box, "bar " + bar.text()});
    }
  }
  return findings;
}

}  // namespace vxlayout
