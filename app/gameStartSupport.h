// Helpers shared by the start screen's pages (GameStart*.cpp): fonts and
// colours, the device-dependent layout, the account hooks, and the small node
// makers every page uses. Only the start screen's sources include it.
#pragma once

#include <string>

#include "app/AppHooks.h"
#include "ui/GameHooks.h"
#include "app/GameStart.h"
#include "app/SNSHelper.h"
#include "engine/core/VxDirector.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/Value.h"
#include "ui/StringSprite.h"

namespace gamestart {

inline constexpr const char* kBold = "Verdana-Bold";
inline constexpr const char* kHeiti = "STHeitiTC-Medium";
inline constexpr _vxColor4B kBlack{0, 0, 0, 255};
inline constexpr _vxColor4B kWhite{255, 255, 255, 255};

inline bool pad() { return gameui::StringSprite::isPad(); }
inline float byDevice(float onPad, float onPhone) { return pad() ? onPad : onPhone; }
inline CGSize win() { return VxDirector::sharedDirector()->winSize(); }
inline CGPoint centre() { return CGPoint{win().width / 2, win().height / 2}; }
// A window point as a position in a menu placed at the window centre.
inline CGPoint inMenu(CGPoint windowPoint) {
  return CGPoint{windowPoint.x - centre().x, windowPoint.y - centre().y};
}

// A button's click sound, through the toolkit's hook (the sound manager's
// click once start-up has installed it).
inline void click() { gameui::gameHooks().playClick(); }

inline platform::Dict snsUserInfo() {
  auto& hook = GameStart::account().userInfo;
  return hook ? hook() : SNSHelper::getUserInfo();
}
inline bool snsLogined() { return platform::boolValue(platform::get(snsUserInfo(), "isLogined")); }
inline void snsLogin() {
  if (auto& hook = GameStart::account().login) {
    hook();
  } else if (SNSHelper* helper = SNSHelper::shared()) {
    helper->login();
  }
}

inline bool isInGame() {
  auto& hook = gameapp::appHooks().isInGame;
  return hook && hook();
}

inline void resetIntroStep() {
  if (auto& hook = gameapp::appHooks().resetIntroStep) hook();
}

inline Ref<VxSprite> sprite(const std::string& path) {
  if (path.empty()) return nullptr;
  return VxSprite::spriteWithFile(path);
}

template <class Parent>
void addAt(const Ref<Parent>& holder, const Ref<VxNode>& node, CGPoint at, int z, int tag = -1) {
  VxNode* parent = holder.get();
  if (!parent || !node) return;
  node->setPosition(at);
  if (tag >= 0) {
    parent->addChild(node, z, tag);
  } else {
    parent->addChild(node, z);
  }
}

inline Ref<VxLabelFX> shadowLabel(const std::string& text, const char* font, float size, CGSize offset,
                                  float blur, _vxColor4B fill) {
  return VxLabelFX::labelWithString(text, font, size, offset, blur, kBlack, fill);
}

// An image button of "<base>_1.png" and "<base>_2.png".
inline Ref<VxMenuItemImage> imageItem(const std::string& base, platform::Object* target,
                                      const VxMenuItem::Action& action) {
  return VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", target, action);
}
inline Ref<VxMenuItemImage> imageItem(const std::string& base, VxMenuItem::Block block) {
  return VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", std::move(block));
}

}  // namespace gamestart
