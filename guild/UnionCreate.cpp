/*
 * Shows a paged list of guilds with buttons to apply to or view each, and starts the founding of a
 * new one. Entering empties content_, rebuilds the frame and asks for page 1; each page that
 * arrives appends rows, with a "more" row below them while further pages may follow. tmp_page_ is
 * the next page to ask for, or -1 after the end. Row buttons carry the guild id as their tag, by
 * which taps and replies find the row's data again. pageAsked_, createAsked_ and applying_ mark
 * requests under way and block repeats.
 */
#include "guild/UnionCreate.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "data/GameConfigure.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/support/VxArray.h"
#include "guild/UnionCreateWin.h"
#include "guild/UnionPanel.h"
#include "guild/UnionViewer.h"
#include "net/GameConnection.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Dict;
using platform::Value;

constexpr const char* kListFont = "STHeitiTC-Medium";
constexpr const char* kReturnImage = "images/ui/button/bt_return_1.png";
constexpr const char* kReturnImageSelected = "images/ui/button/bt_return_2.png";
constexpr const char* kCreateImage = "images/ui/button/bts_create_1.png";
constexpr const char* kCreateImageSelected = "images/ui/button/bts_create_2.png";
constexpr const char* kApplyImage = "images/ui/button/bts_add_1.png";
constexpr const char* kApplyImageSelected = "images/ui/button/bts_add_2.png";
constexpr const char* kViewImage = "images/ui/button/bts_view_1.png";
constexpr const char* kViewImageSelected = "images/ui/button/bts_view_2.png";

// Pad sizes; a phone takes half of each.
float listScale() { return gameui::onPad() ? 1.0f : 0.5f; }

// The column label style: a shadowed label, centred (the label draws a
// phone's text at half the size).
Ref<VxLabelFX> listLabel(const std::string& text) {
  return VxLabelFX::labelWithString(text, kListFont, 20, CGSize{-1.5f, -1.5f}, 1);
}

// The columns of a row: rank, name, leader, level, members, the apply
// button, the view button beside it and the view button alone (pad points,
// halved on a phone).
enum ListColumn {
  kRankColumn,
  kNameColumn,
  kLeaderColumn,
  kLevelColumn,
  kCountColumn,
  kApplyColumn,
  kViewColumn,
  kViewAloneColumn
};
float listColumnX(ListColumn column) {
  // Indexed by ListColumn, so the order has to match the enum. On a pad a row with both buttons
  // has them at 644 and 736, and a lone view button stands at 710; a phone halves these.
  static constexpr float kPad[] = {55, 155, 285, 460, 565, 644, 736, 710};
  return kPad[column] * listScale();
}

// The player belongs to a guild.
bool playerHasGuild() { return GameConfigure::shared().getPlayerAlly().is_object(); }

// The guild window's information face (its own guild record, else asked
// for); nothing without a window.
void showGuildInformation() {
  if (UnionPanel* panel = UnionPanel::getUnionPanel()) panel->getUnionInfo();
}

float rowHeight() { return 60 * listScale(); }

// The rows' layer, at the top of the list's content: draws only the rows
// that lie inside the panel's view, so a long list costs the rows on the
// screen.
class UnionCreateRows : public VxLayer {
 public:
  static Ref<UnionCreateRows> node() { return makeNode<UnionCreateRows>(); }

  void visit() override {
    VxNode* inner = parent();
    if (!visible() || !inner) return;
    // The view in this layer's space: the content's offset in the view, and
    // this layer at the content's top.
    const float low = -inner->position().y - position().y;
    const float high = low + viewHeight_;
    std::vector<VxNode*> culled;
    if (const VxArray* nodes = children()) {
      for (std::uint32_t i = 0; i < nodes->count(); ++i) {
        auto* row = dynamic_cast<VxNode*>(nodes->objectAtIndex(i));
        if (!row || !row->visible()) continue;
        const CGRect box = row->boundingBox();
        if (box.origin.y + box.size.height < low || box.origin.y > high) {
          // Hidden just for the draw below and shown again after it. Rows that were already
          // invisible were skipped above, so they are not switched on by mistake.
          row->setVisible(false);
          culled.push_back(row);
        }
      }
    }
    VxLayer::visit();
    for (VxNode* row : culled) row->setVisible(true);
  }

  // Set by ensurePanel() as soon as the layer is made. Left at 0, the view would shrink to its
  // bottom line and only rows touching that line would be drawn.
  void setViewHeight(float height) { viewHeight_ = height; }

 private:
  float viewHeight_ = 0;
};
CGSize listViewSize() { return CGSize{820 * listScale(), 430 * listScale()}; }

}  // namespace

UnionCreate::~UnionCreate() { GameConnection::freeRequest(this); }

bool UnionCreate::init() {
  if (!VxLayer::init()) return false;
  // Drawn around its origin, which the guild window puts at its centre.
  setContentSize(CGSize{0, 0});
  return true;
}

void UnionCreate::onEnter() {
  VxLayer::onEnter();
  alls_.clear();
  // The layer is kept from one entry to the next; showUnionList() empties and refills it.
  if (!content_) {
    content_ = VxLayer::node();
    if (content_) addChild(content_, kContentZ);
  }
  showUnionList();
}

void UnionCreate::onExit() {
  GameConnection::freeRequest(this);
  // The dropped requests bring no replies, so their marks are cleared here. For createAsked_ the
  // only other place is didCreate(), and a mark left set would block founding a guild after the
  // next entry.
  pageAsked_ = false;
  createAsked_ = false;
  applying_.clear();
  alls_.clear();
  VxLayer::onExit();
}

VxPanel* UnionCreate::panel() const {
  // Looked up by tag on each call instead of being stored, so once content_ is emptied the answer
  // is null without any further bookkeeping.
  return content_ ? dynamic_cast<VxPanel*>(content_->getChildByTag(kPanelTag)) : nullptr;
}

VxNode* UnionCreate::listLayer() const {
  VxPanel* list = panel();
  VxNode* inner = list ? list->getContent() : nullptr;
  return inner ? inner->getChildByTag(kListTag) : nullptr;
}

VxSimpleButton* UnionCreate::applyButton(std::int32_t allyId) const {
  for (const RowButtons& row : buttons_) {
    if (row.allyId == allyId && row.apply && row.apply->parent()) return row.apply.get();
  }
  return nullptr;
}

VxSimpleButton* UnionCreate::viewButton(std::int32_t allyId) const {
  for (const RowButtons& row : buttons_) {
    if (row.allyId == allyId && row.view) return row.view.get();
  }
  return nullptr;
}

bool UnionCreate::isApplyAsked(std::int32_t allyId) const {
  return std::find(applying_.begin(), applying_.end(), allyId) != applying_.end();
}

void UnionCreate::showUnionList() {
  if (!content_) return;
  // Dropped before the rows go, so that a late answer for the old list can't add its rows to the
  // new one.
  GameConnection::freeRequest(this);
  pageAsked_ = false;
  applying_.clear();
  content_->removeAllChildrenWithCleanup(true);
  // These nodes went with the other children, so the references have to go too. An emptyNote_ left
  // set would make updateEmptyNote() believe that the note still stands.
  moreButton_ = nullptr;
  topButton_ = nullptr;
  emptyNote_ = nullptr;
  rows_.clear();
  buttons_.clear();
  alls_.clear();
  const bool pad = gameui::onPad();

  if (Ref<VxSprite> frame = StretchingImg::stretchingImg(kFrameImage, pad ? 826 : 413, pad ? 480 : 240,
                                                         pad ? 8 : 4, pad ? 8 : 4)) {
    frame->setAnchorPoint(CGPoint{0.5f, 0.5f});
    frame->setPosition(CGPoint{0, pad ? -30.0f : -20.0f});
    content_->addChild(frame, -100);
  }
  // On a phone the bar stands 2 points lower than it did, off the frame's
  // rim; the list below moves down as far.
  const float headerY = pad ? 185.0f : 88.0f;
  if (Ref<VxSprite> header = VxSprite::spriteWithFile(kHeaderImage)) {
    header->setAnchorPoint(CGPoint{0.5f, 0.5f});
    // Across the list.
    const float width = header->contentSize().width;
    // Stretches the bar to the list's width, but by no less than 1.55. On a pad, where the list is
    // 820 wide, a picture of 500 gets 1.64, while one of 600 would need 1.37 and gets 1.55.
    if (width > 0) header->setScaleX(std::max(1.55f, listViewSize().width / width));
    header->setPosition(CGPoint{0, headerY});
    content_->addChild(header);
  }
  const float k = listScale();
  // These x values count from the page's centre, those of listColumnX() from the row's left edge.
  // On a pad the panel starts at -410 and a row 4 points further in, so the rank cells at 55 stand
  // at -351, below the title at -350. Moving a column means changing both tables.
  const std::pair<const char*, float> titles[] = {
      {"union_create_rank", -350 * k},  {"union_create_union", -250 * k},
      {"union_create_main", -120 * k},  {"union_create_union_level", 50 * k},
      {"union_create_people", 160 * k}, {"union_create_operate", 305 * k}};
  for (const auto& [key, x] : titles) {
    if (Ref<VxLabelFX> title = listLabel(gameui::localizedText(key))) {
      // Dark on the pale header bar, as the other lists' column titles, and
      // as they without a shadow: a black one smeared the dark letters.
      title->setFillColor(_vxColor4B{56, 23, 11, 255});
      title->setShadowColor(_vxColor4B{0, 0, 0, 0});
      title->setPosition(CGPoint{x, headerY});
      content_->addChild(title);
    }
  }

  const bool member = playerHasGuild();
  topButton_ = member ? VxSimpleButton::spriteWithFile(kReturnImage, kReturnImageSelected, this,
                                                       VX_SEL(UnionCreate::doReturn))
                      : VxSimpleButton::spriteWithFile(kCreateImage, kCreateImageSelected, this,
                                                       VX_SEL(UnionCreate::doCreate));
  if (topButton_) {
    topButton_->setPosition(pad ? CGPoint{-340, 240} : CGPoint{-170, 115});
    if (!pad) topButton_->setScale(1.2f);
    content_->addChild(topButton_);
  }

  // Has to be set before the request, because getUnionList() reads the page number from here and
  // refuses one below 1.
  tmp_page_ = 1;
  tmp_count_ = 0;
  getUnionList();
}

void UnionCreate::getUnionList() {
  // One page at a time: a second call while a reply is awaited would bring the same page twice.
  // After the last page the number is -1 and nothing is asked.
  if (pageAsked_ || tmp_page_ < 1) return;
  pageAsked_ = true;
  GameConnection::request("allyAllyList", fmt::format("page::{}", tmp_page_), this,
                          VX_SEL(UnionCreate::didGetUnionList));
}

void UnionCreate::didGetUnionList(const Value& reply, const Value& /*arg*/) {
  pageAsked_ = false;
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    showUnionList(platform::get(reply, "d"));
    return;
  }
  // The same page may be asked for again: the "more" row comes back for it
  // (under an empty list when the first page failed).
  if (tmp_page_ < 1) return;
  ensurePanel();
  addMoreRow();
}

// True only when this call made the panel. showUnionList() uses that to scroll to the top for a
// new list and to leave the position alone when further pages arrive.
bool UnionCreate::ensurePanel() {
  if (panel()) return false;
  if (!content_) return false;
  const CGSize view = listViewSize();
  Ref<VxLayerColor> inner = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, view.width, view.height);
  Ref<UnionCreateRows> list = UnionCreateRows::node();
  if (!inner || !list) return false;
  list->setViewHeight(view.height);
  list->setAnchorPoint(CGPoint{0, 1});
  // The rows' layer hangs from the top of the content and its rows lie at negative y below it, so
  // adding rows at the end never means moving the earlier ones.
  list->setPosition(CGPoint{0, view.height});
  inner->addChild(list, 0, kListTag);
  Ref<VxPanel> scroller = VxPanel::panelWithContent(inner, view);
  if (!scroller) return false;
  scroller->setPosition(gameui::onPad() ? CGPoint{-410, -265} : CGPoint{-205, -134.5f});
  content_->addChild(scroller, kContentZ, kPanelTag);
  scroller->updateContentToTop();
  return true;
}

void UnionCreate::showUnionList(const Value& rows) {
  if (!content_) return;
  const platform::List& page = platform::listValue(rows);
  if (page.empty()) {
    // Nothing more to come.
    tmp_page_ = -1;
    removeMoreRow();
    updateEmptyNote();
    return;
  }
  // A page with fewer than kFullPageRows rows is the last one and ends the list; a full page moves
  // on, say from 2 to 3. When the last page happens to be full, one more request brings an empty
  // page, which ends the list in the branch above. A list that has already ended stays at -1.
  if (tmp_page_ >= 1) tmp_page_ = page.size() < kFullPageRows ? -1 : tmp_page_ + 1;
  const std::size_t first = alls_.size();
  // An entry that is not an object is kept as an empty one, so that the index in alls_ stays equal
  // to the row's place in the list.
  for (const Value& row : page) alls_.push_back(row.is_object() ? row : Value(Dict{}));

  const bool pad = gameui::onPad();
  const float k = listScale();
  const CGSize view = listViewSize();
  // Has to come before setListHeight(), which does nothing without a panel.
  const bool firstPage = ensurePanel();
  VxPanel* scroller = panel();
  VxNode* inner = scroller ? scroller->getContent() : nullptr;
  VxNode* list = listLayer();
  if (!inner || !list) return;

  const std::size_t shown = alls_.size();
  // Room for the rows, plus one place for the "more" row while pages remain, and at least the
  // view's height. On a pad 10 rows with more to come need 660 points; 5 rows at the end of the
  // list need 300 and get 430.
  setListHeight(std::max(rowHeight() * static_cast<float>(shown + (tmp_page_ >= 0 ? 1 : 0)), view.height));

  const bool member = playerHasGuild();
  // Starts at the first new entry; the rows of earlier pages stay as they are.
  for (std::size_t n = first; n < shown; ++n) {
    const Value& row = alls_[n];
    Ref<VxSprite> back = VxSprite::spriteWithFile(kRowImage);
    // Without the picture an empty node takes its place, because the labels and buttons need a
    // parent.
    if (!back) back = VxSprite::node();
    if (!back) continue;
    back->setAnchorPoint(CGPoint{0, 1});
    // The anchor is the top left corner, so this is the row's upper edge: row 2 lies at -123 on a
    // pad and at -61.5 on a phone.
    back->setPosition(CGPoint{4 * k, -rowHeight() * static_cast<float>(n) - 3 * k});
    list->addChild(back);
    rows_.push_back(back);
    const float y = 25 * k;
    const std::pair<std::string, float> cells[] = {
        {platform::stringValue(platform::get(row, "rank")), listColumnX(kRankColumn)},
        {platform::stringValue(platform::get(row, "n")), listColumnX(kNameColumn)},
        {platform::stringValue(platform::get(row, "pn")), listColumnX(kLeaderColumn)},
        {platform::stringValue(platform::get(row, "lv")), listColumnX(kLevelColumn)},
        {platform::stringValue(platform::get(row, "c")), listColumnX(kCountColumn)}};
    for (const auto& [text, x] : cells) {
      if (Ref<VxLabelFX> label = listLabel(text)) {
        label->setPosition(CGPoint{x, y});
        back->addChild(label);
      }
    }
    RowButtons buttons;
    buttons.allyId = platform::intValue(platform::get(row, "aid"));
    // Applying is offered to a player without a guild, on rows whose "pin" is 0. didApply() sets
    // "pin" to 1 once an application has gone through.
    const bool canApply = !member && platform::intValue(platform::get(row, "pin")) == 0;
    if (canApply) {
      buttons.apply =
          VxSimpleButton::spriteWithFile(kApplyImage, kApplyImageSelected, this, VX_SEL(UnionCreate::doAdd));
      if (buttons.apply) {
        buttons.apply->setTag(buttons.allyId);
        buttons.apply->setPosition(CGPoint{listColumnX(kApplyColumn), y});
        if (!pad) buttons.apply->setScale(1.2f);
        back->addChild(buttons.apply);
      }
    }
    buttons.view =
        VxSimpleButton::spriteWithFile(kViewImage, kViewImageSelected, this, VX_SEL(UnionCreate::doView));
    if (buttons.view) {
      buttons.view->setTag(buttons.allyId);
      buttons.view->setPosition(CGPoint{listColumnX(canApply ? kViewColumn : kViewAloneColumn), y});
      if (!pad) buttons.view->setScale(1.2f);
      back->addChild(buttons.view);
    }
    buttons_.push_back(std::move(buttons));
  }
  // Set before addMoreRow(), which takes its place in the list from this count.
  tmp_count_ = static_cast<std::int32_t>(shown);
  // The old "more" row stands where the first new row now lies, so it is taken out and, if pages
  // remain, added again below the last row.
  removeMoreRow();
  if (tmp_page_ >= 0) addMoreRow();
  if (firstPage) scroller->updateContentToTop();
  scroller->showScrollBar(VxPanel::kScrollBarImage);
  updateEmptyNote();
}

void UnionCreate::updateEmptyNote() {
  // The note needs the end of the list to be known. After a failed first page tmp_page_ is still
  // 1, so the "more" row is shown and the note is not.
  const bool empty = alls_.empty() && tmp_page_ < 0;
  if (!empty || !content_) {
    if (emptyNote_) emptyNote_->removeFromParentAndCleanup(true);
    emptyNote_ = nullptr;
    return;
  }
  if (emptyNote_) return;
  Ref<VxLabelFX> note = listLabel(gameui::localizedText("boss_rank_empty"));
  if (!note) return;
  // In the middle of the list's view, below the column titles.
  const float k = listScale();
  note->setPosition(CGPoint{0, -50 * k});
  content_->addChild(note, kContentZ + 1);
  emptyNote_ = note;
}

void UnionCreate::setListHeight(float height) {
  VxPanel* scroller = panel();
  VxNode* inner = scroller ? scroller->getContent() : nullptr;
  VxNode* list = listLayer();
  if (!inner || !list) return;
  // On a pad, growing from 430 to 660 gives 230. Content at y 0 moves to -230, and its top edge
  // stays at 430, since -230 + 660 is the same height.
  const float grown = height - inner->contentSize().height;
  if (grown == 0) return;
  // The content grows downwards: the rows in view stay where they are.
  inner->setContentSize(CGSize{inner->contentSize().width, height});
  inner->setPosition(CGPoint{inner->position().x, inner->position().y - grown});
  // The rows hang from the content's top, so their layer has to follow the new height.
  list->setPosition(CGPoint{0, height});
}

void UnionCreate::addMoreRow() {
  VxNode* list = listLayer();
  VxPanel* scroller = panel();
  if (!list || !scroller) return;
  removeMoreRow();
  const float k = listScale();
  // Room for the row below the last one.
  setListHeight(std::max(rowHeight() * static_cast<float>(tmp_count_ + 1), listViewSize().height));
  Ref<VxSprite> back = VxSprite::spriteWithFile(kRowImage);
  if (!back) back = VxSprite::node();
  moreButton_ = VxSimpleButton::spriteWithNode(back);
  if (!moreButton_) return;
  moreButton_->setTarget(this);
  moreButton_->setCall(VX_SEL(UnionCreate::doNext));
  moreButton_->setAnchorPoint(CGPoint{0, 1});
  // Takes the place of the row after the last: with 10 rows shown its top is at -603 on a pad.
  moreButton_->setPosition(CGPoint{4 * k, -rowHeight() * static_cast<float>(tmp_count_) - 3 * k});
  if (Ref<VxLabelFX> label = listLabel(gameui::localizedText("union_create_more"))) {
    label->setPosition(CGPoint{392 * k, 25 * k});
    moreButton_->addChild(label, 1);
  }
  list->addChild(moreButton_);
}

void UnionCreate::removeMoreRow() {
  if (moreButton_) moreButton_->removeFromParentAndCleanup(true);
  moreButton_ = nullptr;
}

bool UnionCreate::isListTap() const {
  // Shared by the row buttons and the "more" row, which scroll with the list: a touch that the
  // panel does not count as a tap does nothing. The button above the list does not need this
  // check.
  VxPanel* list = panel();
  return list && list->isTouchValid();
}

void UnionCreate::doCreate(platform::Object* /*sender*/) {
  if (createAsked_) return;
  // Removes a dialog that is still open, so that repeated taps don't stack several.
  removeChildByTag(kCreateDialogTag, true);
  Ref<UnionCreateWin> dialog = UnionCreateWin::node();
  if (!dialog) return;
  dialog->setTager(this);
  addChild(dialog, kCreateDialogZ, kCreateDialogTag);
}

bool UnionCreate::sendCreate(const std::string& name) {
  // False means that nothing was sent, because an earlier founding request still awaits its reply.
  if (createAsked_) return false;
  createAsked_ = true;
  // A dictionary: the name goes as it is, whatever it holds. The argument
  // names the guild for the reply applier when the list has gone by then.
  GameConnection::request("allyCreate", Dict{{"name", name}}, this, VX_SEL(UnionCreate::didCreate),
                          Dict{{"name", name}});
  return true;
}

void UnionCreate::didCreate(const Value& reply, const Value& /*arg*/) {
  createAsked_ = false;
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    const Value& data = platform::get(reply, "d");
    // Merged before the guild window is asked for its information face, so that the window finds
    // the new guild in the record.
    if (data.is_object()) GameConfigure::shared().updatePackage(data);
    showGuildInformation();
    return;
  }
  gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  gameui::ShowItem::showItemAct(gameui::localizedText("union_create_fail"));
}

void UnionCreate::doReturn(platform::Object* /*sender*/) { showGuildInformation(); }

void UnionCreate::doAdd(platform::Object* sender) {
  auto* button = dynamic_cast<VxSimpleButton*>(sender);
  if (!button || !isListTap()) return;
  const std::int32_t allyId = button->tag();
  // Blocks a second application to the same guild until the first is answered. Applications to
  // different guilds may run side by side.
  if (allyId < 1 || isApplyAsked(allyId)) return;
  applying_.push_back(allyId);
  // The guild id is also sent along as the argument, since didApply() learns from there which row
  // the reply belongs to.
  GameConnection::request("allyApply", fmt::format("aid::{}", allyId), this, VX_SEL(UnionCreate::didApply),
                          Dict{{"aid", allyId}});
}

void UnionCreate::didApply(const Value& reply, const Value& arg) {
  const std::int32_t allyId = platform::intValue(platform::get(arg, "aid"));
  // Done before the result is checked, so that the player can apply again after a failure.
  std::erase(applying_, allyId);
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  gameui::ShowItem::showItemAct(gameui::localizedText("union_create_wait_check"));
  // Goes on after a match, so a guild that appears on two pages is updated in both rows. The view
  // button moves into the place it has when it stands alone, from 736 to 710 on a pad.
  for (RowButtons& row : buttons_) {
    if (row.allyId != allyId) continue;
    if (row.apply) row.apply->removeFromParentAndCleanup(true);
    row.apply = nullptr;
    if (row.view) row.view->setPosition(CGPoint{listColumnX(kViewAloneColumn), row.view->position().y});
  }
  // The stored entry is marked as well, because doView() passes it to the viewer, which would
  // otherwise get the state from before the application.
  for (Value& row : alls_) {
    if (platform::intValue(platform::get(row, "aid")) == allyId && row.is_object())
      row.as_object()["pin"] = 1;
  }
}

void UnionCreate::doView(platform::Object* sender) {
  auto* button = dynamic_cast<VxSimpleButton*>(sender);
  if (!button || !isListTap()) return;
  const std::int32_t allyId = button->tag();
  if (allyId < 1) return;
  // The button knows only the guild id, so the full entry is looked up here; the first match is
  // shown. An id that is not in the list opens nothing.
  for (const Value& row : alls_) {
    if (platform::intValue(platform::get(row, "aid")) == allyId) {
      UnionViewer::show(row);
      return;
    }
  }
}

void UnionCreate::doNext(platform::Object* /*sender*/) {
  if (!isListTap() || pageAsked_) return;
  // Taken out as soon as it is tapped. The reply brings it back, below the new rows when more
  // pages remain or in the same place after a failure, so that the page can be asked for again.
  removeMoreRow();
  getUnionList();
}
