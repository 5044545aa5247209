#include "world/AnimationNPC.h"

#include <fmt/format.h>

#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/support/VxFileUtils.h"

void AnimationNPC::onEnter() {
  AnimationViewer::onEnter();
  setAnchorPoint(CGPoint{0.5f, 0});
}

void AnimationNPC::onExit() {
  freeDownload();
  AnimationViewer::onExit();
}

void AnimationNPC::showAnimationByNPCId(int npcId) {
  npcId_ = npcId;
  VxSprite* shown = showPlaceholder();
  setContentSize(CGSize{0, placeholderHeight(shown)});
  showNpcAnimation();
}

void AnimationNPC::showNpcAnimation() { show(false); }

void AnimationNPC::packArrived() { show(true); }

void AnimationNPC::show(bool afterDownload) {
  if (isDownloading() && forgetDownload()) return;  // failed: the placeholder stays
  const std::string path = resourcePath(kResourceType, fmt::format("npc_{}", npcId_));
  if (path.empty()) return;
  if (VxFileUtils::hasFilePathByTarget(path)) {
    showAnimationByPath(path + "/%d.png");
    return;
  }
  // A pack that came without the folder counts as failed: asking again
  // would fetch it for ever.
  if (afterDownload) return;
  startDownload(path, kResourceType, VX_SEL(AnimationNPC::packArrived));
}

void AnimationNPC::playAnimation(const Frames& frames) {
  removePlaceholder();
  if (!frames.empty()) {
    setContentSize(frames.front()->rect().size);
    updateParent();
  }
  AnimationViewer::playAnimation(frames);
}

void AnimationNPC::updateParent() {
  if (auto* owner = dynamic_cast<Owner*>(parent())) owner->updateBaseSize();
}
