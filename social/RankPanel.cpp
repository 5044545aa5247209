/*
 * Runs the rankings window: it picks a kind, asks the server for one page at a time and draws the
 * rows received so far. Entry builds the widgets first, then selectTag empties the list, goes back
 * to page 1 and calls loadWithType, whose reply arrives in didRankEnter. That method adds the
 * page's rows to rankItems_ and puts old and new rows into a fresh list panel. isSend_ guards the
 * loop: it is set when a request leaves and cleared at the end of the reply. The rows and the
 * "more" row are carried from one panel to the next, so a reply detaches them without clean-up
 * before the old panel goes.
 */
#include "social/RankPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "engine/input/VxLayerColor.h"
#include "net/GameConnection.h"
#include "ui/NodeCentring.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Dict;
using platform::Value;

constexpr const char* kRankFont = "Verdana-Bold";
constexpr _vxColor3B kRankTitleColour{238, 228, 206};
constexpr _vxColor3B kRankValueColour{233, 181, 68};
constexpr _vxColor3B kRankColumnColour{56, 23, 11};
constexpr _vxColor3B kRankMoreColour{238, 228, 207};
constexpr _vxColor4B kRankBorderColour{83, 57, 32, 255};
// The tint of the pad's chosen tab picture.
constexpr _vxColor3B kPadSelectedTint{191, 191, 191};
// The head type of the rows: the team head.
constexpr std::int32_t kRankHeadType = 2;

// The tab's label key of a kind; empty for another kind.
const char* rankTabKey(int type) {
  switch (type) {
    case RankPanel::kLevelRank:
      return "rank_level";
    case RankPanel::kFightRank:
      return "rank_fight";
    case RankPanel::kArenaRank:
      return "rank_arena";
    default:
      // Callers must test for null before looking up a text; initWithType gives such a tab an
      // empty label.
      return nullptr;
  }
}

// The kind whose tab and headers show a page of `type`: the page of no kind
// (kind 0, asked by the window opened on no tab) is the level ranking.
int shownKind(int type) { return type == 0 ? RankPanel::kLevelRank : type; }

// Texts are drawn at their size on a pad and at half of it on a phone.
float rankTextScale() { return gameui::onPad() ? 1.0f : 0.5f; }

// The scale changes what is drawn but not contentSize: a text of size 16 on a phone is drawn at 8
// while its contentSize stays that of 16. Code that measures these labels has to allow for this.
Ref<VxLabelTTF> rankLabelOf(const std::string& text, float size, float scale) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kRankFont, size);
  if (label) label->setScale(scale);
  return label;
}

// The columns' x on a pad: rank, name, level, value (halved on a phone).
constexpr float kRankColumns[] = {148, 247, 335, 428};

// How far right of the frame's left edge the content starts, in the pad's
// points (halved on a phone): its 856-point block stands in the middle of the
// frame.
constexpr float kRankShift = 44;

// The width before the label's own scale, so on a phone it is twice the drawn width; a null label
// counts as 0.
float rankContentWidth(const VxLabelTTF* label) { return label ? label->contentSize().width : 0; }

}  // namespace

// ---- TabItem

Ref<TabItem> TabItem::itemWithType(int type) {
  Ref<TabItem> item = node();
  if (!item || !item->initWithType(type)) return nullptr;
  return item;
}

// May run again on the same tab: the earlier pictures and label are taken out first. The tag set
// here is the kind that selectedEvent hands to selectTag.
bool TabItem::initWithType(int type) {
  setTag(type);
  for (Ref<VxNode> old : {Ref<VxNode>(itemBg_), Ref<VxNode>(currentItemBg_), Ref<VxNode>(label_)}) {
    if (old) old->removeFromParentAndCleanup(true);
  }
  itemBg_ = VxSprite::spriteWithFile(kNormalImage);
  currentItemBg_ = VxSprite::spriteWithFile(kSelectedImage);
  if (itemBg_) {
    setContentSize(itemBg_->contentSize());
    gameui::addChildToCenter(*this, itemBg_);
  }
  if (currentItemBg_) {
    // The pad draws the tabs' thin letters at one pixel a point: the chosen
    // tab's orange is deepened under them so that they read.
    if (gameui::onPad()) currentItemBg_->setColor(kPadSelectedTint);
    // The hidden picture and the normal label colour must match isSelected_ being false below,
    // because setSelected skips its work when the flag already has the value asked for.
    currentItemBg_->setVisible(false);
    gameui::addChildToCenter(*this, currentItemBg_);
  }
  const char* key = rankTabKey(type);
  label_ = rankLabelOf(key ? gameui::localizedText(key) : std::string(), 16, rankTextScale());
  if (label_) {
    label_->setColor(kNormalColor);
    gameui::addChildToCenter(*this, label_, 1);
  }
  isSelected_ = false;
  return true;
}

void TabItem::setSelected(bool selected) {
  if (selected == isSelected_) return;
  isSelected_ = selected;
  if (itemBg_) itemBg_->setVisible(!selected);
  if (currentItemBg_) currentItemBg_->setVisible(selected);
  if (label_) label_->setColor(selected ? kSelectedColor : kNormalColor);
}

// ---- RankItem

Ref<RankItem> RankItem::itemWithPlayerId(std::int32_t playerId, std::int32_t roleId, std::int32_t rank,
                                         const std::string& name, std::int32_t level,
                                         const std::string& data) {
  Ref<RankItem> item = node();
  if (!item || !item->initWithPlayerId(playerId, roleId, rank, name, level, data)) return nullptr;
  return item;
}

// Fills the row from scratch, so a second call replaces the earlier contents. The background comes
// first because its height sets the head's scale and the middle line on which the head and the
// texts stand.
bool RankItem::initWithPlayerId(std::int32_t playerId, std::int32_t roleId, std::int32_t rank,
                                const std::string& name, std::int32_t level, const std::string& data) {
  removeAllChildrenWithCleanup(true);
  labels_.clear();
  setTag(playerId);
  const bool pad = gameui::onPad();
  CGSize size{};
  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kBackground)) {
    back->setAnchorPoint(CGPoint{0, 0});
    back->setPosition(CGPoint{0, 0});
    size = back->contentSize();
    addChild(back, 0);
  }
  setContentSize(size);
  head_ = gameui::RoleIconViewerContent::create(roleId, kRankHeadType);
  if (head_) {
    const float headHeight = head_->contentSize().height;
    // Fits the head to the row's height: a head 80 high in a row 40 high is scaled by 0.5. The
    // check avoids dividing by zero for a head without a size.
    if (headHeight > 0) head_->setScale(size.height / headHeight);
    head_->setPosition(CGPoint{pad ? 48.0f : 24.0f, size.height / 2});
    addChild(head_, 1);
  }
  // The order must match kRankColumns, which is indexed by the same column number, and it is also
  // the order in which texts() returns them.
  const std::string texts[] = {fmt::format("{}", rank), name, fmt::format("{}", level), data};
  for (int column = 0; column < 4; ++column) {
    Ref<VxLabelTTF> label = rankLabelOf(texts[column], 16, rankTextScale());
    // A label that could not be made leaves its column blank, and labels_ and texts() then hold
    // fewer than four entries.
    if (!label) continue;
    label->setPosition(CGPoint{kRankColumns[column] * (pad ? 1.0f : 0.5f), size.height / 2});
    addChild(label, 2);
    labels_.push_back(label);
  }
  return true;
}

std::vector<std::string> RankItem::texts() const {
  std::vector<std::string> out;
  for (const Ref<VxLabelTTF>& label : labels_) out.push_back(label->string());
  return out;
}

// ---- RankPanel

RankPanel::~RankPanel() { GameConnection::freeRequest(this); }

CGPoint RankPanel::getCaptionPosition() const {
  CGPoint at = WindowComponent::getCaptionPosition();
  if (!gameui::onPad()) at.y += 14;
  return at;
}

void RankPanel::onEnter() {
  WindowComponent::onEnter();
  // Must be cleared before selectTag below, since loadWithType returns at once while it is set and
  // the first page would not be asked for.
  isSend_ = false;
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // The widgets have to exist before selectTag, which highlights a tab, fills the labels and
  // stores the kind in the "more" row's tag.
  buildWindow();
  selectTag(defaultType_);
}

void RankPanel::onExit() {
  GameConnection::freeRequest(this);
  isSend_ = false;
  removeChildByTag(kListTag, true);
  rankItems_.clear();
  // The row is let go after the list here, unlike in selectTag: it is not used again, as
  // buildWindow makes a new one at the next entry.
  if (moreButton_) moreButton_->removeFromParentAndCleanup(false);
  moreButton_ = nullptr;
  WindowComponent::onExit();
}

void RankPanel::buildWindow() {
  // The window is built anew at each entry.
  for (Ref<VxNode> old :
       {Ref<VxNode>(backdrop_), Ref<VxNode>(corner_), Ref<VxNode>(columnTop_), Ref<VxNode>(tabList_),
        Ref<VxNode>(moreButton_), Ref<VxNode>(rankTitle_), Ref<VxNode>(rankLabel_), Ref<VxNode>(mineTitle_),
        Ref<VxNode>(mineLabel_), Ref<VxNode>(listRank_), Ref<VxNode>(listData_), Ref<VxNode>(listName_),
        Ref<VxNode>(listLevel_)}) {
    if (old) old->removeFromParentAndCleanup(true);
  }
  removeChildByTag(kListTag, true);
  rankItems_.clear();
  const bool pad = gameui::onPad();
  // Most positions below are written in pad points and multiplied by k. The backdrop's left edge,
  // for example, is at 25 + 44 = 69 on a pad and at 34.5 on a phone.
  const float k = pad ? 1.0f : 0.5f;
  const float textScale = rankTextScale();

  backdrop_ = gameui::MessageBox::create(CGPoint{0, 0}, kRankBorderColour);
  if (backdrop_) {
    backdrop_->setAnchorPoint(CGPoint{0, 0});
    backdrop_->setContentSize(CGSize{823 * k, 491 * k});
    backdrop_->setPosition(CGPoint{(25 + kRankShift) * k, 19 * k});
    addChild(backdrop_, 0);
  }
  corner_ = VxSprite::spriteWithFile(kCornerImage);
  if (corner_) {
    // Anchored by its lower right corner: on a pad its right edge is at 856 + 44 = 900, 8 points
    // past the backdrop's right edge at 69 + 823 = 892.
    corner_->setAnchorPoint(CGPoint{1, 0});
    // Its podium's foot, 4 points (2 on a phone) over the picture's bottom,
    // stands on the backdrop's bottom edge.
    corner_->setPosition(CGPoint{(856 + kRankShift) * k, 15 * k});
    addChild(corner_, 1);
  }

  // The own-rank line.
  const float ownSize = pad ? 14.0f : 18.0f;
  // Makes an empty, hidden label anchored at its left middle; showLabel later gives it its text
  // and shows it. The size of 18 on a phone is drawn at 9 because of the text scale, against 14 on
  // a pad.
  auto ownLabel = [&](_vxColor3B colour, CGPoint at) {
    Ref<VxLabelTTF> label = rankLabelOf("", ownSize, textScale);
    if (!label) return label;
    label->setColor(colour);
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(at);
    label->setVisible(false);
    addChild(label, 2);
    return label;
  };
  const CGPoint rankAt{(pad ? 167 : 83.5f) + kRankShift * k, pad ? 36.0f : 18.0f};
  const CGPoint mineAt{(pad ? 329 : 164.5f) + kRankShift * k, pad ? 36.0f : 18.0f};
  // Title and value start at the same point; showLabel moves the value to the right of its title
  // once the title's text, and so its width, is known.
  rankTitle_ = ownLabel(kRankTitleColour, rankAt);
  rankLabel_ = ownLabel(kRankValueColour, rankAt);
  mineTitle_ = ownLabel(kRankTitleColour, mineAt);
  mineLabel_ = ownLabel(kRankValueColour, mineAt);

  // The column header and its titles.
  const CGPoint headerAt{(40.3f + kRankShift) * k, pad ? 467.5f : 233.75f};
  // Starts at the header's lower edge and is raised by half the picture's drawn height below.
  // Without the picture the titles stand on that lower edge.
  float headerMiddle = headerAt.y;
  columnTop_ = VxSprite::spriteWithFile(kColumnImage);
  if (columnTop_) {
    columnTop_->setAnchorPoint(CGPoint{0, 0});
    const float width = columnTop_->contentSize().width;
    // Stretches the picture to 485.5 points on a pad or 242.75 on a phone, whatever its own width;
    // a picture 971 wide gets a scale of 0.5 on a pad.
    if (width > 0) columnTop_->setScaleX(485.5f * k / width);
    columnTop_->setPosition(headerAt);
    headerMiddle += columnTop_->contentSize().height * columnTop_->scaleY() / 2;
    addChild(columnTop_, 1);
  }
  // Uses the same kRankColumns offsets as the rows, so changing a column there moves both its
  // title and its cells.
  auto columnTitle = [&](const std::string& text, int column) {
    Ref<VxLabelTTF> label = rankLabelOf(text, 16, textScale);
    if (!label) return label;
    label->setColor(kRankColumnColour);
    label->setPosition(CGPoint{headerAt.x + kRankColumns[column] * k, headerMiddle});
    addChild(label, 2);
    return label;
  };
  // The first and last titles depend on the kind and stay empty until showLabel fills them; name
  // and level read the same for each kind.
  listRank_ = columnTitle("", 0);
  listName_ = columnTitle(gameui::localizedText("rank_name_text"), 1);
  listLevel_ = columnTitle(gameui::localizedText("rank_level_text"), 2);
  listData_ = columnTitle("", 3);

  // The tab bar.
  tabList_ = VxLayerList::listWith(VxLayerList::kRow, CGPoint{0, 0}, 6.5f, 0);
  if (tabList_) {
    for (int type : {kLevelRank, kFightRank, kArenaRank}) {
      Ref<TabItem> item = TabItem::itemWithType(type);
      if (!item) continue;
      if (!pad) {
        item->setScaleX(1.6f);
        item->setScaleY(1.3f);
      }
      // The kind is given as the child's tag, which is how tab() finds the item again.
      tabList_->addChild(item, 0, type);
    }
    tabList_->setDelegate(this);
    tabList_->setPosition(CGPoint{(25 + kRankShift) * k, pad ? 510.0f : 255.0f});
    addChild(tabList_, kTabZ);
  }

  // The "more" row, shown under the rows while there is a next page.
  const VxSimpleButton::Call more("moreTapped", [](platform::Object* target, platform::Object* sender) {
    if (auto* panel = dynamic_cast<RankPanel*>(target)) panel->moreTapped(sender);
  });
  // The button is not added to a parent here. moreButton_ keeps it alive, and didRankEnter puts it
  // into the list's content while there is a further page.
  moreButton_ = VxSimpleButton::spriteWithFile(kMoreImage, kMoreImage, this, more);
  if (moreButton_) {
    moreButton_->setAnchorPoint(CGPoint{0, 0});
    moreButton_->setVisible(false);
    if (Ref<VxLabelTTF> label = rankLabelOf(gameui::localizedText("rank_read_much"), pad ? 16.0f : 8.0f, 1)) {
      label->setColor(kRankMoreColour);
      gameui::addChildToCenter(*moreButton_, label, 1);
    }
  }
}

TabItem* RankPanel::tab(int type) const {
  return tabList_ ? dynamic_cast<TabItem*>(tabList_->getChildByTag(type)) : nullptr;
}

// The panel is looked up by tag each time, as a new one replaces it with each page; callers must
// expect null while no list is shown.
VxPanel* RankPanel::listPanel() const { return dynamic_cast<VxPanel*>(getChildByTag(kListTag)); }

// Must not be called while a request waits: loadWithType would then send nothing, and the pending
// reply would fill the emptied list with the earlier kind's rows. selectedEvent checks for this,
// and onEnter clears isSend_ first.
void RankPanel::selectTag(int type) {
  for (int kind : {kLevelRank, kFightRank, kArenaRank}) {
    if (TabItem* item = tab(kind)) item->setSelected(kind == shownKind(type));
  }
  // Changes the headers at once and shows 0 for the player's own figures until the reply brings
  // them.
  showLabel(shownKind(type), 0, 0);
  // The "more" row leaves the old list first: the list's clean-up would stop
  // the row's own wait between taps for good.
  if (moreButton_) {
    moreButton_->removeFromParentAndCleanup(false);
    moreButton_->setVisible(false);
    moreButton_->setTag(type);
  }
  removeChildByTag(kListTag, true);
  rankItems_.clear();
  currentPageCount_ = 1;
  // The kind is kept as given, not as shown: on kind 0 the level tab is lit, but the request still
  // carries "t" 0.
  selectedType_ = type;
  loadWithType();
}

void RankPanel::loadWithType() {
  if (isSend_) return;
  // selectTag sets the tag and selectedType_ to the same kind; the member serves when the button
  // could not be made.
  const int type = moreButton_ ? moreButton_->tag() : selectedType_;
  const Dict parameters{{"t", type}, {"p", currentPageCount_}};
  isSend_ = true;
  // The parameters go along a second time as the argument handed to didRankEnter, which reads from
  // it the kind the page belongs to.
  GameConnection::request("rankEnter", parameters, this, VX_SEL(RankPanel::didRankEnter), parameters);
}

void RankPanel::moreTapped(platform::Object* /*sender*/) {
  VxPanel* panel = listPanel();
  if (panel && !panel->isTouchValid()) return;
  loadWithType();
}

void RankPanel::selectedEvent(VxLayerList* /*list*/, VxListItem* item) {
  auto* chosen = dynamic_cast<TabItem*>(item);
  // After opening on kind 0 the level tab already counts as selected, so tapping it does not ask
  // for the same ranking again.
  if (!chosen || isSend_ || chosen->isSelected()) return;
  selectTag(chosen->tag());
}

CGSize RankPanel::rowSize() const {
  if (!rankItems_.empty()) return rankItems_.front()->contentSize();
  // No row yet (an empty first page): the rows' background tells their size.
  Ref<VxSprite> background = VxSprite::spriteWithFile(RankItem::kBackground);
  return background ? background->contentSize() : CGSize{};
}

// A reply whose "s" is not 1, or whose "d" is not an object, leaves the list and the page number
// as they are, so a tap on a "more" row still shown asks for the same page again.
void RankPanel::didRankEnter(const Value& reply, const Value& arg) {
  const Value& data = platform::get(reply, "d");
  if (platform::intValue(platform::get(reply, "s")) == 1 && data.is_object()) {
    const bool pad = gameui::onPad();
    if (moreButton_) {
      moreButton_->setVisible(false);
      moreButton_->removeFromParentAndCleanup(false);
    }
    // The old list goes; its rows are kept for the new one.
    float fromTop = 0;
    if (VxPanel* old = listPanel()) {
      const gameui::ClipLayer* clip = old->content();
      const VxNode* content = old->getContent();
      if (clip && content) {
        // How far the old list was scrolled down from its top. With content 800 high in a clip 500
        // high, the top position is y = -300 and gives 0; at y = -200 the result is 100. The new
        // panel is scrolled to this distance, as rows are added below.
        fromTop = content->contentSize().height + content->position().y - clip->contentSize().height;
      }
      // Detached without clean-up before the panel is removed with it, since the same row objects
      // go into the new content.
      for (const Ref<RankItem>& row : rankItems_) row->removeFromParentAndCleanup(false);
      removeChildByTag(kListTag, true);
    }

    // The page number still names the page just received. After page 9 with "next" 1 it becomes 10
    // and the "more" row stays; after page 10 the row goes, whatever "next" says.
    const bool more = platform::intValue(platform::get(data, "next")) == 1 && currentPageCount_ < kMostPages;
    if (more) ++currentPageCount_;
    const Value& type = platform::get(arg, "t");
    const int kind = type.is_null() ? kLevelRank : shownKind(platform::intValue(type));
    const Value& mine = platform::get(data, "mine");
    // A reply without "mine" leaves the own-rank line as it was.
    if (mine.is_object()) {
      showLabel(kind, platform::intValue(platform::get(mine, "r")),
                platform::intValue(platform::get(mine, "value")));
    }
    for (const Value& row : platform::listValue(platform::get(data, "ret"))) {
      if (!row.is_object()) continue;
      const Value& office = platform::get(row, "office");
      // The value column shows the "office" text when the row has one and the "CBE" number
      // otherwise.
      const std::string value = office.is_null()
                                    ? fmt::format("{}", platform::intValue(platform::get(row, "CBE")))
                                    : platform::stringValue(office);
      Ref<RankItem> item = RankItem::itemWithPlayerId(
          platform::intValue(platform::get(row, "pid")), platform::intValue(platform::get(row, "rid")),
          platform::intValue(platform::get(row, "r")), platform::stringValue(platform::get(row, "name")),
          platform::intValue(platform::get(row, "level")), value);
      // Rows keep the order in which the server sent them, after those of earlier pages; nothing
      // here sorts them or looks for duplicates.
      if (item) rankItems_.push_back(std::move(item));
    }

    const CGSize row = rowSize();
    const float gap = pad ? 3.5f : 1.75f;
    // Ten rows and the nine gaps between them: with rows 40 high on a pad, 400 + 31.5 = 431.5.
    const float view = 10 * row.height + 9 * gap;
    const float moreHeight = more && moreButton_ ? moreButton_->contentSize().height : 0;
    // Each row counts with a gap after it. The last gap separates it from the "more" row or,
    // without one, is taken off again: ten rows of 40 on a pad give 435 - 3.5 = 431.5, just the
    // view, and with a "more" row of 40 they give 475.
    const float rows =
        static_cast<float>(rankItems_.size()) * (row.height + gap) + (more ? moreHeight : -gap);
    // Never lower than the view, so that a short list starts at the top; with no rows at all the
    // sum above is negative.
    const float height = std::max(view, rows);
    Ref<VxLayerColor> content = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, row.width, height);
    if (content) {
      for (std::size_t i = 0; i < rankItems_.size(); ++i) {
        const auto n = static_cast<float>(i);
        // y grows upwards, so rows are placed down from the content's top. At height 475 with rows
        // of 40, the first is at 435, the second at 391.5 and the tenth at 43.5, which leaves the
        // bottom 40 and a gap for the "more" row.
        rankItems_[i]->setPosition(CGPoint{0, height - row.height * (n + 1) - gap * n});
        content->addChild(rankItems_[i]);
      }
      if (more && moreButton_) {
        moreButton_->setVisible(true);
        moreButton_->setPosition(CGPoint{0, 0});
        content->addChild(moreButton_);
      }
      if (Ref<VxPanel> panel = VxPanel::panelWithContent(content, CGSize{row.width, view})) {
        panel->setPosition(CGPoint{(42 + kRankShift) * (pad ? 1.0f : 0.5f), pad ? 50.0f : 25.0f});
        panel->updateContentToTop(fromTop);
        addChild(panel, kListZ, kListTag);
      }
    }
  }
  // Cleared after failed replies as well; otherwise the tabs and the "more" row would stay blocked
  // until the window is entered again.
  isSend_ = false;
}

void RankPanel::showLabel(int type, std::int32_t rank, std::int32_t data) {
  for (VxLabelTTF* label : {rankTitle_.get(), rankLabel_.get(), mineTitle_.get(), mineLabel_.get()}) {
    // The arena ranking hides the second pair, so the labels are shown again before the kind is
    // looked at.
    if (label) label->setVisible(true);
  }
  if (type < kLevelRank || type > kArenaRank) return;
  if (!rankTitle_ || !rankLabel_ || !mineTitle_ || !mineLabel_) return;
  const bool pad = gameui::onPad();
  const float gap = pad ? 5.0f : 2.5f;
  // Puts a value behind its title, so the title's text and position must be set first. The phone
  // offset is negative because the measured width is twice the drawn one: a title at 105.5 with a
  // content width of 80 ends at 145.5 as drawn, and an offset of -35 puts the value at 150.5.
  auto after = [gap](VxLabelTTF* title, VxLabelTTF* value, float phoneOffset, bool phone) {
    const CGPoint at = title->position();
    value->setPosition(CGPoint{at.x + rankContentWidth(title) + (phone ? phoneOffset : gap), at.y});
  };
  rankLabel_->setString(fmt::format("{}", rank));
  if (type == kArenaRank) {
    // The arena has a rank but no second figure, so this pair is hidden and `data` is not used.
    mineTitle_->setVisible(false);
    mineLabel_->setVisible(false);
    rankTitle_->setString(gameui::localizedText("rank_my_arena_rank"));
    if (listRank_) listRank_->setString(gameui::localizedText("rank_arena_rank"));
    if (listData_) listData_->setString(gameui::localizedText("rank_count_fight"));
    if (!pad) rankTitle_->setPosition(CGPoint{103.5f + kRankShift / 2, 18});
    after(rankTitle_.get(), rankLabel_.get(), -60, !pad);
    return;
  }
  const bool level = type == kLevelRank;
  rankTitle_->setString(gameui::localizedText("rank_my_rank"));
  mineTitle_->setString(gameui::localizedText(level ? "rank_my_level" : "rank_my_fight"));
  mineLabel_->setString(fmt::format("{}", data));
  if (listRank_) listRank_->setString(gameui::localizedText(level ? "rank_level_rank" : "rank_fight_rank"));
  if (listData_) listData_->setString(gameui::localizedText(level ? "rank_office" : "rank_fight"));
  if (!pad) {
    // The arena's line moves the title; each kind puts it back where it wants it.
    rankTitle_->setPosition(CGPoint{(level ? 83.5f : 83.0f) + kRankShift / 2, 18});
    mineTitle_->setPosition(CGPoint{(level ? 164.5f : 164.0f) + kRankShift / 2, 18});
  }
  // Called after the titles have their new texts and places, since both decide where the values
  // go.
  after(rankTitle_.get(), rankLabel_.get(), -35, !pad);
  after(mineTitle_.get(), mineLabel_.get(), level ? -35.0f : -40.0f, !pad);
}
