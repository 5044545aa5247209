#pragma once
// The detail box of one of the player's equipment pieces, item stacks or
// fates: a rich-text description built from the player record and the
// static rows, shown in a bordered box that takes every touch (priority
// -227) and closes itself at the end of the next touch. The fate window
// opens it for a card of its grid.
//
// Texts of the static rows (names, descriptions, set effects) are escaped
// before they go into the markup; the localised texts go in as they are and
// may carry markup of their own. Name colours come from the "qcolors"
// setting; a quality without an entry leaves the name in the default colour.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "ui/MessageBox.h"

class TextBox : public VxLayerColor {
 public:
  static constexpr std::int32_t kTouchPriority = -227;
  static constexpr CGSize kStartSize{200, 300};
  static constexpr CGPoint kMessagePosition{10, 10};
  static constexpr float kMargin = 20;
  // The fate whose description follows its effects.
  static constexpr std::int32_t kFateWithInfo = 37;

  static Ref<TextBox> node() { return makeNode<TextBox>(); }

  void onEnter() override;
  void draw() override;

  // Adds a button (the menu is made once); the text then leaves room for it.
  void addMenuItem(const Ref<VxMenuItem>& item, int z, int tag);
  // Spreads the buttons along the bottom: item k at (2k + 1) x step.
  void updateButtonPos();
  // The text of the object of that item system type (88, 89 or 90); other
  // types leave the text. The box takes the text's size plus 20.
  void setMessageBoxWith(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count);
  // The text itself.
  void setMessageBoxWith(const std::optional<std::string>& text);

  // The texts; nothing when the record or its static row is missing (for a
  // fate also when its level is not 1 to 10).
  std::optional<std::string> getItemMessageWithItemID(std::int32_t itemId) const;
  std::optional<std::string> getFateMessageWithItemID(std::int32_t itemId) const;
  std::optional<std::string> getEquipMessageWithItemID(std::int32_t itemId) const;

  // The colour text of a quality in the "qcolors" setting, if any.
  static std::optional<std::string> qualityColorHex(std::int32_t quality);

  void registerWithTouchDispatcher() override;
  // Takes every touch; one inside the box that the menu takes goes on to it.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  // The menu's touch goes on to it; then the box removes itself.
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  bool isShowButton() const { return isShowButton_; }
  void setIsShowButton(bool show) { isShowButton_ = show; }
  gameui::MessageBox* messageBox() const { return messageBox_.get(); }
  VxMenu* menu() const { return menu_.get(); }
  std::int32_t cardItemID() const { return cardItemID_; }
  std::int32_t cardItemSysType() const { return cardItemSysType_; }
  std::int32_t cardCount() const { return cardCount_; }

 private:
  // The box takes the message box's size plus the margins; buttons placed.
  void fitToMessage();
  // "^30*" more when buttons show.
  std::string withButtonRoom(std::string text) const;

  Ref<gameui::MessageBox> messageBox_;
  Ref<VxMenu> menu_;
  std::int32_t cardItemID_ = 0;
  std::int32_t cardItemSysType_ = 0;
  std::int32_t cardCount_ = 0;
  bool isMenuTouch_ = false;
  bool isShowButton_ = false;
};
