#pragma once
// The guild engraving window (window type 22): three tablets ("ally_grave"
// rows 1 to 3) for the guild's level, each with its kind, the reward it
// gives at that level, its price and an engrave button. The guild's level
// comes from "allyOwn" when the window enters the scene; a guild level
// outside 1 to 10 shows no rows.
//
// Engraving sends "allyGrave" with the tablet; until its reply the buttons
// take no taps. A failure shows the error and arms the buttons again; a
// success shows one toast per currency (and training points) that rose by
// more than 1, merges the package delta, shows the goods it brought and
// closes every window. Leaving the scene forgets the requests (a late
// "allyGrave" reaches the record through the reply applier) and ends the
// guild map's running action.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class UnionEngrave : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 22;
  // Row k (0 to 2) is the child tagged 1001 + k; its button 1000 + tablet id.
  static constexpr int kRowTagBase = 1001;
  static constexpr int kButtonTagBase = 1000;
  static constexpr int kTablets = 3;
  static constexpr std::int32_t kMaxGuildLevel = 10;

  static constexpr const char* kPictureImage = "images/ui/union/image.jpg";
  static constexpr const char* kRowImage = "images/ui/union/item-bg.png";
  static constexpr const char* kQualityFrameFormat = "images/ui/common/quality{}.png";
  static constexpr const char* kQualityMarkFormat = "images/ui/union/union_quality{}.png";
  static constexpr const char* kEngraveImage = "images/ui/button/bts_union_engrave_1.png";
  static constexpr const char* kEngravePressedImage = "images/ui/button/bts_union_engrave_2.png";
  static constexpr const char* kFrameImage = "images/ui/bound.png";

  static Ref<UnionEngrave> node() { return makeNode<UnionEngrave>(); }

  ~UnionEngrave() override;

  void onEnter() override;
  void onExit() override;
  // Asks for the guild's level ("allyOwn").
  void resetEngraveItem();
  void didEngraveBaseInfo(const platform::Value& reply, const platform::Value& arg);
  // The row of tablet `id` for guild level `level`, or null when the row is
  // missing, its kind is outside 1 to 6 or the level outside 1 to 10.
  Ref<VxSprite> getEngraveItemWithID(int id, std::int32_t level);
  void doStartEngrave(platform::Object* sender);
  void didAllyGrave(const platform::Value& reply, const platform::Value& arg);

  // The tablet kind's quality (kinds 1 to 6: 1, 2, 3, 1, 2, 3).
  static int kindQuality(int kind);
  // The engrave button of row k (0 to 2), or null.
  VxSimpleButton* engraveButton(int k) const;
  // Whether an "allyGrave" is under way (the buttons take no taps).
  bool isEngraving() const { return engraving_; }

 private:
  void armButtons(bool armed);

  bool engraving_ = false;
};
