#pragma once
// The guild cat window (window type 32): the cat's picture, the collections
// left today ("actiInfo" with "allyOnly::1", its "cat") and the collect
// button ("allyCat"). With none left the text says so and the button hides.
// A collection shows one toast per currency that rose by more than 1, merges
// the package delta, asks for the collections left again and plays the cat's
// effect once. Until its reply a second tap does nothing. A failed reply
// changes nothing on screen. Leaving the scene forgets the requests (a late
// "allyCat" reaches the record through the reply applier).
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class UnionCat : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 32;
  static constexpr int kEffectTag = 555;

  static constexpr const char* kPictureImage = "images/ui/union/imagecat.jpg";
  static constexpr const char* kCollectImage = "images/ui/union/btn_domoney.png";
  static constexpr const char* kEffectPath = "images/animations/catEffects/";

  static Ref<UnionCat> node() { return makeNode<UnionCat>(); }

  ~UnionCat() override;

  void onEnter() override;
  void onExit() override;
  void didGetAllyEvent(const platform::Value& reply, const platform::Value& arg);
  // The collect button.
  void callBackdoMoney(platform::Object* sender);
  void didAllyCat(const platform::Value& reply, const platform::Value& arg);

  VxSprite* bg() const { return bg_.get(); }
  VxSimpleButton* collectButton() const { return btnDoMoney_.get(); }
  gameui::StringSprite* moneyText() const { return moneystr_.get(); }
  // The last uses-left text (what moneyText shows).
  const std::string& moneyMarkup() const { return moneyMarkup_; }
  bool isCollecting() const { return collecting_; }

 private:
  void requestUsesLeft();

  Ref<VxSprite> bg_;
  Ref<VxSimpleButton> btnDoMoney_;
  Ref<gameui::StringSprite> moneystr_;
  std::string moneyMarkup_;
  bool collecting_ = false;
};
