#pragma once
// The head-up display of the world screen: one layer that the game scene
// adds above the world layer (z 10) and that owns the five HUD parts, the
// function-button bar (tag 1000), the upper-right menu (1001), the chat
// strip (1002), the role head (1003) and the mail-button column (1004). It
// decides which parts show on which kind of map, slides the whole HUD out
// and back in, shows the skip-chapter button, and forwards what other
// subsystems tell the HUD to the part that shows it. Other subsystems never
// hold a part: they go through shared() and the forwarding operations, each
// of which does nothing when its part is missing. Subsystems may attach
// their own icons to the root with tags 880 to 887.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/actions/VxFiniteTimeAction.h"
#include "engine/input/VxLayer.h"
#include "hud/gameCoins.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/WeakRef.h"

class GameUIRoleHead;
class ChatStrip;
class MailColumn;
class MainMenu;
class UpperRightMenu;
class VxSimpleButton;

class GameUI : public VxLayer {
 public:
  // Child tags.
  static constexpr int kMainMenuTag = 1000;
  static constexpr int kUpperRightMenuTag = 1001;
  static constexpr int kChatTag = 1002;
  static constexpr int kRoleHeadTag = 1003;
  static constexpr int kMailListTag = 1004;
  static constexpr int kSkipChapterTag = 754768;
  static constexpr int kSpecialSystemFirstTag = 880;
  static constexpr int kSpecialSystemLastTag = 887;
  // Part numbers of partialRenewal / checkPartVisible.
  static constexpr int kPartChat = 1;
  static constexpr int kPartRoleHead = 2;
  static constexpr int kPartUpperRight = 3;
  static constexpr int kPartMainMenu = 4;
  static constexpr int kPartMailList = 5;
  // Touch priorities of the skip-chapter button made by displayUI and by
  // updateStatus; it ignores taps for kSkipChapterDelay seconds after one.
  static constexpr std::int32_t kSkipPriorityOnDisplay = -50;
  static constexpr std::int32_t kSkipPriorityOnUpdate = -2;
  static constexpr float kSkipChapterDelay = 1.0f;
  static constexpr const char* kSkipImage = "images/ui/button/bts_skip_1.png";
  static constexpr const char* kSkipSelectedImage = "images/ui/button/bts_skip_2.png";
  // The length of each slide of changeUI.
  static constexpr float kSlideTime = 0.25f;
  // The x of a phone's mail row at least: clear of the open chat lines on
  // the narrow phone.
  static constexpr float kPhoneMailRowX = 280;

  // The HUD root, made empty on first use (not added anywhere).
  static GameUI* shared();
  // The HUD root when it exists, without making it.
  static GameUI* existing();
  // Ends the HUD for good: the quest tracker closes, the parts go, the root
  // leaves its parent and the next shared() makes a new, empty one.
  static void stopAll();
  // The root exists and is visible.
  static bool checkGameUI();
  static bool isHasGameUI() { return existing() != nullptr; }

  bool init() override;
  void onEnter() override;
  void onExit() override;

  // Builds the five parts, places them for the current isShowUI and applies
  // the chapter rules (the skip-chapter button at priority -50).
  void displayUI();
  // Takes the parts down as a battle does when it starts: on map type 5 only
  // the five parts (other subsystems' icons stay), on any other map every
  // child. displayUI builds them again.
  void removeUI();
  // Applies the visibility rules of the current map type.
  void updateStatus();
  // The node's visibility; showing shows the chat strip's input field,
  // hiding hides it and folds the function bar.
  void setVisible(bool visible) override;

  // Slide the HUD in / out; nothing when it already is.
  void openUI();
  void closeUI();
  bool isShowUI() const { return showUI_; }
  // The upper-right menu's map and back buttons in place / moved away.
  void openOtherUI();
  void closeOtherUI();
  bool isShowOtherUI() const { return showOtherUI_; }
  // Slides every part to its place for the current isShowUI.
  void changeUI();
  // Where a part (by tag) or the skip-chapter button stands for the current
  // isShowUI; (0, 0) for any other tag.
  CGPoint getPartPosition(int tag) const;

  // Visibility of part 1 to 5; other numbers are ignored.
  void partialRenewal(int part, bool display);
  // Visibility of part 1 to 4; NO for any other number or a missing part.
  bool checkPartVisible(int part) const;

  // Under a full-screen screen (ui/ScreenCover.h): every shown child of the
  // root but one that holds a ScreenCover of its own is hidden, with the
  // chat strip's text field; uncovered, those children show again.
  void setCovered(bool covered);
  bool isCovered() const { return covered_; }
  // Each part, and each other child of the root but a window or screen
  // laid on it (the quest tracker, other subsystems' icons), with a button
  // or a picture or text partly under a window's or dialog's box
  // (gameui::HudShade in ui/ScreenCover.h) hides, and shows again once no
  // shade cuts it; what partialRenewal or the special systems ask of it in
  // the meantime is kept for then. The open chat strip's message area
  // counts as a picture of the strip, so that no line of it shows cut at a
  // window's edge. Judged when a shade comes or goes (game hook
  // `shadeHud`), when the window host tells that a window opened, filled
  // in or closed (the window laid out by then), and when a child comes on
  // the root or is shown again; a hidden child taken off the root leaves
  // as it was asked to be.
  void shadeParts();
  void descendantEntered(VxNode* node) override;
  void childVisibilityChanged(VxNode* child) override;
  void detachChild(const Ref<VxNode>& child, bool cleanup) override;

  void closeMainMenu();
  void unfoldMainMenu();
  // The function bar is unfolded; YES when there is none.
  bool isOpenMainMenu() const;
  void addMenuItem(std::int32_t menuId);
  void openLowerLeftChat();
  void closeLowerLeftChat();
  void unlockDaily();
  void addDailyFunction();
  void addTaskFunction();
  void updateMailCount();
  // The upper-right menu shows the current map's name when its map row has
  // one; nothing without a row.
  void updateMapName();
  // Observer of "ConnPost_updatePlayerInfo": the role head gets the player's
  // level and currencies.
  void updatePlayerInfo();
  // The role head shows the amounts.
  void updateMoneyWithYuanBao01(const GameCoins& coins);
  // The quest tracker shows the quest; all three 0 also end its pointer.
  void updateTaskStatus(std::int32_t taskId, std::int32_t taskStep, std::int32_t type);
  void doTask(platform::Object* sender);
  // The skip-chapter button's action: skips only while the root is visible.
  void skipChapter(platform::Object* sender);
  // Where the quest tracker's pointer aims; (0, 0) without an upper-right menu.
  CGPoint getTaskExecutePosition() const;
  // Shows / hides the icons tagged 880 to 887 and the chapter-challenge box.
  void openSpecialSystem();
  void closeSpecialSystem();
  // Kept for callers; they show nothing.
  void updateTaskInfo() {}
  void showTaskTips() {}
  void showTaskControlAlert() {}
  void showMenuAlert(platform::Object* sender) { (void)sender; }

  // The current parts, null when missing. They are looked up in the node
  // tree each time, so that a part someone else removed is never reached
  // through a stale pointer.
  MainMenu* mainMenu() const;
  UpperRightMenu* upperRightMenu() const;
  // The chat strip, null when the part is a bare layer.
  ChatStrip* chat() const;
  GameUIRoleHead* roleHead() const;
  // The mail column's node, and the column when the node is one.
  VxNode* mailList() const;
  MailColumn* mailColumn() const;
  VxSimpleButton* skipChapterButton() const;

 private:
  VxNode* partNode(int part) const;
  // A child's visibility, kept for later while a shade hides it.
  void showChild(VxNode* node, bool shown);
  void showSpecialSystem(bool shown);
  void addSkipChapterButton(std::int32_t priority);
  void removeSkipChapterButton();
  // A phone's mail row to its place, now that the skip-chapter button came or
  // went (while the HUD is shown).
  void placeMailList();
  // The chapter rules of displayUI and updateStatus: the function bar shown
  // off a chapter, the chat strip opened on an early one, and the
  // skip-chapter button when a chapter can be skipped.
  void applyChapterRules(std::int32_t skipPriority);
  void slide(VxNode* node, int tag);
  // The move of a part to its place for the current isShowUI, after which
  // the HUD judges its shading again.
  Ref<VxFiniteTimeAction> slideTo(int tag);
  void playerInfoUpdated(const platform::Notification& notification);
  void windowNews(const platform::Notification& notification);
  bool isShaded(int part) const;

  // A part hidden under a shade, and whether it shows once the shade goes.
  struct Shaded {
    platform::WeakRef<VxNode> part;
    bool shows = true;
  };

  bool showUI_ = true;
  bool showOtherUI_ = true;
  bool observing_ = false;
  // shadeParts is at work: what it shows or hides itself asks for nothing.
  bool shading_ = false;
  bool covered_ = false;
  std::vector<platform::WeakRef<VxNode>> hiddenByCover_;
  // The entry of a part hidden under a shade; null when it is not.
  const Shaded* shadedEntry(const VxNode* node) const;
  Shaded* shadedEntry(const VxNode* node) {
    return const_cast<Shaded*>(std::as_const(*this).shadedEntry(node));
  }
  std::vector<Shaded> shaded_;
};
