// Skeleton: the pop-ups are being built; nothing shows.
#include "ui/InfoAlert.h"

#include "engine/nodes/VxLabelTTF.h"

namespace gameui {

InfoAlert* InfoAlert::show(InfoAlertDelegate*, const Ref<VxNode>&) { return nullptr; }
InfoAlert* InfoAlert::show(InfoAlertDelegate*, const Ref<VxNode>&, VxNode*) { return nullptr; }
InfoAlert* InfoAlert::show(InfoAlertDelegate*, const Ref<VxNode>&, VxNode*, CGPoint) { return nullptr; }
InfoAlert* InfoAlert::show(InfoAlertDelegate*, const Ref<VxNode>&, VxNode*, CGPoint, CGPoint) {
  return nullptr;
}
InfoAlert* InfoAlert::show(InfoAlertDelegate*, const Ref<VxNode>&, VxNode*, CGPoint, CGPoint, CGSize) {
  return nullptr;
}
Ref<InfoAlert> InfoAlert::create(InfoAlertDelegate*, const Ref<VxNode>&, VxNode*, CGPoint, CGPoint, CGSize,
                                 std::int32_t, int) {
  return nullptr;
}
void InfoAlert::onEnter() { VxLayer::onEnter(); }
void InfoAlert::onExit() { VxLayer::onExit(); }
bool InfoAlert::vxTouchBegan(VxTouch*, VxEvent*) { return false; }
void InfoAlert::countDown(float) {}
bool InfoAlert::initWith(InfoAlertDelegate*, const Ref<VxNode>&, VxNode*, CGPoint, CGPoint, CGSize,
                         std::int32_t, int) {
  return false;
}
void InfoAlert::place() {}

void MovingAlert::showBanner() {}
void MovingAlert::removeBanner() {}
bool MovingAlert::isShowing() { return false; }
void MovingAlert::onEnter() { GameAlert::onEnter(); }
void MovingAlert::setOpacity(GLubyte opacity) { GameAlert::setOpacity(opacity); }

}  // namespace gameui
