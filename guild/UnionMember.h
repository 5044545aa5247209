#pragma once
// The guild members page (the guild window's members tab): a title bar with
// the column headers over a scrolling list of the guild's members, one
// UnionMemberItem each, in the order the server sends them. The page asks
// for the members ("allyMembers") when it is made and again after a kick or a
// change of duty; each reply with members replaces the rows and has the
// guild window refresh its record. A tapped row opens the member's action
// menu (UnionMemberAction) on the guild window at the touched spot.
//
// The class knows the newest page weakly (getUnionMember): a page that has
// gone is never reached. Leaving the scene drops the page's requests.

#include <cstdint>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "guild/UnionMemberAction.h"
#include "guild/UnionTitle.h"
#include "platform/foundation/Value.h"
#include "ui/VxPanel.h"

class UnionMemberItem;
class UnionMember : public VxLayerColor {
 public:
  static constexpr std::int32_t kMemberZ = 1000;
  static constexpr const char* kScrollBar = "images/ui/common/scroll3.png";

  static Ref<UnionMember> node() { return makeNode<UnionMember>(); }
  // A page made with initWithUnionId.
  static Ref<UnionMember> pageWithUnionId(std::int32_t unionId);
  // Builds the page and asks for the members.
  virtual bool initWithUnionId(std::int32_t unionId);
  ~UnionMember() override;

  // The newest page while it lives, else null.
  static UnionMember* getUnionMember();
  UnionMember* share() const { return getUnionMember(); }

  // Asks for the members again; the reply replaces the rows.
  void reload();
  // An "allyMembers" reply: with "s" 1 and members, the rows replaced and the
  // guild window's record refreshed; otherwise nothing.
  void didGetAllyMambers(const platform::Value& reply, const platform::Value& arg);
  // Sends "allyKick" for a member (one at a time); success reloads the list,
  // a refusal shows the server's error.
  void kickMember(std::int32_t pid);
  bool isKicking() const { return isKicking_; }

  // A row's tap: the member's action menu on the guild window, when the list
  // counts the touch as a tap.
  void rowTapped(UnionMemberItem* row);

  void onExit() override;

  std::int32_t unionId() const { return unionId_; }
  VxPanel* getVxPanel() const { return memberListPanel_.get(); }
  VxNode* listLayer() const { return listLayer_.get(); }
  UnionTitle* title() const { return title_.get(); }
  UnionMemberAction* memberAction() const { return memberAction_.get(); }
  // The rows in list order.
  std::vector<UnionMemberItem*> rows() const;

  // Sizes (pad, or phone).
  static float pageHeight();
  static float rowPitch();
  static CGSize viewSize();

 private:
  void didKick(const platform::Value& reply, const platform::Value& arg);

  std::int32_t unionId_ = 0;
  bool isKicking_ = false;
  Ref<VxNode> listLayer_;
  Ref<VxPanel> memberListPanel_;
  Ref<UnionMemberAction> memberAction_;
  Ref<UnionTitle> title_;
};
