#pragma once
// The shared formation grid of a practice team: a 3 x 3 grid in which each
// member owns one column of three cells, and a column of cards showing the
// player's own formation heroes. The player drags a hero from a card, or a
// role from one of the player's own cells, onto a cell of the player's
// column; the layer keeps the player's placements (roleArMe), marks the
// placed heroes on their cards, counts them, and after every change performs
// the hook the subclass set (upRoleDataFun). The figures standing on the grid
// are the subclass's to draw from the server's view of the team; this layer
// only removes the figures of placements it drops.
//
// Positions 0..8: row r = position / 3, place k = position % 3. Cell sprite
// tag 100 + position, figure tag 300 + position, card tag 200 + index; all at
// z 1 on the layer but the cards (in roleList, z 101) and the dragged figure
// (z 102). Columns: 0 holds 2, 5, 8; 1 holds 1, 4, 7; 2 holds 0, 3, 6.
//
// A drag starts only on a card or on a cell where the player has a role:
// an empty cell or another member's cell starts nothing.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Selector.h"
#include "ui/RoleViewerContent.h"

class ConfigTeamBase : public VxLayer {
 public:
  static constexpr int kCellTag = 100;
  static constexpr int kCardTag = 200;
  static constexpr int kFigureTag = 300;
  static constexpr int kCardMarkTag = 1000;
  static constexpr int kMaxCards = 10;
  static constexpr int kCellZ = 1;
  static constexpr int kCardsZ = 101;
  static constexpr int kDragZ = 102;
  // Role ids up to this are the player's main character: moved, never taken
  // off the grid nor replaced.
  static constexpr std::int32_t kMainRoleMax = 9;
  // Only one role above this stands on the grid for the player at a time.
  static constexpr std::int32_t kSingleHeroMin = 10;
  static constexpr float kSlideTime = 0.25f;
  static constexpr const char* kCellImage = "images/ui/panel/phalanx11.png";
  static constexpr const char* kOwnCellImage = "images/ui/panel/phalanx22.png";
  static constexpr const char* kCardImage = "images/ui/panel/phalanx_character_bg.png";
  static constexpr const char* kCardMarkImage = "images/ui/common/fight.png";

  using Placements = std::map<std::int32_t, std::int32_t>;  // position -> role id
  using Column = std::array<std::int32_t, 3>;

  static Ref<ConfigTeamBase> node() { return makeNode<ConfigTeamBase>(); }

  // The cell centre of a position (0..8) on the pad or a phone.
  static CGPoint cellCentre(std::int32_t position);
  // The three positions of a column (0..2), first first; column 0 for any
  // other value.
  static Column columnPositions(std::int32_t column);
  // The column (0..2) a position belongs to, or -1.
  static std::int32_t columnOf(std::int32_t position);

  void onEnter() override;
  void onExit() override;

  // Draws the nine cells, the three given positions marked as the player's;
  // a fresh set replaces any earlier one (and its highlights).
  void creatArrangment(const Column& own);
  void creatRoleList();
  void showRoleList();
  void hideRoleList();
  // Records a placement of the player (nothing removes it; -1 marks a
  // position just vacated) and refreshes the card marks and the count.
  void setRoleAndMeValue(std::optional<std::int32_t> roleId, std::int32_t position);
  // Takes the player's placements as the server last told them (the entries
  // of the team's formation that are the player's own) in place of those
  // the layer kept (those in his column), and refreshes the card marks and
  // the count: the marks, the count and the drags then follow the figures
  // drawn on the grid.
  void takeOwnPlacements(Placements placements);
  // The position where the player has placed a role, or -1.
  std::int32_t checkInPoint(std::int32_t roleId) const;
  // Whether a position belongs to the player's column.
  bool checkOnCol(std::int32_t position) const;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // The same drag steps at a GL point, as the touch handlers run them.
  bool dragBeganAt(CGPoint point);
  void dragMovedTo(CGPoint point);
  void dragEndedAt(CGPoint point);
  void dragCancelled();

  // ---- State ----

  const Placements& roleAr() const { return roleAr_; }
  Placements& mutableRoleAr() { return roleAr_; }
  const Placements& roleArMe() const { return roleArMe_; }
  Placements& mutableRoleArMe() { return roleArMe_; }
  VxLabelTTF* onRLabel() const { return onRLabel_.get(); }
  gameui::RoleViewerContent* currenDropObj() const { return currenDropObj_.get(); }
  std::int32_t roleArId() const { return roleArId_; }
  void setRoleArId(std::int32_t position) { roleArId_ = position; }
  const platform::Selector<>& upRoleDataFun() const { return upRoleDataFun_; }
  void setUpRoleDataFun(platform::Selector<> hook) { upRoleDataFun_ = std::move(hook); }
  bool isTouched() const { return isTouched_; }
  VxNode* roleList() const { return roleList_.get(); }
  // The number of cards whose role the player has placed.
  std::int32_t placedCardCount() const { return placedCardCount_; }

  std::int32_t mid() const { return mid_; }
  void setMid(std::int32_t mid) { mid_ = mid; }
  std::int32_t rewardid() const { return rewardid_; }
  void setRewardid(std::int32_t rewardid) { rewardid_ = rewardid; }
  std::int32_t fightid() const { return fightid_; }
  void setFightid(std::int32_t fightid) { fightid_ = fightid; }
  std::int32_t colId() const { return colId_; }
  void setColId(std::int32_t colId) { colId_ = colId; }

 protected:
  // Removes the figure standing on a position (tag 300 + position).
  void removeFigureAt(std::int32_t position);
  // Performs upRoleDataFun on the layer.
  void performHook();

 private:
  void refreshCardMarks();
  void clearHighlights();
  void dropDragged();
  // The first cell (0..8) containing a point, or -1.
  std::int32_t cellAt(CGPoint point) const;
  // Card `index` when it holds the point where it is drawn, else null.
  VxNode* cardAt(CGPoint point, std::int32_t index) const;

  Placements roleAr_;
  Placements roleArMe_;
  Ref<VxLabelTTF> onRLabel_;
  Ref<gameui::RoleViewerContent> currenDropObj_;
  std::int32_t dragRole_ = 0;
  std::vector<std::int32_t> cardRoles_;  // the role of card 200 + index
  std::int32_t roleArId_ = -1;
  platform::Selector<> upRoleDataFun_;
  bool isTouched_ = false;
  Ref<VxNode> roleList_;
  std::int32_t placedCardCount_ = 0;
  std::int32_t mid_ = 0;
  std::int32_t rewardid_ = 0;
  std::int32_t fightid_ = 0;
  std::int32_t colId_ = 0;
};
