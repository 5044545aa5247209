#pragma once
// The older bag window's detail box: one of the player's equipment pieces,
// item stacks or fates described in rich text, with up to three buttons
// (sell, wear, synthesise from fragments). It takes every touch while it is
// up (priority -128, ahead of the grid and the window) and removes itself
// once, when that touch is lifted, after a button's action (ItemDetailBox).
//
// Its menu takes no touches from the dispatcher: the box hands a touch that
// begins inside it to the menu, so there is one handler and one removal.
//
// Texts of the static rows (names, descriptions, set effects) are escaped for
// the markup. A name's colour is the "qcolors" setting's colour of its
// quality when that is six hex digits, the fixed colour of the quality when
// the setting holds something else, and the default colour when it holds
// nothing for the quality.
//
// The target (the bag window) is held weakly; the wear button reaches the
// older character panel through CharacterPanelLink.

#include <cstdint>
#include <optional>
#include <string>

#include "items/ItemDetailBox.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class PackageBox : public ItemDetailBox {
 public:
  static constexpr std::int32_t kTouchPriority = -128;
  // Button tags.
  static constexpr int kSellTag = 0;
  static constexpr int kWearTag = 1;
  static constexpr int kSynthesizeTag = 2;
  static constexpr const char* kSellImage = "images/ui/button/bts_sell";
  static constexpr const char* kWearImage = "images/ui/button/bts_equip";
  static constexpr const char* kSynthesizeImage = "images/ui/button/bts_get";

  static Ref<PackageBox> node() { return makeNode<PackageBox>(); }

  // Sizes the box, makes the text area once and the buttons anew (the wear
  // button only while the older character panel is open); the buttons start
  // hidden (isShowButton NO).
  void onEnter() override;
  // Stores the flag; NO hides the three buttons.
  void setIsShowButton(bool show);
  // Fills the box with the text of the object of that item system type (88
  // equipment, 89 item, 90 fate; other types: no text, no buttons), sizes it
  // to the text and centres the buttons along its width.
  void setMessageBoxWith(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count);
  // The buttons' handler (the item's tag says which).
  void tapped(platform::Object* sender);

  std::optional<std::string> getItemMessageWithItemID(std::int32_t itemId) const override;
  std::optional<std::string> getFateMessageWithItemID(std::int32_t itemId) const override;
  std::optional<std::string> getEquipMessageWithItemID(std::int32_t itemId) const override;

  // What the sell button hands the target: the one id under "equip" (88),
  // "fate" (90) or "item" (89); nothing for other types.
  static std::optional<platform::Dict> saleDictionary(std::int32_t itemSysType, std::int32_t itemId);
  // What the synthesis button hands the target: {"id", "iid", "count"} of
  // the player's item record, whose whole stack counts, not the card's share
  // of it (without a record: "iid" 0 and the card's count).
  static platform::Dict synthesizeDictionary(std::int32_t itemId, std::int32_t cardCount);

  // The colour field of a quality's name (see the file comment); empty for
  // the default colour.
  static std::string qualityColorHex(std::int32_t quality);

  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  // The button of that tag, null when the box has none.
  VxNode* button(int tag) const;

 private:
  std::int32_t detailTouchPriority() const override { return kTouchPriority; }
  void makeButtons();
  void hideButtons();
  void centreButtons(bool twoButtons);
  void fitToMessage() override;
  // After the touch when one is on, else at once.
  void removeAfterTouch();

  platform::WeakRef<platform::Object> target_;
  // Whether the text shown has two buttons under it.
  bool twoButtons_ = false;
};
