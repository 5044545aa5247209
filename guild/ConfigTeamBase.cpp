/*
 * Lets a player place roles on a nine-cell grid by dragging them from a column of cards or from
 * one cell to another, within the player's own column. The touch methods pass their points to
 * dragBeganAt, dragMovedTo, dragEndedAt and dragCancelled, and a completed drop writes the
 * placements through setRoleAndMeValue and then calls the hook. roleArMe_ holds the player's
 * placements by cell, and each one written there is also written to roleAr_. creatArrangment must
 * have laid the cells, and colId_ must be set, before a drop can land.
 */
#include "guild/ConfigTeamBase.h"

#include <string>
#include <utility>
#include <vector>

#include "data/GameConfigure.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxTouch.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/NodeCentring.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kConfigTeamFont = "Verdana-Bold";
constexpr const char* kTeamCountKey = "union_par_teamcount";
constexpr const char* kMainRoleTipKey = "union_par_tips_1";

bool configTeamRectHolds(const CGRect& rect, CGPoint point) {
  // All four edges count as inside, so a point can lie in two touching cells; cellAt then answers
  // with the lower position.
  return point.x >= rect.origin.x && point.x <= rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
         point.y <= rect.origin.y + rect.size.height;
}

// The rectangle of a node centred on its position with its content size, as
// the grid's cells and cards are tested.
CGRect configTeamNodeRect(const VxNode* node) {
  const CGSize size = node->contentSize();
  // Cards on a phone are drawn at 0.92, so the content size alone would make the touch area too
  // large: a card 100 wide is tested as 92, 46 to each side of its position.
  const float scale = node->scale();
  const CGSize scaled{size.width * scale, size.height * scale};
  return CGRect{{node->position().x - scaled.width / 2, node->position().y - scaled.height / 2}, scaled};
}

}  // namespace

CGPoint ConfigTeamBase::cellCentre(std::int32_t position) {
  // Whole division gives the row and the remainder the place in it. Position 5 is row 2, place 2:
  // on a phone 140 + 100 + 110 = 350 across and 125 - 70 + 60 = 115 up.
  const float row = static_cast<float>(position / 3 + 1);
  const float place = static_cast<float>(position % 3);
  // On a pad the right-most cell keeps left of the cards' column (from x 925).
  if (gameui::onPad()) return CGPoint{350 + 100 * row + 110 * place, 250 - 70 * row + 60 * place};
  return CGPoint{140 + 50 * row + 55 * place, 125 - 35 * row + 30 * place};
}

ConfigTeamBase::Column ConfigTeamBase::columnPositions(std::int32_t column) {
  switch (column) {
    case 1:
      return {1, 4, 7};
    case 2:
      return {0, 3, 6};
    // Any number other than 1 or 2 counts as column 0, so a wrong column is not reported.
    default:
      return {2, 5, 8};
  }
}

std::int32_t ConfigTeamBase::columnOf(std::int32_t position) {
  if (position < 0 || position > 8) return -1;
  // The reverse of columnPositions, counting columns from the right: position 3 gives 2 - 0 = 2,
  // and column 2 is {0, 3, 6}. Positions off the grid give -1.
  return 2 - position % 3;
}

void ConfigTeamBase::onEnter() {
  VxLayer::onEnter();
  roleAr_.clear();
  roleArMe_.clear();
  placedCardCount_ = 0;
  const bool pad = gameui::onPad();
  onRLabel_ = VxLabelTTF::labelWithString(gameui::localizedFormat(kTeamCountKey, {0LL}), kConfigTeamFont,
                                          pad ? 18.0f : 10.0f);
  if (onRLabel_) {
    onRLabel_->setPosition(pad ? CGPoint{960, 680} : CGPoint{440, gameui::windowSize().height - 35});
    addChild(onRLabel_.get(), 1);
  }
  creatRoleList();
}

void ConfigTeamBase::onExit() {
  // A drag may still be going when the layer leaves. Its figure and flag are cleared here, since a
  // flag left set would make dragBeganAt refuse every later touch.
  if (currenDropObj_) currenDropObj_->removeFromParentAndCleanup(true);
  currenDropObj_ = nullptr;
  isTouched_ = false;
  roleAr_.clear();
  VxLayer::onExit();
}

void ConfigTeamBase::creatArrangment(const Column& own) {
  for (std::int32_t position = 0; position < 9; ++position) {
    // Removing the old cell first lets this be called again without doubling the grid. `own` picks
    // just the picture; where a role may be dropped is decided by colId_, so the two should name
    // the same column.
    removeChildByTag(kCellTag + position, true);
    const bool mine = own[0] == position || own[1] == position || own[2] == position;
    Ref<VxSprite> cell = VxSprite::spriteWithFile(mine ? kOwnCellImage : kCellImage);
    // A missing picture still leaves a node under the tag, so lookups by position keep working.
    if (!cell) cell = VxSprite::node();
    cell->setPosition(cellCentre(position));
    addChild(cell.get(), kCellZ, kCellTag + position);
  }
}

void ConfigTeamBase::creatRoleList() {
  if (roleList_) roleList_->removeFromParentAndCleanup(true);
  roleList_ = VxNode::node();
  cardRoles_.clear();
  addChild(roleList_.get(), kCardsZ);
  const bool pad = gameui::onPad();
  const float height = gameui::windowSize().height;
  std::int32_t index = 0;
  for (const platform::Value& role : GameConfigure::shared().getPlayerRoleList()) {
    if (index >= kMaxCards) break;
    // Skipped roles do not advance the index, so card tags run without gaps and cardRoles_[i] is
    // the role of the card tagged kCardTag + i. dragBeganAt and refreshCardMarks rely on that
    // match.
    if (platform::intValue(platform::get(role, "status")) != 1) continue;
    const std::int32_t roleId = platform::intValue(platform::get(role, "rid"));
    Ref<VxSprite> card = VxSprite::spriteWithFile(kCardImage);
    if (!card) card = VxSprite::node();
    Ref<gameui::RoleIconViewerContent> head = gameui::RoleIconViewerContent::create(roleId, 2);
    float headWidth = 0;
    if (head) {
      headWidth = head->contentSize().width;
      gameui::addChildToCenter(*card, head);
    }
    if (pad) {
      card->setPosition(CGPoint{970, 600 - 80.0f * static_cast<float>(index)});
    } else {
      card->setScale(0.92f);
      headWidth *= 0.92f;
      // Keeps the scaled head's right edge 5 points from x 480: a head 50 wide becomes 46, so the
      // centre is 480 - 23 - 5 = 452. Each further card sits 34 points lower.
      card->setPosition(CGPoint{480 - headWidth / 2 - 5, height - 65 - 34.0f * static_cast<float>(index)});
    }
    roleList_->addChild(card.get(), kCardsZ, kCardTag + index);
    cardRoles_.push_back(roleId);
    ++index;
  }
}

void ConfigTeamBase::showRoleList() {
  if (!roleList_) return;
  // A slide still running is stopped first, or it would pull against the new one. The targets are
  // absolute, so a slide cut short midway still ends in the right place.
  roleList_->stopAllActions();
  roleList_->runAction(VxMoveTo::actionWithDuration(kSlideTime, CGPoint{0, 0}));
}

void ConfigTeamBase::hideRoleList() {
  if (!roleList_) return;
  roleList_->stopAllActions();
  roleList_->runAction(
      VxMoveTo::actionWithDuration(kSlideTime, gameui::onPad() ? CGPoint{200, 0} : CGPoint{100, 0}));
}

void ConfigTeamBase::setRoleAndMeValue(std::optional<std::int32_t> roleId, std::int32_t position) {
  // A role of -1 is not the same as no role: -1 keeps the entry as an emptied cell, which the drag
  // code reads as free, while an empty optional erases the entry from both maps.
  if (roleId) {
    roleArMe_[position] = *roleId;
    roleAr_[position] = *roleId;
  } else {
    roleArMe_.erase(position);
    roleAr_.erase(position);
  }
  refreshCardMarks();
}

void ConfigTeamBase::takeOwnPlacements(Placements placements) {
  // A figure of his outside his column is no placement of his: the player
  // moves only within it.
  std::erase_if(placements, [this](const auto& placement) { return !checkOnCol(placement.first); });
  roleArMe_ = std::move(placements);
  // Walks roleArMe_ because the argument has been moved from. roleAr_ is written over at these
  // positions and not replaced, so its entries for other cells stay.
  for (const auto& [position, roleId] : roleArMe_) roleAr_[position] = roleId;
  refreshCardMarks();
}

void ConfigTeamBase::refreshCardMarks() {
  placedCardCount_ = 0;
  if (roleList_) {
    for (int index = 0; index < kMaxCards; ++index) {
      VxNode* card = roleList_->getChildByTag(kCardTag + index);
      if (!card || static_cast<std::size_t>(index) >= cardRoles_.size()) continue;
      // The old mark goes before the search, so a role no longer placed loses its mark and one
      // still placed never gets two.
      card->removeChildByTag(kCardMarkTag, true);
      const std::int32_t cardRole = cardRoles_[static_cast<std::size_t>(index)];
      for (const auto& [position, roleId] : roleArMe_) {
        if (roleId != cardRole) continue;
        Ref<VxSprite> mark = VxSprite::spriteWithFile(kCardMarkImage);
        if (!mark) mark = VxSprite::node();
        const CGSize cardSize = card->contentSize();
        const CGSize markSize = mark->contentSize();
        mark->setPosition(
            CGPoint{cardSize.width - markSize.width / 2, cardSize.height - markSize.height / 2});
        card->addChild(mark.get(), 1, kCardMarkTag);
        ++placedCardCount_;
        // One match is enough: the count is of marked cards, so a role found at two positions
        // still counts once.
        break;
      }
    }
  }
  if (onRLabel_)
    onRLabel_->setString(gameui::localizedFormat(kTeamCountKey, {static_cast<long long>(placedCardCount_)}));
}

std::int32_t ConfigTeamBase::checkInPoint(std::int32_t roleId) const {
  for (const auto& [position, placed] : roleArMe_) {
    if (placed == roleId) return position;
  }
  return -1;
}

bool ConfigTeamBase::checkOnCol(std::int32_t position) const {
  // The drop rule used throughout: colId_ alone decides which three cells the player may fill.
  const Column column = columnPositions(colId_);
  return column[0] == position || column[1] == position || column[2] == position;
}

void ConfigTeamBase::removeFigureAt(std::int32_t position) { removeChildByTag(kFigureTag + position, true); }

// The callers run this after their last change to the maps, so the callback sees the finished
// placements, both halves of a swap included.
void ConfigTeamBase::performHook() { upRoleDataFun_(this); }

VxNode* ConfigTeamBase::cardAt(CGPoint point, std::int32_t index) const {
  if (!roleList_) return nullptr;
  VxNode* card = roleList_->getChildByTag(kCardTag + index);
  if (!card) return nullptr;
  // The cards slide with their list; test them where they are drawn.
  CGRect rect = configTeamNodeRect(card);
  rect.origin.x += roleList_->position().x;
  rect.origin.y += roleList_->position().y;
  return configTeamRectHolds(rect, point) ? card : nullptr;
}

std::int32_t ConfigTeamBase::cellAt(CGPoint point) const {
  for (std::int32_t position = 0; position < 9; ++position) {
    VxNode* cell = getChildByTag(kCellTag + position);
    if (cell && configTeamRectHolds(configTeamNodeRect(cell), point)) return position;
  }
  return -1;
}

void ConfigTeamBase::clearHighlights() {
  for (std::int32_t position = 0; position < 9; ++position) {
    // Highlights are the cells' children, and this removes all children, so anything else put
    // inside a cell would vanish at the next drag move. Figures are children of the layer and
    // stay.
    if (VxNode* cell = getChildByTag(kCellTag + position)) cell->removeAllChildrenWithCleanup(true);
  }
}

void ConfigTeamBase::dropDragged() {
  if (currenDropObj_) currenDropObj_->removeFromParentAndCleanup(true);
  currenDropObj_ = nullptr;
}

bool ConfigTeamBase::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  return touch && dragBeganAt(touch->locationInGL());
}

void ConfigTeamBase::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (touch) dragMovedTo(touch->locationInGL());
}

void ConfigTeamBase::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (touch) dragEndedAt(touch->locationInGL());
}

void ConfigTeamBase::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) { dragCancelled(); }

bool ConfigTeamBase::dragBeganAt(CGPoint point) {
  // One drag at a time: a second finger is refused until the first drag ends or is cancelled.
  if (isTouched_) return false;
  std::optional<std::int32_t> dragged;
  std::int32_t from = -1;
  for (std::int32_t k = 0; k < kMaxCards && !dragged; ++k) {
    if (cardAt(point, k)) {
      dragged = cardRoles_[static_cast<std::size_t>(k)];
      break;
    }
    // The loop serves cards and cells with one index; past 8 there are only cards left to test.
    if (k > 8) continue;
    VxNode* cell = getChildByTag(kCellTag + k);
    if (!cell || !configTeamRectHolds(configTeamNodeRect(cell), point)) continue;
    // Only a cell holding one of the player's own roles starts a drag: an
    // empty cell or another member's has nothing of the player's to move.
    auto held = roleArMe_.find(k);
    if (held == roleArMe_.end() || held->second < 0) return false;
    dragged = held->second;
    from = k;
  }
  if (!dragged) return false;
  Ref<gameui::RoleViewerContent> figure = gameui::RoleViewerContent::node();
  figure->setDir(2);
  figure->loadTargetRole(*dragged);
  figure->setPosition(point);
  dragRole_ = *dragged;
  addChild(figure.get(), kDragZ);
  currenDropObj_ = figure;
  // Remembers where the drag came from: a position for a cell, -1 for a card. dragEndedAt uses it
  // to tell a new placement from a move.
  roleArId_ = from;
  isTouched_ = true;
  hideRoleList();
  return true;
}

void ConfigTeamBase::dragMovedTo(CGPoint point) {
  if (!currenDropObj_) return;
  currenDropObj_->setPosition(point);
  // Each move starts again from an unlit grid, so a cell the finger has left does not stay lit.
  clearHighlights();
  for (std::int32_t position = 0; position < 9; ++position) {
    if (!checkOnCol(position)) continue;
    VxNode* cell = getChildByTag(kCellTag + position);
    if (!cell || !configTeamRectHolds(configTeamNodeRect(cell), point)) continue;
    Ref<VxSprite> light = VxSprite::spriteWithFile(kOwnCellImage);
    if (!light) continue;
    gameui::addChildToCenter(*cell, light);
  }
}

// Ends the drag without touching the placements or calling the hook, so a role lifted from a cell
// still belongs to that cell.
void ConfigTeamBase::dragCancelled() {
  dropDragged();
  isTouched_ = false;
  roleArId_ = -1;
  clearHighlights();
  showRoleList();
}

void ConfigTeamBase::dragEndedAt(CGPoint point) {
  // The card list comes back and the touch flag is cleared before any early return, so every way
  // out leaves the layer ready for the next drag.
  showRoleList();
  isTouched_ = false;
  if (!currenDropObj_) return;
  currenDropObj_->setPosition(point);
  clearHighlights();
  const std::int32_t moved = dragRole_;
  const std::int32_t from = roleArId_;
  const std::int32_t k = cellAt(point);

  if (k < 0 || !checkOnCol(k)) {
    // Outside the player's column: a role dragged off one of the player's
    // cells leaves the grid unless it is the main character.
    if (from >= 0) {
      auto held = roleArMe_.find(from);
      if (held != roleArMe_.end() && held->second >= 0) {
        // Ids up to kMainRoleMax are the main character, who may move within the column but not
        // leave the grid; the player gets a tip instead.
        if (held->second > kMainRoleMax) {
          setRoleAndMeValue(-1, from);
          removeFigureAt(from);
          performHook();
        } else {
          gameui::ShowItem::showItemAct(gameui::localizedText(kMainRoleTipKey));
        }
      }
    }
    roleArId_ = -1;
    dropDragged();
    return;
  }

  // Looked up before any write. In a swap the moved role stands in two cells after the first
  // write, and a later search could find the new one.
  const std::int32_t placedAt = checkInPoint(moved);
  auto occupant = roleArMe_.find(k);
  if (occupant != roleArMe_.end() && occupant->second >= 0) {
    const std::int32_t held = occupant->second;
    if (from == k || placedAt == k) {
      // Dropped where it stands: nothing changes.
    } else if (from == -1 && placedAt == -1) {
      // A card's hero not yet placed onto an occupied cell.
      if (held > kMainRoleMax) {
        setRoleAndMeValue(moved, k);
        performHook();
      } else if (held >= 1) {
        gameui::ShowItem::showItemAct(gameui::localizedText(kMainRoleTipKey));
      } else {
        gameui::ShowItem::showErrorAct(1);
      }
    } else if (from == -1) {
      // A card's hero already placed elsewhere: the two swap.
      if (held < 1) {
        gameui::ShowItem::showErrorAct(1);
      } else {
        // With A at position 1 and its card dropped on B at 4, A is written to 4 and B to 1. The
        // second write also overwrites A's old entry, so neither role is left twice.
        setRoleAndMeValue(moved, k);
        setRoleAndMeValue(held, placedAt);
        performHook();
      }
    } else {
      // From one of the player's cells to another: the two swap.
      setRoleAndMeValue(moved, k);
      setRoleAndMeValue(held, from);
      performHook();
    }
    roleArId_ = -1;
    dropDragged();
    return;
  }

  // An empty cell of the player's column: the role leaves its old place, and
  // a hero replaces any other hero of the player's on the grid.
  std::vector<std::int32_t> vacated;
  // The positions are gathered first and written afterwards, so the map is not changed while it is
  // walked. A hero moved from 1 to an empty 4 vacates 1; a new hero's card dropped on 4 vacates
  // the cell of the hero already there. A role not above kSingleHeroMin vacates just its own cell.
  for (const auto& [position, roleId] : roleArMe_) {
    if (roleId < 0) continue;
    if (roleId == moved || (moved > kSingleHeroMin && roleId > kSingleHeroMin)) vacated.push_back(position);
  }
  for (std::int32_t position : vacated) {
    setRoleAndMeValue(-1, position);
    removeFigureAt(position);
  }
  setRoleAndMeValue(moved, k);
  dropDragged();
  performHook();
  roleArId_ = -1;
}
