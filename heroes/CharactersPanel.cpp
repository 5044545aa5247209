// The older character panel: its layout, hero column, hero data, experience
// bar, weapon, fate and leave-team buttons and the attribute sheet.

#include "heroes/CharactersPanel.h"

#include "heroes/Attribute.h"
#include "ui/MessageBox.h"
#include "ui/RoleCard.h"

using platform::Dict;
using platform::Value;

CharactersPanelButtonImages charactersPanelButtonImages(const std::string& /*file*/, float /*factor*/) { return {}; }

CharactersPanel::~CharactersPanel() = default;
Ref<CharactersPanel> CharactersPanel::create() { return nullptr; }
Ref<CharactersPanel> CharactersPanel::create(std::int32_t /*roleId*/) { return nullptr; }
CharactersPanel* CharactersPanel::share() { return nullptr; }
void CharactersPanel::onEnter() { VxLayerColor::onEnter(); }
bool CharactersPanel::isInLayerWithTouch(VxTouch* /*touch*/) { return false; }
void CharactersPanel::showRoleList() {}
void CharactersPanel::selectedEvent(VxLayerList* /*list*/, VxListItem* /*item*/) {}
void CharactersPanel::onExit() { VxLayerColor::onExit(); }
void CharactersPanel::showFallOut(bool /*show*/) {}
Ref<VxSprite> CharactersPanel::expSprite(float /*ratio*/) { return nullptr; }
Value CharactersPanel::getData(std::int32_t /*roleId*/) { return {}; }
void CharactersPanel::updateChangeEquip() {}
void CharactersPanel::updateInfoWithHandle(std::int32_t /*roleId*/) {}
void CharactersPanel::showCharacterOtherInfo(std::int32_t /*roleId*/) {}
void CharactersPanel::updateCharacterPanel(gameui::RoleCard* /*card*/) {}
void CharactersPanel::updateRoleImageWithRID(std::int32_t /*roleId*/) {}
void CharactersPanel::closeCharacterPanel(platform::Object* /*sender*/) {}
void CharactersPanel::didFinshed(const Value& /*reply*/, const Value& /*arg*/) {}
void CharactersPanel::menuCallbackBack(platform::Object* /*sender*/) {}
void CharactersPanel::showExperience() {}
void CharactersPanel::checkShowChooseRoleAttribute() {}
void CharactersPanel::showChooseRoleAttribute() {}
void CharactersPanel::updateAttribute(std::int32_t /*roleId*/) {}
void CharactersPanel::updateFate(const std::string& /*text*/) {}
void CharactersPanel::updateWeaponInfo(std::int32_t /*armId*/, const std::string& /*info*/) {}
void CharactersPanel::updateWeaponAndFate(std::int32_t /*roleId*/) {}
void CharactersPanel::updateFallOut(std::int32_t /*roleId*/) {}
void CharactersPanel::updateLabel(std::int32_t /*roleId*/) {}
void CharactersPanel::memberAskforLeave(std::int32_t /*roleId*/) {}
void CharactersPanel::didLeave(const Value& /*reply*/, const Value& /*arg*/) {}
std::int32_t CharactersPanel::rolePower(const BaseAttribute& /*attribute*/) { return 0; }
float CharactersPanel::experienceRatio(std::int32_t /*have*/, std::int32_t /*need*/) { return 0; }
std::int32_t CharactersPanel::ownRoleId() { return 0; }
