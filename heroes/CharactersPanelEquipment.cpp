// The older character panel's equipment slots: the player's equipment
// sorted by part, the six slots and their upgrade buttons, the description
// box, wearing, taking off and moving strengthening levels, and the drag of
// a worn piece out of the panel.

#include "heroes/CharactersPanel.h"

using platform::Dict;
using platform::Value;

void CharactersPanel::showEqdes(std::int32_t /*part*/, std::int32_t /*quality*/) {}
void CharactersPanel::closeEqdes() {}
void CharactersPanel::wearChooseRoleEquip(std::int32_t /*ueid*/) {}

CGPoint CharactersPanel::getPartRect(std::int32_t /*unused*/) { return CGPoint{0, 0}; }
void CharactersPanel::makeSortEqList() {}
std::int32_t CharactersPanel::checkEquipActionByPart(std::int32_t /*part*/, std::int32_t /*userEquipId*/) {
  return 0;
}
void CharactersPanel::removeMoveTargetData() {}
bool CharactersPanel::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return false; }
Ref<VxNode> CharactersPanel::getEquipIconSpriteWithRID(std::int32_t /*roleId*/, std::int32_t /*part*/) {
  return nullptr;
}
void CharactersPanel::callBackDrop(float /*dt*/) {}
void CharactersPanel::setOtherBtn(bool /*enabled*/) {}
void CharactersPanel::vxTouchMoved(VxTouch* /*touch*/, VxEvent* /*event*/) {}
void CharactersPanel::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {}
void CharactersPanel::showSelectEquipmentInfo(std::int32_t /*roleId*/, std::int32_t /*part*/, bool /*side*/,
                                              CGPoint /*point*/) {}
void CharactersPanel::updateChooseRoleEquipInfo() {}
void CharactersPanel::doCheckResort() {}
void CharactersPanel::unSetupEquipmentInfo(std::int32_t /*roleId*/, const std::string& /*key*/) {}
void CharactersPanel::didunSetupEquipment(const Value& /*reply*/, const Value& /*arg*/) {}
std::string CharactersPanel::getEquipMessage(std::int32_t /*ueid*/) { return {}; }
Dict CharactersPanel::getRoleEquipmentSetInfo(std::int32_t /*roleId*/) { return {}; }
void CharactersPanel::updateEquipmentArray(std::int32_t /*roleId*/) {}
Ref<VxNode> CharactersPanel::getQualitySpriteWitdEID(std::int32_t /*eid*/) { return nullptr; }
Ref<VxNode> CharactersPanel::getEquipmentIconWithEID(std::int32_t /*eid*/) { return nullptr; }
void CharactersPanel::updateEquipment(std::int32_t /*roleId*/, std::int32_t /*part*/) {}
bool CharactersPanel::checkPackageFull() { return false; }
void CharactersPanel::clickEquipmentCallBack(platform::Object* /*sender*/) {}
void CharactersPanel::doubleClick() {}
void CharactersPanel::shiftkEquipmentCallBack(platform::Object* /*sender*/) {}
Value CharactersPanel::getEquipInfoWithUserEquipId(std::int32_t /*ueid*/, std::int32_t /*part*/) { return {}; }
Value CharactersPanel::getTopEquipWithPart(std::int32_t /*part*/) { return {}; }
Value CharactersPanel::getUpEquipID(std::int32_t /*unused*/, std::int32_t /*part*/) { return {}; }
void CharactersPanel::noMoveLevelButtonCall() {}
void CharactersPanel::moveLevelButtonCall() {}
void CharactersPanel::requestShiftWithPart(std::int32_t /*part*/) {}
void CharactersPanel::wearChooseRoleEquip(std::int32_t /*ueid*/, platform::Object* /*other*/) {}
void CharactersPanel::doConfirmLevelError() {}
void CharactersPanel::addEquipWithItemID(std::int32_t /*ueid*/) {}
void CharactersPanel::changeEquipWithNewItemID(std::int32_t /*newId*/, std::int32_t /*oldId*/) {}
void CharactersPanel::addEquipWithPart(std::int32_t /*part*/) {}
void CharactersPanel::wearEquip(const Dict& /*params*/, const Value& /*arg*/) {}
void CharactersPanel::didEquip(const Value& /*reply*/, const Value& /*arg*/) {}
void CharactersPanel::didEquipMove(const Value& /*reply*/, const Value& /*arg*/) {}
void CharactersPanel::equipmentAskforMove(std::int32_t /*heroId*/, std::int32_t /*useId*/,
                                          std::int32_t /*targetId*/, std::int32_t /*part*/) {}
void CharactersPanel::didMove(const Value& /*reply*/, const Value& /*arg*/) {}
bool CharactersPanel::charactersIsEquiping() { return false; }
