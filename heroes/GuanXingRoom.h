#pragma once
// The star-gazing room (window type 9): the player draws fates and other
// goods for silver, for ingots (after a confirmation the player may turn
// off for good, "yuanBaoGuanXing") or free, singly or ten at a time
// ("hitFate"); the server puts what it draws on the wait list ("iwait",
// entries of type 1). Each draw plays a colour effect for its best quality,
// then each result flies from the star-gazer into the strip of waiting
// results; a tap on a card collects its wait entry, the collect-all button
// every entry ("waitFetch"), each card flying to the star-gazer's feet.
// "enterHitFate" tells the draws left today at every entry.
//
// `create` shows the loading screen (no message, progress shown), and 0.1 s
// later `showViwer` makes the window, adds it to the host at z 10 with tag
// 9 and hides the loading screen.
//
// Requests: one draw, one collection and one "enterHitFate" at a time, each
// with its own flag: a card tapped while a draw is out sends nothing, and a
// collection's reply does not reopen the buttons while a draw is out.
// Leaving the screen lets go of the requests on their way; the link's
// applier of replies without a receiver merges them into the player record.

#include <cstdint>
#include <vector>

#include "engine/core/VxResizeListener.h"
#include "engine/nodes/VxSprite.h"
#include "heroes/GXRCard.h"
#include "heroes/GXRCardLayer.h"
#include "heroes/GXRRole.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class VxMenu;
class VxMenuItem;
class VxLabelFX;

class GuanXingRoom : public gameui::WindowComponent, public GXRCardLayerTarget, public VxResizeListener {
 public:
  static constexpr int kWindowType = 9;
  static constexpr int kZ = 10;
  static constexpr std::int32_t kTouchPriority = -128;

  // Menu item tags.
  static constexpr int kBatchToggleTag = 49;
  static constexpr int kFreeTag = 50;
  static constexpr int kIngotTag = 51;
  static constexpr int kBatchIngotTag = 52;
  static constexpr int kSilverTag = 53;
  static constexpr int kBatchSilverTag = 54;
  static constexpr int kGetAllTag = 56;
  static constexpr int kLeftTag = 57;
  static constexpr int kRightTag = 58;
  // Child tags.
  static constexpr int kCoin2Tag = 0;
  static constexpr int kCoin3Tag = 1;
  static constexpr int kCoin1Tag = 2;
  static constexpr int kRoleTag = 3;
  static constexpr int kFlyingCardTag = 4;
  static constexpr int kStripTag = 5;
  static constexpr int kSilverPriceTag = 9;
  static constexpr int kIngotPriceTag = 10;
  static constexpr int kSilverCaptionTag = 11;
  static constexpr int kIngotCaptionTag = 12;
  static constexpr int kSilverLeftTag = 13;
  static constexpr int kIngotLeftTag = 14;
  static constexpr int kEffectTag = 555;
  // The sky above and the floor's foot and lip below the room where a
  // fitted room leaves bands of the screen (the 480-point phone).
  static constexpr int kSkyBandTag = 556;
  static constexpr int kFloorBandTag = 557;
  static constexpr int kFloorLipTag = 558;

  // Draw kinds of "hitFate" and the draws of a batch.
  static constexpr int kSilverDraw = 1;
  static constexpr int kIngotDraw = 2;
  static constexpr int kFreeDraw = 3;
  static constexpr int kBatchCount = 10;

  // Display states.
  static constexpr int kStateIdle = 1;
  static constexpr int kStateSent = 2;
  static constexpr int kStateShowing = 3;
  static constexpr int kStateFlying = 4;

  // Tutorial steps.
  static constexpr std::int32_t kDrawStep = 22;
  static constexpr std::int32_t kCollectStep = 23;

  static constexpr const char* kRemindKey = "yuanBaoGuanXing";

  static Ref<GuanXingRoom> node() { return makeNode<GuanXingRoom>(); }
  GuanXingRoom();
  ~GuanXingRoom() override;
  static void create();
  // Makes the window on the window host (when there is one) and hides the
  // loading screen.
  static void showViwer();

  void onEnter() override;
  void onExit() override;
  void closeWindow() override;
  // Lays out again the rows that follow their labels' widths when a label
  // changed its size by itself (a phone raises its letters once the room
  // entered the scene or was shrunk to fit the screen).
  void descendantResized(VxNode* node) override;

  // The room claims every touch and offers it to its menu, else to the
  // strip; a second touch while one is in progress is claimed and ignored.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // ---- Draws ----
  void updateFateMaxCount();
  void updateVipData();
  void updateButtonInfo();
  void setButtoPos();
  void updateForInfo();
  void menuCallbackBack(platform::Object* sender);
  void buttonVipFreeGetTapped();
  void buttonHeightGetTapped();
  void buttonBatHeightGetTapped();
  void buttonRandomGetTapped();
  void buttonBatRandomGetTapped();
  void sendButtonHeight();
  void sendButtonBatHeight();
  void enterHitFate();
  void enterHitFateBackCall(const platform::Value& reply, const platform::Value& arg);
  void randomGetBackCall(const platform::Value& reply, const platform::Value& arg);
  // The frame step of the display states.
  void update(float dt) override;
  // The next result onto the flying card.
  void showGuanXingBlackCall();

  // ---- Collecting ----
  void buttonGetAllTapped();
  void removeCard(const std::vector<Ref<GXRCard>>& cards) override;
  void waitFetchBackCall(const platform::Value& reply, const platform::Value& arg);
  void batAllWaitFetchBackCall(const platform::Value& reply, const platform::Value& arg);
  void buttonLeftDirTapped();
  void buttonRightDirTapped();

  // The strip refilled from the wait list, the buttons and money anew.
  void reload();
  void updateMoneyData();
  void updateMoneyWithYuanBao01(std::int64_t coin2, std::int64_t coin3, std::int64_t coin1);
  // A local refusal's toast (types 1 to 7; others show nothing).
  static void showMessageWithType(int type);

  // ---- State, for tests ----
  int state() const { return state_; }
  bool isSend() const { return drawPending_ || fetchAllPending_; }
  bool isDrawPending() const { return drawPending_; }
  bool isFetchPending() const { return fetchPending_; }
  bool isFinished() const { return isFinished_; }
  bool isDisplay() const { return isDisplay_; }
  int guanXingCount() const { return guanXingCount_; }
  const platform::List& backFateArray() const { return backFateArray_; }
  std::int32_t yinBiCount() const { return yinBiCount_; }
  std::int32_t yuanBaoCount() const { return yuanBaoCount_; }
  std::int32_t yuanBaoFreeCount() const { return yuanBaoFreeCount_; }
  std::int32_t hitFateCoin1Max() const { return hitFateCoin1Max_; }
  std::int32_t hitFateCoin2Max() const { return hitFateCoin2Max_; }
  bool isOpenHeight() const { return isOpenHeight_; }
  bool isOpenBat() const { return isOpenBat_; }
  std::int32_t waitFetchID() const { return waitFetchID_; }
  VxMenu* menu() const { return menu_.get(); }
  VxMenuItem* menuItem(int tag) const;
  GXRCardLayer* strip() const { return strip_.get(); }
  GXRCard* flyingCard() const { return flyingCard_.get(); }
  GXRRole* role() const { return role_.get(); }
  // The left-count labels (13, 14) and the free count.
  std::string leftText(int tag) const;
  // The price shown at tag 9 or 10 (0 when the display is not made).
  int priceShown(int tag) const;
  // The star-gazer's feet, where collected cards fly.
  CGPoint roleFeet() const;

 private:
  void setIsOpenHeight(bool open);
  void setIsOpenBat(bool open);
  bool batchTicked() const;
  void sendHitFate(int type, bool batch);
  void closeDrawStep();
  std::int64_t silverPrice() const;
  std::int64_t ingotPrice() const;
  void buildLayout();
  void buildMenu();
  void buildCounters();
  // The money row (the second ingot display right after the first one's
  // amount) and the counters (captions one under the other, each count after
  // its caption), from the sizes the labels have now: a label's font may be
  // raised on a phone at its first visit, after the rows were first laid out.
  void placeFollowingRows();
  VxLabelFX* counterLabel(int tag, CGPoint at);
  void updateArrows();
  void startEffect();
  void effectEnded();
  void updateShowFate();
  // Whether a wait entry of type 1 with that id is still in the record.
  static bool isWaiting(std::int32_t id);
  void flyToRole(const Ref<GXRCard>& card, std::size_t idCount);
  void applyFetch(const platform::Value& reply);
  void runIntro(float dt);

  Ref<VxMenu> menu_;
  int state_ = kStateIdle;
  bool drawPending_ = false;
  bool fetchPending_ = false;
  bool fetchAllPending_ = false;
  bool enterPending_ = false;
  bool isFinished_ = true;
  bool isDisplay_ = false;
  int guanXingCount_ = 0;
  platform::List backFateArray_;
  std::int32_t yinBiCount_ = 0;
  std::int32_t yuanBaoCount_ = 0;
  std::int32_t yuanBaoFreeCount_ = 0;
  std::int32_t hitFateCoin1Max_ = 0;
  std::int32_t hitFateCoin2Max_ = 0;
  bool isOpenHeight_ = true;
  bool isOpenBat_ = false;
  Ref<VxLabelFX> vipFreeInfo_;
  Ref<VxLabelFX> vipFreeCountInfo_;
  std::int32_t waitFetchID_ = 0;
  bool isBeganTouch_ = false;
  VxTouch* beganTouch_ = nullptr;  // compared only, never followed
  bool isMenuTouch_ = false;
  bool isLayerTouch_ = false;
  Ref<GXRCardLayer> strip_;
  Ref<GXRCard> flyingCard_;
  Ref<GXRRole> role_;
  std::vector<Ref<VxNode>> built_;
  // The height of a price display, which the button row leaves under it.
  float priceHeight_ = 0;
};
