#pragma once
// The cash cow window (window type 38): ingots for silver, a number of times
// the server allows. On entry it asks "ctreeEnter" for the exchanges left
// ("num") and the rate ("c2toc1", "ingots:silver"); a refusal toasts its
// error and closes the window, and so (without a toast) does an answer
// without both or with a rate that does not read. A count below 0 shows
// neither count nor card. The card's button asks to confirm the exchange
// ("ctreeExchange"); with none left it toasts the error of code 413 at each
// press and sends nothing.
//
// While an exchange is out every touch on the window is swallowed; the
// close button (priority -150) is served before the window's -128 and
// still closes it. A success lists what was received, merges "items" into
// the player record, shows the next rate and one exchange fewer; a success
// without "items" or "c2toc1" changes nothing. Leaving the scene drops the
// pending requests: a late "ctreeExchange" reaches the player record through
// the reply applier ("items" alone).
//
// `checkOpenSystem` (the HUD's and the daily list's test) is YES from the
// player level "ctreeOpen" (missing: every level).
//
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "minigames/CashCard.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class CashCowManager : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 38;
  static constexpr int kCaptionTag = 234;
  static constexpr int kTimesTag = 235;
  // The count's font size on a phone in pad points (half drawn): 11 points,
  // above 9 in a window drawn at 0.85.
  static constexpr int kPhoneTimesSize = 22;
  static constexpr int kLabelZ = 3;
  static constexpr std::int32_t kTouchPriority = -128;
  static constexpr int kNoneLeftError = 413;
  static constexpr float kCardSpacing = 180;
  static constexpr const char* kCaptionImage = "images/ui/ctree/ctree_times.png";
  // The share of the caption's width, at its right end, that holds the count.
  static constexpr float kCaptionSlotShare = 0.24f;

  static Ref<CashCowManager> node() { return makeNode<CashCowManager>(); }
  ~CashCowManager() override;

  static bool checkOpenSystem();

  void onEnter() override;
  void onExit() override;

  void startSystem();
  void endStartSystem(const platform::Value& reply, const platform::Value& arg);
  void showAll();
  void addLabelBG();
  void showTextLabelWithTimes(std::int64_t times);
  void addCardWithCount(std::int64_t count, std::int64_t coin1, std::int64_t coin2);
  void setCardPosition();
  // Moves the caption and its count right of any card they would stand
  // across, then the cards and the caption together to the middle of the
  // window across.
  void clearCaptionOfCards();
  void cashCardCallBack(platform::Object* card);
  void redeem(int type);
  void ctreeSend();
  void endRedeem(const platform::Value& reply, const platform::Value& arg);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  const std::vector<Ref<CashCard>>& cards() const { return cards_; }
  std::int64_t redeemTimes() const { return redeemTimes_; }
  std::int64_t redeemCoin1() const { return redeemCoin1_; }
  std::int64_t redeemCoin2() const { return redeemCoin2_; }
  bool isSender() const { return isSender_; }
  // The exchanges-left markup last shown, or "" when none shows.
  const std::string& timesMarkup() const { return timesMarkup_; }

 private:
  std::vector<Ref<CashCard>> cards_;
  std::int64_t redeemTimes_ = 0;
  std::int64_t redeemCoin1_ = 0;
  std::int64_t redeemCoin2_ = 0;
  bool isSender_ = false;
  std::string timesMarkup_;
};
