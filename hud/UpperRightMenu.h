#pragma once
// The HUD's upper-right menu (tag 1001 of the HUD root): the quest-list,
// daily, activity and reward buttons in a row under the top edge, and in the
// corner the world-map button or the back button, each carrying the current
// map's name. Which buttons show depends on the map type and on whether the
// player is on a chapter; the buttons slide off screen with the rest of the
// HUD.
//
// Buttons 17 to 21 are made once and then only shown or hidden; the map and
// back items (16 and 23) sit in an item menu of their own and are rebuilt on
// every show, so their labels always carry the current map name. The slot of
// tag 22 is laid out and moved when present, but no operation makes a button
// for it. Tag 18 (run the current quest) has an action and no button.

#include <cstdint>
#include <string>

#include "engine/input/VxLayer.h"

class VxMenu;
class VxMenuItemSprite;
class VxSimpleButton;

class UpperRightMenu : public VxLayer {
 public:
  // Child tags of the buttons, and of the items in the item menu.
  static constexpr int kMapTag = 16;
  static constexpr int kTaskTag = 17;
  static constexpr int kRunTaskTag = 18;
  static constexpr int kDailyTag = 19;
  static constexpr int kActTag = 20;
  static constexpr int kRewardTag = 21;
  static constexpr int kCashTag = 22;
  static constexpr int kBackTag = 23;
  // z of the buttons and the items.
  static constexpr int kButtonZ = 2;
  static constexpr int kMapItemZ = 1;
  static constexpr int kBackItemZ = 3;

  // The windows the buttons open.
  static constexpr int kTaskWindow = 5;
  static constexpr int kDailyWindow = 19;
  static constexpr int kActWindow = 27;
  static constexpr int kRewardWindow = 17;
  static constexpr int kCashWindow = 38;
  // The player function that brings the daily button.
  static constexpr std::int64_t kDailyFunction = 11;
  // The quest whose completion opens the way back from a map of type 2.
  static constexpr int kBackQuest = 13;
  // The back button on a guild map leaves it through the guild map layer.
  static constexpr std::int32_t kGuildMapType = 7;
  // The back button on an abyss floor leaves the tower through its manager.
  static constexpr std::int32_t kAbyssMapType = 6;
  // The mail type counted on the reward button's badge.
  static constexpr int kRewardMailType = 2;

  // Scales on the phone: the buttons, and the two items.
  static constexpr float kPhoneButtonScale = 1.15f;
  static constexpr float kPhoneItemScale = 1.13f;
  // Seconds: the slides of changeUI and changeMapBtn, the daily button's
  // growth and the room its neighbours make for it.
  static constexpr float kSlideTime = 0.25f;
  static constexpr float kGrowTime = 0.4f;
  static constexpr float kMakeRoomTime = 0.2f;

  static constexpr const char* kMapImage = "images/ui/button/bt_jumpmap.png";
  static constexpr const char* kBackImage = "images/ui/button/bt_backmap.png";
  static constexpr const char* kTaskImage = "images/ui/button/bt_task_1.png";
  static constexpr const char* kTaskSelectedImage = "images/ui/button/bt_task_2.png";
  static constexpr const char* kDailyImage = "images/ui/button/bt_daily_1.png";
  static constexpr const char* kDailySelectedImage = "images/ui/button/bt_daily_2.png";
  static constexpr const char* kActImage = "images/ui/button/bt_act_1.png";
  static constexpr const char* kActSelectedImage = "images/ui/button/bt_act_2.png";
  static constexpr const char* kRewardImage = "images/ui/button/bt_reward_1.png";
  static constexpr const char* kRewardSelectedImage = "images/ui/button/bt_reward_2.png";
  static constexpr const char* kNameFont = "Verdana-Bold";
  // Tag of the map-name label on each look of an item.
  static constexpr int kNameLabelTag = 7;

  static Ref<UpperRightMenu> create() { return makeNode<UpperRightMenu>(); }

  // Takes the corner's size from the map button's picture (again on
  // entering, and already here so that buttons made before the menu enters
  // stand in place) and, on entering, makes the item menu when there is none
  // yet.
  bool init() override;
  void onEnter() override;

  // Shows and hides the buttons for the current map type, read from the map
  // manager (the argument is not used); on a chapter only the map item shows.
  void updateStatus(std::int32_t mapType);
  // The same as showShowMapBtn.
  void showMapName(bool show);
  // Build (YES) or take away the map item; YES rebuilds it with the current
  // map name.
  void showShowMapBtn(bool show);
  // YES rebuilds the back item with the current map name; NO only hides it.
  void showBackBtn(bool show);
  // NO hides the button when it exists; YES shows it, making it first when
  // it is missing. The daily button needs function 11 open; showing the
  // reward button also refreshes its mail badge.
  void showTaskBtn(bool show);
  void showDailyBtn(bool show);
  void showActBtn(bool show);
  void showRewardBtn(bool show);
  // No cash-cow button is made; kept for the status table and unlockCash.
  void showCashBtn(bool show);

  // The buttons' actions: the click sound, then the window when the menu
  // (for the activity button: HUD part 3) is visible, no window is open and
  // the arena is not.
  void doShowTask(platform::Object* sender);
  void doShowDaily(platform::Object* sender);
  void doShowAct(platform::Object* sender);
  void doShowReward(platform::Object* sender);
  // Without the click; opens window 38 only while the cash cow is open.
  void doShowCash(platform::Object* sender);
  // The items' action (and that of tags 17 to 21 when they reach it): the
  // world map (16), the current quest (18), the windows of 17, 19 and 21, or
  // the way back to the previous map (23).
  void menuCallbackBack(platform::Object* sender);

  // A hint arrow on the quest / daily button when it is present.
  void unlockTask();
  void unlockDailyFunction();
  // With the activity button present and visible: a new daily button grows
  // in at its slot and the activity and reward buttons make room for it.
  void unlockDaily();
  // On map type 1 with the cash cow open: showCashBtn YES.
  void unlockCash();
  // The reward button's badge: the count of mail of type 2.
  void updateMailCount();
  // Buttons 17 to 22 that exist slide to their places for the HUD's shown /
  // hidden state.
  void changeUI();
  // The map and back items that exist slide to their places for the HUD's
  // other-UI state.
  void changeMapBtn();
  // Where the button or item of a tag stands now; the zero point for other
  // tags.
  CGPoint getBtnPosition(int tag) const;

  // The quest tracker's pointer target: nothing sets it, so it stays zero.
  CGPoint tracePt() const { return tracePt_; }
  void setTracePt(CGPoint point) { tracePt_ = point; }

  // The room the corner reserves: the map button's picture in pixels,
  // halved on the phone.
  CGSize mapNameRect() const { return mapNameRect_; }
  // The menu of the map and back items; null before the menu enters.
  VxMenu* itemMenu() const { return menu_; }
  // Buttons 17 to 22 when made; null otherwise.
  VxSimpleButton* button(int tag) const;
  // The map (16) or back (23) item when present; null otherwise.
  VxMenuItemSprite* item(int tag) const;

 private:
  // The menu for the items, made on first need.
  VxMenu* ensureItemMenu();
  void readMapNameRect();
  // Shows or hides button 17, 19, 20 or 21, making it first for YES.
  void showButton(int tag, bool show);
  Ref<VxSimpleButton> makeButton(int tag);
  // The two looks of an item with the map name, and the item.
  Ref<VxMenuItemSprite> makeItem(const char* image, int tag);
  // The offset the phone (map item) or both devices (back item) give the
  // item from its slot.
  CGPoint itemOffset(int tag) const;
  bool actionAllowed() const;
  void openWindow(int type);
  // A button's click sound, then its window while the menu shows and
  // nothing forbids it.
  void clickAndOpenIfShown(int type);

  CGSize mapNameRect_{};
  VxMenu* menu_ = nullptr;  // a child; the node tree holds it
  CGPoint tracePt_{};
};
