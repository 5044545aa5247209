// Skeleton: the window host is being built; every call answers as if no
// window could open.
#include "ui/Window.h"

namespace gameui {

std::optional<Window::PanelSpec> Window::panelSpec(int) { return std::nullopt; }
void Window::setPanelMaker(int, PanelMaker) {}
void Window::setPanelOpener(int, PanelOpener) {}
void Window::clearPanelMakers() {}
Window* Window::shared() { return nullptr; }
Window* Window::existing() { return nullptr; }
void Window::stopAll() {}
void Window::destroy() {}
void Window::cleanMemory() {}
void Window::beginOpenWindow() {}
void Window::endOpenWindow() {}
bool Window::isOpenGuardSet() { return false; }
bool Window::checkCanShowWindow() { return false; }
bool Window::checkPlayerCanRun() { return true; }
int Window::showWindow(int) { return -1; }
int Window::showWindow(int, bool) { return -1; }
int Window::showWindowByUnlock(int) { return -1; }
void Window::removeWindow(int) {}
void Window::removeAllWindows() {}
bool Window::isHasWindow() { return false; }
bool Window::isHasWindowByType(int) { return false; }
bool Window::checkCanTouchNpc() { return true; }
bool Window::checkCanRunTask() { return true; }
void Window::openCharacter() {}
void Window::openPackage() {}
void Window::closeCharacter() {}
void Window::closePackage() {}
bool Window::addChild(const Ref<VxNode>& child, int z, int tag) { return VxLayer::addChild(child, z, tag); }
void Window::onEnter() { VxLayer::onEnter(); }
void Window::onExit() { VxLayer::onExit(); }
void Window::addWindowAndEffectWithType(int) {}
void Window::removeWindowAndEffectWithType(int) {}
void Window::removeWindowBackCall(int) {}
void Window::addWindowBackCall(int) {}

WindowManager* WindowManager::share() { return nullptr; }
void WindowManager::close() {}

}  // namespace gameui
