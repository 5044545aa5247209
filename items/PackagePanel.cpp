#include "items/PackagePanel.h"

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"

namespace {
PackagePanel* gPackagePanelShared = nullptr;
bool gPackagePanelSorting = false;
}  // namespace

PackagePanel::PackagePanel() = default;
PackagePanel::~PackagePanel() {
  if (gPackagePanelShared == this) gPackagePanelShared = nullptr;
}

PackagePanel* PackagePanel::share() { return gPackagePanelShared; }
bool PackagePanel::isSortingObjects() { return gPackagePanelSorting; }

void PackagePanel::onEnter() {
  VxLayerColor::onEnter();
  gPackagePanelShared = this;
}
void PackagePanel::onExit() {
  if (gPackagePanelShared == this) gPackagePanelShared = nullptr;
  VxLayerColor::onExit();
}

std::array<Ref<VxMenuItemSprite>, 2> PackagePanel::getToggleButton(const char*, const char*, const char*, float,
                                                                   _vxColor4B, _vxColor4B) {
  return {};
}
void PackagePanel::addItemLayerWithType(int, int, bool) {}
platform::List PackagePanel::getEquipArrayByQuality(const Snapshot&, int) { return {}; }
platform::List PackagePanel::getItemInfoWithIID(const Snapshot&, const platform::Value&, int, int) { return {}; }
platform::List PackagePanel::getExpendableItemArrayByQuality(const Snapshot&, int) { return {}; }
platform::List PackagePanel::getItemArrayByQuality(const Snapshot&, int) { return {}; }
platform::List PackagePanel::getFateArrayByQuality(const Snapshot&, int) { return {}; }
platform::List PackagePanel::getArrayWithType(const Snapshot&, int, int) { return {}; }
bool PackagePanel::cardGoesFirst(const platform::Value&, const platform::Value&) { return false; }
PackagePanel::Snapshot PackagePanel::takeSnapshot() { return {}; }
VxMenuItem* PackagePanel::getToggle(int) const { return nullptr; }
void PackagePanel::setNowToggle(int, int, bool) {}
bool PackagePanel::isSaleSelect() const { return false; }
void PackagePanel::setMessageBoxWith(int, int, int) {}
void PackagePanel::setItemQuality(int) {}
void PackagePanel::saleBatItem() {}
void PackagePanel::tapped(platform::Object*) {}
void PackagePanel::setIsBatSale(bool) {}
void PackagePanel::registerWithTouchDispatcher() {}
bool PackagePanel::vxTouchBegan(VxTouch*, VxEvent*) { return false; }
void PackagePanel::vxTouchMoved(VxTouch*, VxEvent*) {}
void PackagePanel::vxTouchEnded(VxTouch*, VxEvent*) {}
void PackagePanel::vxTouchCancelled(VxTouch*, VxEvent*) {}
void PackagePanel::equipItemWithID(int) {}
void PackagePanel::unEquipItemWithID(int) {}
void PackagePanel::synthesizeSplinterItemWithDict(const platform::Value&) {}
void PackagePanel::saleItemWithIDArrayDict(const platform::Value&) {}
void PackagePanel::notBuyPass() {}
void PackagePanel::doBuyPass() {}
void PackagePanel::didUseItem(const platform::Value&, const platform::Value&) {}
void PackagePanel::didSale(const platform::Value&, const platform::Value&) {}
void PackagePanel::updatePackagePanel() {}
void PackagePanel::doUpdatePackagePanel(float) {}
void PackagePanel::removeCurrenCardData() {}
PPCardLayer* PackagePanel::grid() const { return nullptr; }
VxLabelTTF* PackagePanel::capacityLabel() const { return nullptr; }
void PackagePanel::applyCards(std::uint64_t, int, const platform::List&) {}
void PackagePanel::showHint(const std::string&) {}
void PackagePanel::updateCapacityLabel() {}
