#pragma once
// What the game scene, the world layer, the story effects, the tutorial and
// the world map need of the head-up display. The HUD (hud/) stands on the
// world, so the world reaches it only through these slots, which the HUD
// fills at start (hud/installHudHooks.cpp). An empty slot does nothing and
// answers its default, as if there were no HUD.

#include <cstdint>
#include <functional>

#include "world/WorldHooks.h"  // callHook, askHook

class VxNode;
class VxSimpleButton;

namespace gameworld {

struct HudHooks {
  // ---- The HUD root (hud/GameUI).
  // GameUI::shared: the root, made empty on first use; default null.
  std::function<VxNode*()> root;
  std::function<void()> stopAll;    // GameUI::stopAll
  std::function<void()> displayUI;  // the root's displayUI (the root made first when missing)
  // The operations below act on the root when it exists and do nothing
  // (or answer NO) when it does not.
  std::function<void()> updateStatus;            // the visibility rules of the current map
  std::function<void(bool visible)> setVisible;  // the root node's visibility
  // GameUI::setCovered: the HUD out of sight under a full-screen screen.
  std::function<void(bool covered)> setCovered;
  // GameUI::shadeParts: the parts under a window's frame hide, the others show.
  std::function<void()> shadeParts;
  std::function<void()> openUI;                  // the HUD slides in
  std::function<void()> closeUI;                 // the HUD slides out
  std::function<void()> openOtherUI;             // the upper-right menu's buttons in place
  std::function<void()> closeOtherUI;            // the upper-right menu's buttons moved away
  std::function<bool()> isShowUI;                // the HUD is slid in; default NO
  std::function<bool()> isOpenMainMenu;          // the function bar is unfolded; default NO

  // ---- The function bar (hud/MainMenu) in the scene.
  // Its button of this tag, null without a bar or such a button.
  std::function<VxSimpleButton*(std::int32_t tag)> mainMenuButton;

  // ---- The chat strip (hud/ChatStrip) in the scene.
  std::function<void()> clearChatText;  // ChatStrip::clearText
  std::function<void()> openChat;       // the strip's EventOpenChat
  std::function<void()> closeChat;      // the strip's EventCloseChat
};

// The process's hooks.
HudHooks& hudHooks();

}  // namespace gameworld
