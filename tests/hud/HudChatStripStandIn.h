#pragma once
// A chat strip for the HUD's own tests, which hold no chat: it registers as
// the strip on entering the scene, opens as the strip does (not while the
// HUD is slid out, folding the function bar) and shows its input field while
// open and the HUD shows it. The HUD makes it through the world hook the
// chat fills in the client.

#include <utility>

#include "engine/input/VxLayer.h"
#include "hud/ChatStrip.h"
#include "hud/GameUI.h"
#include "world/WorldHooks.h"

namespace hudtest {

class HudChatStripStandIn : public VxLayer, public ChatStrip {
 public:
  static Ref<HudChatStripStandIn> node() { return makeNode<HudChatStripStandIn>(); }
  // The world hook that makes it.
  static void install(gameworld::WorldHooks& hooks) {
    hooks.makeChatStrip = []() -> Ref<VxNode> { return node(); };
  }

  void onEnter() override {
    VxLayer::onEnter();
    ChatStrip::registerStrip(this);
  }
  void onExit() override {
    ChatStrip::unregisterStrip(this);
    VxLayer::onExit();
  }

  void EventOpenChat(platform::Object* /*sender*/) override {
    GameUI* hud = GameUI::existing();
    if ((hud && !hud->isShowUI()) || open_) return;
    open_ = true;
    if (hud) hud->closeMainMenu();
  }
  void EventCloseChat(platform::Object* /*sender*/) override { open_ = false; }
  bool isChatOpen() const override { return open_; }
  void clearChatText() override { ++clears_; }
  void showInputTextField() override { inputShown_ = true; }
  void hideInputTextField() override { inputShown_ = false; }
  bool isInputTextFieldShown() const override { return open_ && inputShown_; }

  VxNode* linesView() const override { return linesView_.get(); }
  // A box of the strip's own as the view of its lines.
  void setLinesView(Ref<VxNode> view) { linesView_ = std::move(view); }

  int clears() const { return clears_; }

 private:
  bool open_ = false;
  bool inputShown_ = true;
  int clears_ = 0;
  Ref<VxNode> linesView_;
};

}  // namespace hudtest
