// Skeleton: the window frame is being built.
#include "ui/WindowComponent.h"

#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"

namespace gameui {

Ref<WindowComponent> WindowComponent::node() {
  auto component = make<WindowComponent>();
  return component->init() ? component : nullptr;
}
bool WindowComponent::init() { return VxNode::init(); }
void WindowComponent::onEnter() { VxNode::onEnter(); }
void WindowComponent::onExit() { VxNode::onExit(); }
void WindowComponent::setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
void WindowComponent::setTouchPriority(std::int32_t priority) { touchPriority_ = priority; }
bool WindowComponent::vxTouchBegan(VxTouch*, VxEvent*) { return true; }
void WindowComponent::closeWindow() {}
void WindowComponent::freeWindow() {}
std::optional<std::string> WindowComponent::getBackgroundPath() const { return std::nullopt; }
std::optional<std::string> WindowComponent::getCaptionPath() const { return std::nullopt; }
Ref<VxSprite> WindowComponent::getBackground(const std::string& path) { return VxSprite::spriteWithFile(path); }
CGPoint WindowComponent::getCaptionPosition() const { return {}; }
CGPoint WindowComponent::getClosePosition() const { return {}; }
int WindowComponent::ruleType() const { return 0; }
void WindowComponent::initBackground() {}

}  // namespace gameui
