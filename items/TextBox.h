#pragma once
// The detail box of one of the player's equipment pieces, item stacks or
// fates: a rich-text description built from the player record and the
// static rows, shown in a bordered box that takes every touch (priority
// -227) and closes itself at the end of the next touch (ItemDetailBox). The fate window
// opens it for a card of its grid.
//
// Texts of the static rows (names, descriptions, set effects) are escaped
// before they go into the markup; the localised texts go in as they are and
// may carry markup of their own. Name colours come from the "qcolors"
// setting; a quality without an entry leaves the name in the default colour.

#include <cstdint>
#include <optional>
#include <string>

#include "items/ItemDetailBox.h"

class TextBox : public ItemDetailBox {
 public:
  static constexpr std::int32_t kTouchPriority = -227;
  static constexpr CGSize kStartSize{200, 300};
  static constexpr CGPoint kMessagePosition{10, 10};
  static constexpr float kMargin = 20;

  static Ref<TextBox> node() { return makeNode<TextBox>(); }

  void onEnter() override;

  // Adds a button (the menu is made once); the text then leaves room for it.
  void addMenuItem(const Ref<VxMenuItem>& item, int z, int tag);
  // Spreads the buttons along the bottom: item k at (2k + 1) x step.
  void updateButtonPos();
  // The text of the object of that item system type (88, 89 or 90); other
  // types leave the text. The box takes the text's size plus 20.
  void setMessageBoxWith(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count);
  // The text itself.
  void setMessageBoxWith(const std::optional<std::string>& text);

  std::optional<std::string> getItemMessageWithItemID(std::int32_t itemId) const override;
  std::optional<std::string> getFateMessageWithItemID(std::int32_t itemId) const override;
  std::optional<std::string> getEquipMessageWithItemID(std::int32_t itemId) const override;

  // The colour text of a quality in the "qcolors" setting, if any.
  static std::optional<std::string> qualityColorHex(std::int32_t quality);

  void setIsShowButton(bool show) { isShowButton_ = show; }

 private:
  std::int32_t detailTouchPriority() const override { return kTouchPriority; }
  // The box takes the message box's size plus the margins; buttons placed.
  void fitToMessage() override;
};
