#pragma once
// The bait panel of a fishing turn: the free bait (quality 0, a number per
// player per day that "fishEnter" tells) and the three bought baits (items
// 35, 36 and 37, qualities 1 to 3), each a FishBaitItem with its count. A
// bought bait with none left opens the buy-count panel when touched. A
// player whose VIP level reaches the second entry of "vipFishBatch" sees a
// batch tick box (the player record "IS_BATCH_FISH"; reset to NO for a
// player not offered it): ticked, one turn uses up to the VIP batch limit of
// the chosen bait. OK hands {"baitType", "upCount"} to the target's call
// (the fishing manager's beginFishing), or toasts "fish_minus" when none of
// the chosen bait is left; OK and cancel close the panel.
//
// Its title is the windows' caption plate, centred on its top edge.
//
// At most one panel exists; it is added to the fishing layer (z 32767, tag
// 98) and takes every touch that reaches it (priority -200; its buttons
// -201). The fishing manager opens it through its bait slot
// (FishingParts::showBait); it stays shut while the bite game is on screen.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "minigames/FishBaitItem.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxSimpleButton.h"

// What a bait cell tells its panel.
class FishBaitDelegate {
 public:
  virtual ~FishBaitDelegate() = default;
  virtual void selectBait(std::int32_t /*quality*/) {}
};

class FishBait : public VxLayer, public FishBaitDelegate {
 public:
  using Call = platform::Selector<const platform::Value&>;

  static constexpr int kZ = 32767;
  static constexpr int kTag = 98;
  static constexpr std::int32_t kTouchPriority = -200;
  static constexpr std::int32_t kButtonPriority = -201;
  static constexpr int kFreeLineTag = 100;
  static constexpr int kFreeCellTag = 101;
  static constexpr int kTickTag = 2002;
  static constexpr int kTitleTag = 102;
  static constexpr const char* kBatchSettingKey = "vipFishBatch";
  static constexpr const char* kBatchRecordKey = "IS_BATCH_FISH";
  static constexpr const char* kFrameImage = "images/ui/bound.png";
  // The caption plate ("选择鱼饵").
  static constexpr const char* kTitleImage = "images/ui/fish/bait-title.png";
  static constexpr const char* kLineImage = "images/ui/alert/line.png";
  static constexpr const char* kOkImage = "images/ui/alert/bt_ok_1.png";
  static constexpr const char* kOkPressedImage = "images/ui/alert/bt_ok_2.png";
  static constexpr const char* kCancelImage = "images/ui/alert/bt_cancel_1.png";
  static constexpr const char* kCancelPressedImage = "images/ui/alert/bt_cancel_2.png";
  static constexpr const char* kBoxImage = "images/ui/button/bt_toggle01.png";
  static constexpr const char* kTickImage = "images/ui/button/bt_toggle02.png";

  static Ref<FishBait> node() { return makeNode<FishBait>(); }

  // Opens a panel on `fishingLayer` for `target`/`call` (after closing an
  // earlier one); nothing without a layer or while the bite game is shown.
  static FishBait* show(VxNode* fishingLayer, platform::Object* target, const Call& call);
  // The current panel leaves its parent and is forgotten.
  static void stopAll();
  // The current panel, or null.
  static FishBait* current();

  // The "fishEnter" request, bait types and names, and the batch rule.
  // "baitType" of a quality: 0 -> 1, 1 -> 35, 2 -> 36, 3 -> 37, others 1.
  static std::int32_t baitType(std::int32_t quality);
  // The item id of a bought bait: quality + 34.
  static std::int32_t baitItemId(std::int32_t quality) { return quality + 34; }
  // The localisation key of a quality's name; empty for other qualities.
  static std::string baitNameKey(std::int32_t quality);
  // The VIP batch limit of the logged-in player (0: no batches).
  static std::int32_t playerBatchMaxCount();
  // Whether the logged-in player is offered the tick box.
  static bool playerOffersBatch();
  // "IS_BATCH_FISH" of the player record.
  static bool isBatchFish();
  // How many baits a turn uses of `available`: 1, or with the box ticked and
  // a limit, the smaller of the two.
  static std::int32_t upCount(std::int32_t available, std::int32_t batchMaxCount);

  bool init() override;
  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // FishBaitDelegate: `quality` chosen; the cells marked accordingly.
  void selectBait(std::int32_t quality) override;
  void didFishEnter(const platform::Value& reply, const platform::Value& arg);
  void makeSelectBatchFish();
  void updateBatchFishStatus(platform::Object* sender = nullptr);
  void selectOK(platform::Object* sender = nullptr);
  void selectNO(platform::Object* sender = nullptr);

  platform::Object* target() const { return target_.lock().get(); }
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& selectCall() const { return selectCall_; }
  void setSelectCall(const Call& call) { selectCall_ = call; }

  std::int32_t quality() const { return quality_; }
  std::int32_t whiteNum() const { return whiteNum_; }
  std::int32_t batchMaxCount() const { return batchMaxCount_; }
  const std::vector<Ref<FishBaitItem>>& items() const { return items_; }
  // The cell of a quality among `items`, or null.
  FishBaitItem* itemOfQuality(std::int32_t quality) const;
  VxSimpleButton* selectBatchFish() const { return selectBatchFish_.get(); }
  VxNode* batchFishTips() const { return batchFishTips_.get(); }
  VxSimpleButton* okButton() const { return okButton_.get(); }
  VxSimpleButton* cancelButton() const { return cancelButton_.get(); }

 private:
  void build();
  // A cell of the quality and count at its place, with this panel as delegate.
  Ref<FishBaitItem> addCell(std::int32_t quality, std::int32_t count, int tag);

  platform::WeakRef<platform::Object> target_;
  Call selectCall_;
  std::int32_t quality_ = 0;
  std::int32_t whiteNum_ = 0;
  std::int32_t batchMaxCount_ = 0;
  bool built_ = false;
  std::vector<Ref<FishBaitItem>> items_;
  Ref<VxSimpleButton> selectBatchFish_;
  Ref<VxNode> batchFishTips_;
  Ref<VxSimpleButton> okButton_;
  Ref<VxSimpleButton> cancelButton_;
};
