// The layout check's rules of content: what a finished screen holds.

#include <algorithm>
#include <functional>

#include "engine/nodes/VxLabelTTF.h"
#include "tests/layout/ScreenRules.h"
#include "tests/support/Placeholders.h"
#include "ui/ScrollPanel.h"
#include "ui/StringSprite.h"
#include "ui/VxLayerList.h"
#include "ui/VxScrollLayer.h"
#include "ui/WidgetTable.h"
#include "ui/WindowComponent.h"

namespace vxlayout {

namespace {

// Each node the frame reached on the roots' visible branches, in the walk's
// order.
void forReachedNodes(const ScreenLook& look, const std::function<void(VxNode*)>& each) {
  std::function<void(VxNode*)> walk = [&](VxNode* node) {
    if (!node->visible() || !look.probe.reached(node)) return;
    each(node);
    for (VxNode* child : nodeKids(node)) walk(child);
  };
  for (VxNode* root : look.roots) {
    if (root) walk(root);
  }
}

}  // namespace

void judgePlaceholders(const ScreenLook& look, FindingList& out) {
  forReachedNodes(look, [&](VxNode* node) {
    if (const char* kind = vxtest::placeholderKind(node)) {
      out.add({"placeholder", look.name(vxtest::placeholderOwner(node)), LayoutProbe::contentBox(node), kind});
    }
  });
}

void judgeEmptyLists(const ScreenLook& look, FindingList& out) {
  forReachedNodes(look, [&](VxNode* node) {
    const bool list = dynamic_cast<gameui::ScrollPanel*>(node) || dynamic_cast<VxLayerList*>(node) ||
                      dynamic_cast<VxScrollLayer*>(node) || dynamic_cast<gameui::WidgetTable*>(node);
    if (!list) return;
    const Box box = LayoutProbe::contentBox(node);
    if (box.area() <= 2000) return;
    const auto rows = look.probe.drawnUnder(nodeKids(node));
    const bool said = std::any_of(look.drawn.begin(), look.drawn.end(), [&](const LayoutProbe::Drawn& d) {
      return (dynamic_cast<VxLabelTTF*>(d.node) || dynamic_cast<gameui::StringSprite*>(d.node)) &&
             !d.box.intersect(box).empty();
    });
    if (rows.empty() && !said) out.add({"empty list", look.name(node), box, "no rows and no text saying so"});
  });
}

void judgeWindowsWithoutText(const ScreenLook& look, FindingList& out) {
  forReachedNodes(look, [&](VxNode* node) {
    auto* window = dynamic_cast<gameui::WindowComponent*>(node);
    if (!window) return;
    const bool words = std::any_of(look.drawn.begin(), look.drawn.end(), [&](const LayoutProbe::Drawn& d) {
      return under(d.node, window) && drawsText(d.node, look.textPictures);
    });
    if (!words) out.add({"window without text", look.name(node), LayoutProbe::contentBox(node), "no title or body"});
  });
}

void judgeWindowShown(const ScreenLook& look, FindingList& out) {
  if (!look.in.namesWindow) return;
  float largest = 0;
  for (const auto& d : look.drawn) {
    if (dynamic_cast<VxLabelTTF*>(d.node)) continue;
    largest = std::max(largest, look.seen(d).area());
  }
  if (largest < 0.1f * look.screen.area()) out.add({"no window", "window", look.screen, "nothing of its own drawn"});
}

void judgeExpectedState(const ScreenLook& look, FindingList& out) {
  if (!look.in.wrongState) return;
  const std::string wrong = look.in.wrongState();
  if (!wrong.empty()) out.add({"wrong state", wrong, look.screen, {}});
}

}  // namespace vxlayout
