#pragma once
// The small panel shown while the player sits: the experience this sitting
// earned, the sitting speed of the player's VIP level and the time sat. At
// most one exists; the sitting manager refreshes it every second. Its plate
// stands under the hero, and beside the world boss start banner, left of it,
// while the banner is up on the plate's band.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"

class PlayerSit : public VxLayer {
 public:
  static Ref<PlayerSit> node() { return makeNode<PlayerSit>(); }

  // Hides any panel, then, only while the own player sits (state 1), shows a
  // new one: on the world layer on a pad, on the game scene on a phone.
  static void show();
  static void hide();
  // Refreshes the shown panel's texts.
  static void update();
  static bool isPlayerShowSit();
  // The panel shown, or null.
  static PlayerSit* current();

  // The time sat as the panel writes it: hours and minutes from an hour on,
  // minutes when there are any, and seconds in two digits.
  static std::string sitTimeText(std::int64_t seconds);
  // The sitting speed in percent: 100 plus the bonus of every VIP level of
  // `vipLevSit` ("level:percent" pairs joined by "|") not above `vip`; a
  // later pair of the same level replaces an earlier one.
  static std::int64_t sitPercent(std::string_view vipLevSit, std::int64_t vip);

  void onEnter() override;
  void updateContent();
  std::string getSitPercent() const;

  // Puts the plate where it belongs now (see above).
  void placeBackground();

  VxSprite* background() const { return background_.get(); }
  VxLabelTTF* labelexp() const { return labelexp_.get(); }
  VxLabelTTF* labelspeed() const { return labelspeed_.get(); }
  VxLabelTTF* labeltime() const { return labeltime_.get(); }

 private:
  Ref<VxSprite> background_;
  Ref<VxLabelTTF> labelexp_;
  Ref<VxLabelTTF> labelspeed_;
  Ref<VxLabelTTF> labeltime_;
  bool built_ = false;
};
