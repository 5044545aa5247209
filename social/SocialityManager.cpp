/*
 * Shows three scrolling player lists and keeps their rows in step with SocialHelper's stores. Each
 * canvas holds its rows, placed downwards from its top edge, and scrolls by moving itself: its y
 * runs from view height minus canvas height (top of the list) to 0 (its end). A notification's
 * name picks the canvas, which then appends, prepends, removes or rebuilds rows. Touches run
 * through state_: 0 idle, 1 pressed, 3 dragging. A tap opens a chat or the host's menu, and a drag
 * far enough past the end asks for the next page.
 */
#include "social/SocialityManager.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxHide.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/render/VxScissorStack.h"
#include "net/GameConnection.h"
#include "social/ChatPanelBase.h"
#include "social/SocialHelper.h"
#include "ui/emptyListNote.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

constexpr const char* kSocialityFont = "Verdana-Bold";
constexpr _vxColor3B kOnlineNameColour{5, 173, 234};
constexpr _vxColor3B kOnlineLevelColour{236, 228, 206};
constexpr _vxColor3B kOfflineColour{200, 188, 156};
// Over a selected row's gold highlight: on the dark list it stays dark gold
// and the texts are light; on a pale page it is light and they are dark.
constexpr _vxColor3B kSelectedColour{255, 255, 255};
constexpr _vxColor3B kPaleSelectedColour{52, 30, 14};
// On a pale page.
constexpr _vxColor3B kPaleOnlineNameColour{0, 70, 140};
constexpr _vxColor3B kPaleOnlineLevelColour{80, 50, 20};
constexpr _vxColor3B kPaleOfflineColour{90, 74, 52};

// A weak reference: the view belongs to whoever shows it, and once that owner lets go, the lock
// gives null.
platform::WeakRef<SocialityManager>& socialityManagerInstance() {
  static platform::WeakRef<SocialityManager> view;
  return view;
}

float socialityFontSize() { return gameui::onPad() ? 14.0f : 10.0f; }

// Collects the children into a vector of its own, so a caller may remove or move nodes while it
// walks the result.
template <class T>
std::vector<T*> socialityChildrenOf(const VxNode* node) {
  std::vector<T*> out;
  if (!node || !node->children()) return out;
  for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
    if (auto* child = dynamic_cast<T*>(node->children()->objectAtIndex(i))) out.push_back(child);
  }
  return out;
}

// Counts the children of all kinds. On a canvas that includes the "more" label, so the number is
// one above the rows once the label exists; the size sums below use this extra place as the
// label's strip.
std::uint32_t socialityChildCount(const VxNode* node) {
  return node->children() ? node->children()->count() : 0;
}

}  // namespace

// ---- SocialityItem

bool SocialityItem::init() {
  if (!VxLayer::init()) return false;
  setContentSize(CGSize{SocialityManager::rowWidth(), SocialityManager::rowHeight()});
  const bool pad = gameui::onPad();
  if (Ref<VxSprite> highlight =
          VxSprite::spriteWithFile(pad ? "images/ui/panel/t69.png" : "images/ui/wback/t69.png")) {
    highlight->setAnchorPoint(CGPoint{0, 0});
    highlight->setVisible(false);
    addChild(highlight, 0, kHighlightTag);
  }
  // Gives the row an icon from the start; a later setRid() replaces it.
  setRid(0);
  return true;
}

// The width to cover is known only once the row has a parent, so the scaling waits for this point.
// In a list 332 wide, a picture 83 wide would get a scale of 4.
void SocialityItem::onEnter() {
  VxLayer::onEnter();
  // Across the whole list.
  auto* highlight = dynamic_cast<VxSprite*>(getChildByTag(kHighlightTag));
  VxNode* list = parent();
  if (highlight && list && highlight->contentSize().width > 0) {
    highlight->setScaleX(list->contentSize().width / highlight->contentSize().width);
  }
}

// The tag follows the id, so the two must be changed together.
void SocialityItem::setPid(std::int32_t pid) {
  pid_ = pid;
  setTag(pid);
}

// The values 2, 4 and 6 choose picture 2; any other, 0 included, chooses picture 1.
std::string SocialityItem::sexIconFile(std::int32_t rid) {
  return fmt::format("images/ui/common/sex{}.png", rid == 2 || rid == 4 || rid == 6 ? 2 : 1);
}

void SocialityItem::setRid(std::int32_t rid) {
  rid_ = rid;
  removeChildByTag(kSexTag, true);
  Ref<VxSprite> icon = VxSprite::spriteWithFile(sexIconFile(rid));
  if (!icon) return;
  const bool pad = gameui::onPad();
  icon->setPosition(CGPoint{pad ? 60.0f : 30.0f, SocialityManager::rowHeight() / 2});
  if (!pad) icon->setScale(1.2f);
  addChild(icon, 1, kSexTag);
}

// The label is made anew on each call, so the old one is removed by its tag first, and the colours
// are applied again because a fresh label does not have them.
void SocialityItem::setName(const std::string& name) {
  name_ = name;
  removeChildByTag(kNameTag, true);
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(name, kSocialityFont, socialityFontSize());
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0.5f});
  const bool pad = gameui::onPad();
  label->setPosition(CGPoint{pad ? 75.0f : 37.5f, SocialityManager::rowHeight() / 2});
  // A long name shrinks to end before the level.
  const float room = pad ? 252.0f - 75.0f - 6.0f : 126.0f - 37.5f - 3.0f;
  // The free room is 252 - 75 - 6 = 171 points on a pad and 126 - 37.5 - 3 = 85.5 on a phone. A
  // name 342 wide on a pad is drawn at scale 0.5; one that fits is not enlarged.
  if (label->contentSize().width > room) label->setScale(room / label->contentSize().width);
  addChild(label, 1, kNameTag);
  recolour();
}

void SocialityItem::setLevel(std::int32_t level) {
  level_ = level;
  removeChildByTag(kLevelTag, true);
  Ref<VxLabelTTF> label =
      VxLabelTTF::labelWithString(fmt::format("lv{}", level), kSocialityFont, socialityFontSize());
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0.5f});
  label->setPosition(CGPoint{gameui::onPad() ? 252.0f : 126.0f, SocialityManager::rowHeight() / 2});
  addChild(label, 1, kLevelTag);
  recolour();
}

void SocialityItem::setStatus(std::int32_t status) {
  status_ = status;
  recolour();
}

// The one place that derives the text colours from status, selection and ground, so that the
// setters can come in any order. Selection wins over the status, and the ground decides which pair
// of colours applies. A label that does not exist yet is skipped and is coloured when its setter
// makes it.
void SocialityItem::recolour() {
  const bool online = status_ != 0;
  _vxColor3B name = online ? kOnlineNameColour : kOfflineColour;
  _vxColor3B level = online ? kOnlineLevelColour : kOfflineColour;
  if (isSelected_) {
    name = level = paleGround_ ? kPaleSelectedColour : kSelectedColour;
  } else if (paleGround_) {
    name = online ? kPaleOnlineNameColour : kPaleOfflineColour;
    level = online ? kPaleOnlineLevelColour : kPaleOfflineColour;
  }
  if (VxLabelTTF* label = nameLabel()) label->setColor(name);
  if (VxLabelTTF* label = levelLabel()) label->setColor(level);
}

void SocialityItem::setIsSelected(bool selected) {
  isSelected_ = selected;
  if (VxNode* highlight = getChildByTag(kHighlightTag)) highlight->setVisible(selected);
  recolour();
}

void SocialityItem::setPaleGround(bool pale) {
  paleGround_ = pale;
  recolour();
}

VxLabelTTF* SocialityItem::nameLabel() const { return dynamic_cast<VxLabelTTF*>(getChildByTag(kNameTag)); }

VxLabelTTF* SocialityItem::levelLabel() const { return dynamic_cast<VxLabelTTF*>(getChildByTag(kLevelTag)); }

// ---- SocialityCanvas

bool SocialityCanvas::init() {
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0})) return false;
  onlineCount_ = 0;
  totalCount_ = 0;
  return true;
}

// Keeps the view's size apart from the content size, which grows with the rows later while
// parentSize_ stays the measure for scrolling and culling. Called again, it moves the existing
// label instead of making a second one.
void SocialityCanvas::setParentSize(CGSize size) {
  parentSize_ = size;
  setContentSize(size);
  if (!moreLabel_) {
    moreLabel_ = VxLabelTTF::labelWithString(gameui::localizedText("sociality_canvas_more"), kSocialityFont,
                                             socialityFontSize());
    if (moreLabel_) {
      moreLabel_->setColor(kOfflineColour);
      moreLabel_->setVisible(false);
      addChild(moreLabel_, 0, kMoreTag);
    }
  }
  if (moreLabel_) moreLabel_->setPosition(CGPoint{size.width / 2, gameui::onPad() ? 12.0f : 6.0f});
  isLoading_ = false;
}

std::vector<SocialityItem*> SocialityCanvas::rows() const { return socialityChildrenOf<SocialityItem>(this); }

SocialityItem* SocialityCanvas::rowOf(std::int32_t pid) const {
  for (SocialityItem* row : rows()) {
    if (row->pid() == pid) return row;
  }
  return nullptr;
}

// The row comes back without a position and not yet added, as its place depends on the caller. It
// takes over the canvas's ground, so rows made after setPaleGround() match the older ones.
Ref<SocialityItem> SocialityCanvas::makeRow(const Value& record) const {
  Ref<SocialityItem> row = SocialityItem::node();
  if (!row) return nullptr;
  row->setPid(platform::intValue(platform::get(record, "id")));
  row->setRid(platform::intValue(platform::get(record, "rid")));
  row->setName(platform::stringValue(platform::get(record, "name")));
  row->setLevel(platform::intValue(platform::get(record, "level")));
  row->setStatus(platform::intValue(platform::get(record, "st")));
  row->setPaleGround(paleGround_);
  return row;
}

// Two ways to follow a store. With `clear` the rows are thrown away and built again from the top;
// without it the rows on show stay and records that have no row yet are appended below them.
void SocialityCanvas::updateMembers(const platform::Dict& store, bool clear) {
  const float rowH = SocialityManager::rowHeight();
  const CGSize view = parentSize_;
  const auto records = static_cast<std::int32_t>(store.size());
  totalCount_ = records;
  if (clear) {
    removeList();
    // The canvas is never lower than the view, so that a short list hangs from the top edge. On a
    // phone with a view of 164, 15 rows of 20.5 give 307.5 and a y of 164 - 307.5 = -143.5, which
    // shows the first row; an empty store gives 164 and 0.
    const float height = std::max(view.height, static_cast<float>(records) * rowH);
    setContentSize(CGSize{view.width, height});
    setPosition(CGPoint{0, view.height - height});
    std::int32_t i = 0;
    std::int32_t online = 0;
    for (const auto& entry : store) {
      Ref<SocialityItem> row = makeRow(entry.value());
      if (!row) continue;
      // Counts the rows really made, so a record whose row fails leaves no gap in the column.
      ++i;
      row->setPosition(CGPoint{0, height - static_cast<float>(i) * rowH});
      if (row->status() == 1) ++online;
      addChild(row);
    }
    onlineCount_ = online;
    return;
  }

  // These point into the store and are good only while it is unchanged, which holds for the rest
  // of this call.
  std::vector<const Value*> fresh;
  {
    std::unordered_set<std::int32_t> shown;
    for (SocialityItem* row : rows()) shown.insert(row->pid());
    for (const auto& entry : store) {
      if (!shown.contains(socialmembers::memberId(entry.value()))) fresh.push_back(&entry.value());
    }
  }
  if (moreLabel_) {
    // Cancels the delayed hiding that checkMore() started; otherwise the label would disappear a
    // moment after it was offered again. With a page size of 15, 30 records show it and 37 do not.
    moreLabel_->stopAllActions();
    moreLabel_->setString(gameui::localizedText("sociality_canvas_more"));
    // Only a list whose pages were all full may have another.
    moreLabel_->setVisible(records > 0 && records % SocialHelper::kPageSize == 0);
  }
  // Done before the early return, so that the next pull is accepted even when the store brought
  // nothing new.
  isLoading_ = false;
  if (fresh.empty()) return;

  const auto children = static_cast<std::int32_t>(socialityChildCount(this));
  std::int32_t k = static_cast<std::int32_t>(rows().size()) + 1;
  const float fit = view.height / rowH;
  // Heights are counted in row places, with the view's own capacity as the least. On a phone the
  // view holds 8. An empty list has one child, the label, so 15 new records want 16 places against
  // 8 held: the canvas grows by 8 x 20.5 = 164 to 328, which is 15 rows and a strip for the label.
  const auto wanted = static_cast<std::int32_t>(std::max(fit, static_cast<float>(children + fresh.size())));
  const auto held = static_cast<std::int32_t>(std::max(fit, static_cast<float>(children)));
  const float grow = held < wanted ? static_cast<float>(wanted - held) * rowH : 0.0f;
  if (grow > 0) {
    const CGSize size = contentSize();
    setContentSize(CGSize{size.width, size.height + grow});
    // Positions count from the canvas's lower edge, so new room at the bottom means lifting the
    // old rows by the same amount.
    for (SocialityItem* row : rows()) row->setPosition(CGPoint{row->position().x, row->position().y + grow});
  }
  const float height = contentSize().height;
  for (const Value* record : fresh) {
    Ref<SocialityItem> row = makeRow(*record);
    if (!row) continue;
    // k goes on from the rows already there: after 15 rows the first new one takes place 16 from
    // the top.
    row->setPosition(CGPoint{0, height - static_cast<float>(k) * rowH});
    ++k;
    if (row->status() == 1) ++onlineCount_;
    addChild(row);
  }
  // The rows shown before stay where they were on the screen.
  setPosition(CGPoint{position().x, position().y - grow});
}

// A new member goes to the top of the list, not to the end as a loaded page does, and the list is
// scrolled up to show it.
void SocialityCanvas::addMember(const Value& record) {
  if (!record.is_object()) return;
  Ref<SocialityItem> row = makeRow(record);
  if (!row) return;
  ++totalCount_;
  if (row->status() == 1) ++onlineCount_;
  const float rowH = SocialityManager::rowHeight();
  // Counted before the new row is added, with the label included. On a phone with 8 places, 7 rows
  // and the label fill the view, so the canvas grows by one row at the top and the others need no
  // move. With fewer children the height stays, and the rows shift down to free the first place.
  const auto children = static_cast<float>(socialityChildCount(this));
  if (children >= parentSize_.height / rowH) {
    const CGSize size = contentSize();
    setContentSize(CGSize{size.width, size.height + rowH});
  } else {
    for (SocialityItem* shown : rows())
      shown->setPosition(CGPoint{shown->position().x, shown->position().y - rowH});
  }
  row->setPosition(CGPoint{0, contentSize().height - rowH});
  addChild(row);
  setPosition(CGPoint{0, parentSize_.height - contentSize().height});
}

// Accepts either shape the delete notifications carry, {"id"} or a full record, because just the
// id is read. An id of 0 or below, or a player without a row, changes nothing, the counters
// included.
void SocialityCanvas::deleteMember(const Value& member) {
  const std::int32_t id = socialmembers::memberId(member);
  if (id <= 0) return;
  // The strong reference keeps the row usable until it has been taken out at the end.
  Ref<SocialityItem> row(rowOf(id));
  if (!row) return;
  totalCount_ = std::max(0, totalCount_ - 1);
  if (row->status() == 1) onlineCount_ = std::max(0, onlineCount_ - 1);
  const float rowH = SocialityManager::rowHeight();
  const auto children = static_cast<float>(socialityChildCount(this));
  const float y = row->position().y;
  // The counterpart of the growth in addMember(): the leaving row still counts here, hence the +
  // 1. On a phone 9 children stand on 184.5 points, and the canvas goes back to 164.
  if (children >= parentSize_.height / rowH + 1) {
    const CGSize size = contentSize();
    setContentSize(CGSize{size.width, size.height - rowH});
    for (SocialityItem* shown : rows()) {
      // The canvas loses height at the top, so the rows above the gap come down by one row. The
      // canvas itself then rises by the same amount: on the screen those rows stay put and the
      // ones below close up.
      if (shown->position().y > y)
        shown->setPosition(CGPoint{shown->position().x, shown->position().y - rowH});
    }
    setPosition(CGPoint{position().x, position().y + rowH});
  } else {
    for (SocialityItem* shown : rows()) {
      if (shown->position().y < y)
        shown->setPosition(CGPoint{shown->position().x, shown->position().y + rowH});
    }
  }
  row->removeFromParentAndCleanup(true);
}

// The point must be in the canvas's own coordinates. Both edges count as inside, so a point
// exactly between two rows goes to the one found first.
SocialityItem* SocialityCanvas::getEventTray(CGPoint point) {
  for (SocialityItem* row : rows()) {
    const CGRect box = row->boundingBox();
    if (point.x >= box.origin.x && point.x <= box.origin.x + box.size.width && point.y >= box.origin.y &&
        point.y <= box.origin.y + box.size.height) {
      return row;
    }
  }
  return nullptr;
}

void SocialityCanvas::removeSelected() {
  for (SocialityItem* row : rows()) {
    if (row->isSelected()) row->setIsSelected(false);
  }
}

// Removes rows only; the "more" label stays a child for later use.
void SocialityCanvas::removeList() {
  for (SocialityItem* row : rows()) row->removeFromParentAndCleanup(true);
}

// True when this call has turned the label from "more" to "loading", which is the caller's sign to
// send the request. Until updateMembers() or setParentSize() clears isLoading_, further pulls get
// false.
bool SocialityCanvas::checkMore() {
  if (isLoading_ || !moreLabel_ || !moreLabel_->visible()) return false;
  isLoading_ = true;
  moreLabel_->setString(gameui::localizedText("sociality_canvas_loading"));
  moreLabel_->stopAllActions();
  // Hides the text after a while if no page arrives; a page that does arrive stops this action
  // first.
  moreLabel_->runAction(
      VxSequence::actions(VxDelayTime::actionWithDuration(kLoadingHideDelay), VxHide::action()));
  return true;
}

void SocialityCanvas::hideMoreLabel() {
  if (moreLabel_) moreLabel_->setVisible(false);
}

// Tells an empty list from one still waiting for its page, so that the empty note does not flash
// up while loading. A list type of 0 means the canvas was not tied to a list yet.
bool SocialityCanvas::isEmptyAndStill() const {
  const SocialHelper* helper = SocialHelper::existing();
  return listType_ != 0 && rows().empty() && !(helper && helper->isLoadingType(listType_));
}

void SocialityCanvas::visit() {
  if (!visible()) return;
  // Rows wholly outside the view draw nothing inside its clip: a long list
  // visits only the rows on the screen.
  const float rowH = SocialityManager::rowHeight();
  // The limits are the view's edges in canvas coordinates, lowered by one row at the bottom
  // because a row's position is its lower edge. On a phone with the canvas at -143.5 they are 123
  // and 307.5, so of 15 rows the first 9, from 287 down to 123, are drawn.
  const float low = -position().y - rowH;
  const float high = -position().y + parentSize_.height;
  std::vector<SocialityItem*> culled;
  for (SocialityItem* row : rows()) {
    const float y = row->position().y;
    if (row->visible() && (y < low || y > high)) {
      row->setVisible(false);
      culled.push_back(row);
    }
  }
  VxLayerColor::visit();
  // The flags are put back at once, so the culling stays invisible outside this call. Rows that
  // were hidden already were not collected and remain hidden.
  for (SocialityItem* row : culled) row->setVisible(true);
}

// ---- SocialityManager

float SocialityManager::rowHeight() { return gameui::onPad() ? 23.0f : 20.5f; }

float SocialityManager::rowWidth() { return gameui::onPad() ? 332.0f : 166.0f; }

// The heights fit whole rows: 345 is 15 rows of 23 on a pad, 164 is 8 rows of 20.5 on a phone.
CGSize SocialityManager::friendsWindowSize() { return gameui::onPad() ? CGSize{332, 345} : CGSize{184, 164}; }

CGSize SocialityManager::friendListSize() { return gameui::onPad() ? CGSize{181, 115} : CGSize{90.5f, 80}; }

Ref<SocialityManager> SocialityManager::create(CGSize size) {
  Ref<SocialityManager> view = makeNode<SocialityManager>();
  if (!view || !view->initWithSize(size)) return nullptr;
  return view;
}

// Hands out a strong reference that the caller must hold on to: nothing here keeps a new view
// alive, and if it is dropped the next call builds another.
Ref<SocialityManager> SocialityManager::shared() {
  if (Ref<SocialityManager> view = socialityManagerInstance().lock()) return view;
  return create(friendsWindowSize());
}

SocialityManager* SocialityManager::existing() { return socialityManagerInstance().lock().get(); }

// Ends the registrations made in initWithSize(), so no notification is sent to a view that is
// gone.
SocialityManager::~SocialityManager() { GameConnection::removePostTarget(this); }

// Registers itself as the current view as the last step, after the lists exist and the
// notifications are hooked up. A list that cannot be made ends the set-up early, and create() then
// returns null.
bool SocialityManager::initWithSize(CGSize size) {
  setContentSize(size);
  currentType_ = -1;
  Ref<SocialityCanvas>* lists[] = {&friendCanvas_, &onlineCanvas_, &blacklistCanvas_};
  // In the order of the canvases, which is not the numeric order of the list types: the second
  // canvas shows list type 3 and the third shows type 2.
  const std::int32_t types[] = {SocialHelper::kFriends, SocialHelper::kStrangers, SocialHelper::kBlacklist};
  for (int i = 0; i < 3; ++i) {
    Ref<SocialityCanvas> list = SocialityCanvas::node();
    if (!list) return false;
    list->setParentSize(size);
    list->setListType(types[i]);
    list->setPosition(CGPoint{0, 0});
    list->setVisible(false);
    addChild(list, kCanvasZ, i + 1);
    *lists[i] = list;
  }
  emptyLabel_ = gameui::emptyListNote(kSocialityFont, socialityFontSize());
  if (emptyLabel_) {
    emptyLabel_->setPosition(CGPoint{size.width / 2, size.height / 2});
    emptyLabel_->setVisible(false);
    addChild(emptyLabel_, kCanvasZ + 1);
  }
  // The new canvases have no rows, so the stores and page counters start over with them, and the
  // next request of a list asks for page 1.
  SocialHelper::shared()->freeMembers();
  // Clears earlier registrations of this view first, so that a repeated set-up does not deliver a
  // notification twice.
  GameConnection::removePostTarget(this);
  for (std::string_view name :
       {kSocialHelper_update_friends, kSocialHelper_update_enemies, kSocialHelper_update_strangers}) {
    GameConnection::addPost(name, this, VX_SEL(SocialityManager::updateMembers));
  }
  for (std::string_view name : {kPost_socialHelper_add_friends, kPost_socialHelper_add_enemies}) {
    GameConnection::addPost(name, this, VX_SEL(SocialityManager::addMember));
  }
  for (std::string_view name : {kPost_socialHelper_del_friends, kPost_socialHelper_del_enemies}) {
    GameConnection::addPost(name, this, VX_SEL(SocialityManager::deleteMember));
  }
  setTouchEnabled(true);
  socialityManagerInstance() = this;
  return true;
}

// Drops the touch in progress; a move or end that still arrives for it no longer matches
// scrollTouch_ and is ignored.
void SocialityManager::onExit() {
  scrollTouch_ = nullptr;
  state_ = 0;
  socialityItem_.reset();
  VxLayer::onExit();
}

void SocialityManager::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

// All three are hidden first, so at most one is on show. A type that matches none leaves them
// hidden and currentCanvas_ on its old value, which is why visit() also asks whether that canvas
// is visible.
void SocialityManager::setCanvasWithType(std::int32_t type) {
  SocialityCanvas* chosen = type == kFriendCanvas      ? friendCanvas_.get()
                            : type == kOnlineCanvas    ? onlineCanvas_.get()
                            : type == kBlacklistCanvas ? blacklistCanvas_.get()
                                                       : nullptr;
  for (SocialityCanvas* list : {friendCanvas_.get(), onlineCanvas_.get(), blacklistCanvas_.get()}) {
    if (list) list->setVisible(false);
  }
  if (!chosen) return;
  chosen->setVisible(true);
  currentCanvas_ = chosen;
}

// Lets one handler serve several notifications. Strangers have an update notification but none for
// adding or deleting, and a name that is not listed gives null, which the handlers ignore.
SocialityCanvas* SocialityManager::canvasOf(std::string_view note) const {
  if (note == kSocialHelper_update_friends || note == kPost_socialHelper_add_friends ||
      note == kPost_socialHelper_del_friends) {
    return friendCanvas_.get();
  }
  if (note == kSocialHelper_update_enemies || note == kPost_socialHelper_add_enemies ||
      note == kPost_socialHelper_del_enemies) {
    return blacklistCanvas_.get();
  }
  if (note == kSocialHelper_update_strangers) return onlineCanvas_.get();
  return nullptr;
}

// Friends and blacklist pages pile up in their stores, so their rows are appended; a strangers
// page replaces its store, so that list is rebuilt.
void SocialityManager::updateMembers(const platform::Notification& note) {
  const SocialHelper* helper = SocialHelper::existing();
  SocialityCanvas* list = canvasOf(note.name);
  if (!helper || !list) return;
  if (list == friendCanvas_.get()) {
    list->updateMembers(helper->friends(), false);
  } else if (list == blacklistCanvas_.get()) {
    list->updateMembers(helper->blacklists(), false);
  } else {
    list->updateMembers(helper->otherMembers(), true);
  }
}

void SocialityManager::addMember(const platform::Notification& note) {
  if (SocialityCanvas* list = canvasOf(note.name)) list->addMember(note.value);
}

void SocialityManager::deleteMember(const platform::Notification& note) {
  if (SocialityCanvas* list = canvasOf(note.name)) list->deleteMember(note.value);
}

void SocialityManager::removeCurrentSelected() {
  if (currentCanvas_) currentCanvas_->removeSelected();
}

bool SocialityManager::checkIn(CGPoint point, CGPoint start, CGPoint end) {
  return point.x >= start.x && point.x <= end.x && point.y >= start.y && point.y <= end.y;
}

// Brings a list that was dragged past an end back to the nearest valid place. With a canvas of 328
// in a view of 164, y may lie from -164 to 0: 30 springs back to 0, and -200 to -164. Within the
// range nothing moves.
void SocialityManager::revisionSwipe() {
  SocialityCanvas* list = currentCanvas_;
  if (!list) return;
  const float y = list->position().y;
  const float viewH = contentSize().height;
  const float listH = list->contentSize().height;
  CGPoint to;
  if (y > 0) {
    to = CGPoint{0, 0};
  } else if (y + listH < viewH) {
    to = CGPoint{0, viewH - listH};
  } else {
    return;
  }
  list->stopAllActions();
  list->runAction(VxEaseElasticOut::actionWithAction(VxMoveTo::actionWithDuration(1.0f, to), 0.8f));
}

// The caller's `keep` must outlive its use of the returned pointer, as it is what holds the host.
// Null when the host is gone or does not implement the interface.
SocialityMenuHost* SocialityManager::menuHost(Ref<VxNode>& keep) const {
  keep = menuHost_.lock();
  return dynamic_cast<SocialityMenuHost*>(keep.get());
}

bool SocialityManager::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // A view not on the screen (it or a parent hidden) leaves touches to
  // what is shown.
  for (const VxNode* node = this; node; node = node->parent()) {
    if (!node->visible()) return false;
  }
  // The old selection goes with any new touch on a shown view, even one outside it; a touch
  // outside also closes the menu and is then left to others.
  removeCurrentSelected();
  const CGPoint at = touch->locationInGL();
  const CGSize size = contentSize();
  const CGPoint start = convertToWorldSpace(CGPoint{0, 0});
  const CGPoint end = convertToWorldSpace(CGPoint{size.width, size.height});
  if (!checkIn(at, start, end)) {
    Ref<VxNode> keep;
    if (SocialityMenuHost* host = menuHost(keep)) host->hideAction();
    return false;
  }
  scrollTouch_ = touch;
  // Measured in the view's coordinates, not the canvas's: the canvas moves under the finger during
  // a drag, and distances taken in it would shift along.
  touchSwipe_ = convertToNodeSpace(at);
  state_ = 1;
  return true;
}

void SocialityManager::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (touch != scrollTouch_) return;
  const CGPoint at = convertToNodeSpace(touch->locationInGL());
  if (state_ == 1) {
    // Below this distance the touch still counts as a tap, so a slightly unsteady finger can
    // select a row.
    if (std::hypot(at.x - touchSwipe_.x, at.y - touchSwipe_.y) >= minimumTouchLengthToSlide_) {
      state_ = 3;
      // The drag is measured from here and not from the first contact, so the list does not jump
      // by the threshold. A running spring back is stopped before the position is noted, or it
      // would go on pulling against the finger.
      touchSwipe_ = at;
      if (currentCanvas_) {
        currentCanvas_->stopAllActions();
        layerSwipe_ = currentCanvas_->position();
      }
    }
  } else if (state_ == 3 && currentCanvas_) {
    // Only y follows the finger; x stays as it was when the drag began.
    currentCanvas_->setPosition(CGPoint{layerSwipe_.x, layerSwipe_.y + (at.y - touchSwipe_.y)});
  }
  Ref<VxNode> keep;
  if (SocialityMenuHost* host = menuHost(keep)) host->hideAction();
}

void SocialityManager::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (touch != scrollTouch_) return;
  scrollTouch_ = nullptr;
  const CGPoint at = touch->locationInGL();
  Ref<VxNode> keep;
  SocialityMenuHost* host = menuHost(keep);
  if (state_ == 1) {
    const CGPoint inWindow = keep ? keep->convertToNodeSpace(at) : at;
    // An open menu lies over the rows, so the host is asked first, in its own coordinates; only a
    // tap it does not use goes on to the row beneath.
    if (!(host && host->checkTouchAction(inWindow)) && currentCanvas_) {
      if (SocialityItem* row = currentCanvas_->getEventTray(currentCanvas_->convertToNodeSpace(at))) {
        socialityItem_ = row;
        row->setIsSelected(true);
        // The row may go while the chat or the menu acts: keep what they need.
        const std::int32_t pid = row->pid();
        const std::string name = row->name();
        // In the friend list form a tap starts the private chat directly; otherwise the host opens
        // its menu at the tapped point.
        if (isFriendList_) {
          ChatPanelBase::sendPrivateChannle(name, pid);
        } else if (host) {
          host->setAction(inWindow, pid, name);
        }
      }
    }
  } else if (state_ == 3 && currentCanvas_) {
    // The pull must lift the end of the list by more than a fifth of the view: 32.8 points of 164
    // on a phone, 69 of 345 on a pad. The distance is tested first because checkMore() changes the
    // label as soon as it agrees.
    if (currentCanvas_->position().y > 0.2f * contentSize().height && currentCanvas_->checkMore()) {
      if (currentCanvas_ == friendCanvas_.get()) {
        SocialHelper::shared()->socialRelationmembers(SocialHelper::kFriends);
      } else if (currentCanvas_ == blacklistCanvas_.get()) {
        SocialHelper::shared()->socialRelationmembers(SocialHelper::kBlacklist);
      }
    }
    // Comes after the distance test, since it starts moving the list back.
    revisionSwipe();
  }
  state_ = 0;
  socialityItem_.reset();
}

// Ends the touch without the tap's actions: no row is selected and no page is asked for.
void SocialityManager::vxTouchCancelled(VxTouch* touch, VxEvent* /*event*/) {
  if (touch != scrollTouch_) return;
  scrollTouch_ = nullptr;
  // A drag cut short leaves no list outside the view.
  if (state_ == 3) revisionSwipe();
  state_ = 0;
  socialityItem_.reset();
}

void SocialityManager::setEmptyTextColour(_vxColor3B colour) {
  if (emptyLabel_) emptyLabel_->setColor(colour);
}

// Set on the canvas for rows still to come and on each present row for those already made.
void SocialityManager::setPaleGround(bool pale) {
  for (SocialityCanvas* list : {friendCanvas_.get(), onlineCanvas_.get(), blacklistCanvas_.get()}) {
    if (!list) continue;
    list->setPaleGround(pale);
    for (SocialityItem* row : list->rows()) row->setPaleGround(pale);
  }
}

void SocialityManager::visit() {
  if (!visible()) return;
  const CGSize size = contentSize();
  const CGPoint corner = convertToWorldSpace(CGPoint{0, 0});
  const CGPoint far = convertToWorldSpace(CGPoint{size.width, size.height});
  // The clip is in world coordinates and cut to whole units; a width of 90.5 becomes 90.
  const CGRect rect{{std::trunc(corner.x), std::trunc(corner.y)},
                    {std::trunc(far.x - corner.x), std::trunc(far.y - corner.y)}};
  if (emptyLabel_) {
    Ref<VxNode> keep;
    const SocialityMenuHost* host = menuHost(keep);
    // Decided anew on each drawing pass, so the note follows tab changes, arriving pages and the
    // host's menu without being told.
    emptyLabel_->setVisible(currentCanvas_ && currentCanvas_->visible() && currentCanvas_->isEmptyAndStill() &&
                            !(host && host->coversList()));
  }
  // Rows that reach over the edge are cut off here. The push needs its pop right after the
  // children are drawn, or the clip would stay in force for whatever is drawn next.
  VxScissorStack::push(rect);
  VxLayer::visit();
  VxScissorStack::pop();
}
