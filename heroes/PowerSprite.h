#pragma once
// The battle-power plates of the hero panels and the digit strips they draw
// with.
//
// A plate is the frame picture "power-bg.png" (which gives it its size) with
// the title "power-title.png" on its left and, once updatePower is called,
// the number in digits of "images/ui/num/num-2.png" starting at x 185 (92.5
// on the phone), a third of the way up. PowerSprite follows the player's
// total power ("PlayerDataHelper_Event_Update_Power") while it is on the
// stage; Cbe shows only the numbers it is given.

#include <cstdint>
#include <string>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/NotificationCenter.h"

// A new sprite holding `value` (a negative value shows 0) in digits of the
// strip at `file`: digit d is the cell (w x d, 0, w, h), w = 15 points on the
// pad and 7.5 on the phone, h = `cellHeight` on the pad and half of it on the
// phone. Its content size is (w x digits, h); the digits fill it from the
// left. Not placed. A strip that does not load gives the size without digits.
Ref<VxSprite> makePowerDigits(const std::string& file, std::int32_t value, float cellHeight);

// What both plates share: the frame and the number.
class PowerPlate : public VxSprite {
 public:
  static constexpr int kDigitsTag = 676;
  static constexpr int kDigitsZ = 2;
  static constexpr float kCellHeight = 25;
  static constexpr const char* kDigitStrip = "images/ui/num/num-2.png";
  static constexpr const char* kBackground = "images/ui/panel/character_panel/power-bg.png";
  static constexpr const char* kTitle = "images/ui/panel/character_panel/power-title.png";

  // The frame: background at the centre, title against the left.
  void onEnter() override;
  // Replaces the number shown.
  void updatePower(std::int32_t power);
  // The digits shown; null before the first number.
  VxSprite* digits() const;
};

class PowerSprite : public PowerPlate {
 public:
  static Ref<PowerSprite> node() { return makeNode<PowerSprite>(); }
  ~PowerSprite() override;

  void onEnter() override;
  void onExit() override;
  using PowerPlate::updatePower;
  // Shows the player's total power (0 without a player model).
  void updatePower();
  // The power notification.
  void powerChanged(const platform::Notification& note);
};

class Cbe : public PowerPlate {
 public:
  static Ref<Cbe> node() { return makeNode<Cbe>(); }
};
