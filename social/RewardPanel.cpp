/*
 * Turns the stored reward mails into a scrolling list of rows and turns button presses into
 * removals from that store. onEnter registers the window first, because each row's collect button
 * takes its target from that registration, then builds the fixed parts and fills the list.
 * showList is the one way from store to screen: it makes the rows anew, lets their descriptions
 * settle their heights, then stacks them from the top. Collecting one mail removes it from the
 * store and runs showList again, while collecting all closes the window. RewardList hides rows
 * outside the scrolled view as it draws.
 */
#include "social/RewardPanel.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/WeakRef.h"
#include "social/GameMail.h"
#include "ui/MessageBox.h"
#include "ui/StringSprite.h"
#include "ui/emptyListNote.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kRewardFont = "Verdana-Bold";

// The slot is weak, so it doesn't keep a closed window alive; lock() gives null once the window is
// gone.
platform::WeakRef<RewardPanel>& openRewardPanel() {
  static platform::WeakRef<RewardPanel> panel;
  return panel;
}

// May return null, so callers test the label before they place it.
Ref<VxLabelTTF> rewardLabel(const std::string& text, float size, const _vxColor3B& colour) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kRewardFont, size);
  if (label) label->setColor(colour);
  return label;
}

}  // namespace

// ---- A row.

bool RewardItem::init() {
  if (!VxLayer::init()) return false;
  const bool pad = gameui::onPad();
  // The size comes before the background, which is scaled to it.
  setContentSize(pad ? CGSize{802.5f, 70} : CGSize{462, 35});
  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kBackgroundImage)) {
    back->setAnchorPoint(CGPoint{0, 0});
    addChild(back, 0, kBackgroundTag);
    placeBackground();
  }
  return true;
}

// Stretches the image to the row's current size, so it runs again whenever the row grows. An image
// half as wide as the row gets a scale of 2 across. The tests for zero avoid a division by zero.
void RewardItem::placeBackground() {
  VxNode* back = getChildByTag(kBackgroundTag);
  if (!back) return;
  const CGSize image = back->contentSize();
  const CGSize row = contentSize();
  if (image.width > 0) back->setScaleX(row.width / image.width);
  if (image.height > 0) back->setScaleY(row.height / image.height);
}

void RewardItem::setIcon(std::int32_t kind) {
  icon_ = kind;
  removeChildByTag(kIconTag, true);
  Ref<VxSprite> sprite;
  const std::string file = fmt::format(fmt::runtime(kIconFormat), kind);
  // A kind without an image of its own takes the fallback icon; kind 3 looks for
  // images/ui/mail/icon3.png. If the fallback can't be made either, the row stays without an icon,
  // though icon_ still holds the kind asked for.
  if (VxFileUtils::sharedFileUtils()->fullPathForFilename(file)) sprite = VxSprite::spriteWithFile(file);
  if (!sprite) sprite = VxSprite::spriteWithFile(kFallbackIcon);
  if (!sprite) return;
  sprite->setPosition(CGPoint{gameui::onPad() ? 38.0f : 19.0f, contentSize().height / 2});
  addChild(sprite, 1, kIconTag);
}

void RewardItem::setTitle(const std::string& title) {
  title_ = title;
  removeChildByTag(kTitleTag, true);
  Ref<VxLabelTTF> label = rewardLabel(title, 20, _vxColor3B{239, 227, 206});
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0.5f});
  const float h = contentSize().height;
  if (gameui::onPad()) {
    // Heights are measured down from the row's top edge, so the title stays at the top when the
    // row is taller: 70 - 22 = 48 in a plain pad row. updateLabel repeats these offsets and must
    // change with them.
    label->setPosition(CGPoint{80, h - 22});
  } else {
    label->setScale(0.5f);
    label->setPosition(CGPoint{40, h - 11});
  }
  addChild(label, 1, kTitleTag);
}

// The one setter that can change the row's height. Empty markup removes the old text and leaves
// the height as it is.
void RewardItem::setContent(const std::string& markup) {
  content_ = markup;
  removeChildByTag(kContentTag, true);
  const bool pad = gameui::onPad();
  Ref<gameui::StringSprite> text;
  if (!markup.empty()) {
    // A phone's letters are 11 points: at 9 points still on the 480-point
    // phone, where the window is drawn smaller.
    text = gameui::StringSprite::create(markup, std::string(kRewardFont), std::string("#A0A0A0"),
                                        CGSize{pad ? 550.0f : 660.0f, 0}, pad ? 14 : 22, pad ? 18 : 26, true);
  }
  if (!text) return;
  const float textHeight = text->contentSize().height;
  // Space above the text for the title line, the text itself and a margin below. On a pad a text
  // 36 high needs 38 + 36 + 10 = 84, so the row grows from 70 to 84; a text 20 high needs 68 and
  // the row keeps its 70.
  const float needed = pad ? 38 + textHeight + 10 : 19 + textHeight + 5;
  if (needed > (pad ? 70.0f : 35.0f)) {
    setContentSize(CGSize{contentSize().width, needed});
    // Moves the parts made before this call. The new text isn't a child yet and is placed below,
    // from the new height.
    updateLabel();
  }
  const float h = contentSize().height;
  // Hung by its top left corner, so longer text runs downwards from under the title.
  text->setAnchorPoint(CGPoint{0, 1});
  text->setPosition(pad ? CGPoint{80, h - 38} : CGPoint{40, h - 19});
  addChild(text, 1, kContentTag);
}

void RewardItem::setDate(const std::string& date) {
  date_ = date;
  removeChildByTag(kDateTag, true);
  Ref<VxLabelTTF> label = rewardLabel(date, 14, _vxColor3B{254, 237, 130});
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0.5f});
  const float h = contentSize().height;
  if (gameui::onPad()) {
    label->setPosition(CGPoint{426, h - 23});
  } else {
    // Half size would be under 6 points on the 480-point phone, where the
    // frame shrinks.
    label->setScale(kPhoneDateScale);
    label->setPosition(CGPoint{213, h - 11.5f});
  }
  addChild(label, 1, kDateTag);
}

// The button's tag carries the mail id, which doGet reads back to know what to collect. The button
// is kept in btn_ because it has no fixed part tag to find it by.
void RewardItem::setBtnTag(std::int32_t mailId) {
  btnTag_ = mailId;
  if (btn_) btn_->removeFromParentAndCleanup(true);
  btn_ = VxSimpleButton::spriteWithFile(kGetImage, kGetPressedImage);
  if (!btn_) return;
  const bool pad = gameui::onPad();
  const float h = contentSize().height;
  btn_->setPosition(pad ? CGPoint{695, h / 2} : CGPoint{408, h / 2});
  if (!pad) btn_->setScale(1.6f);
  btn_->setPriority(kButtonPriority);
  // shared() is null until a window has registered itself, so rows are made after that step in
  // onEnter.
  btn_->setTarget(RewardPanel::shared());
  btn_->setCall(VX_SEL(RewardPanel::doGet));
  btn_->setTag(mailId);
  addChild(btn_, 2);
}

// Keeps each part's x and works out its y from the row's height, with the same offsets the setters
// use. The description isn't moved here, since setContent places it after this call.
void RewardItem::updateLabel() {
  const bool pad = gameui::onPad();
  const float h = contentSize().height;
  if (VxNode* icon = getChildByTag(kIconTag)) icon->setPosition(CGPoint{icon->position().x, h / 2});
  placeBackground();
  if (VxNode* title = getChildByTag(kTitleTag))
    title->setPosition(CGPoint{title->position().x, h - (pad ? 22 : 11)});
  if (VxNode* date = getChildByTag(kDateTag))
    date->setPosition(CGPoint{date->position().x, h - (pad ? 23 : 11.5f)});
  if (btn_) btn_->setPosition(CGPoint{btn_->position().x, h / 2});
}

// ---- The list.

void RewardList::visit() {
  // A view height of zero, the initial value, turns the hiding off and leaves the rows' visibility
  // alone.
  if (viewHeight_ > 0 && children()) {
    // The band of the list in view, in the list's own space.
    const float low = -position().y;
    const float high = low + viewHeight_;
    for (std::uint32_t i = 0; i < children()->count(); ++i) {
      auto* row = dynamic_cast<RewardItem*>(children()->objectAtIndex(i));
      // The empty-list note is a child too, but not a row, and keeps its own visibility.
      if (!row) continue;
      const float y = row->position().y;
      // A row that overlaps the band by any amount stays visible. With the list at y -280 and a
      // view of 320 the band is 280 to 600: a row 70 high at 220 reaches 290 and shows, one at 200
      // reaches 270 and is hidden.
      row->setVisible(y + row->contentSize().height > low && y < high);
    }
  }
  VxLayerColor::visit();
}

// ---- The window.

RewardPanel* RewardPanel::shared() { return openRewardPanel().lock().get(); }

RewardPanel::~RewardPanel() = default;

void RewardPanel::onEnter() {
  WindowComponent::onEnter();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  // Must come before showList, whose rows ask shared() for their button target.
  openRewardPanel() = this;
  build();
  showList();
  if (panel_) panel_->updateContentToTop();
}

void RewardPanel::onExit() {
  // Clears the slot only if it still names this window; another one that entered in the meantime
  // keeps its registration.
  if (openRewardPanel().lock().get() == this) openRewardPanel() = platform::WeakRef<RewardPanel>();
  WindowComponent::onExit();
}

// Takes the earlier parts out first, so entering again doesn't double them. The list isn't named
// in the loop because it lives inside panel_.
void RewardPanel::build() {
  for (Ref<VxNode> old :
       {Ref<VxNode>(box_), Ref<VxNode>(divider_), Ref<VxNode>(getAll_), Ref<VxNode>(panel_)}) {
    if (old) old->removeFromParentAndCleanup(true);
  }
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  // The layout is made for a frame 873 x 520 points on a pad (568 x 320 on
  // a phone); on a larger frame it stands in the middle.
  const CGPoint shift{std::max(0.0f, (size.width - (pad ? 873.0f : 568.0f)) / 2),
                      std::max(0.0f, (size.height - (pad ? 520.0f : 320.0f)) / 2) * 0.6f};
  // Moves a layout point into the real frame. On a pad frame of 1024 x 768 the shift is (1024 -
  // 873) / 2 = 75.5 across and (768 - 520) / 2 * 0.6 = 74.4 up; a frame smaller than the layout
  // gives no shift.
  const auto at = [shift](CGPoint p) { return CGPoint{p.x + shift.x, p.y + shift.y}; };

  Ref<gameui::MessageBox> box = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{83, 57, 32, 255});
  if (box) {
    box->setContentSize(pad ? CGSize{823, 491} : CGSize{470, 276});
    box->setPosition(at(pad ? CGPoint{25, 9} : CGPoint{49, 15}));
    // What is added to the box below uses the box's own coordinates, so those points don't go
    // through at().
    addChild(box, 1);
    box_ = box;
    // The column headings' line: the middle of the header bar.
    float headingY = pad ? 444 : 249;
    if (Ref<VxSprite> header = VxSprite::spriteWithFile(kHeaderImage)) {
      header->setAnchorPoint(CGPoint{0, 1});
      const float w = header->contentSize().width;
      if (w > 0) header->setScaleX((pad ? 804 : 462.5f) / w);
      if (!pad) header->setScaleY(1.2f);
      header->setPosition(pad ? CGPoint{9, 458} : CGPoint{4, 255});
      box->addChild(header);
      // The header hangs from its top edge, so its middle lies half its scaled height lower.
      // Without the image the headings keep the fixed height set above.
      headingY = header->position().y - header->contentSize().height * header->scaleY() / 2;
    }
    if (Ref<VxLabelTTF> hint =
            rewardLabel(gameui::localizedText("reward_hold_time"), 15, _vxColor3B{238, 228, 207})) {
      hint->setAnchorPoint(CGPoint{0, 0.5f});
      if (!pad) hint->setScale(0.6f);
      hint->setPosition(pad ? CGPoint{9, 475} : CGPoint{9, 266});
      box->addChild(hint, 1);
    }
    struct Column {
      const char* key;
      float pad, phone;
    };
    const Column columns[] = {
        {"reward_gift_name", 163, 81}, {"reward_date", 478, 239}, {"reward_operate", 706, 412}};
    for (const Column& column : columns) {
      Ref<VxLabelTTF> label = rewardLabel(gameui::localizedText(column.key), 15, _vxColor3B{62, 23, 8});
      if (!label) continue;
      if (!pad) label->setScale(0.7f);
      label->setPosition(CGPoint{pad ? column.pad : column.phone, headingY});
      box->addChild(label, 1);
    }
  }
  if (Ref<VxSprite> divider = VxSprite::spriteWithFile(kDividerImage)) {
    divider->setAnchorPoint(CGPoint{0.5f, 0.5f});
    const float w = divider->contentSize().width;
    if (w > 0) divider->setScaleX((pad ? 804 : 460) / w);
    // Centred on the box.
    divider->setPosition(at(pad ? CGPoint{25 + 823 / 2.0f, 105} : CGPoint{49 + 470 / 2.0f, 52}));
    addChild(divider, 2);
    divider_ = divider;
  }
  getAll_ = VxSimpleButton::spriteWithFile(kGetAllImage, kGetAllPressedImage, this,
                                           VX_SEL(RewardPanel::doGetAll), kButtonPriority);
  if (getAll_) {
    // Dimmed and deaf while there is nothing to collect.
    if (Ref<VxSprite> idle = VxSprite::spriteWithFile(kGetAllImage)) {
      idle->setColor(kIdleButtonColor);
      getAll_->setInvalidSprite(idle);
    }
    if (!pad) getAll_->setScale(1.3f);
    // Centred by the frame's own width, so only the upward part of the shift is added.
    getAll_->setPosition(CGPoint{size.width / 2, (pad ? 63.0f : 33.0f) + shift.y});
    addChild(getAll_, 2);
  }
  content_ = RewardList::node();
  if (!content_) return;
  // This height is also the view height given to the list and the minimum in showList; the three
  // must agree, or rows are hidden wrongly or a short list doesn't start at the top.
  content_->setContentSize(pad ? CGSize{802.5f, 320} : CGSize{462, 200});
  content_->setViewHeight(pad ? 320 : 200);
  panel_ = VxPanel::panelWithContent(content_, content_->contentSize());
  if (!panel_) return;
  panel_->setAnchorPoint(CGPoint{0, 0});
  panel_->setPosition(at(pad ? CGPoint{33, 112} : CGPoint{53, 57}));
  addChild(panel_, 10);
  // The frame stands centred on the box (the shift above centres it across
  // only).
  if (box_) centreFrameOn(box_->boundingBox());
}

void RewardPanel::showList() {
  if (!content_) return;
  const bool pad = gameui::onPad();
  const float gap = pad ? 14 : 7;
  const float minimum = pad ? 320 : 200;
  // Rows are collected before any is placed: y grows upwards, so the first row's place depends on
  // the height of all of them.
  std::vector<Ref<RewardItem>> rows;
  for (const platform::Value& mail : GameMail::shared()->getMailsByType(mail::kRewardMail)) {
    Ref<RewardItem> row = RewardItem::node();
    if (!row) continue;
    row->setAnchorPoint(CGPoint{0, 0});
    row->setIcon(platform::intValue(platform::get(mail, "content")));
    row->setTitle(platform::stringValue(platform::get(mail, "title")));
    // Goes before the date and the button, which read the row's height when they are made.
    row->setContent(platform::stringValue(platform::get(mail, "param")));
    row->setDate(mail::mailDate(platform::int64Value(platform::get(mail, "ct"))));
    row->setBtnTag(platform::intValue(platform::get(mail, "id")));
    rows.push_back(row);
  }
  content_->removeAllChildrenWithCleanup(true);
  float total = 0;
  float rowWidth = pad ? 802.5f : 462;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The gap lies above each row but the first, which has 0 on a pad and 2 on a phone. Three
    // plain pad rows give 70 + 84 + 84 = 238.
    total += rows[i]->contentSize().height + (i == 0 ? (pad ? 0.0f : 2.0f) : gap);
    rowWidth = rows[i]->contentSize().width;
  }
  // At least as high as the view, so a few rows hang from its top instead of sitting at its
  // bottom.
  const float height = std::max(total, minimum);
  content_->setContentSize(CGSize{rowWidth, height});
  float y = height;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Takes off the same amounts that were summed above. With three plain pad rows in a height of
    // 320 they land at 250, 166 and 82; when the rows fill the list, the last lands at 0.
    y -= rows[i]->contentSize().height + (i == 0 ? (pad ? 0.0f : 2.0f) : gap);
    rows[i]->setPosition(CGPoint{0, y});
    content_->addChild(rows[i]);
  }
  if (getAll_) getAll_->setInvalid(rows.empty());
  // Without a reward the list says so, in the middle of the view.
  if (rows.empty()) {
    if (Ref<VxLabelTTF> none = gameui::emptyListNote("Verdana", pad ? 22 : 12)) {
      none->setPosition(CGPoint{rowWidth / 2, height - minimum / 2});
      content_->addChild(none, 0, kEmptyTag);
    }
  }
  if (panel_) {
    panel_->showScrollBar(VxPanel::kScrollBarImage);
    // A rebuild goes back to the top, also after a single mail was collected further down.
    panel_->updateContentToTop();
    panel_->revisionSwipe();
  }
}

void RewardPanel::doGet(platform::Object* sender) {
  auto* button = dynamic_cast<VxSimpleButton*>(sender);
  if (!button) return;
  // A drag over the list that ends on a button collects nothing.
  if (panel_ && !panel_->isTouchValid()) return;
  // The tag is the mail id from setBtnTag; the list is then read again from the store, without
  // that mail.
  GameMail::shared()->removeMailById(button->tag());
  showList();
}

// No rebuild of the list is needed, as the window closes.
void RewardPanel::doGetAll(platform::Object* /*sender*/) {
  GameMail::shared()->removeAllMailByType(mail::kRewardMail);
  closeWindow();
}
