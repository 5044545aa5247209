#include "guild/UnionInfo.h"

#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelFX.h"
#include "ui/uiDevice.h"

Ref<UnionInfo> UnionInfo::infoWithUnionId(std::int32_t unionId) {
  auto page = makeNode<UnionInfo>();
  return page && page->initWithUnionId(unionId) ? page : nullptr;
}

UnionInfo::~UnionInfo() = default;

CGSize UnionInfo::pageSize() { return gameui::onPad() ? CGSize{297, 491} : CGSize{174, 276}; }

float UnionInfo::experienceRatio(int exp, int next) {
  return next > 0 ? static_cast<float>(exp) / static_cast<float>(next) : 1.0f;
}

std::vector<int> UnionInfo::dutyButtons(int /*duty*/, bool /*postRight*/) { return {}; }

bool UnionInfo::initWithUnionId(std::int32_t unionId) {
  const CGSize size = pageSize();
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 190}, size.width, size.height)) return false;
  unionId_ = unionId;
  return true;
}

void UnionInfo::unionInfoTapped(platform::Object* /*item*/) {}
void UnionInfo::doAllyQuit() {}
void UnionInfo::doAllyDismiss() {}
void UnionInfo::dodAllyQuit(const platform::Value& /*reply*/, const platform::Value& /*arg*/) {}
void UnionInfo::dodDisband(const platform::Value& /*reply*/, const platform::Value& /*arg*/) {}
void UnionInfo::setScroll(float /*ratio*/) {}
void UnionInfo::updateNotice(const std::string& text) {
  if (noticeLabel_) noticeLabel_->setString(text);
}
void UnionInfo::draw() { VxLayerColor::draw(); }
void UnionInfo::onExit() { VxLayerColor::onExit(); }
VxMenuItem* UnionInfo::button(int /*tag*/) const { return nullptr; }
