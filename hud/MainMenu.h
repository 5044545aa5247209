#pragma once
// The HUD's function-button bar (tag 1000 of the HUD root): the buttons of
// the game's functions in the lower-right corner, a row along the bottom edge
// and a column up the right edge (on a phone, the settings and friends
// buttons have a column of their own that slides in while the bar is
// folded), opened and folded by a control button with an elastic fan-out,
// and the experience bar across the bottom of the screen. Which buttons exist
// follows the functions the player has unlocked; a tap opens the function's
// window through the window host or starts the function. The upgrade-tips
// notification puts hint arrows on three buttons.
//
// The button ids are the buttons' tags and the ids the player record's
// "userMenu" keeps (GameConfigure::getUserMenuList). Ids 2 to 10 belong to
// the bottom row, ids above 10 to the right column, except that on a phone 11
// and 12 go to the phone column. Positions are in window points: the bar
// itself stands at the origin while the HUD shows.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "platform/foundation/NotificationCenter.h"

class VxLabelFX;
class VxSimpleButton;

class MainMenu : public VxLayer {
 public:
  static constexpr int kControl = 1;  // folds and unfolds the menu
  static constexpr int kSit = 2;
  static constexpr int kUnion = 3;
  static constexpr int kRecruitment = 4;
  static constexpr int kStarGazing = 5;
  static constexpr int kStrengthening = 6;
  static constexpr int kFormations = 7;
  static constexpr int kWeapon = 8;
  static constexpr int kBag = 9;
  static constexpr int kHeroPanel = 10;
  static constexpr int kSettings = 11;
  static constexpr int kFriends = 12;
  static constexpr int kChapterChallenge = 13;
  static constexpr int kArena = 14;
  static constexpr int kTrade = 15;
  static constexpr int kJumpMap = 16;
  static constexpr int kQuests = 17;
  static constexpr int kDailyActivities = 19;
  // The last id with a place in a list.
  static constexpr int kLastButton = 19;
  // The experience bar is a button too.
  static constexpr int kExpBar = 233;

  // Child tags of the bar's own pieces (the function buttons live in the
  // button layer under their ids).
  static constexpr int kStripTag = 123;
  static constexpr int kExpFillTag = 234;
  static constexpr int kExpHeadTag = 235;
  static constexpr int kExpLabelTag = 236;
  static constexpr int kButtonLayerTag = 237;
  // The phone's plate under the experience label (the bar is lower than
  // the label there).
  static constexpr int kExpPlateTag = 238;
  // z orders.
  static constexpr int kStripZ = 0;
  static constexpr int kButtonLayerZ = 5;
  static constexpr int kFaceZ = 10;
  static constexpr int kControlZ = 20;
  static constexpr int kHitAreaZ = 21;
  static constexpr int kExpLabelZ = 99;
  // The height the experience label is centred in (the pad's bar), and the
  // phone's plate's margin on either side of the label.
  static constexpr float kExpLabelHeight = 12;
  static constexpr float kExpPlateMargin = 6;
  // Touch priorities of the control button and the experience bar; the
  // function buttons keep the button's default (-2).
  static constexpr std::int32_t kControlPriority = -6;
  static constexpr std::int32_t kExpBarPriority = -3;

  static constexpr const char* kControlImage = "images/ui/button/bt_control.png";
  static constexpr const char* kFaceImage = "images/ui/button/bt_control_face.png";
  static constexpr const char* kStripImage = "images/ui/button/bt_mainback.png";
  static constexpr const char* kExpBackImage = "images/ui/panel/mainmenu_exp_bg.png";
  static constexpr const char* kExpFillImage = "images/ui/panel/mainmenu_exp_2.png";
  static constexpr const char* kExpHeadImage = "images/ui/panel/mainmenu_exp_1.png";
  static constexpr const char* kExpOverlayImage = "images/ui/panel/mainmenu_exp_before.png";

  // Seconds of the fold and fan-out.
  static constexpr float kTurnTime = 0.2f;
  static constexpr float kFoldTime = 0.2f;
  static constexpr float kRowSpringTime = 1.0f;
  static constexpr float kColumnSpringTime = 0.7f;
  static constexpr float kSpringPeriod = 0.9f;
  static constexpr float kFollowInterval = 1.0f / 30;
  static constexpr float kSpringPause = 1.0f / 15;
  static constexpr float kGrowTime = 0.4f;
  static constexpr float kSlotMoveTime = 0.3f;

  // A new menu.
  static Ref<MainMenu> getInstance() { return makeNode<MainMenu>(); }
  static Ref<MainMenu> node() { return makeNode<MainMenu>(); }
  // The menu in the scene; when there is none, a new unattached menu that
  // nobody keeps.
  static Ref<MainMenu> share();
  // The menu in the scene, null when none.
  static MainMenu* existing();
  // The bottom-row count of the menu in the scene; 0 when none.
  static std::int32_t totalButtons();
  // The image base of a button ("%@_1.png" and "%@_2.png" give its normal
  // and selected images; the control button's image is used whole); empty
  // for 18 and for ids outside 1 to 19.
  static std::string getImage(std::int32_t buttonId);
  // 11 and 12, the buttons of the phone column on a phone.
  static bool isIphoneItemWithTag(std::int32_t buttonId);

  bool init() override;
  void onEnter() override;
  void onExit() override;

  std::int32_t buttonCount() const { return static_cast<std::int32_t>(hItems_.size()); }
  // The function button with that id, or null.
  VxSimpleButton* getButtonWithTag(std::int32_t buttonId) const;

  // Empties the three lists.
  void initAllButton();
  // Fills the lists from the player's menu list and lays the buttons out.
  void loadMenuItemList();
  // Adds a button (the direction is not used): listed once, stored in the
  // player's menu list, laid out with animation; its tutorial step, when
  // not yet passed, points at it. Ids without a place in a list (outside 2
  // to 19) are ignored.
  void addMenuItem(std::int32_t buttonId, std::int32_t dir);
  // Hides the button and takes it off the bottom row (direction 0) or off
  // its column (any other direction), then lays out with animation.
  void removeMenuItem(std::int32_t buttonId, std::int32_t dir);
  // Removes every listed button, empties the lists, lays out at once.
  void removeAllMenuItem();
  // Lay the buttons out, making the missing ones; the flag asks for
  // animation.
  void sortAllMenuItem(bool animate);
  void sortAllIphoneMenuItem(bool animate);

  // Fold and unfold; each only from the other state.
  void closeMenu();
  void unfoldMenu();
  // The fan-out: the last button of each list springs out from `from` and
  // the others come out behind it one by one.
  void startUnfold(CGPoint from);
  void unfold(float dt);
  void raise(float dt);
  void endUnfold();
  void endRaise();
  // Slides the phone column in (YES) or out (NO).
  void showIphoneItemWith(bool shown);
  // A node's visibility becomes OpenMenu; the hide form leaves the role
  // button on a phone as it is.
  void showItemBackCall(VxNode* node);
  void hideItemBackCall(VxNode* node);

  // The tap handler of every button.
  void menuCallbackBack(platform::Object* sender);

  // The experience bar and its label from the player's level and experience.
  void updateExp();
  void showExe();
  // The phone's plate as wide as the label and its margins.
  void fitExpPlate();
  // Observer of the upgrade-tips notification: hint arrows on the weapon,
  // formation and recruitment buttons.
  void showTips(const platform::Notification& notification);

  bool OpenMenu() const { return openMenu_; }
  void setOpenMenu(bool open) { openMenu_ = open; }

  // The lists, in the order the ids came.
  const std::vector<std::int32_t>& HImageItems() const { return hItems_; }
  const std::vector<std::int32_t>& VImageItems() const { return vItems_; }
  const std::vector<std::int32_t>& VIphoneImageItems() const { return phoneItems_; }
  // The bar's pieces, looked up in the node tree (null when missing).
  VxSimpleButton* controlButton() const;
  VxLayer* buttonLayer() const;
  VxLabelFX* exeSprite() const;

  // Where a button of a list stands: slot k of the bottom row, of the right
  // column, and of the phone column (shown or not).
  CGPoint rowSlot(std::size_t k) const;
  CGPoint columnSlot(std::size_t k) const;
  CGPoint phoneSlot(std::size_t k, bool shown) const;
  CGPoint controlPosition() const;

 private:
  void buildPieces();
  // The button of an id, made when missing (null for an id without image).
  VxSimpleButton* buttonFor(std::int32_t buttonId, bool& made);
  void placeList(std::vector<std::int32_t>& ids, bool column, bool animate);
  // Puts an id into its list by the list rule; false when it is there
  // already or has no list.
  bool listId(std::int32_t buttonId);
  std::vector<std::int32_t>* listOf(std::int32_t buttonId);
  void foldList(const std::vector<std::int32_t>& ids, CGPoint target);
  void springList(const std::vector<std::int32_t>& ids, CGPoint from, CGPoint to, float time, bool column);
  void follow(const std::vector<std::int32_t>& ids, bool column);
  void pointTutorialAt(VxNode* button, std::int32_t buttonId, bool column);
  // The tutorial step of a button the story has just added points at it.
  void pointTutorialAtUnlocked(std::int32_t buttonId);
  void tipsArrived(const platform::Notification& notification) { showTips(notification); }
  void playerInfoUpdated(const platform::Notification& notification);
  void runButton(std::int32_t buttonId);
  void tapControl();
  VxNode* strip() const { return getChildByTag(kStripTag); }

  bool openMenu_ = true;
  bool phone_ = false;
  bool built_ = false;
  bool observing_ = false;
  std::vector<std::int32_t> hItems_;
  std::vector<std::int32_t> vItems_;
  std::vector<std::int32_t> phoneItems_;
};
