/*
 * Builds a hero's animated figure from frame folders and switches it between standing and
 * attacking. Both load methods run prepare first, which makes a new player and reads the role's
 * row, then settle the equipment and enter showRole. That looks the folder up and leads to the
 * standing frames, to a placeholder while a request runs, or to another try without equipment.
 * roleId_, equipId_ and dir_ together pick the frame folder, so they must be set before frames are
 * loaded.
 */
#include "ui/RoleViewerContent.h"

#include <fmt/format.h>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxSequence.h"
#include "platform/foundation/WeakRef.h"

namespace gameui {

namespace {

constexpr int kFigureType = 12;
// The slot whose equipment the player's own hero figure wears.
constexpr int kFigureSlot = 2;

}  // namespace

bool RoleViewerContent::prepare(std::int32_t roleId) {
  // dir_ becomes a folder in the frame path, so a value other than 1 or 2, the initial 0 included,
  // turns into 1 here.
  if (dir_ != 1 && dir_ != 2) dir_ = 1;
  if (roleAnima_) roleAnima_->removeFromParentAndCleanup(true);
  roleAnima_ = AnimationPlayer::makeViewer();
  if (!roleAnima_) return false;
  addChild(roleAnima_);
  const platform::Dict row = gameHooks().staticRow("role", roleId);
  if (row.empty()) return false;
  roleId_ = roleId;
  // The anchor set below is the bottom centre, so a positive offset lowers the figure: 30 in the
  // row gives y = -30 on a pad and -15 elsewhere.
  float offset = static_cast<float>(platform::intValue(platform::get(row, "offset")));
  if (!isPad()) offset /= 2;
  roleAnima_->setAnchorPoint(CGPoint{0.5f, 0});
  roleAnima_->setPosition(CGPoint{0, -offset});
  return true;
}

void RoleViewerContent::loadTargetRole(std::int32_t roleId) {
  if (!prepare(roleId)) return;
  if (roleId == gameHooks().playerRoleId()) {
    const int eid = gameHooks().equipmentWorn(roleId, kFigureSlot);
    if (eid != 0) equipId_ = eid;
  }
  showRole();
}

void RoleViewerContent::loadTargetOtherRole(std::int32_t roleId, std::int32_t eid) {
  if (!prepare(roleId)) return;
  equipId_ = eid;
  showRole();
}

void RoleViewerContent::showRole() {
  Completion completion = completeRequest();
  // A failed figure with equipment tries the plain figure (once: then the
  // equipment is 0); a plain figure that failed stays on its placeholder.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (completion == Completion::Failed) {
      if (equipId_ == 0) return;
      // With role 5 and equipment 12, a failure of r5_12 clears equipId_ and resets completion, so
      // that r5 is looked up afresh and not taken as failed too. If r5 fails as well, equipId_ is
      // already 0 and the method returns.
      equipId_ = 0;
      completion = Completion::None;
    }
    const std::string target =
        equipId_ > 0 ? fmt::format("r{}_{}", roleId_, equipId_) : fmt::format("r{}", roleId_);
    const std::string folder = pathOf(kFigureType, target);
    switch (findOrRequest(folder, folder + ".qy", kFigureType, true, VX_SEL(RoleViewerContent::showRole),
                          completion)) {
      case Lookup::Present:
        showStand();
        return;
      case Lookup::Requested:
        showPlaceholder();
        return;
      case Lookup::Failed:
        completion = Completion::Failed;
        break;
      case Lookup::Refused:
        return;
    }
  }
}

void RoleViewerContent::showPlaceholder() {
  // One placeholder, also when the plain figure is asked for after the
  // figure with equipment.
  if (getChildByTag(kPlaceholderTag)) return;
  auto placeholder = VxSprite::spriteWithFile(kPlaceholder);
  if (!placeholder) return;
  placeholder->setAnchorPoint(CGPoint{0.5f, 0});
  addChild(placeholder, 0, kPlaceholderTag);
}

std::string RoleViewerContent::getActionString(const std::string& action) const {
  if (equipId_ != 0) return fmt::format("images/fight/ani/r{}_{}/{}/{}/", roleId_, equipId_, dir_, action);
  return fmt::format("images/fight/ani/r{}/{}/{}/", roleId_, dir_, action);
}

void RoleViewerContent::showStand() {
  removeChildByTag(kPlaceholderTag, true);
  const auto frames = AnimationPlayer::loadFileByFileFullPath(getActionString("battle-stand"), "%d.png");
  if (roleAnima_) roleAnima_->playAnimation(frames, kFigureDelay);
  isLoaded_ = true;
}

void RoleViewerContent::showSkill() {
  if (isLoaded_) showSkillByEndCall(nullptr);
}

void RoleViewerContent::showSkillByEndCall(const Ref<VxFiniteTimeAction>& call) {
  if (!roleAnima_) return;
  const auto frames = AnimationPlayer::loadFileByFileFullPath(getActionString("battle-attackex"), "%d.png");
  if (frames.size() < 2) {
    // No attack to play: back to standing, and the end action all the same.
    showStand();
    if (call) roleAnima_->runAction(call);
    return;
  }
  // The block belongs to an action that a child of this loader runs; a strong reference in it
  // would let the loader be kept alive by its own child.
  platform::WeakRef<RoleViewerContent> self(this);
  Ref<VxFiniteTimeAction> stand = VxCallBlock::actionWithBlock([self] {
    if (auto loader = self.lock()) loader->showStand();
  });
  roleAnima_->playAnimation(frames, kFigureDelay, call ? VxSequence::actions(stand, call) : stand);
}

}  // namespace gameui
