// The layout check's rules of the floating texts that stand over every
// screen: the toasts.

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItem.h"
#include "tests/layout/ScreenRules.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

namespace vxlayout {

namespace {

// The toasts on the scene: its rich texts at the toasts' depth.
std::vector<VxNode*> toastsOn(VxNode* scene) {
  std::vector<VxNode*> out;
  for (VxNode* child : nodeKids(scene)) {
    if (child->zOrder() == gameui::ShowItem::kZ && dynamic_cast<gameui::StringSprite*>(child)) out.push_back(child);
  }
  return out;
}

}  // namespace

void judgeToastsOverlap(const ScreenLook& look, FindingList& out) {
  VxNode* scene = look.in.scene;
  if (!scene) return;
  std::vector<LayoutProbe::Drawn> toasts;
  for (VxNode* toast : toastsOn(scene)) {
    for (const auto& d : look.probe.drawnUnder({toast})) toasts.push_back(d);
  }
  for (std::size_t i = 0; i < toasts.size(); ++i) {
    for (std::size_t j = i + 1; j < toasts.size(); ++j) {
      if (sceneChildOf(toasts[j].node, scene) == sceneChildOf(toasts[i].node, scene)) continue;
      const Box over = toasts[i].box.intersect(toasts[j].box);
      if (over.width() > 2 && over.height() > 2) {
        out.add({"toasts overlap", LayoutProbe::nameOf(toasts[i].node), toasts[i].box,
                 "with " + LayoutProbe::nameOf(toasts[j].node)});
      }
    }
    // Any words of the screen: a label, a rich text (an alert's question),
    // a picture with words written into it (a title), a tab's name; not a
    // toast's own, nor a text the player does not see anyway.
    for (const auto& d : look.drawn) {
      if (!drawsText(d.node, look.textPictures) || look.unseen.count(d.node)) continue;
      if (look.inToast(d.node)) continue;
      const Box over = toasts[i].box.intersect(d.box.intersect(d.visible));
      if (over.width() > 2 && over.height() > 2) {
        out.add({"toasts overlap", LayoutProbe::nameOf(toasts[i].node), toasts[i].box, "over " + look.name(d.node)});
      }
    }
  }
}

void judgeToastsOverWindows(const ScreenLook& look, FindingList& out) {
  // The windows' captions and controls stay in sight under the toasts: a
  // band over them hides the window's title or a button the player means
  // to press.
  VxNode* scene = look.in.scene;
  if (!scene) return;
  std::vector<std::pair<VxNode*, Box>> kept;
  std::set<VxNode*> seen;
  std::function<void(VxNode*)> walk = [&](VxNode* node) {
    if (!seen.insert(node).second || look.inToast(node)) return;
    if (!node->visible()) return;
    auto* framed = dynamic_cast<gameui::WindowComponent*>(node->parent());
    const bool caption = framed && framed->caption() == node;
    auto* button = dynamic_cast<VxSimpleButton*>(node);
    auto* item = dynamic_cast<VxMenuItem*>(node);
    const bool control = (button && button->isEnabled()) || (item && item->isEnabled());
    if ((caption || control) && look.probe.reached(node)) {
      const Box box = LayoutProbe::contentBox(node).intersect(look.probe.visibleFor(node)).intersect(look.screen);
      if (!box.empty()) kept.emplace_back(node, box);
    }
    for (VxNode* child : nodeKids(node)) walk(child);
  };
  for (VxNode* root : look.roots) {
    if (root) walk(root);
  }
  for (VxNode* toast : toastsOn(scene)) {
    for (const auto& d : look.probe.drawnUnder({toast})) {
      const Box band = look.seen(d);
      for (const auto& [node, box] : kept) {
        const Box over = band.intersect(box);
        if (over.width() > 2 && over.height() > 2) {
          out.add({"toast over window control", LayoutProbe::nameOf(toast), band,
                   "over " + look.name(node) + " " + box.text()});
          break;
        }
      }
    }
  }
}

void judgeToastMargins(const ScreenLook& look, FindingList& out) {
  // On the frame as shown, the columns of the band where a pixel stands
  // apart from the band's colour (the letters' fill; their dark outline is
  // lost on the band anyway) lie kToastMarginPoints inside it.
  const ScreenInput& in = look.in;
  if (!in.scene || !look.hasShownFrame()) return;
  const int w = static_cast<int>(in.screen.width) * in.scale;
  for (VxNode* toast : toastsOn(in.scene)) {
    for (const auto& d : look.probe.drawnUnder({toast})) {
      auto* band = dynamic_cast<VxLayerColor*>(d.node);
      if (!band || band->displayedOpacity() == 0) continue;
      const Box box = look.seen(d);
      const PixelArea area = pixelsOf(box, in);
      if (area.count() < 16) continue;
      const _vxColor3B colour = band->color();
      int left = area.x1, right = area.x0;
      // The rows and columns at the band's edges may be partly covered,
      // blended with what lies under them: inner ones only.
      for (int y = area.y0 + 1; y < area.y1 - 1; ++y) {
        for (int x = area.x0 + 1; x < area.x1 - 1; ++x) {
          const std::uint8_t* p = &(*in.shown)[(static_cast<std::size_t>(y) * w + x) * 4];
          const int apart =
              std::max({std::abs(p[0] - colour.r), std::abs(p[1] - colour.g), std::abs(p[2] - colour.b)});
          if (apart <= 100) continue;
          left = std::min(left, x);
          right = std::max(right, x + 1);
        }
      }
      if (right <= left) continue;
      const float k = static_cast<float>(in.scale);
      const float margin = std::min(static_cast<float>(left - area.x0), static_cast<float>(area.x1 - right)) / k;
      if (margin < kToastMarginPoints) {
        out.add({"toast text at band end", LayoutProbe::nameOf(toast), box,
                 fmt::format("letters {:.1f} pt from the band's end", margin)});
      }
    }
  }
}

}  // namespace vxlayout
