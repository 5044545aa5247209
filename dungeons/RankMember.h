#pragma once
// One row of the boss damage ranking: the rank text, the player's name and
// the share of the boss's HP, held as one text with the three parts joined
// by "|". A text of fewer than three parts draws nothing. The ranking puts
// the name in through markupEscape, so a name cannot add or shift parts.
//
// Main thread only.

#include <string>

#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"

class RankMember : public VxSprite {
 public:
  static Ref<RankMember> node() { return makeNode<RankMember>(); }
  // A row of that content size holding that text.
  static Ref<RankMember> memberWithDimension(CGSize size, const std::string& des);

  const std::string& des() const { return des_; }
  // A new text; on the stage the labels follow at once (a part whose text
  // did not change is not drawn again).
  void setDes(const std::string& des);

  void onEnter() override;
  void onExit() override;

  // The three labels once on the stage (null before, or for a short text).
  VxLabelFX* rankLabel() const { return rank_.get(); }
  VxLabelFX* nameLabel() const { return name_.get(); }
  VxLabelFX* shareLabel() const { return share_.get(); }

 private:
  void showDes();

  std::string des_;
  Ref<VxLabelFX> rank_;
  Ref<VxLabelFX> name_;
  Ref<VxLabelFX> share_;
};
