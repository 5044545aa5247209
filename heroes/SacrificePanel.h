#pragma once
// The sacrifice window (window type 12), where the player wins the tiger and
// dragon seals that recruitment spends. It shows the player's count of each
// seal, the sacrifices left today (free ones first, then paid ones at
// "feteCoin2Num" ingots each), a sacrifice button, the sacrifice animation
// and its result, and a button to the recruitment window.
//
// "enterFete" gives the day's counts; each sacrifice is one "fete" whose
// reply names a "fete_rate" row: its "act" is the result (1 tiger seal, 2
// dragon seal, 3 nothing, 4 several). One "fete" waits at a time; a tap with
// nothing left only says so; a paid sacrifice asks first unless the player
// chose not to be asked again (kept per player in the user defaults). The
// result shows when the animation ends, at once when there is no animation.
// A reply that comes after the window left is merged by the link.

#include <cstdint>
#include <string>

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class SacrificePanel : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 12;
  static constexpr int kFreeTag = 1;
  static constexpr int kGoldTag = 2;
  static constexpr int kAnimationTag = 50;
  static constexpr std::int32_t kTouchPriority = -1;
  // Seconds after a sacrifice tap during which taps and the way to
  // recruitment are refused.
  static constexpr float kBusySeconds = 1.5f;
  static constexpr float kFrameSeconds = 0.08f;
  static constexpr float kPhoneAnimationScale = 1.37f;
  // The animation of the sacrifice itself, and the result kinds ("act").
  static constexpr int kSacrificeAnimation = 10;
  static constexpr int kTigerSeal = 1;
  static constexpr int kDragonSeal = 2;
  static constexpr int kNothing = 3;
  static constexpr int kMultiple = 4;
  // The per-player record of the choice not to be asked before paying.
  static constexpr const char* kRemindKey = "no.remind.sacrifice.gold";

  static Ref<SacrificePanel> node() { return makeNode<SacrificePanel>(); }
  ~SacrificePanel() override;

  void onEnter() override;
  void onExit() override;

  void didEnterFete(const platform::Value& reply, const platform::Value& arg);
  void updatePanel();
  void getSealTapped(platform::Object* sender);
  void confirmUseGold();
  void getSealEventByType(bool free);
  void didGetSeal(const platform::Value& reply, const platform::Value& arg);
  void showSealAnimation(bool free);
  void getSeal();
  void showMessageWithName(const std::string& name, std::int32_t count);
  void setButtonBusy(float dt);
  void doToRecruit(platform::Object* sender);

  // The seals' item ids: the items named by the localised seal texts, -1
  // when the static data has none.
  static std::int32_t tigerSealId();
  static std::int32_t dragonSealId();
  // The animation folder of a result kind ("images/animations/seal/<k>/").
  static std::string animationFolder(int kind);

  std::int32_t freeCount() const { return freeCount_; }
  std::int32_t goldCount() const { return goldCount_; }
  std::int32_t costCoin() const { return costCoin_; }
  int currentSealType() const { return currentSealType_; }
  std::int32_t currentSealCount() const { return currentSealCount_; }
  bool isBusy() const { return isBusy_; }
  bool isSending() const { return isSending_; }
  VxLabelTTF* tigerLabel() const { return tigerLabel_.get(); }
  VxLabelTTF* dragonLabel() const { return dragonLabel_.get(); }
  // The seals' names, before their counts.
  VxLabelTTF* tigerName() const { return tigerName_.get(); }
  VxLabelTTF* dragonName() const { return dragonName_.get(); }
  VxLabelTTF* buttonInfo() const { return buttonInfo_.get(); }
  VxMenuItemSprite* freeItem() const { return freeItem_.get(); }
  VxMenuItemSprite* goldItem() const { return goldItem_.get(); }
  VxSimpleButton* recruitButton() const { return recruitButton_.get(); }
  CGPoint sealPoint() const { return sealPoint_; }

 private:
  void buildWindow();
  Ref<VxMenuItemSprite> makeSealButton(const std::string& base, int tag);
  // Child 50 anew at the seal point: the viewer that plays an animation.
  Ref<VxSprite> replaceAnimation();

  Ref<VxLabelTTF> tigerLabel_, dragonLabel_, tigerName_, dragonName_, buttonInfo_;
  Ref<VxMenu> menu_;
  Ref<VxMenuItemSprite> freeItem_, goldItem_;
  Ref<VxSimpleButton> recruitButton_;
  CGPoint sealPoint_{};
  std::int32_t freeCount_ = 0;
  std::int32_t goldCount_ = 0;
  std::int32_t costCoin_ = 0;
  int currentSealType_ = 0;
  std::int32_t currentSealCount_ = 0;
  bool isBusy_ = false;
  // A "fete" waits for its reply.
  bool isSending_ = false;
};
