#include "guild/UnionPanel.h"

#include "platform/foundation/WeakRef.h"
#include "ui/Window.h"

namespace {

// Weak, so that a panel released without leaving a running scene is
// forgotten too.
platform::WeakRef<UnionPanel> current;

}  // namespace

UnionPanel* UnionPanel::instance() { return current.lock().get(); }

void UnionPanel::start() { startOn(gameui::Window::shared()); }

void UnionPanel::startOn(VxNode* host) {
  // An instance that could not be added would never leave the scene and so
  // never be forgotten: without a host nothing is made.
  if (instance() || !host) return;
  Ref<UnionPanel> panel = node();
  if (!panel) return;
  panel->setWindowType(kWindowType);
  host->addChild(panel, kZ, kWindowType);
  if (!panel->parent()) return;
  current = panel;
  panel->checkStatus();
}

void UnionPanel::onExit() {
  if (instance() == this) current.reset();
  WindowComponent::onExit();
}
