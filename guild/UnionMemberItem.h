#pragma once
// A row of the guild members page: name, level, duty, arena rank,
// contribution and on-line state over "images/ui/panel/p14.png", 502 x 35 on
// a pad (277 x 17.5 on a phone), anchored at its lower-left corner, with a
// transparent tap button over it. A tap that the page's list counts as one
// (not the end of a drag) is handed to the row's tap handler, which the
// members page sets to open the member's action menu on the guild window
// (UnionMember::rowTapped). The row is tagged with the member's player id.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/VxSimpleButton.h"

class UnionMemberItem : public VxSprite {
 public:
  static constexpr const char* kBackground = "images/ui/panel/p14.png";
  static constexpr _vxColor3B kNormalColor{169, 156, 126};
  static constexpr _vxColor3B kSelectedColor{236, 226, 210};
  // The leader's name.
  static constexpr _vxColor3B kMainUserColor{5, 174, 240};

  static Ref<UnionMemberItem> node() { return makeNode<UnionMemberItem>(); }
  static Ref<UnionMemberItem> itemWithName(const std::string& name, std::int32_t level,
                                           const std::string& job, std::int32_t rank, std::int32_t contrib,
                                           const std::string& status, std::int32_t pid);
  virtual bool initWithName(const std::string& name, std::int32_t level, const std::string& job,
                            std::int32_t rank, std::int32_t contrib, const std::string& status,
                            std::int32_t pid);

  // Stores the flag and colours the name in the leader's colour.
  void setIsMainUser(bool mainUser);
  bool isMainUser() const { return isMainUser_; }
  // Colours the texts selected or normal (the name stays the leader's colour
  // on the leader's row); the value it has already changes nothing.
  void setIsSelected(bool selected);
  bool isSelected() const { return isSelected_; }
  std::int32_t duty() const { return duty_; }
  void setDuty(std::int32_t duty) { duty_ = duty; }
  std::int32_t pid() const { return pid_; }
  const std::string& name() const { return name_; }
  // What a tap on the row does (nothing without a handler).
  void setTapHandler(std::function<void(UnionMemberItem*)> handler) { tapHandler_ = std::move(handler); }

  VxLabelTTF* nameLabel() const { return nameLabel_.get(); }
  VxLabelTTF* levelLabel() const { return levelLabel_.get(); }
  VxLabelTTF* jobLabel() const { return jobLabel_.get(); }
  VxLabelTTF* rankLabel() const { return rankLabel_.get(); }
  VxLabelTTF* contribLabel() const { return contribLabel_.get(); }
  VxLabelTTF* statusLabel() const { return statusLabel_.get(); }
  VxSimpleButton* tapButton() const { return tapButton_.get(); }

 private:
  // The button's tap, handed to the tap handler.
  void tapped();

  Ref<VxLabelTTF> nameLabel_, levelLabel_, jobLabel_, rankLabel_, contribLabel_, statusLabel_;
  Ref<VxSimpleButton> tapButton_;
  std::function<void(UnionMemberItem*)> tapHandler_;
  std::string name_;
  std::int32_t pid_ = 0;
  std::int32_t duty_ = 0;
  bool isSelected_ = false;
  bool isMainUser_ = false;
};
