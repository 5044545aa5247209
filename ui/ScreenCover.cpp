/*
 * Tracks what hides the HUD: a shared count of full covers, and a shared list of shades that hide
 * only the parts under their boxes. Nodes join on entering the stage and drop out on leaving it,
 * and the game hooks are told of the change.
 */
#include "ui/ScreenCover.h"

#include <algorithm>

#include "platform/foundation/AffineTransform.h"
#include "ui/GameHooks.h"

namespace gameui {

namespace {

int& covers() {
  static int count = 0;
  return count;
}

// Never destroyed: a shade held by a static node goes after the statics of
// this file at exit, and forgets itself then.
std::vector<HudShade*>& shades() {
  static auto* onStage = new std::vector<HudShade*>();
  return *onStage;
}

void forget(HudShade* shade) { std::erase(shades(), shade); }

}  // namespace

void beginScreenCover() {
  if (++covers() == 1) gameHooks().coverScreen(true);
}

void endScreenCover() {
  // Keeps the count from going below zero, where the next begin would reach 0 instead of 1 and
  // hide nothing.
  if (covers() == 0) return;
  if (--covers() == 0) gameHooks().coverScreen(false);
}

int screenCovers() { return covers(); }

bool coversView(CGSize shown, CGSize view) {
  if (view.width <= 0 || view.height <= 0) return false;
  // In a 480 by 320 view, 476 by 100 covers by width (limit 475.2); 440 by 300 covers by area
  // alone (132000 against 130560).
  const bool wide = shown.width >= 0.99f * view.width;
  const bool high = shown.height >= 0.99f * view.height;
  const bool most = shown.width * shown.height >= 0.85f * view.width * view.height;
  return wide || high || most;
}

Ref<ScreenCover> ScreenCover::node() { return makeNode<ScreenCover>(); }

Ref<VxLayerColor> frameRimBacking(CGSize screen) {
  return VxLayerColor::layerWithColor(kFrameRimColour, screen.width, screen.height);
}

void ScreenCover::onEnter() {
  VxNode::onEnter();
  if (!counted_) beginScreenCover();
  counted_ = true;
}

void ScreenCover::onExit() {
  if (counted_) endScreenCover();
  counted_ = false;
  VxNode::onExit();
}

Ref<HudShade> HudShade::node() { return makeNode<HudShade>(); }

// The list holds bare pointers, so a shade must never outlive its entry.
HudShade::~HudShade() { forget(this); }

void HudShade::onEnter() {
  VxNode::onEnter();
  if (std::find(shades().begin(), shades().end(), this) == shades().end()) shades().push_back(this);
  gameHooks().shadeHud();
}

void HudShade::onExit() {
  // Before the hook, so that boxes asked for there leave this shade out.
  forget(this);
  VxNode::onExit();
  gameHooks().shadeHud();
}

std::vector<CGRect> hudShadeBoxes() {
  std::vector<CGRect> boxes;
  for (HudShade* shade : shades()) {
    VxNode* frame = shade->parent();
    if (!frame) continue;
    const CGSize size = frame->contentSize();
    if (size.width <= 0 || size.height <= 0) continue;
    boxes.push_back(platform::affineApply(CGRect{CGPointZero, size}, frame->nodeToWorldTransform()));
  }
  return boxes;
}

}  // namespace gameui
