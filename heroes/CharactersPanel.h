#pragma once
// The older character window: the team's heroes in a column at the left; for
// the hero picked, its full-length picture, name, level, skill, battle
// power, job and office, its weapon and fate totals, its six equipment
// slots with their upgrade buttons, and an attribute sheet that slides out
// to the right when the picture is tapped. A hero other than the player's
// own may leave the team ("roleLeave").
//
// It stands beside the older bag window (PackagePanel): equipment is dragged
// between the two, and while it is on the stage it is the items' link to it
// (CharacterPanelLink).
//
// The equipment side (the sorted lists, the slots, the description box,
// wearing, taking off and moving strengthening levels, the drag out of the
// panel) is in CharactersPanelEquipment.cpp.
//
// One equipment or team request is on its way at a time: the flag belongs
// to the open panel and is cleared when it leaves the stage (replies still
// on their way are then applied by the link without it) and when the link
// is lost.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/BaseAttribute.h"
#include "engine/core/VxResizeListener.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "heroes/Attribute.h"
#include "heroes/characterEquipment.h"
#include "items/CharacterPanelLink.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "ui/MessageBox.h"
#include "ui/VxLayerList.h"

class VxEvent;
class VxTouch;
namespace gameui {
class RoleCard;
}  // namespace gameui

// The pressed-button images: the normal image is an empty node `factor`
// times the picture's size holding the picture at its centre, the selected
// image the picture scaled by `factor`, so that a pressed button grows about
// its centre. Both null when the picture is missing.
struct CharactersPanelButtonImages {
  Ref<VxNode> normal;
  Ref<VxNode> selected;
};
CharactersPanelButtonImages charactersPanelButtonImages(const std::string& file, float factor);
// The scale of a text of the panel set in `size` of its (pad) points: 1 on
// the pad; on the phone, grown where it would be too small to read.
float charactersTextScale(float size);

class CharactersPanel : public VxLayerColor,
                        public VxListDelegate,
                        public CharacterPanelLink,
                        public VxResizeListener {
 public:
  // Touch priority of the panel's own handler (it does not swallow).
  static constexpr std::int32_t kTouchPriority = -200;
  // Menu tags.
  static constexpr int kCloseTag = 24;
  static constexpr int kFallOutTag = 25;
  static constexpr int kWeaponTag = 26;
  static constexpr int kFateTag = 27;
  static constexpr int kFirstSlotTag = 29;     // part 1; + part - 1
  static constexpr int kFirstUpgradeTag = 35;  // part 1; + part - 1
  // Children.
  static constexpr int kPictureAreaTag = 10;
  static constexpr int kFirstLabelTag = -345;  // "role_name"; + index
  static constexpr int kHighlightTag = 1011;
  // The windows the weapon and fate buttons open, and their functions.
  static constexpr int kWeaponWindowType = 7;
  static constexpr int kFateWindowType = 8;
  static constexpr std::int64_t kWeaponFunction = 6;
  static constexpr std::int64_t kFateFunction = 7;
  // The older bag window's type on the window host.
  static constexpr int kPackageWindowType = 3;

  static Ref<CharactersPanel> node() { return makeNode<CharactersPanel>(); }
  ~CharactersPanel() override;

  // A transparent panel of the window's size, which becomes the shared one;
  // it selects the player's own hero when it enters.
  static Ref<CharactersPanel> create();
  // The same, selecting the hero `roleId` (role kind id).
  static Ref<CharactersPanel> create(std::int32_t roleId);
  // The shared panel (the last one made), null once it has left the stage.
  static CharactersPanel* share();
  // The panel is laid out in the pad's points on every device (its pictures
  // are drawn so); the phone shows it at this scale, its own measure of a
  // pad point, like the bag beside it: 1 on the pad, 0.5 on the phone.
  static float measureScale();

  // ---- The panel.
  void onEnter() override;
  // Places its captions and fits its buttons' lines again when a label
  // changed its size by itself (a phone raises its letters once the panel
  // entered the scene or was shrunk beside the bag, to the screen).
  void descendantResized(VxNode* node) override;
  // True when the touch lies on the panel (bounds included).
  bool isInLayerWithTouch(VxTouch* touch);
  // (Re)builds the hero column.
  void showRoleList();
  std::int32_t getCurrentRole() const { return id_select_; }
  // The hero column: another hero is shown.
  void selectedEvent(VxLayerList* list, VxListItem* item) override;
  void onExit() override;
  // Shows or hides the leave-team button.
  void showFallOut(bool show);
  // The experience bar filled to `ratio` (0 to 1).
  Ref<VxSprite> expSprite(float ratio);
  // The hero's display data (cached for the panel's life); null when the
  // hero is not among the player's heroes.
  platform::Value getData(std::int32_t roleId);
  void updateChangeEquip();
  // Recomputes the hero's battle power and refreshes its labels and sheet.
  void updateInfoWithHandle(std::int32_t roleId);
  void showCharacterOtherInfo(std::int32_t roleId);
  void updateCharacterPanel(gameui::RoleCard* card);
  void updateRoleImageWithRID(std::int32_t roleId);
  // The close button: closes the window once the first sort has ended.
  void closeCharacterPanel(platform::Object* sender = nullptr);
  void didFinshed(const platform::Value& reply, const platform::Value& arg);
  void menuCallbackBack(platform::Object* sender);
  void showExperience();
  // Slides the attribute sheet out, or back in.
  void checkShowChooseRoleAttribute();
  void showChooseRoleAttribute();
  void updateAttribute(std::int32_t roleId);
  void updateFate(const std::string& text);
  void updateWeaponInfo(std::int32_t armId, const std::string& info);
  void updateWeaponAndFate(std::int32_t roleId);
  void updateFallOut(std::int32_t roleId);
  void updateLabel(std::int32_t roleId);
  // "roleLeave" for a hero other than the player's own.
  void memberAskforLeave(std::int32_t roleId);
  void didLeave(const platform::Value& reply, const platform::Value& arg);
  // "ConnPost_disconnect": the request on its way will not be answered.
  void linkLost(const platform::Notification& note);
  std::int32_t Pointer() const { return pointer_; }
  void setPointer(std::int32_t roleId) { pointer_ = roleId; }
  bool bCanClose() const { return bCanClose_; }
  void setBCanClose(bool value) { bCanClose_ = value; }

  // The battle power of attribute values: the weighted sum in double
  // precision, truncated toward zero and held within 32 bits.
  static std::int32_t rolePower(const BaseAttribute& attribute);
  // The experience bar's fill: have / need, within 0 to 1; a need of 0 or
  // less is full when there is any experience, else empty.
  static float experienceRatio(std::int32_t have, std::int32_t need);

  // ---- The equipment slots (CharactersPanelEquipment.cpp).
  //
  // The slots read the player's pieces sorted per part (sortedEquipment).
  // A re-sort takes a snapshot of the store on the main thread, builds the
  // lists on the panel's serial queue and swaps them in on the main queue;
  // 0.1 s later it ends (doCheckResort): the slots are refreshed, the panel
  // may close and the request flag is cleared. A re-sort asked for while one
  // runs is run once after it (the newest store wins).
  //
  // Requests ("wearEq", "tackOffEq", "eqMove") carry in their argument the
  // hero's record id under "rid" (and the piece's id under "id" for a
  // take-off), so that the link applies a reply that arrives after the
  // panel has gone just as the panel would have.

  // CharacterPanelLink.
  // Highlights the slot of `part` (1 to 6; any other part at (0, 0)) with the
  // selected frame of `quality`, tag 1011.
  void showEqdes(std::int32_t part, std::int32_t quality) override;
  void closeEqdes() override;
  void wearChooseRoleEquip(std::int32_t ueid) override;

  // Where the highlight is, (0, 0) without one.
  CGPoint getPartRect(std::int32_t unused);
  // Rebuilds the sorted lists at once on the calling (main) thread.
  void makeSortEqList();
  // 0 nothing to do, 1 wear the best piece not worn, 2 offer a level move.
  std::int32_t checkEquipActionByPart(std::int32_t part, std::int32_t userEquipId);
  // Ends any drag: the picture leaves the window layer, the slot's icon shows again.
  void removeMoveTargetData();
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  // The icon of what the hero wears on `part`; null when nothing is worn.
  Ref<VxNode> getEquipIconSpriteWithRID(std::int32_t roleId, std::int32_t part);
  // The press on a slot was held: it becomes a drag.
  void callBackDrop(float dt = 0);
  // Enables or disables the six upgrade buttons.
  void setOtherBtn(bool enabled);
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;
  // Shows the description of the hero's piece on `part` beside the slot at
  // `point` (to its right when `side`), or hides the box when it already
  // shows that part or the slot is empty.
  void showSelectEquipmentInfo(std::int32_t roleId, std::int32_t part, bool side, CGPoint point);
  // Asks for a re-sort (see above).
  void updateChooseRoleEquipInfo(float dt = 0);
  void doCheckResort(float dt = 0);
  // "tackOffEq" of the hero's piece under `key` ("eq1" to "eq6"); false
  // when nothing was sent (a request on its way, nothing worn there).
  bool unSetupEquipmentInfo(std::int32_t roleId, const std::string& key);
  void didunSetupEquipment(const platform::Value& reply, const platform::Value& arg);
  // The description box's text of owned piece `ueid`; nothing without the
  // piece or its row.
  std::optional<std::string> getEquipMessage(std::int32_t ueid);
  // Set id -> pieces of it the hero wears (empty slots under 0).
  std::map<std::int32_t, std::int32_t> getRoleEquipmentSetInfo(std::int32_t roleId);
  // The six slots of the hero (role kind id 1 or more).
  void updateEquipmentArray(std::int32_t roleId);
  Ref<VxNode> getQualitySpriteWitdEID(std::int32_t eid);
  // The slot picture: the quality frame (tag 1) under the icon (tag 2).
  Ref<VxNode> getEquipmentIconWithEID(std::int32_t eid);
  // Refreshes one slot and its upgrade button.
  void updateEquipment(std::int32_t roleId, std::int32_t part);
  // True (with a floating notice) when the bag is full.
  bool checkPackageFull();
  void clickEquipmentCallBack(platform::Object* sender);
  void doubleClick(float dt = 0);
  void shiftkEquipmentCallBack(platform::Object* sender);
  // Records of the sorted lists (copies); nothing for a part outside 1 to 6.
  std::optional<characterequipment::EquipRecord> getEquipInfoWithUserEquipId(std::int32_t ueid,
                                                                             std::int32_t part);
  std::optional<characterequipment::EquipRecord> getTopEquipWithPart(std::int32_t part);
  std::optional<characterequipment::EquipRecord> getUpEquipID(std::int32_t unused, std::int32_t part);
  // The level-move offer's cancel and confirm.
  void noMoveLevelButtonCall();
  void moveLevelButtonCall();
  void requestShiftWithPart(std::int32_t part);
  void wearChooseRoleEquip(std::int32_t ueid, platform::Object* other);
  void doConfirmLevelError();
  void addEquipWithItemID(std::int32_t ueid);
  // "eqMove": the strengthening levels of `oldId` move onto `newId`, which
  // the hero then wears.
  void changeEquipWithNewItemID(std::int32_t newId, std::int32_t oldId);
  void addEquipWithPart(std::int32_t part);
  // "wearEq" with {"id", "rid"}.
  void wearEquip(const platform::Dict& params, const platform::Value& arg);
  void didEquip(const platform::Value& reply, const platform::Value& arg);
  void didEquipMove(const platform::Value& reply, const platform::Value& arg);
  void equipmentAskforMove(std::int32_t heroId, std::int32_t useId, std::int32_t targetId, std::int32_t part);
  void didMove(const platform::Value& reply, const platform::Value& arg);
  // True while the shared panel has a request on its way or a re-sort
  // running, or while the older bag window sorts.
  static bool charactersIsEquiping();

  // ---- For tests and the older bag window.
  VxLayerList* cards() const { return cards_.get(); }
  Attribute* board() const { return board_.get(); }
  // Where the open drawer stands: on the pad flush with the panel's right
  // edge; on the phone over the hero's frame, clear of the buttons above it.
  CGPoint drawerOpenPosition() const;
  // Where the closed drawer stands, wholly behind the panel's background.
  CGPoint drawerClosedPosition() const;
  VxMenu* menu() const { return menu_.get(); }
  VxMenuItemImage* weaponButton() const { return bt_weapon_.get(); }
  VxMenuItemImage* fateButton() const { return bt_fate_.get(); }
  gameui::MessageBox* messageBox() const { return message_.get(); }
  VxLayerColor* pictureArea() const { return aniView_.get(); }
  VxSprite* experienceBar() const { return expBar_.get(); }
  VxLabelTTF* experienceLabel() const { return expLabel_.get(); }
  bool isRequesting() const { return isRequesting_; }
  const characterequipment::SortedEquipLists& sortedEquipment() const { return *sortEqlist_; }
  bool isResorting() const { return isResorting_; }
  bool isDoubleClick() const { return isDoubleClick_; }
  bool isDragging() const { return isPackup_; }
  VxNode* draggedPicture() const { return currenDropTargerSpr_.get(); }

 private:
  // The player's own hero (role kind id).
  static std::int32_t ownRoleId();
  // Background, title, close button, menu, picture area, frame and plate.
  void buildPanel();
  // The six info labels where the table puts them, each column moved left
  // as far as its labels' drawn widths ask, the lower row under the upper
  // row's labels: after any of their texts changed.
  void placeInfoLabels();
  // The weapon and fate buttons' lines narrowed to their plates: after the
  // buttons' images were made, in the panel.
  void fitButtonLines();
  // Whether the drawer standing open at `open` reaches the close button.
  bool drawerReachesClose(CGPoint open) const;

  // ---- Equipment slot helpers (CharactersPanelEquipment.cpp).
  // A re-sort's lists arrive on the main queue.
  void resortBuilt(std::uint64_t generation,
                   std::shared_ptr<const characterequipment::SortedEquipLists> lists);
  // For the panel's exit: the lists are released, a re-sort still on the
  // queue is dropped when it arrives and a re-sort's end still waiting is
  // cancelled.
  void releaseSortedEquipment();
  // Creates (once) and shows the upgrade button of `part`, enabled.
  void showUpgradeButton(std::int32_t part);

  // ---- The panel (CharactersPanel.cpp).
  Ref<VxLayerList> cards_;
  Ref<Attribute> board_;
  std::int32_t id_select_ = 0;
  Ref<VxMenu> menu_;
  Ref<VxMenuItemImage> bt_weapon_;
  Ref<VxMenuItemImage> bt_fate_;
  Ref<gameui::MessageBox> message_;
  Ref<VxLayerColor> aniView_;
  platform::Dict global_;
  std::int32_t pointer_ = 0;
  Ref<VxSprite> expBar_;
  Ref<VxLabelTTF> expLabel_;
  bool built_ = false;
  // An equipment or team request of this panel is on its way: no other is
  // sent. Its reply's re-sort ends the wait; a re-sort that ends before the
  // reply came (one asked for earlier) leaves it.
  bool isRequesting_ = false;
  bool isReplyAwaited_ = false;
  void beginRequest() {
    isRequesting_ = true;
    isReplyAwaited_ = true;
  }

  // ---- The equipment slots (CharactersPanelEquipment.cpp).
  bool isDoubleClick_ = false;
  bool isDrop_ = false;
  bool isPackup_ = false;
  VxNode* currenDropTarger_ = nullptr;
  Ref<VxNode> currenDropTargerSpr_;
  VxMenuItemImage* byCurrenDropTarger_ = nullptr;
  CGPoint startPoint_{0, 0};
  std::int32_t dropPart_ = 0;
  std::int32_t selectPart_ = 0;
  // Never null; released (made empty) when the panel leaves the stage.
  std::shared_ptr<const characterequipment::SortedEquipLists> sortEqlist_ =
      std::make_shared<const characterequipment::SortedEquipLists>();
  std::int32_t newLevelEquipID_ = 0;
  std::int32_t oldLevelEquipID_ = 0;
  bool bCanClose_ = false;
  VxNode* selectedUpBtn_ = nullptr;
  // The six lists are being rebuilt; another rebuild was asked meanwhile.
  bool isResorting_ = false;
  bool isResortWanted_ = false;
  // The serial queue of the re-sorts, made by the first; the number of the
  // newest re-sort, whose lists alone are taken.
  Ref<platform::DispatchQueue> resortQueue_;
  std::uint64_t resortGeneration_ = 0;
};
