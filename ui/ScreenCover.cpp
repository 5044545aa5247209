#include "ui/ScreenCover.h"

#include "ui/GameHooks.h"

namespace gameui {

namespace {

int& covers() {
  static int count = 0;
  return count;
}

}  // namespace

void beginScreenCover() {
  if (++covers() == 1) gameHooks().coverScreen(true);
}

void endScreenCover() {
  if (covers() == 0) return;
  if (--covers() == 0) gameHooks().coverScreen(false);
}

int screenCovers() { return covers(); }

bool coversView(CGSize shown, CGSize view) {
  if (view.width <= 0 || view.height <= 0) return false;
  const bool wide = shown.width >= 0.99f * view.width;
  const bool high = shown.height >= 0.99f * view.height;
  const bool most = shown.width * shown.height >= 0.85f * view.width * view.height;
  return wide || high || most;
}

Ref<ScreenCover> ScreenCover::node() { return makeNode<ScreenCover>(); }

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

}  // namespace gameui
