#pragma once
// The anvil window (window type 11): strengthening of worn equipment.
//
// A column of hero cards on the left (the formation's heroes, the first one
// selected); the chosen hero's worn pieces fill the slots of a 4 x 3 grid on
// the right, in part order without gaps. The player drags a piece onto the
// anvil; it lands there and the window shows its name, what the next level
// gives (the level panel) and the material it costs with the amount owned.
// The strengthen button checks that a next level exists and that enough
// material is owned, sends "eqStr" and, on success, plays the forging frames,
// raises the piece's level, shows the next level's information and plays the
// success frames with the "done" picture. The get-ore button enters the
// mining game (through the items hooks). The window drives tutorial steps 10
// to 14.
//
// One request at a time; while it is out, or an animation runs, no piece can
// be picked up and the button does nothing. Leaving the window lets go of a
// request still on its way: its reply is then merged into the record by the
// link's applier of replies without a receiver.
//
// Forging frames that cannot be loaded (a missing folder) end the forging at
// once, so that the window never waits for an animation that is not there.

#include <cstdint>

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxLayerList.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class EquipmentIcon;
class VxTouch;
class VxEvent;

class HammerPanel : public gameui::WindowComponent, public VxListDelegate {
 public:
  static constexpr int kWindowType = 11;
  static constexpr std::int32_t kTouchPriority = -3;

  // Children by tag.
  static constexpr int kAnvilTag = 0;
  static constexpr int kAnvilFrameTag = 1;
  static constexpr int kSlotFrameTag = 123;  // + 4 x row + 3 x column
  static constexpr int kHeroListTag = -777;
  static constexpr int kIconTag = -16789;    // + k, k = 0 ... 11
  static constexpr int kQualityTag = -1678;  // + k
  static constexpr int kIconToQuality = kQualityTag - kIconTag;
  static constexpr int kSlotCount = 12;
  static constexpr int kNameTag = -985;
  static constexpr int kLevelPanelTag = -900;
  static constexpr int kNeedLabelTag = -984;
  static constexpr int kMaterialLineTag = -986;
  static constexpr int kMaterialIconTag = -987;
  static constexpr int kOwnedCountTag = -1314;
  static constexpr int kForgingTag = 999;
  static constexpr int kSuccessTag = 909;
  static constexpr int kForgingZ = 9;
  static constexpr int kSuccessZ = 99;
  static constexpr int kHintZ = 1099;
  static constexpr int kIconZ = 5;
  static constexpr int kQualityZ = 3;
  static constexpr int kMenuZ = 4;

  // Tutorial steps: the first slot, the anvil, the strengthen button, the
  // get-ore button.
  static constexpr std::int32_t kSlotStep = 10;
  static constexpr std::int32_t kAnvilStep = 11;
  static constexpr std::int32_t kStrengthenStep = 12;
  static constexpr std::int32_t kGetOreStep = 14;
  // The get-ore button shows from this step on; closing at or before the
  // last step ends the tutorial's layer.
  static constexpr std::int32_t kGetOreShownAfter = 13;
  // The mining map's type.
  static constexpr std::int32_t kMiningMapType = 4;
  // Pieces farther than this from the anvil's x get their plain frame while
  // dragged.
  static constexpr float kAnvilReach = 50;

  static constexpr const char* kFrameImage = "images/ui/common/quality0.png";
  static constexpr const char* kQualityImage = "images/ui/common/quality%d.png";
  static constexpr const char* kPadAnvilImage = "images/ui/panel/p12.jpg";
  static constexpr const char* kPhoneAnvilImage = "images/ui/wback/hammer_bg2.jpg";
  static constexpr const char* kGetOreButton = "images/ui/button/bt_get_ore";
  static constexpr const char* kStrengthenButton = "images/ui/button/bt_strengthen";
  static constexpr const char* kForgingFolder = "images/animations/uiforging/";
  static constexpr const char* kSuccessFolder = "images/animations/uiupsucces/";
  static constexpr const char* kSuccessImage = "images/ui/panel/hammer_ok.png";
  static constexpr const char* kLevelPanelFrame = "images/ui/bound.png";

  static Ref<HammerPanel> node() { return makeNode<HammerPanel>(); }
  HammerPanel();
  ~HammerPanel() override;

  void onExit() override;
  void onEnter() override;
  // The fixed layout: box, information text, slots, anvil, buttons.
  void openWindow();
  void buttonSet();
  void closeWindow() override;
  // The hero column again, the first hero shown.
  void reload();
  // The get-ore button.
  void receiveOrg(platform::Object* sender);
  // The strengthen button.
  void strengthen(platform::Object* sender);
  // The "eqStr" reply.
  void didStrengthen(const platform::Value& reply, const platform::Value& arg);
  // The end of the forging frames.
  void showClickBackCall();
  // The hero column's selection.
  void selectedEvent(VxLayerList* list, VxListItem* item) override;
  void clearInfo();
  void clearAll();
  // The slots of hero `roleId` (a role kind id).
  void showEquipmentArray(std::int32_t roleId);
  void showQualityWithTag(int tag, CGPoint position, std::int32_t quality, bool shown);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  void setIsActionStop();
  // The point (window space) lies on the anvil, edges included.
  bool checkCollide(CGPoint point) const;
  // Flight steps, each with the icon.
  void equipmentForShowDefault(VxNode* icon);
  void equipmentForDefault(VxNode* icon);
  void equipmentCallForHammer(VxNode* icon);
  // The strengthening information of the piece on the anvil.
  void showConsumables(EquipmentIcon* icon);
  // The level panel's markup and node.
  static std::string levelPanelMarkup(std::int32_t eid, std::int32_t level);
  Ref<VxNode> getSpriteWithEquipID(std::int32_t eid, std::int32_t level);
  // The material line's markup.
  static std::string materialMarkup(const platform::Value& itemRow, std::int32_t count);
  // The owned count of item `iid` over all stacks.
  static std::int32_t getItemCountWithIid(std::int32_t iid);

  // The box under the anvil and the slots, in window space on this device.
  static CGRect boxRect();
  // The anvil point in window space on this device.
  static CGPoint anvilPoint();
  // The centre of slot k (0 ... 11) on this device.
  static CGPoint slotPoint(int k);

  // ---- State and parts, for tests.
  bool isDisplayEffect() const { return isDisplayEffect_; }
  bool isMove() const { return isMove_; }
  bool isSende() const { return isSende_; }
  VxMenu* windowMenu() const { return windowMenu_.get(); }
  VxMenuItemImage* getOreItem() const { return getOreItem_.get(); }
  VxMenuItemImage* strengthenItem() const { return strengthenItem_.get(); }
  EquipmentIcon* iconAt(int k) const;
  // The icon on the anvil, or null.
  EquipmentIcon* selectedIcon() const;

 private:
  // The icons present, in tag order.
  std::vector<EquipmentIcon*> icons() const;
  // On the pad: the frame centred across on the window's parts.
  void centreOnContent();
  // The tutorial's drag step: from the first piece's slot to the anvil.
  void pointSlotStep();
  // With nothing on the anvil, the tutorial goes back from the anvil or
  // strengthen step to the drag step.
  void backToSlotStep();
  // Moves the material's icon (shown at `scale`) across, clear of the level
  // panel, when the panel reaches over it.
  void keepClearOfLevelPanel(VxNode& icon, float scale);
  // A hint that rises and fades from above the anvil.
  void showHint(const std::string& key);
  void flyHome(EquipmentIcon* icon);
  void flyToAnvil(EquipmentIcon* icon);

  Ref<VxMenu> windowMenu_;
  Ref<VxMenuItemImage> getOreItem_;
  Ref<VxMenuItemImage> strengthenItem_;
  bool isDisplayEffect_ = false;
  bool isMove_ = false;
  bool isSende_ = false;
};
