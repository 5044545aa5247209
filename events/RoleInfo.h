#pragma once
// The hero card the sign-in calendar shows: the hero's name, class, special
// skill and description around its animated figure. A touch on the figure
// plays the skill once; any other touch closes the card.

#include <cstdint>

#include "engine/input/VxLayer.h"

namespace gameui {
class RoleViewerContent;
}

class RoleInfo : public VxLayer {
 public:
  static constexpr std::int32_t kTouchPriority = -2147483647 - 1 + 2;
  static constexpr std::int32_t kFigurePriority = -2147483647 - 1 + 1;
  static constexpr int kZ = 2147483647;
  static constexpr int kBackgroundTag = 1;
  static constexpr int kFigureButtonTag = 2;
  static constexpr const char* kFont = "Verdana-Bold";

  static Ref<RoleInfo> node() { return makeNode<RoleInfo>(); }
  // A new card of hero `rid` on the game scene, above everything.
  static Ref<RoleInfo> showRoleInfo(std::int32_t rid);

  std::int32_t rid() const { return rid_; }
  void setRid(std::int32_t rid) { rid_ = rid; }
  gameui::RoleViewerContent* rvc() const { return rvc_; }

  // Registers its touch handler (swallowing, at kTouchPriority) on entering
  // and removes it on leaving.
  void onEnter() override;
  void onExit() override;
  // Any touch that reaches the card (one off the figure) removes it.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  void btnCallBack(platform::Object* sender);

 private:
  void build();

  std::int32_t rid_ = 0;
  gameui::RoleViewerContent* rvc_ = nullptr;  // a child of the card
  bool built_ = false;
};
