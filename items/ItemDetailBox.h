#pragma once
// What the two detail boxes of an equipment piece, item stack or fate share
// (TextBox, serving the fate and older screens, and PackageBox, the older bag
// window's): a rich-text message box on an opaque dark box with an orange outline,
// an optional menu of buttons, the card it describes, and the touch handling
// of a box that takes every touch (at the subclass's priority), hands one
// that begins inside it to its menu and removes itself once that touch is
// over. The texts themselves are each box's own; the helpers below read the
// player record's static rows for them and make the texts of those rows safe
// for the markup.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/core/VxResizeListener.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "platform/foundation/Value.h"
#include "ui/MessageBox.h"
#include "ui/propertyTable.h"

class ItemDetailBox : public VxLayerColor, public VxResizeListener {
 public:
  // The fate whose description follows its effects.
  static constexpr std::int32_t kFateWithInfo = 37;

  void draw() override;
  // The message laid out again for the scale the box is drawn at (see
  // MessageBox), the box refitted to it: when the box is scaled, and when
  // the message tells it took a new size.
  void descendantResized(VxNode* node) override;
  void setScale(float scale) override;

  // The texts; nothing when the record or its static row is missing (for a
  // fate also when its level is not 1 to 10).
  virtual std::optional<std::string> getItemMessageWithItemID(std::int32_t itemId) const = 0;
  virtual std::optional<std::string> getFateMessageWithItemID(std::int32_t itemId) const = 0;
  virtual std::optional<std::string> getEquipMessageWithItemID(std::int32_t itemId) const = 0;

  void registerWithTouchDispatcher() override;
  // Takes every touch; one that begins inside the box is offered to the menu.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  // The menu's touch goes on to it (a button acts); then the box removes itself.
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  bool isShowButton() const { return isShowButton_; }
  gameui::MessageBox* messageBox() const { return messageBox_.get(); }
  VxMenu* menu() const { return menu_.get(); }
  std::int32_t cardItemID() const { return cardItemID_; }
  std::int32_t cardItemSysType() const { return cardItemSysType_; }
  std::int32_t cardCount() const { return cardCount_; }

 protected:
  ItemDetailBox() = default;

  // The priority at which the box takes every touch.
  virtual std::int32_t detailTouchPriority() const = 0;
  // Makes the message box once, at `at`; a box that enters again keeps it.
  void makeMessageBox(CGPoint at);
  // The text of the object of that item system type (88 equipment, 89 item,
  // 90 fate); nothing at all for another type.
  std::optional<std::optional<std::string>> messageOfType(std::int32_t itemSysType,
                                                          std::int32_t itemId) const;
  // Stores the card described.
  void setCard(std::int32_t itemSysType, std::int32_t itemId, std::int32_t count);
  // Sizes the box to the message box plus `margin` in each direction, and
  // what of the text stands above the message box.
  void sizeToMessage(float margin);
  // Sizes the box to its message and places its buttons again.
  virtual void fitToMessage() = 0;
  // "^30*" more when buttons show.
  std::string withButtonRoom(std::string text) const;
  // Whether a touch is going on (begun and not yet over).
  bool inTouch() const { return inTouch_; }

  Ref<gameui::MessageBox> messageBox_;
  Ref<VxMenu> menu_;
  std::int32_t cardItemID_ = 0;
  std::int32_t cardItemSysType_ = 0;
  std::int32_t cardCount_ = 0;
  bool isShowButton_ = false;

 private:
  void endTouch(VxTouch* touch, VxEvent* event, bool cancelled);

  bool isMenuTouch_ = false;
  bool inTouch_ = false;
};

// Readers of the static rows and text pieces the detail boxes build from.
namespace itemdetail {

std::int32_t intOf(const platform::Value& row, std::string_view key);
// A text of the static rows, made safe for the markup.
std::string tableText(const platform::Value& row, std::string_view key);
// A row in the plain light grey of the box's texts.
std::string plainRow(std::string_view text);
const GameConfigure::StaticRows& staticRows();
platform::Value rowOf(const std::function<platform::Value(std::int64_t)>& table, std::int64_t id);
platform::Value levelRowOf(const std::function<platform::Value(std::int64_t, std::int64_t)>& table,
                           std::int64_t group, std::int64_t level);
// The "qcolors" setting's text.
std::string qualityColours();

// The player's record of an object and its static row.
struct DetailRows {
  platform::Value record;
  platform::Value row;
};
// The item stack's record and its "item" row; nothing when either is missing.
std::optional<DetailRows> itemRows(std::int32_t itemId);
// The fate's record and its "fate" row; nothing when either is missing or
// its level is not 1 to 10.
std::optional<DetailRows> fateRows(std::int32_t itemId);
// The piece's record and its "equipment" row; nothing when either is missing.
std::optional<DetailRows> equipmentRows(std::int32_t itemId);
// A row "name +value" for each of the labels' attributes the row raises.
std::string raisedValueRows(const platform::Value& row, const std::vector<gameui::PropertyLabel>& labels);

}  // namespace itemdetail
