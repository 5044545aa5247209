// The layout check's rules of content: what a finished screen holds.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/nodes/VxLabelTTF.h"
#include "tests/layout/ScreenRules.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/Placeholders.h"
#include "ui/RuleButton.h"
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
  // A hidden or unreached node ends its whole branch, so its children are not asked even if they
  // are visible themselves. A parent is handed over before its children.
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

// The finding is named after the placeholder's owner, but its box is that of the placeholder node
// itself.
void judgePlaceholders(const ScreenLook& look, FindingList& out) {
  forReachedNodes(look, [&](VxNode* node) {
    if (const char* kind = vxtest::placeholderKind(node)) {
      out.add({"placeholder", look.name(vxtest::placeholderOwner(node)), LayoutProbe::contentBox(node), kind});
    }
  });
}

// A loader that is still waiting is reported as well; only the wording tells a download under way
// from a file that did not come.
void judgeMissingPictures(const ScreenLook& look, FindingList& out) {
  forReachedNodes(look, [&](VxNode* node) {
    auto* loader = dynamic_cast<gameui::BaseLoaderViewerContent*>(node);
    if (!loader || vxtest::showsPicture(loader)) return;
    out.add({"missing icon", look.name(loader), LayoutProbe::contentBox(loader),
             vxtest::waitsForDownload(loader) ? "no picture yet: its download is under way"
                                              : "no picture: its file never came"});
  });
}

// Gathers texts from two places, plain labels from the drawn list and rich texts from the walk,
// and then asks of each why it might not belong to the world. An empty answer passes.
void judgeWorldNames(const ScreenLook& look, FindingList& out) {
  std::vector<vxtest::ShownText> texts;
  for (const auto& d : look.drawn) {
    auto* label = dynamic_cast<VxLabelTTF*>(d.node);
    // A label that is covered or clipped away is not judged, since the player cannot read it.
    if (!label || look.unseen.count(d.node) || look.seen(d).empty()) continue;
    texts.push_back({d.node, label->string(), true});
  }
  forReachedNodes(look, [&](VxNode* node) {
    auto* rich = dynamic_cast<gameui::StringSprite*>(node);
    // Whether a rich text can be seen is asked of its text sprite, while the finding names the
    // node that holds it.
    if (rich && rich->contentStr() && !look.unseen.count(rich->textSprite())) {
      texts.push_back({node, *rich->contentStr(), false});
    }
  });
  // With no text on the screen the list of foreign texts is not needed.
  if (texts.empty()) return;
  const std::vector<vxtest::ForeignText> foreign = vxtest::storeTextsNotOfTheWorld();
  for (const vxtest::ShownText& text : texts) {
    const std::string why = vxtest::whyNotOfTheWorld(text, foreign);
    if (!why.empty()) out.add({"name not of the world", look.name(text.node), LayoutProbe::contentBox(text.node), why});
  }
}

// Reports a large window whose content covers little of its frame and also keeps to one part of
// it. Both must hold.
void judgeWindowFill(const ScreenLook& look, FindingList& out) {
  forReachedNodes(look, [&](VxNode* node) {
    auto* window = dynamic_cast<gameui::WindowComponent*>(node);
    VxNode* frame = window ? window->background() : nullptr;
    const auto frameAt = std::find_if(look.drawn.begin(), look.drawn.end(),
                                      [&](const LayoutProbe::Drawn& d) { return frame && d.node == frame; });
    // Reached when the node is no window, has no frame or did not have its frame drawn.
    if (frameAt == look.drawn.end()) return;
    const Box f = look.seen(*frameAt);
    // Windows seen on less than a quarter of the screen are left alone: on 480 by 320 points,
    // those under 38400.
    if (f.area() < 0.25f * look.screen.area()) return;
    // The window's own furniture is no content. Any of these may be null, which the test below
    // skips.
    const std::vector<VxNode*> parts{frame, window->caption(), window->closeButton(),
                                     static_cast<VxNode*>(window->ruleButton())};
    std::vector<Box> content;
    for (const auto& d : look.drawn) {
      if (!under(d.node, window) ||
          std::any_of(parts.begin(), parts.end(), [&](VxNode* p) { return p && under(d.node, p); }))
        continue;
      const Box s = look.seen(d).intersect(f);
      if (!s.empty()) content.push_back(s);
    }
    // The share of the frame under any of the content's boxes, on a grid of
    // two points.
    long covered = 0, total = 0;
    // Samples the middle of each cell of two by two points, so a frame of 20 by 10 is tried at 50
    // points. Boxes that overlap count once, which adding up their areas would not give.
    for (float y = f.y0 + 1; y < f.y1; y += 2) {
      for (float x = f.x0 + 1; x < f.x1; x += 2, ++total) {
        covered += std::any_of(content.begin(), content.end(),
                               [&](const Box& b) { return x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1; });
      }
    }
    // A frame too small for a single sample counts as full and is not reported.
    const float share = total > 0 ? static_cast<float>(covered) / static_cast<float>(total) : 1.0f;
    // The content gathered in a part of the frame, empty around it: a scene
    // drawn into the frame with its parts scattered over it (a sky, the
    // ground along its foot) reaches across it.
    Box around;
    for (const Box& b : content) around = around.empty() ? b : united(around, b);
    // In a frame of 300 by 200, content within 100 by 100 is gathered, as 10000 is under 30000.
    // Two small pictures in opposite corners span the whole frame and are not.
    const bool gathered = around.area() < 0.5f * f.area();
    if (share < kLeastWindowContent && gathered) {
      out.add({"window holds little", look.name(window), f,
               fmt::format("its content covers {:.0f}% of its frame", 100.0f * share)});
    }
  });
}

// Reports a list that draws no rows when no text on the screen meets its box.
void judgeEmptyLists(const ScreenLook& look, FindingList& out) {
  forReachedNodes(look, [&](VxNode* node) {
    const bool list = dynamic_cast<gameui::ScrollPanel*>(node) || dynamic_cast<VxLayerList*>(node) ||
                      dynamic_cast<VxScrollLayer*>(node) || dynamic_cast<gameui::WidgetTable*>(node);
    if (!list) return;
    const Box box = LayoutProbe::contentBox(node);
    // Very small lists are skipped: 40 by 50 points is exactly 2000 and still passes.
    if (box.area() <= 2000) return;
    // Asked of the children, so that what the list draws for itself does not count as a row.
    const auto rows = look.probe.drawnUnder(nodeKids(node));
    // The text need not belong to the list; a label of the window lying over it is enough.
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
    // Any text drawn under the window will do, its title included, and so will a picture that is
    // known to hold text.
    const bool words = std::any_of(look.drawn.begin(), look.drawn.end(), [&](const LayoutProbe::Drawn& d) {
      return under(d.node, window) && drawsText(d.node, look.textPictures);
    });
    if (!words) out.add({"window without text", look.name(node), LayoutProbe::contentBox(node), "no title or body"});
  });
}

// Judged only when the screen is meant to show a window. The largest single drawn thing must reach
// a tenth of the screen, 15360 on 480 by 320 points; many small ones do not add up to it.
void judgeWindowShown(const ScreenLook& look, FindingList& out) {
  if (!look.in.namesWindow) return;
  float largest = 0;
  for (const auto& d : look.drawn) {
    // Labels are passed over, so a wide line of text cannot stand for a window.
    if (dynamic_cast<VxLabelTTF*>(d.node)) continue;
    largest = std::max(largest, look.seen(d).area());
  }
  if (largest < 0.1f * look.screen.area()) out.add({"no window", "window", look.screen, "nothing of its own drawn"});
}

void judgeExpectedState(const ScreenLook& look, FindingList& out) {
  // The check is optional, and calling an empty function object would throw.
  if (!look.in.wrongState) return;
  const std::string wrong = look.in.wrongState();
  // An empty answer means the state is as expected; otherwise the answer itself becomes the
  // finding's name, with the whole screen as its box.
  if (!wrong.empty()) out.add({"wrong state", wrong, look.screen, {}});
}

}  // namespace vxlayout
