/*
 * Builds the list once in init and then only selects, culls and answers taps. Every card is a
 * child of one list layer inside the scrolling panel, and its tag tells a plain card from the
 * wrapper of a hidden hero, so selection, lookup and hit tests walk those children instead of
 * keeping a second index. A card's place depends on both page counts, so init first collects the
 * cards, then counts pages, then places them. A tap runs from vxTouchEnded through tapAt, which
 * picks the card and the call, to tellDelegate.
 */
#include "heroes/RecruitRoleList.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <map>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxTouch.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "engine/support/VxArray.h"
#include "heroes/RecruitHideRoleInfo.h"
#include "heroes/RecruitPanelDelegate.h"
#include "heroes/RecruitRoleInfo.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

using platform::Value;

constexpr float kRecruitPhoneCardScale = 1.18f;

// Which delegate call a tap makes.
enum RecruitListCall { kRecruitShow, kRecruitRecruit, kRecruitCallBack };

// Edges count as inside, so a point on the border shared by two boxes lies in both; tapAt then
// takes the child that comes first.
bool recruitListContains(const CGRect& r, CGPoint p) {
  return p.x >= r.origin.x && p.x <= r.origin.x + r.size.width && p.y >= r.origin.y &&
         p.y <= r.origin.y + r.size.height;
}

std::int64_t recruitListInt(const Value& row, const char* key) {
  return platform::int64Value(platform::get(row, key));
}

// The visitor returns true to go on and false to stop the walk. Children that are no VxNode are
// passed over, and a null node or one without children gives no call.
template <class Visit>
void recruitForEachChild(VxNode* node, Visit visit) {
  if (!node || !node->children()) return;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) {
      if (!visit(child)) return;
    }
  }
}

// The hero card a list child stands for: itself, or the card a hidden
// hero's card wraps.
RecruitRoleInfo* recruitHeroCardOf(VxNode* child) {
  // The tag picks the cast, so a child with neither tag gives null even if it is a card.
  if (!child) return nullptr;
  if (child->tag() == RecruitRoleList::kHiddenCardTag) {
    auto* hidden = dynamic_cast<RecruitHideRoleInfo*>(child);
    return hidden ? hidden->recruitRoleInfo() : nullptr;
  }
  if (child->tag() == RecruitRoleList::kCardTag) return dynamic_cast<RecruitRoleInfo*>(child);
  return nullptr;
}

}  // namespace

recruit::ListGeometry RecruitRoleList::geometry() {
  recruit::ListGeometry g;
  g.pad = gameui::onPad();
  g.start = g.pad ? CGPoint{7, 27} : CGPoint{12, 38};
  g.step = g.pad ? CGPoint{125, 198} : CGPoint{72, 120};
  g.pageHeight = g.pad ? 420 : 278;
  return g;
}

// The lower id bound is inclusive. Rows are sorted here because a card's place follows from its
// position in this vector; without a table the result is empty, which leaves no pages for other
// heroes.
std::vector<Value> RecruitRoleList::getOtherRoleList() {
  std::vector<Value> out;
  Ref<GameDB> db = GameDB::shared();
  const GameRecord roles = db ? db->getRoleList() : nullptr;
  if (!roles) return out;
  for (const auto& entry : *roles) {
    if (recruitListInt(entry.value(), "id") >= recruit::kFirstOtherHeroId) out.push_back(entry.value());
  }
  std::stable_sort(out.begin(), out.end(), [](const Value& a, const Value& b) {
    return recruitListInt(a, "id") < recruitListInt(b, "id");
  });
  return out;
}

// Reads otherPages_ and geometry_, so it gives the right place only after init has set both.
CGPoint RecruitRoleList::getOtherRolePosition(std::int32_t j) const {
  return recruit::otherHeroCardPosition(geometry_, j, otherPages_);
}

// Both page counts go into the position, so a call made before init has counted the pages would
// put the card in the wrong place.
void RecruitRoleList::setLayerPosition(VxNode* node, std::int32_t index) const {
  if (node) node->setPosition(recruit::heroCardPosition(geometry_, index, heroPages_, otherPages_));
}

bool RecruitRoleList::init() {
  const bool pad = gameui::onPad();
  if (!VxLayerColor::initWithColor(kFill, pad ? 528 : 300, pad ? 420 : 278)) return false;
  geometry_ = geometry();
  // -1 means that no revealed hero has been found; init then selects nothing.
  lastRoleId_ = -1;
  listLayer_ = VxLayer::node();
  if (!listLayer_) return false;

  Ref<GameDB> db = GameDB::shared();
  const GameRecord roles = db ? db->getRoleList() : nullptr;
  const std::int32_t level = GameConfigure::shared().getPlayerLevel();

  // The first row of each index, as the table is read.
  std::map<std::int64_t, Value> byIndex;
  std::vector<std::pair<std::int64_t, Value>> rows;
  if (roles) {
    rows.reserve(roles->size());
    for (const auto& entry : *roles) {
      const std::int64_t index = recruitListInt(entry.value(), "index");
      byIndex.emplace(index, entry.value());
      // The table's key is text and is turned into a number, so that key 10 sorts above key 9.
      rows.emplace_back(platform::int64Value(Value(std::string(entry.key()))), entry.value());
    }
  }
  // Highest key first, which is also the order in which the cards become children and are walked
  // later.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  struct Placed {
    Ref<VxNode> node;
    std::int32_t index;
  };
  std::vector<Placed> placed;
  std::int32_t largestIndex = 0;
  for (const auto& [key, row] : rows) {
    const std::int64_t index = recruitListInt(row, "index");
    const std::int64_t id = recruitListInt(row, "id");
    // Other heroes have pages of their own; an index that is no place in
    // the list (0 or below) keeps a hero out.
    if (index <= 0 || index > INT32_MAX || id >= recruit::kFirstOtherHeroId || id <= 0) continue;
    // Finds the first index of the group, whose level decides for the whole group. With groups of
    // seven, index 10 gives k = 3 and 10 + 1 - 3 = 8; index 14, the hidden hero's place, gives k =
    // 0 and 14 - 6 = 8.
    const std::int64_t k = index % recruit::kGroupSize;
    const auto first = byIndex.find(k != 0 ? index + 1 - k : index - (recruit::kGroupSize - 1));
    // A group whose first index has no row is left out whole, like one whose level is not reached.
    if (first == byIndex.end() || level < recruitListInt(first->second, "disLV")) continue;
    // Raised before the card is made, so an index whose card fails still keeps its page and leaves
    // a gap.
    largestIndex = std::max(largestIndex, static_cast<std::int32_t>(index));

    Ref<RecruitRoleInfo> card = RecruitRoleInfo::initWithRoleId(static_cast<std::int32_t>(id));
    if (!card) continue;
    if (!pad) card->setScale(kRecruitPhoneCardScale);
    if (k != 0) {
      // Only revealed heroes outside the hidden place compete for the opening selection, and the
      // highest id wins.
      if (card->unlockLook()) lastRoleId_ = std::max(lastRoleId_, card->currentRoleId());
      card->setTag(kCardTag);
      placed.push_back({card, static_cast<std::int32_t>(index)});
    } else {
      Ref<RecruitHideRoleInfo> hidden = RecruitHideRoleInfo::node();
      if (!hidden) continue;
      if (!pad) hidden->setAnchorPoint(CGPoint{0, 1});
      hidden->setRecruitRoleInfo(card);
      hidden->setTag(kHiddenCardTag);
      placed.push_back({hidden, static_cast<std::int32_t>(index)});
    }
  }

  otherRoles_ = getOtherRoleList();
  // The hero pages reach the largest index shown, whichever row was read
  // first.
  heroPages_ = recruit::heroPageCount(largestIndex);
  otherPages_ = getOtherRolePageCount();
  // Placing waits until here because setLayerPosition reads the two page counts set just above.
  for (const Placed& p : placed) {
    setLayerPosition(p.node.get(), p.index);
    listLayer_->addChild(p.node, 0, p.node->tag());
  }
  if (lastRoleId_ != -1) setCurrentRoleInfoWithId(lastRoleId_);

  for (std::size_t j = 0; j < otherRoles_.size(); ++j) {
    Ref<RecruitRoleInfo> card =
        RecruitRoleInfo::initWithRoleId(static_cast<std::int32_t>(recruitListInt(otherRoles_[j], "id")));
    if (!card) continue;
    // The place follows j, not the number of cards made, so a card that fails leaves its place
    // empty and the later ones do not move up.
    card->setPosition(getOtherRolePosition(static_cast<std::int32_t>(j)));
    if (!pad) card->setScale(kRecruitPhoneCardScale);
    listLayer_->addChild(card, 0, kCardTag);
  }

  const CGSize size = contentSize();
  // One view height for each page: on the pad, three hero pages and one of other heroes make 4 *
  // 420 = 1680. The sum is taken in 64 bits so that it cannot overflow before it becomes a float.
  listLayer_->setContentSize(CGSize{
      size.width, size.height * static_cast<float>(static_cast<std::int64_t>(heroPages_) + otherPages_)});
  panel_ = VxPanel::panelWithContent(listLayer_, size);
  if (!panel_) return false;
  // The tutorial's recruit step opens on the page of the hero it points at
  // (the list is locked while the step lasts), also when he stands in the
  // last place of a page, that of a hidden hero's card.
  std::int32_t introPage = -1;
  if (Intro::readCurrenStep() == recruit::kIntroRecruitStep) {
    for (const Placed& p : placed) {
      std::int32_t roleId = 0;
      if (auto* card = dynamic_cast<RecruitRoleInfo*>(p.node.get())) {
        roleId = card->currentRoleId();
      } else if (auto* hidden = dynamic_cast<RecruitHideRoleInfo*>(p.node.get())) {
        roleId = hidden->currentRoleId();
      }
      // Indices start at 1, hence the subtraction: 7 gives page 0, 8 gives page 1, and 14 still
      // gives page 1, where 14 / 7 would give page 2.
      if (roleId == recruit::kIntroRoleId)
        introPage = static_cast<std::int32_t>((p.index - 1) / recruit::kGroupSize);
    }
  }
  if (introPage >= 0) {
    panel_->updateContentToTop(size.height * static_cast<float>(introPage));
  } else if (otherPages_ > 0) {
    // The last hero page, directly above the other heroes' pages (their
    // first page when no hero page shows).
    panel_->updateContentToTop(size.height * static_cast<float>(std::max(heroPages_ - 1, 0)));
  } else {
    panel_->updateContentToBottom();
  }
  addChild(panel_);
  panel_->showScrollBar(VxPanel::kScrollBarImage);
  if (Intro::readCurrenStep() == recruit::kIntroRecruitStep) panel_->setIsLock(true);
  return true;
}

void RecruitRoleList::draw() {
  VxLayerColor::draw();
  glLineWidth(1);
  vxPrimSetColorF(kOutline.r, kOutline.g, kOutline.b, kOutline.a);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

// Hides the children outside the view for the length of the base visit and shows them again
// afterwards. The raw pointers in culled_ are used only within this call, and the list is emptied
// at both ends.
void RecruitRoleList::visit() {
  if (!visible() || !listLayer_) {
    VxLayerColor::visit();
    return;
  }
  // The view in the list layer's space.
  const CGSize size = contentSize();
  const CGPoint low = listLayer_->convertToNodeSpace(convertToWorldSpace(CGPoint{0, 0}));
  const CGPoint high = listLayer_->convertToNodeSpace(convertToWorldSpace(CGPoint{size.width, size.height}));
  const float left = std::min(low.x, high.x);
  const float right = std::max(low.x, high.x);
  const float bottom = std::min(low.y, high.y);
  const float top = std::max(low.y, high.y);
  culled_.clear();
  recruitForEachChild(listLayer_.get(), [&](VxNode* child) {
    // A child hidden by someone else is not recorded, so the loop after the visit does not show it
    // by mistake.
    if (!child->visible()) return true;
    // A card's frames may reach past its box to the right and upwards (the
    // hidden card's, scaled on the phone): a quarter of its size is kept.
    const CGRect box = child->boundingBox();
    // All four values are in the list layer's space. With the margin, a card at x = 0 and 100 wide
    // counts as reaching 125: it is kept while the view's left edge is at 110 and dropped at 130.
    if (box.origin.x + box.size.width * 1.25f < left || box.origin.x > right ||
        box.origin.y + box.size.height * 1.25f < bottom || box.origin.y > top) {
      child->setVisible(false);
      culled_.push_back(child);
    }
    return true;
  });
  VxLayerColor::visit();
  // Must follow every visit: a child left hidden would be skipped by the visibility test next time
  // and never come back.
  for (VxNode* child : culled_) child->setVisible(true);
  culled_.clear();
}

// Walks the whole list without stopping, so every card of that id is selected. Others are touched
// only if they were selected; an id without a card therefore just clears the selection.
void RecruitRoleList::setCurrentRoleInfoWithId(std::int32_t roleId) {
  recruitForEachChild(listLayer_.get(), [roleId](VxNode* child) {
    if (child->tag() == kHiddenCardTag) {
      if (auto* hidden = dynamic_cast<RecruitHideRoleInfo*>(child)) {
        if (hidden->currentRoleId() == roleId) {
          hidden->select(true);
        } else if (hidden->isSelected()) {
          hidden->select(false);
        }
      }
    } else if (child->tag() == kCardTag) {
      if (auto* card = dynamic_cast<RecruitRoleInfo*>(child)) {
        if (card->currentRoleId() == roleId) {
          card->select(true);
        } else if (card->isSelected()) {
          card->select(false);
        }
      }
    }
    return true;
  });
}

// The first match in child order ends the walk.
RecruitRoleInfo* RecruitRoleList::cardOf(std::int32_t roleId) const {
  RecruitRoleInfo* found = nullptr;
  recruitForEachChild(listLayer_.get(), [&](VxNode* child) {
    RecruitRoleInfo* card = recruitHeroCardOf(child);
    if (card && card->currentRoleId() == roleId) found = card;
    return found == nullptr;
  });
  return found;
}

void RecruitRoleList::updateById(std::int32_t roleId) {
  if (RecruitRoleInfo* card = cardOf(roleId)) card->updateByStatus(recruit::kStatusInTeam);
}

void RecruitRoleList::vxTouchEnded(VxTouch* touch, VxEvent* event) { vxSPTouchEnded(touch, event); }

void RecruitRoleList::vxSPTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (touch) tapAt(touch->locationInGL());
}

void RecruitRoleList::tapAt(CGPoint glPoint) {
  // A drag that ends over a card is no tap; a locked panel (the tutorial's
  // step) never drags, and takes no touch to judge.
  if (!panel_ || !listLayer_ || !(panel_->isLock() || panel_->isTouchValid())) return;
  const CGPoint inList = convertToNodeSpace(glPoint);
  const CGSize size = contentSize();
  // The list layer also holds cards scrolled out of view, so the point must lie in the list's own
  // box before it is matched against them.
  if (!recruitListContains(CGRect{CGPoint{0, 0}, size}, inList)) return;
  const CGPoint point = listLayer_->convertToNodeSpace(glPoint);

  VxNode* hit = nullptr;
  // Child boxes and the point are both in the list layer's space. Where boxes overlap, the earlier
  // child gets the tap.
  recruitForEachChild(listLayer_.get(), [&](VxNode* child) {
    if (recruitListContains(child->boundingBox(), point)) hit = child;
    return hit == nullptr;
  });
  RecruitRoleInfo* card = recruitHeroCardOf(hit);
  if (!card) return;

  const bool pad = gameui::onPad();
  std::int32_t badgeHit = 0;
  const std::int32_t status = card->currentRoleStatus();
  // The badge counts only for a hero who may be recruited and is recruitable or has left;
  // otherwise a tap there is a tap on the card.
  if (card->unlock() && (status == recruit::kStatusRecruitable || status == recruit::kStatusLeft)) {
    // The phone's 68.44 x 23.6 is 58 x 20 times the card scale 1.18. A hidden card's badge is
    // shifted: with its box at (100, 50) on the pad, the badge spans x 110 to 226 and y 230 to
    // 270.
    CGRect badge{hit->boundingBox().origin, pad ? CGSize{116, 40} : CGSize{68.44f, 23.6f}};
    if (hit->tag() == kHiddenCardTag) {
      badge.origin.x += pad ? 10 : 3;
      badge.origin.y += pad ? 180 : 120;
    }
    if (recruitListContains(badge, point)) badgeHit = status;
  }
  const std::int32_t roleId = card->currentRoleId();
  // The card needs the hero to be revealed, the badge needs him to be recruitable; one tap takes
  // at most one of the two branches, and both select before the delegate is told.
  if (card->unlockLook() && badgeHit == 0) {
    setCurrentRoleInfoWithId(roleId);
    tellDelegate(kRecruitShow, roleId);
  }
  if (card->unlock() && badgeHit != 0) {
    setCurrentRoleInfoWithId(roleId);
    tellDelegate(badgeHit == recruit::kStatusLeft ? kRecruitCallBack : kRecruitRecruit, roleId);
  }
}

void RecruitRoleList::tellDelegate(int kind, std::int32_t roleId) {
  // The strong reference keeps the delegate alive during the call. If it is gone or of another
  // type, the selection stays and nothing is told.
  Ref<platform::Object> held = delegate_.lock();
  auto* delegate = dynamic_cast<RecruitPanelDelegate*>(held.get());
  if (!delegate) return;
  switch (kind) {
    case kRecruitShow:
      delegate->clickRecruitInfoWithRoleId(roleId);
      break;
    case kRecruitRecruit:
      delegate->clickRecruitRoleWithRoleId(roleId);
      break;
    default:
      delegate->clickRecruitAgainWithRoleId(roleId);
      break;
  }
}
