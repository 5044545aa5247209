// The layout check's rules of reach: whether a player can touch each button
// the screen shows.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelTTF.h"
#include "quest/MessageNPCAlert.h"
#include "quest/TaskAlert.h"
#include "tests/layout/BubbleRule.h"
#include "tests/layout/ScreenRules.h"
#include "ui/AnimationPlayer.h"
#include "ui/MessageAlert.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

namespace vxlayout {

void judgeButtonsOnWindowFrames(const ScreenLook& look, FindingList& out) {
  std::vector<std::pair<VxNode*, VxNode*>> frames;  // (owner, frame)
  std::function<void(VxNode*)> frameWalk = [&](VxNode* node) {
    if (!node->visible()) return;
    VxNode* frame = nullptr;
    if (auto* window = dynamic_cast<gameui::WindowComponent*>(node)) frame = window->background();
    if (auto* alert = dynamic_cast<gameui::MessageAlert*>(node)) frame = alert->frame();
    if (auto* npc = dynamic_cast<MessageNPCAlert*>(node)) frame = npc->background();
    if (auto* task = dynamic_cast<TaskAlert*>(node)) frame = task->background();
    if (frame && shownWithAncestors(frame)) frames.emplace_back(node, frame);
    for (VxNode* child : nodeKids(node)) frameWalk(child);
  };
  for (VxNode* root : look.roots) {
    if (root) frameWalk(root);
  }
  for (const ShownButton& shown : look.buttons) {
    VxNode* node = shown.button.get();
    const Box& box = shown.box;
    const CGPoint& centre = shown.centre;
    for (const auto& [owner, frame] : frames) {
      if (!under(node, owner)) continue;
      const Box f = LayoutProbe::contentBox(frame);
      const Box over = box.intersect(f);
      const float tol = 3.0f;
      const bool within =
          box.x0 >= f.x0 - tol && box.x1 <= f.x1 + tol && box.y0 >= f.y0 - tol && box.y1 <= f.y1 + tol;
      // A close button on a corner is drawn across it on purpose.
      const bool nearX = std::min(std::fabs(centre.x - f.x0), std::fabs(centre.x - f.x1)) < box.width();
      const bool nearY = std::min(std::fabs(centre.y - f.y0), std::fabs(centre.y - f.y1)) < box.height();
      if (!over.empty() && over.area() > 4 && !within && !(nearX && nearY)) {
        out.add({"button straddles frame", shown.name, box, "frame " + f.text()});
      }
    }
  }
}

void judgeButtonsOffScreen(const ScreenLook& look, FindingList& out) {
  for (const ShownButton& shown : look.buttons) {
    if (shown.centreOffScreen) {
      out.add({"unreachable button", shown.name, shown.box, "its centre is off the screen"});
    }
  }
}

void judgeTutorialBubbleOver(const ScreenLook& look, FindingList& out) {
  for (Finding& finding : judgeTutorialBubble(look.probe, look.roots)) out.add(std::move(finding));
}

void judgeWorldButtons(const ScreenLook& look, FindingList& out) {
  // A button over a figure of the world moves with the camera: wherever it
  // stands, a button the player sees lies whole on the screen and clear of
  // the HUD's controls, which would take its touches or hide its words.
  if (!look.in.map) return;
  std::vector<std::pair<VxNode*, Box>> controls;  // the HUD's shown buttons and menu items
  std::function<void(VxNode*)> controlWalk = [&](VxNode* node) {
    if (!node->visible()) return;
    if ((dynamic_cast<VxSimpleButton*>(node) || dynamic_cast<VxMenuItem*>(node)) && look.probe.reached(node)) {
      const Box box = LayoutProbe::contentBox(node).intersect(look.probe.visibleFor(node));
      if (!box.empty()) controls.emplace_back(node, box);
    }
    for (VxNode* child : nodeKids(node)) controlWalk(child);
  };
  if (look.in.hud && shownWithAncestors(look.in.hud)) controlWalk(look.in.hud);
  std::function<void(VxNode*)> buttonWalk = [&](VxNode* node) {
    if (!node->visible()) return;
    auto* button = dynamic_cast<VxSimpleButton*>(node);
    if (button && button->isEnabled() && button->displayedOpacity() > 0 && look.probe.reached(node)) {
      const Box box = LayoutProbe::contentBox(node);
      const Box shown = box.intersect(look.screen);
      if (!box.empty() && shown.width() > 0 && shown.height() > 0) {
        const std::string name = LayoutProbe::nameOf(node);
        const float tol = 0.5f;
        if (box.x0 < look.screen.x0 - tol || box.y0 < look.screen.y0 - tol || box.x1 > look.screen.x1 + tol ||
            box.y1 > look.screen.y1 + tol) {
          out.add({"world button cut", name, box,
                   fmt::format("{:.0f}% of it past the screen's edge", 100.0f * (1 - shown.area() / box.area()))});
        }
        for (const auto& [control, over] : controls) {
          const Box both = box.intersect(over);
          if (both.width() > 2 && both.height() > 2) {
            out.add({"world button cut", name, box,
                     "under the HUD's " + look.probe.pathOf(control, {look.in.hud}) + " " + over.text()});
            break;
          }
        }
      }
    }
    for (VxNode* child : nodeKids(node)) buttonWalk(child);
  };
  buttonWalk(look.in.map);
}

void judgeCoveredButtons(const ScreenLook& look, FindingList& out) {
  // Nothing opaque drawn over a button's centre (the HUD, a panel, a box
  // that takes no touches itself but hides the button).
  if (!look.in.scene || !look.in.hitTest) return;
  const auto everything = look.probe.drawnUnder({look.in.scene});
  for (const ShownButton& reach : look.buttons) {
    if (reach.centreOffScreen) continue;
    std::uint32_t last = 0;
    for (const auto& d : everything) {
      if (under(d.node, reach.button.get())) last = std::max(last, d.order);
    }
    for (const auto& d : everything) {
      if (d.order <= last || under(d.node, reach.button.get()) || dynamic_cast<VxLabelTTF*>(d.node)) continue;
      auto* rgba = dynamic_cast<VxRGBAProtocol*>(d.node);
      if (rgba && rgba->displayedOpacity() < 128) continue;
      if (look.inToast(d.node)) continue;
      VxNode* top = sceneChildOf(d.node, look.in.scene);
      // A layer's own pictures over its buttons are its design; effects
      // come and go.
      if (top == sceneChildOf(reach.button.get(), look.in.scene) ||
          dynamic_cast<gameui::AnimationPlayer*>(d.node)) {
        continue;
      }
      const Box seen = d.box.intersect(d.visible);
      if (reach.centre.x > seen.x0 && reach.centre.x < seen.x1 && reach.centre.y > seen.y0 &&
          reach.centre.y < seen.y1) {
        out.add({"unreachable button", reach.name, reach.box, "under " + look.probe.pathOf(d.node, {top})});
        break;
      }
    }
  }
}

void judgeButtonTouches(const ScreenLook& look, FindingList& out) {
  const ScreenInput& in = look.in;
  if (!in.hitTest) return;
  const Box& screen = look.screen;
  for (const ShownButton& reach : look.buttons) {
    if (reach.centreOffScreen) continue;
    if (!in.scene || !under(reach.button.get(), in.scene) || !shownWithAncestors(reach.button.get())) continue;
    VxNode* hit = in.hitTest(reach.centre, reach.button.get());
    if (hit == reach.button.get()) continue;
    // A modal layer keeps the buttons under it from play on purpose: one
    // that covers the screen, or a dialog that takes a touch wherever it
    // lands (at each corner of the screen too, past its own box).
    const auto takesEveryTouch = [&](VxNode* layer) {
      const float inset = 1.0f;
      for (const CGPoint corner : {CGPoint{screen.x0 + inset, screen.y0 + inset},
                                   CGPoint{screen.x1 - inset, screen.y0 + inset},
                                   CGPoint{screen.x0 + inset, screen.y1 - inset},
                                   CGPoint{screen.x1 - inset, screen.y1 - inset}}) {
        if (in.hitTest(corner, reach.button.get()) != layer) return false;
      }
      return true;
    };
    const bool modal =
        hit && (LayoutProbe::contentBox(hit).area() >= 0.95f * screen.area() || takesEveryTouch(hit));
    // A backdrop button (a banner that reacts to a tap anywhere on it) with
    // a small control its owner laid over its middle, such as a text field
    // on a banner: the control takes the touches on itself by design, the
    // backdrop those around it. Reachable when a touch halfway between its
    // centre and an edge, off the control, comes to it.
    const auto backdropAroundControl = [&](VxNode* control) {
      VxNode* owner = reach.button->parent();
      if (!control || !owner || !under(control, owner)) return false;
      const Box c = LayoutProbe::contentBox(control);
      const Box& b = reach.box;
      const float tol = 1.0f;
      const bool within =
          c.x0 >= b.x0 - tol && c.x1 <= b.x1 + tol && c.y0 >= b.y0 - tol && c.y1 <= b.y1 + tol;
      if (!within || c.area() > kBackdropControlShare * b.area()) return false;
      for (const CGPoint at : {CGPoint{reach.centre.x, (b.y0 + reach.centre.y) / 2},
                               CGPoint{reach.centre.x, (b.y1 + reach.centre.y) / 2},
                               CGPoint{(b.x0 + reach.centre.x) / 2, reach.centre.y},
                               CGPoint{(b.x1 + reach.centre.x) / 2, reach.centre.y}}) {
        const bool onControl = at.x >= c.x0 && at.x <= c.x1 && at.y >= c.y0 && at.y <= c.y1;
        if (!onControl && in.hitTest(at, reach.button.get()) == reach.button.get()) return true;
      }
      return false;
    };
    if (!modal && !backdropAroundControl(hit)) {
      out.add({"unreachable button", reach.name, reach.box,
               "a touch at its centre goes to " + (hit ? LayoutProbe::nameOf(hit) : std::string("nobody"))});
    }
  }
}

}  // namespace vxlayout
