#pragma once
// The hero panel (window type 2): the heroes of the player's team as a
// column of tabs (at most seven), the chosen hero's figure, captions (name,
// level, skill, power, job, office), the team's power or the send-out
// button, the sliding attribute tooltip, the weapon and fate buttons, six
// worn-equipment slots, and beside them the bag with its filter, capacity
// line and the synthesis / batch-sale buttons.
//
// The derived hero data (PlayerDataHelper) is started when the panel is made
// and stopped when it leaves the stage; the tabs and the first hero appear on
// the first frame after that data is ready. Power and attributes are never
// computed here: the helper's power pass announces them and the panel shows
// them again.
//
// Requests ("wearEq", "tackOffEq", "eqMove", "sellAll", "useItem",
// "roleLeave") go one at a time: one asked for while another is on its way
// is dropped, and a drop from the bag is then refused (the piece stays in its
// cell). Every reply, refused or not, ends the wait; "tackOffEq" and
// "useItem" refusals show the toast of their error code, the others leave
// the panel as it was. Each request carries what it changes as its argument,
// so that a reply coming after the panel left is applied to the record by the
// store's reply applier (GameConnectionHelper) in the same way.
//
// While it exists the panel is the items' HeroPanelLink: the bag, the worn
// slots and the item pop-up call it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/support/vxTypes.h"
#include "items/HeroPanelLink.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "ui/WindowComponent.h"

class EquipmentTray;
class FunctionButton;
class ItemManager;
class ItemSizer;
class PowerSprite;
class RoleDescribetion;
class VxLabelTTF;
class VxMenuItem;
class VxSimpleButton;
namespace gameui {
class ButtonGroup;
class MessageBox;
}  // namespace gameui

class PlayerPanel : public gameui::WindowComponent, public HeroPanelLink {
 public:
  static constexpr int kWindowType = 2;
  static constexpr int kSynthesizeWindowType = 4;
  static constexpr int kWeaponWindowType = 7;
  static constexpr int kFateWindowType = 8;
  // Functions the player unlocks: recruitment, weapons, fates.
  static constexpr std::int64_t kRecruitFunction = 2;
  static constexpr std::int64_t kWeaponFunction = 6;
  static constexpr std::int64_t kFateFunction = 7;

  // The panel's own look at every touch (claiming none), before the bag,
  // slots and buttons.
  static constexpr std::int32_t kTouchPriority = -180;
  // After all of them: the window takes what none of its parts took, so
  // that nothing under it sees a touch on it.
  static constexpr std::int32_t kWindowPriority = -1;
  static constexpr std::int32_t kTabPriority = -60;
  static constexpr std::int32_t kFallOutPriority = -150;
  static constexpr std::size_t kMostTabs = 7;

  // Children.
  static constexpr int kFigureTag = 4005;
  static constexpr int kFirstCaptionTag = 900;  // name, level, skill, power, job, office
  static constexpr int kFirstSlotTag = 8000;    // + part
  static constexpr int kFallOutTag = 990;
  static constexpr int kPowerTag = 991;
  static constexpr int kCapacityTag = 97442832;
  // The bag's count on a bag with no entry free.
  static constexpr _vxColor3B kFullBagColour{255, 90, 90};
  static constexpr int kWeaponButtonTag = 1988;
  static constexpr int kFateButtonTag = 1989;
  static constexpr int kSynthesizeTag = 911;
  static constexpr int kBatchSellTag = 912;
  static constexpr int kReturnTag = 913;
  static constexpr int kSellSelectedTag = 914;
  static constexpr int kDescribetionTag = 2098;
  static constexpr int kBackgroundZ = 1;
  static constexpr int kTabsZ = 2;
  static constexpr int kFigureZ = 4;
  static constexpr int kCaptionZ = 5;
  static constexpr int kSlotZ = 10;
  static constexpr int kWeaponButtonZ = 11;
  static constexpr int kFunctionZ = 12;
  static constexpr int kTooltipZ = 32767;
  static constexpr int kTopZ = 2147483647;
  static constexpr float kPhoneSlotScale = 1.1f;
  // A chip stack merges from this many pieces of its kind.
  static constexpr std::int32_t kChipsToMerge = 10;

  static Ref<PlayerPanel> node() { return makeNode<PlayerPanel>(); }
  PlayerPanel();
  ~PlayerPanel() override;
  bool init() override;

  // The open hero panel, null when none exists.
  static PlayerPanel* shared();

  // The hero the panel shows when it next opens (0: the first of the team),
  // as the main menu and the role head tell it.
  static void setShowRole(std::int32_t roleId) { showRole_ = roleId; }
  static std::int32_t showRole() { return showRole_; }

  void onEnter() override;
  void onExit() override;
  // Every touch that begins on the panel, first: notes where, hides the
  // equipment tooltip, and toggles the attribute tooltip on the figure or
  // removes the item pop-up elsewhere (unless the touch lies on the pop-up).
  void touchBegan(VxTouch* touch);

  // ---- Opening.
  // Once a frame until the hero data is ready, then start().
  void checkLoad(float dt);
  void start();
  // The column of tabs: the team's heroes (status 1), at most seven, the
  // remembered hero's tab selected (else the first).
  void showRoleTabs();
  void adjustRoleTabsPosition();
  // Selects the tab of `rid`; false when it has none.
  bool activationTab(std::int32_t rid);
  // Removes the tab of a hero sent out and selects the player's own.
  void deleteRoleTab(std::int32_t rid);

  // ---- The hero shown.
  // A tab's action: shows the hero of its tag.
  void doSelectRole(platform::Object* sender);
  void showCharacter(std::int32_t rid);
  void updateCharacterImage(std::int32_t rid);
  void updateWeaponFunctions(std::int32_t rid);
  void updateCharacterInfo(std::int32_t rid);
  void updateOther(std::int32_t rid);
  void updateEquipments(std::int32_t rid);
  // "PlayerDataHelper_Event_Update_Power": power and captions again.
  void updaterRoleMessage(const platform::Notification& note);

  // ---- Bag.
  // The filter's call (index 1 to 6): shows that kind and leaves batch mode.
  void updatePackage(std::int32_t index);
  // "player_capacity" of the entries under the filter and the bag's size.
  void updatePackageAmount();
  // "ConnPost_request_showInfo": the item pop-up of {"id", "type"}.
  void requestShowItemTrayDescribe(const platform::Notification& note);
  void requestShowItemTrayDescribe(std::int32_t id, std::int32_t type);

  // ---- Buttons.
  void doSynthesize(platform::Object* sender);
  void doBatchSell(platform::Object* sender);
  void doCanelBatchModel(platform::Object* sender);
  void doConfirmBatchModel(platform::Object* sender);
  void doFallOut(platform::Object* sender);
  void doFunctionWeapon(platform::Object* sender);
  void doFunctionFate(platform::Object* sender);
  void doExitPanel(platform::Object* sender);
  // Closes only while the hero data is ready and no power pass runs.
  void closeWindow() override;
  // The sale's cancel: the list and the marks go, the bag stays in batch mode.
  void doCanelBatchs();
  // The sale's confirmation: "sellAll" of the batch list.
  void batckSellItems();
  // Sends the hero shown out of the team ("roleLeave").
  void memberForLeave();

  // ---- HeroPanelLink.
  bool isMarkModel() const override;
  bool requestShiftWithTouch(CGPoint worldPoint, std::int32_t ueid) override;
  void requestShiftWithDescribetion(std::int32_t ueid) override;
  void requestShiftWithPart(std::int32_t part, const platform::Dict& advice) override;
  void requestShiftWithPart(std::int32_t part, std::int32_t role, const platform::Dict& advice);
  void takeOffEquipment(const platform::Dict& piece) override;
  void requestShowEquipmentDescribe(std::int32_t ueid, std::int32_t part) override;
  void doUseItem(std::int32_t id, std::int32_t slotType) override;
  void requestSellWithDescribetion() override;

  // ---- Replies.
  void didEquipment(const platform::Value& reply, const platform::Value& arg);
  void didEquipmentMove(const platform::Value& reply, const platform::Value& arg);
  void didTakeOffEquipment(const platform::Value& reply, const platform::Value& arg);
  void didBatckSellItems(const platform::Value& reply, const platform::Value& arg);
  void didReceiveAward(const platform::Value& reply, const platform::Value& arg);
  void didUserItem(const platform::Value& reply, const platform::Value& arg);
  void didLeave(const platform::Value& reply, const platform::Value& arg);

  // The centre of the slot of `part` (1 to 6) in the panel's space; (0, 0)
  // for any other part.
  static CGPoint equipmentSlotPosition(std::int32_t part);
  // Whether a point of the panel's space lies on the figure.
  static bool isInLayerWithTouch(CGPoint point);

  // ---- What tests and the bag read.
  ItemManager* bag() const { return bag_.get(); }
  ItemSizer* sizer() const { return sizer_.get(); }
  EquipmentTray* equipmentTray(std::int32_t part) const;
  std::int32_t roleId() const { return roleId_; }
  // The tab group, null until the data is ready.
  gameui::ButtonGroup* roleTabs() const { return tabs_.get(); }
  // The rids of the tabs, top down.
  std::vector<std::int32_t> tabRoles() const;
  VxMenuItem* roleTab(std::int32_t rid) const;
  // The rid of the selected tab, 0 for none.
  std::int32_t selectedTabRole() const;
  bool isSend() const { return isSend_; }
  bool isButtonTouch() const { return isButtonTouch_; }
  VxLabelTTF* caption(int index) const;
  VxLabelTTF* capacityLabel() const;
  // The bag's framed background, null until the panel is built.
  VxSprite* packageBackground() const { return packageBack_.get(); }
  VxSprite* characterBackground() const { return characterBack_.get(); }
  VxSimpleButton* functionButton(int tag) const;
  FunctionButton* weaponButton() const { return weaponButton_.get(); }
  FunctionButton* fateButton() const { return fateButton_.get(); }
  PowerSprite* powerDisplay() const { return power_.get(); }
  VxSimpleButton* fallOutButton() const { return fallOut_.get(); }
  RoleDescribetion* attributeTooltip() const { return rDescribetion_.get(); }
  gameui::MessageBox* equipmentTooltip() const { return msgMgr_.get(); }

 private:
  bool onPadLayout() const;
  void setButtonEnabled(bool busy);
  // Sends one request, unless one is on its way.
  bool sendRequest(const char* action, const platform::Dict& data, GameReplyCall call, platform::Dict arg);
  void wearEquipment(std::int32_t ueid);
  void equipmentMove(const platform::Dict& move);
  // The user role id of the hero shown.
  std::int32_t shownHeroId() const;
  // The bag cell of `wornId` (type 1) gets `offId`'s record, or a free cell.
  void swapInBag(std::int32_t wornId, std::int32_t offId);
  // The filter's index now (1 when there is no filter).
  std::int32_t filterIndex() const;

  void showFoundation();
  void showPackageBackground();
  void showCharacterBackground();
  void showFunctionBnts();
  // Synthesis and batch sale (normal mode) or return and sell selected.
  void showFunctions_1();
  void showFunctions_2();
  // The two function buttons of either mode side by side in the bag's frame.
  void placeFunctions(int leftTag, int rightTag);
  void showEquipmentTabs();
  void showLabels();
  void showPackage();
  // On a pad, whose frame is of another size than the layout's: the frame
  // stands centred on the tab column, the figure's pane, the bag's pane and
  // the row under them.
  void centreFrameOnParts();

  static inline std::int32_t showRole_ = 0;

  Ref<gameui::ButtonGroup> tabs_;
  Ref<gameui::MessageBox> msgMgr_;
  Ref<ItemManager> bag_;
  Ref<VxSprite> packageBack_;
  Ref<VxSprite> characterBack_;
  Ref<ItemSizer> sizer_;
  Ref<RoleDescribetion> rDescribetion_;
  Ref<PowerSprite> power_;
  Ref<VxSimpleButton> fallOut_;
  Ref<FunctionButton> weaponButton_;
  Ref<FunctionButton> fateButton_;
  Ref<platform::Object> touchWatch_;
  std::int32_t roleId_ = 0;
  // The remembered hero when the panel was made.
  std::int32_t wantedRole_ = 0;
  CGPoint panelPos_{0, 0};
  bool isSend_ = false;
  bool isButtonTouch_ = false;
  bool built_ = false;
  bool loading_ = false;
};
