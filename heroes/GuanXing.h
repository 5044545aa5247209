#pragma once
// The fates window (window type 8), the size of the screen: the heroes of
// the team in a column, the chosen hero's figure ringed by six fate slots
// (opened by player level through the "fateLevels" setting), and a paged grid
// of the unworn fates (GXCardLayer). Fates are dragged from the grid onto a
// slot to be worn ("wearFt"), from a slot out of the ring to be taken off
// ("tackOffFt", after a question), between slots, inside the grid, and onto
// another fate to be merged (the merge itself lives in GuanXingMerge.cpp).
//
// The two fate lists (worn, unworn) are built on one serial queue of the
// window from a snapshot of the player's fates taken on the main thread, and
// handed back on the main queue. Each build carries a generation per list:
// only the newest build of a list applies, none after the window has left
// the stage, and one that arrives during a drag or while a request waits is
// kept and applied when that ends.
//
// Touches: the window takes every touch at priority -128 and routes it to
// the hero list, the buttons or the grid. A touch held 0.1 s on a slot's fate
// (or on a grid fate, by the grid) starts a drag; the floating icon follows
// the finger; the drop is resolved on release. Only the touch that started a
// drag moves or ends it; a second finger is claimed and ignored. Touch times
// come from the shared clock, in double. The hold timer stops when its touch
// ends. While a request waits (isSend) every touch is swallowed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxTouch.h"
#include "engine/input/VxMenu.h"
#include "heroes/fateRules.h"
#include "items/Card.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/CFDialog.h"
#include "ui/InfoAlert.h"
#include "ui/VxLayerList.h"
#include "ui/WindowComponent.h"

class GXCardLayer;

namespace platform {
class DispatchQueue;
}

class GuanXing : public gameui::WindowComponent,
                 public VxListDelegate,
                 public gameui::VxDialogDelegate,
                 public gameui::InfoAlertDelegate {
 public:
  static constexpr int kWindowType = 8;
  static constexpr int kStarGazingWindowType = 9;
  static constexpr std::int32_t kTouchPriority = -128;

  // Children by tag (and z).
  static constexpr int kHeroBackTag = 123;
  static constexpr int kFigureTag = 124;
  static constexpr int kFormationTag = 125;
  static constexpr int kFirstSlotTag = 126;  // slot n is kFirstSlotTag + n - 1
  static constexpr int kLastSlotTag = 131;
  static constexpr int kValueLabelTag = 132;
  static constexpr int kFloatingIconTag = 133;
  static constexpr int kGridTag = 134;
  static constexpr int kBoxTag = 135;  // detail box (z 5) or question (z 99)
  static constexpr int kBoxZ = 5;
  static constexpr int kDialogZ = 99;
  static constexpr int kMessageZ = 99;
  static constexpr int kFloatingIconZ = 20;
  // Menu items.
  static constexpr int kStarGazingTag = 45;
  static constexpr int kMergeAllTag = 46;
  // Question kinds.
  static constexpr int kDialogMerge = 88;
  static constexpr int kDialogMergeAll = 89;
  static constexpr int kDialogTakeOff = 90;
  // The hold that turns a touch into a drag, and the window's first-move
  // rule (seconds from the touch's start).
  static constexpr float kHoldDelay = 0.1f;
  static constexpr double kItemMoveAfter = 60;
  static constexpr int kHoldActionTag = 0x6778;
  // The first list build waits this long after opening.
  static constexpr float kFirstLoadDelay = 0.51f;
  // Tutorial steps run through the window.
  static constexpr std::int32_t kIntroGridStep = 19;
  static constexpr std::int32_t kIntroSlotStep = 20;
  static constexpr std::int32_t kIntroStarStep = 21;

  static Ref<GuanXing> node() { return makeNode<GuanXing>(); }
  // A window the size of the screen.
  static Ref<GuanXing> create();
  GuanXing();
  ~GuanXing() override;

  // The hero (static role id) to show when the window opens next; 0 for the
  // first of the team. Cleared when a window leaves the stage.
  static void setRoleID(std::int32_t rid) { preselectedRid_ = rid; }
  static std::int32_t preselectedRoleID() { return preselectedRid_; }

  // ---- Life cycle.
  void onEnter() override;
  void onExit() override;
  void closeWindow() override;

  // ---- Hero list.
  void reload();
  void selectedEvent(VxLayerList* list, VxListItem* item) override;

  // ---- Slots (tags 126 to 131).
  // The centre of a slot on the ring; the ring's centre for another tag.
  CGPoint getFatePositionWithTag(int tag) const;
  // The slot opens at the player's level ("fateLevels"); other tags never.
  bool checkIsOpenWithTag(int tag) const;
  // Slot n (1 to 6), null otherwise.
  Card* getPartCard(int n) const;

  // ---- The fate lists (built on the window's queue).
  // What a list build reads, taken on the main thread.
  static fates::FateListSnapshot takeFateSnapshot();
  void loadFateList(float dt = 0);
  void loadUsedFateList();
  void loadUnUsedFateList();
  // Shows a hero (static role id) and fills the open slots from `fateArray`
  // (the worn list); nothing for rid 0 or less or without an array.
  void updateRoleInfoWithID(std::int32_t rid, const platform::List* fateArray);
  // An empty grid of one page; a grid holding the dictionaries in order.
  void initFatePackage();
  void updateFatePackage(const platform::List* cards);
  // The first grid card without a fate; when every card holds one the grid
  // grows by a page (its fates close up) first.
  Card* getNoItemCard();
  static platform::List getDictArrayWithArray(const std::vector<Card*>& cards);
  // The main-queue step of a build: lists of a build that are not the newest
  // of their kind (generation), or that arrive after the window has left
  // the stage, are dropped; during a drag or a request they wait.
  void receiveLists(std::uint64_t usedGeneration, std::uint64_t unusedGeneration, fates::FateLists lists);
  const platform::List& usedFateArray() const { return usedFateArray_; }
  const platform::List& unUsedFateArray() const { return unUsedFateArray_; }

  // ---- Levels, value and kinds.
  void getFateLevels();
  // A row of the cached level table of a fate, null when none.
  platform::Value getFateWithFid(std::int32_t fid, std::int32_t level) const;
  std::int64_t getFateMaxExpWithFid(std::int32_t fid) const;
  std::int32_t getFateLevelWithFid(std::int32_t fid, std::int64_t exp) const;
  std::int64_t getFateValueWithRID(std::int32_t rid) const;
  void updateFateForceWithRoleID(std::int32_t rid);
  bool isEXPFateWithItemID(std::int32_t fateId) const;
  bool isEqualFateWithCard(Card* card, Card* otherCard) const;
  // The kind mask of a card's fate (its static id and level, from the cache).
  fates::FateKindMask kindMaskOf(std::int32_t fid, std::int32_t level) const;
  // The kind masks of the grid's cards in their order (a card without a fate
  // has an empty mask), each read once: walks that compare many cards use
  // these rather than isEqualFateWithCard.
  std::vector<fates::FateKindMask> gridKindMasks() const;
  bool isCouldWearFateWithCard(Card* card) const;
  bool checkWearFate() const;

  // ---- Messages, detail box, question, buttons.
  void showMessageWithCard(Card* card);
  void showTextWithString(const std::optional<std::string>& text);
  // A floating message at the messages' place (a label of the text in
  // "Verdana-Bold" of `size` points).
  void showFloatingLabel(const std::string& text, float size, float phoneScale = 1);
  void addDialogWithTaget(int kind, const std::optional<std::string>& text);
  void bottonNoBackCall(platform::Object* sender);
  void menuCallbackBack(platform::Object* item);

  // ---- Touches and the drag.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;
  void isMoveItemBackCall(float dt = 0);
  bool checkFateWithTouch(VxTouch* touch);
  // Starts, switches (null: ends) the drag; with a touch the icon moves to it.
  void changeTouchGXCard(Card* card);
  void changeTouchGXCard(Card* card, VxTouch* touch);
  void synthesizeFate();
  // Wears the dragged fate, or asks before taking it off.
  void setFateIsUsed(bool used);
  void unUsedBottonYesBackCall(platform::Object* sender);
  platform::Dict getDataDict() const;
  platform::Dict getSelectorDict() const;
  void didUsedFate(const platform::Value& reply, const platform::Value& snapshot);
  void didUnUsedFate(const platform::Value& reply, const platform::Value& snapshot);
  void wearFateText(bool worn, std::int32_t fateId);
  Ref<VxNode> getWearFateTextSprite(std::int32_t fateId) const;

  // ---- Merging (GuanXingMerge.cpp). The drop of one fate on another calls
  // synthesizeFateFrom(dragged, target); the question of kind 88 calls
  // systhesizeBottonYesBackCall; the merge-all button (tag 46) calls
  // onekeySynthesizeFate, whose question (kind 89) calls
  // onekeySynthesizeFateBackCall.
  bool synthesizeFateFrom(Card* dragged, Card* target);
  bool compareCard1(Card* card1, Card* card2) const;
  void systhesizeBottonYesBackCall(platform::Object* sender);
  void didSynthesizeFate(const platform::Value& reply, const platform::Value& snapshot);
  void onekeySynthesizeFate();
  bool isOwnOutExpFate() const;
  bool checkOnekeySynthesizeFate() const;
  void onekeySynthesizeFateBackCall(platform::Object* sender);
  void didOnekeySynthesizeFate(const platform::Value& reply, const platform::Value& arg);

  // ---- State (the grid and the merge read and write it).
  bool isTouchGXItem() const { return isTouchGXItem_; }
  void setIsTouchGXItem(bool on) { isTouchGXItem_ = on; }
  bool isSend() const { return isSend_; }
  // Clearing it applies a list build that waited for the request.
  void setIsSend(bool on);
  Card* touchCard() const { return touchCard_.get(); }
  Card* tagetCard() const { return tagetCard_.lock().get(); }
  void setTagetCard(Card* card) { tagetCard_ = card; }
  std::int32_t cardPlace() const { return cardPlace_; }
  void setCardPlace(std::int32_t place) { cardPlace_ = place; }
  std::int32_t cardRoleID() const { return cardRoleID_; }
  std::int32_t cardRoleRID() const { return cardRoleRID_; }
  bool isTouch() const { return isTouch_; }
  bool isMoveItem() const { return isMoveItem_; }
  bool isMoveTouch() const { return isMoveTouch_; }
  bool isMovePackage() const { return isMovePackage_; }
  double touchStartTime() const { return touchStartTime_; }
  VxTouch* startTouch() const { return startTouch_.get(); }
  bool isHoldTimerOn() const { return holdTimerOn_; }

  // ---- Layout points (window coordinates) and parts, for the merge and tests.
  bool onPadLayout() const;
  CGPoint heroPoint() const;
  CGPoint titlePoint() const;
  CGPoint gridPoint() const;
  // Where floating messages show.
  CGPoint messagePoint() const;
  // On a phone: the star reading button inside the starfield, under its
  // lowest slots, made smaller when the room there asks for it.
  void fitStarButtonUnderSlots();
  VxMenu* menu() const { return menu_.get(); }
  VxLayerList* cards() const { return cards_.get(); }
  GXCardLayer* grid() const;
  VxNode* floatingIcon() const;
  platform::DispatchQueue* fateQueue() const { return fateQueue_.get(); }
  // Builds started and results applied (for tests).
  std::uint64_t usedGeneration() const { return usedGeneration_; }
  std::uint64_t unusedGeneration() const { return unusedGeneration_; }
  bool hasWaitingLists() const { return waiting_.has_value(); }

 private:
  struct BuiltLists {
    std::uint64_t usedGeneration = 0;    // 0: this build holds no worn list
    std::uint64_t unusedGeneration = 0;  // 0: this build holds no unworn list
    fates::FateLists lists;
  };
  void startBuild(bool used, bool unused);
  void applyLists(const BuiltLists& built);
  // Applies a build that waited for a drag or a request, when neither holds.
  void applyWaitingLists();
  void startHoldTimer();
  void stopHoldTimer();
  void placeGrid();
  void endTouch();
  void touchOfferedToParts(VxTouch* touch, VxEvent* event);
  std::optional<std::array<std::int32_t, fates::kSlotCount>> fateLevelSetting() const;
  std::string settingText(std::string_view key) const;

  static inline std::int32_t preselectedRid_ = 0;

  Ref<VxMenu> menu_;
  Ref<VxLayerList> cards_;
  platform::List usedFateArray_;
  platform::List unUsedFateArray_;
  bool isTouchGXItem_ = false;
  Ref<Card> touchCard_;
  platform::WeakRef<Card> tagetCard_;
  std::int32_t cardPlace_ = 0;
  std::int32_t cardRoleID_ = 0;
  std::int32_t cardRoleRID_ = 0;
  bool isMenuTouch_ = false;
  bool isLayerTouch_ = false;
  bool isCardsTouch_ = false;
  // The clock's time at the touch's start (seconds; a double, as a float of
  // today's clock is only good to a minute), -1 while none is timed.
  double touchStartTime_ = -1;
  Ref<VxTouch> startTouch_;
  bool isMoveItem_ = false;
  bool isMovePackage_ = false;
  bool isMoveTouch_ = false;
  bool isTouch_ = false;
  bool isSend_ = false;
  bool holdTimerOn_ = false;
  // fate static id -> its level table (rows keyed by level).
  platform::Dict fate_level_;
  Ref<platform::DispatchQueue> fateQueue_;
  std::uint64_t usedGeneration_ = 0;
  std::uint64_t unusedGeneration_ = 0;
  std::optional<BuiltLists> waiting_;
  bool onStage_ = false;
};
