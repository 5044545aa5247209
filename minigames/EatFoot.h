#pragma once
// The food hall: a full-screen layer over the game scene (the map's touches
// off, the HUD put aside) in which the player pages through the dishes of the
// static "buff" table in their stored order, pays for one with ingots or with
// food tickets (item 10001) and eats it by tapping: each tap shows one
// attribute bonus of the food buff the server granted, until the bowl is
// empty and a summary of the whole buff is shown. While a food buff lasts,
// the hall counts its time down.
//
// Choosing -> ordered ("foodEat" sent) -> eating -> full -> closed. A refused
// order goes back to choosing with the server's error shown.
//
// Main thread only. One hall at a time.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxScrollLayer.h"
#include "ui/VxSimpleButton.h"

class EatFoot : public VxLayer, public VxScrollLayerDelegate {
 public:
  enum class Stage { Choosing, Ordered, Eating, Full };

  static constexpr std::int32_t kTicketItemId = 10001;
  static constexpr std::int32_t kHostNpcId = 14;
  static constexpr int kHallZ = 2147483647;
  static constexpr int kSilverTag = 201;
  static constexpr int kIngotTag = 202;
  static constexpr int kGiftIngotTag = 203;
  static constexpr int kTicketCountTag = 1001;
  static constexpr int kTicketTag = 1002;
  static constexpr int kPayIngotsTag = 3001;
  static constexpr int kPayTicketsTag = 3002;
  static constexpr int kBoxTag = 123456;
  static constexpr int kHitTagBase = 7600;
  static constexpr int kPayIngots = 2;
  static constexpr int kPayTickets = 1;

  // The 24 localisation keys of the attribute names, in lookup order.
  static const std::vector<std::string>& attributeNameKeys();

  // One bonus of a buff text as shown: display name and value ("5%" for a
  // percentage code). A code without a name shows the code itself.
  static std::pair<std::string, std::string> describeBonus(const std::string& bonus);
  // The bonuses of a buff text ("ATK:50|HIT_P:5"), empty entries left out.
  static std::vector<std::string> splitBonuses(const std::string& buff);
  // The countdown text for `seconds` left.
  static std::string countdownText(std::int64_t seconds);
  // The price in ingots: the larger of the dish's "coin2" and "coin3".
  static std::int64_t ingotPrice(const platform::Value& dish);

  // The loading screen, then showViewer.
  static void show();
  // Puts the hall on the game scene (once), the HUD away, the map's touches
  // off; hides the loading screen.
  static void showViewer();
  // Takes the hall away and brings the HUD and the map's touches back.
  static void hide();
  // Takes the hall away as the world ends (the HUD and the map go with it).
  static void stopAll();
  // The hall when it is shown.
  static EatFoot* existing();

  bool init() override;
  void onEnter() override;
  void onExit() override;

  void doClose(platform::Object* sender);
  void doShowInfo(platform::Object* sender);
  void doPay(platform::Object* sender);
  void doTouchFoot(platform::Object* sender);
  void didFootEat(const platform::Value& reply, const platform::Value& arg);
  void removeHit();
  void checkTime(float dt);

  // VxScrollLayerDelegate.
  void scrollLayer(VxScrollLayer* layer, std::int32_t page) override;

  Stage stage() const { return stage_; }
  std::int32_t selectIndex() const { return selectIndex_; }
  std::int64_t bTime() const { return bTime_; }
  std::int32_t touchCount() const { return touchCount_; }
  bool canTouch() const { return canTouch_; }
  const platform::List& foots() const { return foots_; }
  VxNode* footInfo() const { return footInfo_.get(); }
  VxScrollLayer* pager() const { return scrollLayer_.get(); }
  VxSimpleButton* dishButton() const { return tFoot_.get(); }
  VxLabelFX* countdown() const { return timeCount_.get(); }

 private:
  void showPlayerCoin();
  // The currency boxes show the record's amounts again (after a payment).
  void refreshPlayerCoin();
  void showPortraits();
  void showChoosing();
  void updateTicketCount();
  void removeInfo();
  void showFoots();
  void showFootInfo();
  void startCountdown();
  void showFull();
  std::vector<std::string> bonuses() const;
  Ref<VxLabelFX> hallLabel(const std::string& text, float size) const;

  Stage stage_ = Stage::Choosing;
  Ref<VxSimpleButton> closeBtn_;
  Ref<VxSimpleButton> infoBtn_;
  Ref<VxSimpleButton> pay1_;
  Ref<VxSimpleButton> pay2_;
  Ref<VxSprite> footSelect_;
  Ref<VxSprite> footStart_;
  Ref<VxSprite> footFull_;
  Ref<VxSprite> footChopstick_;
  std::int32_t selectIndex_ = 0;
  platform::List foots_;
  Ref<VxScrollLayer> scrollLayer_;
  Ref<VxNode> footInfo_;
  std::int64_t bTime_ = 0;
  // The widest dish picture's width: the rules box stands right of it.
  float widestDish_ = 0;
  Ref<VxSimpleButton> tFoot_;
  Ref<VxLabelFX> timeCount_;
  std::int32_t touchCount_ = 0;
  bool canTouch_ = false;
  std::vector<std::string> served_;
};
