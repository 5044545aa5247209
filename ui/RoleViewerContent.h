#pragma once
// RoleViewerContent: the animated battle figure of a hero (standing, and
// attacking once), optionally wearing a piece of equipment. The figure is a
// frame folder under resource type 12; while its pack downloads (and is
// unpacked by the resource loader) the loader shows the placeholder
// "images/defaultViewer.png", then it starts the standing animation. A
// figure with equipment whose pack fails falls back to the plain figure.

#include <cstdint>
#include <string>

#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class RoleViewerContent : public BaseLoaderViewerContent {
 public:
  static constexpr const char* kPlaceholder = "images/defaultViewer.png";
  // Seconds per frame of battle figures.
  static constexpr float kFigureDelay = 0.09f;

  static Ref<RoleViewerContent> node() { return makeNode<RoleViewerContent>(); }

  // The figure of hero `roleId` (its static row gives its offset); the
  // signed-in player's own hero wears the equipment of its slot 2.
  void loadTargetRole(std::int32_t roleId);
  // The same for another player's hero, wearing equipment `eid` (0: none).
  void loadTargetOtherRole(std::int32_t roleId, std::int32_t eid);
  // The standing animation when the figure's folder is there, else its pack
  // requested (also the request's callback).
  void showRole();
  // The standing frames, looped at 0.09 s per frame.
  void showStand();
  // Once standing: the attack once, then standing again.
  void showSkill();
  // The attack once at 0.09 s per frame, then standing, then `call`. An
  // attack of fewer than 2 frames goes back to standing and runs `call` at
  // once.
  void showSkillByEndCall(const Ref<VxFiniteTimeAction>& call);
  // The frame folder of an action ("battle-stand", "battle-attackex").
  std::string getActionString(const std::string& action) const;

  std::int32_t dir() const { return dir_; }
  void setDir(std::int32_t dir) { dir_ = dir; }
  std::int32_t roleId() const { return roleId_; }
  std::int32_t equipId() const { return equipId_; }
  bool isLoaded() const { return isLoaded_; }
  AnimationPlayer* roleAnima() const { return roleAnima_.get(); }

 private:
  bool prepare(std::int32_t roleId);
  void showPlaceholder();

  std::int32_t roleId_ = 0;
  std::int32_t equipId_ = 0;
  Ref<AnimationPlayer> roleAnima_;
  std::int32_t dir_ = 0;
  bool isLoaded_ = false;
};

}  // namespace gameui
