#pragma once
// Another player's heroes, read-only, from the data of a "lookPlayer" reply:
// a tab per hero of that player's team, and for the hero picked its figure,
// name, level, skill, power, job, office, weapon and fate summaries and six
// worn-equipment slots (OtherEquipmentTray), whose tap shows the piece's
// tooltip with its set bonuses beside the slot.
//
// It is no window of the host's table: show() closes every window and adds
// the panel to the window host as the child with tag 29, so a second show()
// replaces an open panel. It sends no request and reads the reply and the
// static rows only (OtherPlayerInfo). The phone's sizes are half the pad's;
// the content is centred in the frame. A tooltip stays on the screen; the
// phone's is drawn at half size with its texts raised to stay readable
// (readableMarkup). The captions stand on the figure's frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "heroes/PowerSprite.h"
#include "heroes/otherPlayerInfo.h"
#include "platform/foundation/Value.h"
#include "ui/ButtonGroup.h"
#include "ui/MessageBox.h"

class OtherEquipmentTray;

class OtherPlayerPanel : public VxSprite, public VxTouchOneByOneDelegate {
 public:
  // On the window host.
  static constexpr int kTag = 29;
  static constexpr int kZ = 10;
  static constexpr std::int32_t kTouchPriority = -100;
  static constexpr std::int32_t kButtonPriority = -110;
  // Children.
  static constexpr int kFrameTag = 4004;  // the figure's frame
  static constexpr int kPictureTag = 4005;
  static constexpr int kFirstCaptionTag = 7000;  // name, level, skill, power, job, office
  static constexpr int kFirstSlotTag = 8000;     // + part 1 to 6
  static constexpr int kTooltipZ = 32767;
  static constexpr int kPowerZ = 10;
  // The room between the rows of the phone's tooltip (drawn at half size,
  // its texts raised to the phone's least readable size at that scale).
  static constexpr int kPhoneTooltipLeading = 5;
  static constexpr const char* kBackground = "images/ui/panel/p1.png";
  static constexpr const char* kCaption = "images/ui/panel/t8.png";
  static constexpr const char* kCloseButton = "images/ui/button/bt_close.png";
  static constexpr const char* kFigureBackground = "images/ui/panel/p6.jpg";
  static constexpr const char* kTab = "images/ui/panel/t26.png";
  static constexpr const char* kTabSelected = "images/ui/panel/t27.png";
  static constexpr const char* kPlate = "images/ui/panel/t30.png";
  static constexpr const char* kWeaponIcon = "images/ui/panel/icon_weapon.png";
  static constexpr const char* kFateIcon = "images/ui/panel/icon_guanxing.png";

  static Ref<OtherPlayerPanel> node() { return makeNode<OtherPlayerPanel>(); }
  ~OtherPlayerPanel() override;

  // The reply's "d": closes every window and opens a panel on it (replacing
  // an open one). Anything but an object opens nothing (null).
  static OtherPlayerPanel* show(const platform::Value& data);
  // The open panel, or null.
  static OtherPlayerPanel* shown();

  // Builds the frame, the slots, the tooltip and the plates.
  void onEnter() override;
  void onExit() override;

  // Takes the data and builds the role tabs (the first one picked).
  void setInfo(const platform::Value& data);
  void showRoleTabs();
  // A tab's call: shows the hero of its tag.
  void doSelectRole(platform::Object* sender);
  void selectRole(std::int32_t rid);
  // The close button's call.
  void doExit(platform::Object* sender);
  // A slot's call: the tooltip of the piece beside the slot of `part`.
  void requestShowEquipmentDescribe(std::int32_t ueid, std::int32_t part);

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  // ---- For tests.
  const OtherPlayerInfo& info() const { return info_; }
  std::int32_t roleId() const { return roleId_; }
  std::vector<std::int32_t> tabRoleIds() const;
  gameui::ButtonGroup* tabs() const { return buttons_.get(); }
  OtherEquipmentTray* slot(std::int32_t part) const;
  VxLabelTTF* captionLabel(std::int32_t index) const;
  VxLabelTTF* weaponLabel() const { return armLabel_.get(); }
  VxLabelTTF* fateLabel() const { return fateLabel_.get(); }
  gameui::MessageBox* tooltip() const { return msgMgr_.get(); }
  Cbe* powerPlate() const { return cbeMgr_.get(); }
  // The slot centre of a part; (0, 0) for another.
  CGPoint slotCentre(std::int32_t part) const;
  // A point of the content given in the pad's points: halved on the phone,
  // shifted right to centre the content in a frame wider than it.
  CGPoint contentPoint(float x, float y) const;

 private:
  void buildFrame();
  void showRoleEquipments(std::int32_t rid);
  void updateCharacterInfo(std::int32_t rid);
  void updateWeaponFunctions(std::int32_t rid);
  void updateCharacterImage(std::int32_t rid);
  void updatePowerSprite(std::int32_t rid);
  void hideTooltip();
  // A plate with its icon, made once.
  void makePlate(Ref<VxSprite>& plate, Ref<VxLabelTTF>& label, const char* icon, CGPoint plateAt,
                 CGPoint labelAt);

  OtherPlayerInfo info_;
  bool built_ = false;
  Ref<gameui::ButtonGroup> buttons_;
  Ref<VxSprite> armSpr_;
  Ref<VxSprite> fateSpr_;
  Ref<VxLabelTTF> armLabel_;
  Ref<VxLabelTTF> fateLabel_;
  Ref<gameui::MessageBox> msgMgr_;
  Ref<Cbe> cbeMgr_;
  std::int32_t roleId_ = 0;
};
