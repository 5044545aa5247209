/*
 * Reports the controls that the tutorial's bubble covers at some point of its bob. The drawn
 * pieces of the bubble are moved back to its resting place and stretched along the bob. The
 * buttons and window captions found above the drawn nodes are then gathered once each, and their
 * visible boxes are measured against those stretched pieces. Everything is compared in world
 * points.
 */
#include "tests/layout/BubbleRule.h"

#include <algorithm>
#include <string>

#include "engine/core/VxNode.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"
#include "world/Intro.h"

namespace vxlayout {

namespace {

bool holds(VxNode* ancestor, VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (n == ancestor) return true;
  }
  return false;
}

// A node's own flag is not enough, as any hidden ancestor hides it too.
bool shownUp(VxNode* node) {
  for (VxNode* n = node; n; n = n->parent()) {
    if (!n->visible()) return false;
  }
  return true;
}

Box shifted(const Box& box, CGPoint by) { return Box{box.x0 + by.x, box.y0 + by.y, box.x1 + by.x, box.y1 + by.y}; }

Box hull(const Box& a, const Box& b) {
  return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

std::vector<Finding> judgeTutorialBubble(const LayoutProbe& probe, const std::vector<VxNode*>& roots) {
  std::vector<Finding> out;
  Intro* intro = Intro::existing();
  VxSprite* bubble = intro ? intro->tips() : nullptr;
  if (!bubble || !shownUp(bubble) || !probe.reached(bubble)) return out;
  // What the bubble draws: its picture whole, or the pieces it is drawn in
  // when its pointer moved (its text lies on them).
  std::vector<Box> pieces;
  for (const auto& d : probe.drawnUnder({bubble})) {
    if (dynamic_cast<VxSprite*>(d.node)) pieces.push_back(d.box);
  }
  if (pieces.empty()) return out;
  // Each piece as it rests and as far as the bob takes it (the frame caught
  // it somewhere between), in world points.
  VxNode* parent = bubble->parent();
  // Both places are in the parent's space, so they are converted before their difference can move
  // boxes in world points.
  const CGPoint now = parent ? parent->convertToWorldSpace(bubble->position()) : bubble->position();
  const CGPoint rest = parent ? parent->convertToWorldSpace(intro->tipsPlace()) : intro->tipsPlace();
  const CGPoint bob = intro->tipsBob();
  std::vector<Box> sweeps;
  Box sweep;
  for (const Box& piece : pieces) {
    // A piece drawn from 54 to 84 while the bubble is 4 above its rest goes back to 50 to 80; with
    // a bob of 10 upward its sweep is 50 to 90.
    const Box atRest = shifted(piece, CGPoint{rest.x - now.x, rest.y - now.y});
    sweeps.push_back(hull(atRest, shifted(atRest, bob)));
    // The joint box only words the finding. Controls are measured against the single sweeps, so a
    // gap between pieces hides nothing.
    sweep = sweep.empty() ? sweeps.back() : hull(sweep, sweeps.back());
  }
  VxNode* target = intro->currenTager();

  std::vector<VxNode*> controls;
  for (const auto& d : probe.drawnUnder(roots)) {
    for (VxNode* n = d.node; n; n = n->parent()) {
      // The climb stops at the nearest button, while a window passed on the way adds its caption
      // and lets the climb go on.
      if (dynamic_cast<VxSimpleButton*>(n) || dynamic_cast<VxMenuItem*>(n)) {
        if (std::find(controls.begin(), controls.end(), n) == controls.end()) controls.push_back(n);
        break;
      }
      if (auto* window = dynamic_cast<gameui::WindowComponent*>(n); window && window->caption()) {
        VxNode* caption = window->caption();
        if (std::find(controls.begin(), controls.end(), caption) == controls.end()) controls.push_back(caption);
      }
    }
  }
  for (VxNode* control : controls) {
    // The step's target is spared, along with whatever holds it or lies inside it.
    if (!shownUp(control) || (target && (holds(control, target) || holds(target, control)))) continue;
    if (holds(intro, control)) continue;
    Box box = probe.drawnBox(control);
    // A button draws through its pictures: the box of what it holds.
    for (const auto& d : probe.drawnUnder({control})) box = box.empty() ? d.box : hull(box, d.box);
    // Clipped first, so that the share is taken of what the player could see of the control.
    box = box.intersect(probe.visibleFor(control));
    if (box.empty()) continue;
    float hidden = 0;
    for (const Box& piece : sweeps) hidden += box.intersect(piece).area();
    // With a visible area of 800, 60 under the bubble is let pass and 100 is reported.
    if (hidden < kBubbleControlShare * box.area()) continue;
    out.push_back({"bubble over control", probe.pathOf(control, roots), box,
                   "under the tutorial's bubble " + sweep.text() + " of step " +
                       std::to_string(Intro::getCurrenStep()) + " \"" + intro->content() + "\""});
  }
  return out;
}

}  // namespace vxlayout
