#pragma once
// The daily luck draw, the activity window's first tab (10001): nine
// face-down cards in a three-by-three grid. Each day the server grants a
// number of draws ("mdraws"); each card turned gives the reward printed on
// it. When the day's draws are used up the server lists all nine cards and
// the others turn too, veiled; after a draw that ends the day the window
// closes by itself (kRevealSeconds + kCloseSeconds after the reply).
//
// Requests: "dayLuckEnter" when the layer enters the scene; "dayLuckDraw"
// "index::N" for the card tapped (N = its tag - 49, 1 to 9). Reply "d":
// "mdraws", "draws", "state" (lights the fourth marker), "items" ({"index",
// "t", "i", "c"}; index 0 for a card not drawn), and for a draw "update" (the
// rewards in the record's delta form). A draw reply whose layer went away is
// merged by the connection helper.
//
// While draws remain, a swallowing touch block (priority kBlockPriority,
// just after the cards and the rules button) keeps the player at the cards:
// every other touch shows a reminder, at most once in kReminderSeconds. The
// block goes when the enter reply shows no draws left, when it fails, and
// when the taps of this showing run out without the server listing all nine
// cards (the player is never kept with nothing to tap).
//
// Main thread only.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/input/VxLayer.h"
#include "events/PockerFace.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"

class ActivityEDLogin : public VxLayer {
 public:
  static constexpr int kCards = 9;
  static constexpr int kMarkers = 4;
  // Card k (0 to 8) has the tag kFirstCardTag + k; its button the same tag.
  static constexpr int kFirstCardTag = 50;
  static constexpr int kCountTag = 567;
  static constexpr int kRuleTag = 568;
  static constexpr int kFirstMarkerTag = 600;
  static constexpr int kRuleType = 53;
  static constexpr int kRuleZ = 100;
  static constexpr std::int32_t kCardPriority = std::numeric_limits<std::int32_t>::min() + 1;
  static constexpr std::int32_t kBlockPriority = std::numeric_limits<std::int32_t>::min() + 2;
  static constexpr float kCoolDownSeconds = 0.1f;
  static constexpr float kReminderSeconds = 5.0f;
  // After a draw listing all nine cards: the reveal, then the window closes.
  static constexpr float kRevealSeconds = 2.0f;
  static constexpr float kCloseSeconds = 2.0f;
  static constexpr const char* kBackground = "images/ui/activity/bg.jpg";
  static constexpr const char* kMarkerOn = "images/ui/activity/clogoselect.png";
  static constexpr const char* kMarkerOff = "images/ui/activity/clogo.png";
  static constexpr const char* kReminderKey = "activity_perday_logintips";

  static Ref<ActivityEDLogin> node() { return makeNode<ActivityEDLogin>(); }
  ~ActivityEDLogin() override;

  // ---- Class level: the luck check of play's start and of the HUD.
  // Sends "dayLuckEnter"; the reply goes to sdidrequest.
  static void checkMaxhasLuckTime();
  // Draws left ("mdraws" - "draws" above 0, a successful reply): the
  // activity window opens on the luck draw. Otherwise nothing, not even a
  // toast.
  static void sdidrequest(const platform::Value& reply);

  // The card grid: the position of card k (0 to 8) on this device, and the
  // scale of cards and buttons.
  static CGPoint cardPosition(int k);
  static float cardScale();
  // Draws left: "mdraws" - "draws", held within the integers' range.
  static std::int64_t drawsLeft(std::int64_t mdraws, std::int64_t draws);
  // Which of the four markers are lit for "mdraws" and "state".
  static bool markerLit(int marker, std::int64_t mdraws, bool state);

  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // Both replies, told apart by "f".
  void didrequest(const platform::Value& reply, const platform::Value& arg);
  // A card's button was pressed: draws that card.
  void PockerFaceBtnCallBack(platform::Object* button);
  // Turns the cards of `items` drawn (index above 0): at once when `delay`
  // is 0, else with the animation; with all nine listed, openOtherPocker
  // runs `delay` seconds later.
  void openPocker(const platform::List& items, int delay);
  // Turns the cards not drawn, veiled; after a draw the window closes
  // kCloseSeconds later.
  void openOtherPocker(float dt = 0);
  // Shows the draws left (tag kCountTag).
  void creatMaxLuckDLabel(std::int64_t count);
  // Closes the activity window.
  void openEDcheck(float dt = 0);
  void coolDownok(float dt = 0);
  void SetcoolDownTouch(float dt = 0);

  PockerFace* card(int index) const;  // index 1 to 9
  VxSimpleButton* cardButton(int index) const;
  std::int64_t maxLuckDrawTime() const { return maxLuckDrawTime_; }
  std::int64_t hasLuckDrawTime() const { return hasLuckDrawTime_; }
  bool drawLuckCoolDown() const { return drawLuckCoolDown_; }
  int coolDownTouch() const { return coolDownTouch_; }
  bool isEDLoginSend() const { return isEDLoginSend_; }
  bool touchBlocked() const { return blockRegistered_; }

 private:
  void build();
  void addTouchBlock();
  void removeTouchBlock();
  void showMarkers(std::int64_t mdraws, bool state);
  void didEnter(const platform::Value& d);
  void didDraw(const platform::Value& d);

  bool built_ = false;
  bool blockRegistered_ = false;
  std::int64_t maxLuckDrawTime_ = 0;
  std::int64_t hasLuckDrawTime_ = 0;
  // A draw's reply left no draw for the day: the block holds on while the
  // cards turn, reminding of nothing.
  bool lastDrawMade_ = false;
  bool drawLuckCoolDown_ = false;
  int coolDownTouch_ = 0;
  bool isEDLoginSend_ = false;
  // What openOtherPocker turns: the positions drawn, the nine items, the
  // delay they were turned with.
  std::vector<int> drawnIndexes_;
  platform::List revealItems_;
  int revealDelay_ = 0;
};
