/*
 * Shows an NPC's placeholder or frames and keeps the content size in step. A finished load reaches
 * the playAnimation override, which sets the size before telling the parent, so the owner reads
 * the new one.
 */
#include "world/AnimationNPC.h"

#include <fmt/format.h>

#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"

void AnimationNPC::onEnter() {
  AnimationViewer::onEnter();
  setAnchorPoint(CGPoint{0.5f, 0});
}

void AnimationNPC::showAnimationByNPCId(int npcId) {
  npcId_ = npcId;
  VxSprite* shown = showPlaceholder();
  setContentSize(CGSize{0, placeholderHeight(shown)});
  showNpcAnimation();
}

void AnimationNPC::showNpcAnimation() { showFigure(false); }

std::string AnimationNPC::figureName() const { return fmt::format("npc_{}", npcId_); }

void AnimationNPC::showFigureFolder(const std::string& path) { showAnimationByPath(path + "/%d.png"); }

void AnimationNPC::playAnimation(const Frames& frames) {
  removePlaceholder();
  if (!frames.empty()) {
    setContentSize(frames.front()->rect().size);
    updateParent();
  }
  AnimationViewer::playAnimation(frames);
}

// Without a parent, or with one that is no Owner, nothing happens.
void AnimationNPC::updateParent() {
  if (auto* owner = dynamic_cast<Owner*>(parent())) owner->updateBaseSize();
}
