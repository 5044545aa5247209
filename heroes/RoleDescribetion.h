#pragma once
// The hero panel's attribute sheet: a dark, gold-edged box that slides in
// from the right edge of its parent and back out. showAttribute fills it
// with the 21 attribute lines of the "config_attribute_*" texts (each
// "<attribute name>|<label>" with a third part for a percentage) in three
// groups, under the title "item_dec_property".
//
// doEnter shows the box at once (not a frame later) and slides it one width left (one and a half
// widths and 4.5 points on the phone); doExit slides it to the parent's right
// edge and then hides it. Each stops a slide still running first, so quick
// taps end where the last one aims: an entry cut short by an exit ends at the
// edge, hidden, and an entry after a cut-short exit slides from the edge.

#include <array>
#include <string>
#include <string_view>

#include "engine/input/VxLayerColor.h"
#include "platform/foundation/Value.h"

class RoleDescribetion : public VxLayerColor {
 public:
  static constexpr float kSlideSeconds = 0.1f;
  static constexpr int kSlideTag = 0x51de;
  static constexpr std::array<std::string_view, 21> kAttributeKeys = {
      "config_attribute_str", "config_attribute_dex", "config_attribute_vit", "config_attribute_int",
      "config_attribute_hp",  "config_attribute_mp",  "config_attribute_atk", "config_attribute_stk",
      "config_attribute_def", "config_attribute_spd", "config_attribute_mps", "config_attribute_mpr",
      "config_attribute_hit", "config_attribute_mis", "config_attribute_bok", "config_attribute_cot",
      "config_attribute_cri", "config_attribute_cpr", "config_attribute_pen", "config_attribute_tuf",
      "config_attribute_cob"};
  static constexpr std::string_view kTitleKey = "item_dec_property";

  // 180 x 540 on the pad, 80 x 277.5 on the phone.
  static Ref<RoleDescribetion> showDescribetion();
  bool init() override;
  // The fill and the gold outline.
  void draw() override;

  // The lines of `attributes` (attribute name -> value), replacing the
  // children.
  void showAttribute(const platform::Value& attributes);
  // The same with the 21 texts given instead of localised.
  void showAttributeLines(const platform::Value& attributes, const std::array<std::string, 21>& texts);

  void doEnter();
  void doExit();
  // Shows a hidden box and hides a shown one.
  void actEnd();

  bool isEnter() const { return isEnter_; }
  void setIsEnter(bool value) { isEnter_ = value; }
  bool isExit() const { return isExit_; }
  void setIsExit(bool value) { isExit_ = value; }

 private:
  // Stops the running slide; whether there was one.
  bool stopSlide();
  void enterStarted();
  void exitEnded();

  bool isEnter_ = false;
  bool isExit_ = false;
  // Where the box rests outside: the last exit's end, or where an entry
  // began from rest.
  float restX_ = 0;
};
