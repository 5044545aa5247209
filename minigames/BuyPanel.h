#pragma once
// The buy-count panel: buys a chosen number of one item for ingots from the
// direct-sale table ("direct_shop", keyed by the item id) with "dshopBuy".
// It lies on the window layer, centred on the screen, and swallows every
// touch while it is there (priority -202; its own buttons -203).
//
// The unit price is the direct-sale row's "coin2" plus "coin3"; the total is
// count x unit price in 64 bits. The count is typed into a VxTextField over
// the count box: at most three digits as typed, a pasted run of digits taken
// whole and clamped to 1-999 when editing ends, an emptied field count 0.
// Where the device has an on-screen keyboard the panel rises for it while
// the field edits.
//
// Buying: count 0 -> "buy_input_count_wrong"; an item without a direct-sale
// row -> "buy_not_for_sale"; not enough ingots (coin2 + coin3) ->
// "buy_no_yuanbao"; each of these closes the panel with buyCancel. Otherwise
// a remember-choice confirmation under the player record "no.remind.bait"
// (skipped once ticked; the panel hides while it is up), then "dshopBuy"
// {"id": the row's "id", "c": count}, one at a time. A success merges "d"
// (when present) and tells buySuccess; a refusal toasts its error and tells
// buyCancel. The delegate is expected to remove the panel; whatever it does,
// the panel is gone once the reply has been handled.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelFX.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/GameMoney.h"
#include "ui/VxSimpleButton.h"
#include "ui/VxTextField.h"

class BuyPanel;

// Told how a purchase ended. Both calls are optional (the defaults do
// nothing); each should remove the panel (BuyPanel::remove).
class BuyDelegate {
 public:
  virtual ~BuyDelegate() = default;
  virtual void buySuccess(BuyPanel* /*panel*/) {}
  virtual void buyCancel(BuyPanel* /*panel*/) {}
};

class BuyPanel : public VxLayer, public VxTextFieldDelegate {
 public:
  static constexpr std::int32_t kTouchPriority = -202;
  static constexpr std::int32_t kButtonPriority = -203;
  static constexpr int kBuyTag = 0;
  static constexpr int kCancelTag = 1;
  static constexpr int kOnTopZ = 10000;
  // Counts typed; a longer pasted count is clamped to kMaxCount.
  static constexpr std::size_t kTypedDigits = 3;
  static constexpr std::int32_t kMaxCount = 999;
  static constexpr float kSlideSeconds = 0.2f;
  static constexpr const char* kRecordKey = "no.remind.bait";
  static constexpr const char* kFrameImage = "images/ui/bound.png";
  static constexpr const char* kCountBoxImage = "images/ui/panel/p20.png";
  static constexpr const char* kQualityFrameImage = "images/ui/common/quality%d.png";
  static constexpr const char* kBuyImage = "images/ui/button/bt_buy2_1.png";
  static constexpr const char* kBuyPressedImage = "images/ui/button/bt_buy2_2.png";
  static constexpr const char* kCancelImage = "images/ui/button/bt_cancel_1.png";
  static constexpr const char* kCancelPressedImage = "images/ui/button/bt_cancel_2.png";

  static Ref<BuyPanel> node() { return makeNode<BuyPanel>(); }

  // Builds a panel for `delegate` (a platform::Object that is a BuyDelegate,
  // not held) and adds it to the window layer at z 0; null without one.
  static BuyPanel* create(platform::Object* delegate, std::int32_t itemId, std::int32_t count);
  bool initWithDelegate(platform::Object* delegate, std::int32_t itemId, std::int32_t count);
  ~BuyPanel() override;

  std::int32_t itemId() const { return itemId_; }
  std::int32_t itemCount() const { return itemCount_; }
  // Also shows count x unit price on the price display.
  void setItemCount(std::int32_t count);
  // The unit price in ingots; 0 without a direct-sale row.
  std::int64_t cost() const { return cost_; }
  // itemCount x cost.
  std::int64_t total() const { return static_cast<std::int64_t>(itemCount_) * cost_; }
  bool hasSaleRow() const { return hasSaleRow_; }
  BuyDelegate* delegate() const;
  void setDelegate(platform::Object* delegate);
  gameui::GameMoney* gameMoney() const { return gameMoney_.get(); }

  // The buttons: tag kBuyTag buys, kCancelTag cancels, others nothing.
  void menuItemTapped(platform::Object* sender);
  // Sends "dshopBuy".
  void buyEvent();
  void didShopBuy(const platform::Value& reply, const platform::Value& arg);
  // buyCancel to the delegate, then the panel leaves its parent.
  void cancel();
  // The panel leaves its parent.
  void remove();

  // ---- Count editing.
  void doShowInput(platform::Object* sender = nullptr);
  void showInputField();
  void removeInputField();
  void editCountEnd(VxTextField* field);
  // The count a finished text gives: 0 for an empty or non-numeric text,
  // else its value clamped to 1-kMaxCount.
  static std::int32_t countOfText(const std::string& text);
  // The change filter: a change starting beyond the third character is
  // refused, a deletion allowed, digits (and a return) while the text is
  // shorter than three characters.
  static bool acceptsChange(const std::string& text, NSRange range, const std::string& replacement);

  // VxTextFieldDelegate.
  bool textField(VxTextField* field, NSRange range, const std::string& replacement) override;
  bool textFieldShouldReturn(VxTextField* field) override;
  bool textFieldShouldEndEditing(VxTextField* field) override;
  void textFieldDidEndEditing(VxTextField* field) override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void onEnter() override;
  void onExit() override;

  // ---- Parts, for tests and pictures.
  VxTextField* countInput() const { return countInput_.get(); }
  VxLabelFX* countLabel() const { return countLabel_.get(); }
  VxSimpleButton* countButton() const { return countButton_.get(); }
  VxSimpleButton* buyButton() const { return buyButton_.get(); }
  VxSimpleButton* cancelButton() const { return cancelButton_.get(); }
  VxNode* countBox() const { return countBox_.get(); }
  bool isWaitingForReply() const { return waiting_; }

 private:
  void build();
  // The field's frame over the count box (view points, origin top-left)
  // with the panel `lift` points higher than it is.
  CGRect fieldFrame(float lift) const;
  void slideTo(float y);
  // Where the panel lies: centred on the screen, in its parent's space.
  CGPoint centredPosition() const;
  // The delegate told, then the panel gone whatever the delegate did.
  void finish(bool success);

  platform::WeakRef<platform::Object> delegate_;
  std::int32_t itemId_ = 0;
  std::int32_t itemCount_ = 0;
  std::int64_t cost_ = 0;
  std::int64_t saleId_ = 0;
  bool hasSaleRow_ = false;
  bool hasItemRow_ = false;
  std::string itemName_;
  std::int32_t quality_ = 0;
  bool waiting_ = false;
  // The panel's y before it rose for the keyboard.
  float restingY_ = 0;
  bool built_ = false;
  Ref<gameui::GameMoney> gameMoney_;
  Ref<VxLabelFX> countLabel_;
  Ref<VxTextField> countInput_;
  Ref<VxNode> countBox_;
  Ref<VxSimpleButton> countButton_;
  Ref<VxSimpleButton> buyButton_;
  Ref<VxSimpleButton> cancelButton_;
};
