#pragma once
// GameMoney: an amount of one of the player's currencies or experiences as a
// small icon followed by the number, which flashes green whenever the amount
// set differs from the one before. The owner gives the kind and sets each new
// amount itself; the display observes nothing. The text form (setMoneyValue
// with a kind) drops the icon and shows the kind's localised name and the
// amount instead.
//
// Kinds: 1 to 3 the three coins, 4 experience, 5 the experience won sitting on
// the map, 6 training points; any other kind shows the kind-1 icon and has no
// name.

#include <string>

#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxLabelFX.h"

class VxAction;

namespace gameui {

class GameMoney : public VxSprite {
 public:
  // Label tints over its fill colour.
  static constexpr _vxColor3B kDefaultTint{255, 235, 123};
  static constexpr _vxColor3B kGreenTint{0, 255, 0};
  static constexpr _vxColor3B kRedTint{255, 0, 0};
  // The least width of the display, phone and pad.
  static constexpr float kPhoneMinWidth = 40;
  static constexpr float kPadMinWidth = 80;

  static Ref<GameMoney> node() { return makeNode<GameMoney>(); }
  // Stops a flash still waiting on the label: a display made and dropped
  // before it was ever shown would otherwise leave its label held by the
  // paused flash.
  ~GameMoney() override;
  // A display of the kind's icon showing the amount (flashing when it is not 0).
  static Ref<GameMoney> gameMoneyWithType(int type, int value);
  // A display of the amount with the kind-1 icon: the kind is not used.
  static Ref<GameMoney> gameStringWithType(int type, int value);

  // The icon of kind 1 and the label "0".
  bool init() override;

  // The icon of the kind ("images/ui/object-icon/N.png", kind 1 for an unknown
  // kind); the icon keeps its position and the size of its first image.
  void setType(int type);
  int type() const { return type_; }

  // The label shows "%d " of the amount; a different amount flashes.
  void setMoneyValue(int value);
  // The text form: the icon goes, the label moves to x 0 and shows
  // getMoneyString(type, value); a different amount flashes.
  void setMoneyValue(int type, int value);
  int moneyValue() const { return moneyValue_; }

  // "%d " of the amount.
  static std::string getMoneyString(int value);
  // "%@ : %d" of the kind's localised name and the amount.
  static std::string getMoneyString(int type, int value);
  // The localisation key of a kind's name; empty for a kind without one.
  static std::string nameKey(int type);
  // The icon image of a kind.
  static std::string iconPath(int type);

  // The flash run on the label: 1 green, 0 red; three times a wait of 0.2 s,
  // the colour, a wait of 0.2 s and the default tint (1.2 s in all).
  Ref<VxAction> getActionWithType(int colorType);

  void setTxtDef();
  void setTxtRed();
  void setTxtGreen();

  // The icon's width plus the label's, at least 40 (phone) or 80 (pad); the
  // taller of the two. The icon counts even once the text form dropped it.
  CGSize rect() const;

  VxSprite* sprite() const { return sprite_.get(); }
  VxLabelFX* txt() const { return txt_.get(); }

 private:
  void changeValue(int value);

  int type_ = 0;
  Ref<VxSprite> sprite_;
  Ref<VxLabelFX> txt_;
  int moneyValue_ = 0;
};

}  // namespace gameui
