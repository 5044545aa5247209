/*
 * Connects the world's hook table to the HUD by filling each slot with a small function that
 * forwards to the HUD root, the main menu or the chat strip. The functions capture nothing and
 * look their target up on every call, so no slot holds a pointer that could outlive the HUD.
 */
#include "hud/installHudHooks.h"

#include "hud/ChatStrip.h"
#include "hud/GameUI.h"
#include "hud/MainMenu.h"
#include "world/HudHooks.h"

void installHudHooks() {
  gameworld::HudHooks& hooks = gameworld::hudHooks();
  // The root and displayUI slots go through shared() and use its result unchecked; the slots that
  // ask existing() do nothing while it returns null.
  hooks.root = []() -> VxNode* { return GameUI::shared(); };
  hooks.stopAll = [] { GameUI::stopAll(); };
  hooks.displayUI = [] { GameUI::shared()->displayUI(); };
  hooks.updateStatus = [] {
    if (GameUI* hud = GameUI::existing()) hud->updateStatus();
  };
  hooks.setVisible = [](bool visible) {
    if (GameUI* hud = GameUI::existing()) hud->setVisible(visible);
  };
  hooks.setCovered = [](bool covered) {
    if (GameUI* hud = GameUI::existing()) hud->setCovered(covered);
  };
  hooks.shadeParts = [] {
    if (GameUI* hud = GameUI::existing()) hud->shadeParts();
  };
  hooks.openUI = [] {
    if (GameUI* hud = GameUI::existing()) hud->openUI();
  };
  hooks.closeUI = [] {
    if (GameUI* hud = GameUI::existing()) hud->closeUI();
  };
  hooks.openOtherUI = [] {
    if (GameUI* hud = GameUI::existing()) hud->openOtherUI();
  };
  hooks.closeOtherUI = [] {
    if (GameUI* hud = GameUI::existing()) hud->closeOtherUI();
  };
  // Without a HUD the two queries answer false.
  hooks.isShowUI = [] {
    GameUI* hud = GameUI::existing();
    return hud && hud->isShowUI();
  };
  hooks.isOpenMainMenu = [] {
    GameUI* hud = GameUI::existing();
    return hud && hud->isOpenMainMenu();
  };
  // A function bar made anew has no buttons before it enters the scene, so
  // only the one in the scene can have the button.
  hooks.mainMenuButton = [](std::int32_t tag) -> VxSimpleButton* {
    // Null means either no menu or no such button, so callers must check.
    MainMenu* menu = MainMenu::existing();
    return menu ? menu->getButtonWithTag(tag) : nullptr;
  };
  hooks.clearChatText = [] { ChatStrip::clearText(); };
  hooks.openChat = [] {
    if (ChatStrip* chat = ChatStrip::current()) chat->EventOpenChat(nullptr);
  };
  hooks.closeChat = [] {
    if (ChatStrip* chat = ChatStrip::current()) chat->EventCloseChat(nullptr);
  };
}
