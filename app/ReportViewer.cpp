#include "app/ReportViewer.h"

#include <algorithm>
#include <cmath>

#include "app/AppHooks.h"
#include "app/GameReporter.h"
#include "app/ReportViewerIpad.h"
#include "app/ReportViewerIphone.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/FontRasterizer.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

Ref<ReportViewer>& openScreen() {
  static Ref<ReportViewer> screen;
  return screen;
}

constexpr const char* kTicketFont = "Helvetica-Bold";

// Captions of the five ticket types, the tabs and the buttons.
constexpr const char* kTypeCaptions[] = {"游戏问题", "充值问题", "账号问题", "意见建议", "其他问题"};

const std::vector<std::string> kDefaultContactTexts = {
    "客服账号：800012345", "客服账号2：暂未开通", "玩家群：暂未开通",
    "玩家群2：暂未开通",   "客服邮箱：暂未开通",  "客服电话：暂未开通"};

}  // namespace

// Where everything lies in the box, by device.
struct ReportViewer::Layout {
  CGSize box;
  CGRect tab[2];
  CGRect close;
  CGRect table2;
  float typeY, typeWidth, typeHeight, typeStep, typeX;
  CGRect contacts;  // two rows of three
  CGRect table1;
  CGRect field;  // in the box, GL
  CGRect send;
  float buttonFont, contactFont;

  static Layout of(bool pad) {
    if (pad) {
      return Layout{{760, 580},
                    {{{20, 520}, {160, 44}}, {{190, 520}, {160, 44}}},
                    {{670, 520}, {70, 44}},
                    {{20, 260}, {720, 250}},
                    200, 128, 40, 144, 20,
                    {{20, 110}, {720, 70}},
                    {{20, 110}, {720, 400}},
                    {{20, 40}, {580, 44}},
                    {{620, 40}, {120, 44}},
                    20, 16};
    }
    return Layout{{460, 300},
                  {{{10, 264}, {100, 30}}, {{116, 264}, {100, 30}}},
                  {{404, 264}, {50, 30}},
                  {{10, 150}, {440, 108}},
                  114, 82, 28, 89, 10,
                  {{10, 52}, {440, 54}},
                  {{10, 52}, {440, 206}},
                  {{10, 10}, {360, 32}},
                  {{380, 10}, {70, 32}},
                  12, 11};
  }
};

// ---- Class methods ----

ReportViewer* ReportViewer::showViewer() {
  if (openScreen()) return openScreen().get();
  VxScene* scene = gameapp::appHooks().gameScene ? gameapp::appHooks().gameScene() : nullptr;
  if (!scene) scene = VxDirector::sharedDirector() ? VxDirector::sharedDirector()->runningScene() : nullptr;
  if (!scene) return nullptr;
  Ref<ReportViewer> screen;
  if (gameui::onPad()) {
    screen = makeNode<ReportViewerIpad>();
  } else {
    screen = makeNode<ReportViewerIphone>();
  }
  if (!screen) return nullptr;
  openScreen() = screen;
  scene->addChild(screen, kZ);
  screen->placeField();
  return screen.get();
}

bool ReportViewer::hasViewer() { return openScreen() != nullptr; }

ReportViewer* ReportViewer::openViewer() { return openScreen().get(); }

void ReportViewer::reload() {
  if (!openScreen()) return;
  openScreen()->reloadData();
  openScreen()->scrollToEnd();
}

void ReportViewer::closeViewer() {
  Ref<ReportViewer> screen = std::move(openScreen());
  if (!screen) return;
  screen->removeFromParentAndCleanup(true);
}

// ---- Loading ----

bool ReportViewer::init() {
  const CGSize win = gameui::windowSize();
  if (!initWithColor(_vxColor4B{0, 0, 0, 150}, win.width, win.height)) return false;
  pad_ = gameui::onPad();
  viewDidLoad();
  setTouchEnabled(true);
  return true;
}

void ReportViewer::viewDidLoad() {
  const Layout l = Layout::of(pad_);
  const CGSize win = gameui::windowSize();
  box_ = VxLayerColor::layerWithColor(_vxColor4B{36, 30, 26, 245}, l.box.width, l.box.height);
  box_->setPosition(CGPoint{std::floor((win.width - l.box.width) / 2), std::floor((win.height - l.box.height) / 2)});
  addChild(box_);

  conten1_ = VxNode::node();
  conten2_ = VxNode::node();
  box_->addChild(conten1_, 1);
  box_->addChild(conten2_, 1);

  // Tabs, their highlights and the close button.
  const char* tabCaptions[] = {"问题详情", "我的问题"};
  for (int i = 0; i < 2; ++i) {
    // The highlight: a gold bar under the tab.
    tab_[i] = VxLayerColor::layerWithColor(_vxColor4B{221, 178, 41, 255}, l.tab[i].size.width, 4);
    tab_[i]->setPosition(CGPoint{l.tab[i].origin.x, l.tab[i].origin.y - 5});
    box_->addChild(tab_[i], 2);
    const std::int32_t tab = i + 1;
    tbtn_[i] = makeButton(tabCaptions[i], l.tab[i].size, l.buttonFont, [this, tab] { selectTab(tab); });
    tbtn_[i]->setPosition(l.tab[i].origin);
    box_->addChild(tbtn_[i], 3);
  }
  if (!closeBtn_) {
    closeBtn_ = makeButton("关闭", l.close.size, l.buttonFont, [this] { closeViewerAction(); });
    closeBtn_->setPosition(l.close.origin);
  }
  box_->addChild(closeBtn_, 3);

  // Tab 2: the ticket list, the five types and the contacts.
  table2_ = ReportTable::tableWithView(l.table2.origin, l.table2.size, kTablePriority);
  table2_->setOnSelect([this](std::int32_t index) { selectReport(index); });
  conten2_->addChild(table2_);
  for (int i = 0; i < 5; ++i) {
    const float x = l.typeX + static_cast<float>(i) * l.typeStep;
    select_[i] = VxLayerColor::layerWithColor(_vxColor4B{221, 178, 41, 255}, l.typeWidth, 3);
    select_[i]->setPosition(CGPoint{x, l.typeY - 4});
    conten2_->addChild(select_[i], 1);
    const std::int32_t type = i + 1;
    sbtn_[i] = makeButton(kTypeCaptions[i], CGSize{l.typeWidth, l.typeHeight}, l.buttonFont - (pad_ ? 2 : 1),
                          [this, type] { selectTargetType(type); });
    sbtn_[i]->setPosition(CGPoint{x, l.typeY});
    conten2_->addChild(sbtn_[i], 2);
  }
  const std::vector<std::string> contacts = contactTexts();
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    const float w = l.contacts.size.width / 3;
    const float h = l.contacts.size.height / 2;
    auto label = VxLabelTTF::labelWithString(contacts[i], kTicketFont, l.contactFont);
    if (!label) continue;
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setColor(_vxColor3B{230, 220, 200});
    label->setPosition(CGPoint{l.contacts.origin.x + w * static_cast<float>(i % 3),
                               l.contacts.origin.y + h * (1.5f - static_cast<float>(i / 3))});
    conten2_->addChild(label);
    contactLabels_.push_back(label);
  }

  // Tab 1: the conversation.
  table1_ = ReportTable::tableWithView(l.table1.origin, l.table1.size, kTablePriority);
  conten1_->addChild(table1_);

  // The field and the send button, under both tabs.
  auto fieldBack = VxLayerColor::layerWithColor(_vxColor4B{255, 255, 255, 255}, l.field.size.width, l.field.size.height);
  fieldBack->setPosition(l.field.origin);
  box_->addChild(fieldBack, 1);
  sendBtn_ = makeButton("发送", l.send.size, l.buttonFont, [this] { doSend(); });
  sendBtn_->setPosition(l.send.origin);
  box_->addChild(sendBtn_, 3);
  inputText_ = VxTextField::fieldWithFrame(fieldFrame());
  if (inputText_) {
    inputText_->setBorderStyle(VxTextField::BorderStyle::None);
    inputText_->setFont(kTicketFont, pad_ ? 18 : 12);
    inputText_->setReturnKeyType(VxTextField::ReturnKeyType::Done);
    inputText_->setDelegate(this);
  }

  if (tbtn_[1]) selectTab(2);
  if (sbtn_[0]) selectTargetType(1);
}

Ref<VxSimpleButton> ReportViewer::makeButton(const std::string& title, CGSize size, float fontSize,
                                             std::function<void()> action) {
  auto look = VxLayerColor::layerWithColor(_vxColor4B{70, 52, 36, 255}, size.width, size.height);
  // The button centres its look, which a layer otherwise places by its corner.
  look->setIgnoreAnchorPointForPosition(false);
  look->setAnchorPoint(CGPoint{0.5f, 0.5f});
  auto label = VxLabelTTF::labelWithString(title, kTicketFont, fontSize);
  if (label) {
    label->setPosition(CGPoint{size.width / 2, size.height / 2});
    label->setTag(1);
    look->addChild(label);
  }
  auto button = VxSimpleButton::spriteWithNode(look);
  // Placed by its lower-left corner, as the marks beneath it are.
  button->setAnchorPoint(CGPoint{0, 0});
  button->setPriority(kControlPriority);
  button->setDelayTime(0.2f);
  button->setTouchScale(1.0f);
  button->setBlock(std::move(action));
  return button;
}

VxLabelTTF* ReportViewer::titleOf(VxSimpleButton* button) const {
  if (!button || !button->normalSprite()) return nullptr;
  return dynamic_cast<VxLabelTTF*>(button->normalSprite()->getChildByTag(1));
}

VxSimpleButton* ReportViewer::tbtn(std::int32_t tab) const {
  return tab >= 1 && tab <= 2 ? tbtn_[tab - 1].get() : nullptr;
}
VxSimpleButton* ReportViewer::sbtn(std::int32_t type) const {
  return type >= 1 && type <= 5 ? sbtn_[type - 1].get() : nullptr;
}
VxNode* ReportViewer::selectMark(std::int32_t type) const {
  return type >= 1 && type <= 5 ? select_[type - 1].get() : nullptr;
}
VxNode* ReportViewer::tabMark(std::int32_t tab) const { return tab >= 1 && tab <= 2 ? tab_[tab - 1].get() : nullptr; }

std::vector<std::string> ReportViewer::contactTexts() {
  const platform::Value setting = platform::UserDefaults::standard().objectForKey("ReportContactTexts");
  const platform::List& list = platform::listValue(setting);
  std::vector<std::string> texts = kDefaultContactTexts;
  for (std::size_t i = 0; i < texts.size() && i < list.size(); ++i) {
    if (list[i].is_string()) texts[i] = platform::stringValue(list[i]);
  }
  return texts;
}

// ---- Field ----

CGRect ReportViewer::fieldFrame() const {
  const Layout l = Layout::of(pad_);
  const CGSize win = gameui::windowSize();
  const CGPoint boxAt = box_ ? box_->position() : CGPoint{};
  const CGPoint at = position();
  const float inset = pad_ ? 6 : 4;
  const float left = at.x + boxAt.x + l.field.origin.x + inset;
  const float top = at.y + boxAt.y + l.field.origin.y + l.field.size.height;
  return CGRect{{left, win.height - top}, {l.field.size.width - 2 * inset, l.field.size.height}};
}

void ReportViewer::placeField() {
  if (!inputText_) return;
  inputText_->setFrame(fieldFrame());
  if (!inputText_->parent()) inputText_->addToView();
}

void ReportViewer::beginEditing() {
  if (inputText_) inputText_->becomeFirstResponder();
}

// ---- Tabs and types ----

void ReportViewer::selectTab(std::int32_t tab) {
  if (tab != 1 && tab != 2) return;
  selectReportIndex_ = -1;
  reloadData();
  if (inputText_) inputText_->resignFirstResponder();
  for (int i = 0; i < 2; ++i) {
    (i == 0 ? conten1_ : conten2_)->setVisible(false);
    if (tab_[i]) tab_[i]->setVisible(false);
    if (VxLabelTTF* title = titleOf(tbtn_[i].get())) title->setColor(kGold);
  }
  (tab == 1 ? conten1_ : conten2_)->setVisible(true);
  if (tab_[tab - 1]) tab_[tab - 1]->setVisible(true);
  if (VxLabelTTF* title = titleOf(tbtn_[tab - 1].get())) title->setColor(kWhite);
  selectTab_ = tab;
}

void ReportViewer::selectTargetType(std::int32_t type) {
  if (type < 1 || type > 5) return;
  for (int i = 0; i < 5; ++i) {
    if (select_[i]) select_[i]->setVisible(false);
    if (VxLabelTTF* title = titleOf(sbtn_[i].get())) title->setColor(kGold);
  }
  if (select_[type - 1]) select_[type - 1]->setVisible(true);
  if (VxLabelTTF* title = titleOf(sbtn_[type - 1].get())) title->setColor(kWhite);
  selectType_ = type;
}

// ---- Tables ----

float ReportViewer::rowHeightFor(float textHeight, bool pad) {
  const float h = std::ceil(std::max(0.0f, textHeight));
  if (pad) return h < 28 ? 38 : h + 10;
  return h < 22 ? 27 : h + 5;
}

Ref<VxNode> ReportViewer::listRow(std::int32_t index) const {
  const Layout l = Layout::of(pad_);
  auto row = VxNode::node();
  row->setContentSize(CGSize{l.table2.size.width, pad_ ? 35.0f : 22.0f});
  const std::string title = GameReporter::shared()->getReportTitleAt(index);
  auto label = VxLabelTTF::labelWithString(title, kTicketFont, pad_ ? 18 : 13);
  if (label) {
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(CGPoint{0, row->contentSize().height / 2});
    label->setColor(kWhite);
    row->addChild(label);
  }
  return row;
}

Ref<VxNode> ReportViewer::conversationRow(std::int32_t info) const {
  const Layout l = Layout::of(pad_);
  auto row = VxNode::node();
  const std::optional<platform::Dict> message = GameReporter::shared()->getReportContent(selectReportIndex_, info);
  if (!message) {
    row->setContentSize(CGSize{l.table1.size.width, emptyRowHeight(pad_)});
    return row;
  }
  const float fontSize = pad_ ? 18 : 13;
  const float wrapWidth = pad_ ? 450 : 245;
  const std::string text = platform::stringValue(platform::get(*message, "M"));
  platform::TextStyle style;
  style.fontName = kTicketFont;
  style.fontSize = fontSize;
  const auto measured = platform::FontRasterizer::shared().measure(text, style, platform::Size{wrapWidth, 0});
  const float textWidth = measured ? std::ceil(measured->width) : 0;
  const float textHeight = measured ? std::ceil(measured->height) : 0;
  const float height = rowHeightFor(textHeight, pad_);
  row->setContentSize(CGSize{l.table1.size.width, height});

  const int from = platform::intValue(platform::get(*message, "T"));
  const bool mine = from == 1;
  auto sender = VxLabelTTF::labelWithString(
      gameui::localizedText(mine ? "report_viewer_you" : "report_viewer_serve"), kTicketFont, fontSize,
      CGSize{pad_ ? 60.0f : 45.0f, 22}, kVxAlignLeft, kVxAlignMiddle);
  if (sender) {
    sender->setAnchorPoint(CGPoint{0, 1});
    sender->setPosition(CGPoint{0, height - (pad_ ? 5.0f : 2.0f)});
    sender->setColor(mine ? _vxColor3B{255, 0, 0} : _vxColor3B{0, 255, 0});
    row->addChild(sender);
  }
  if (textWidth > 0 && textHeight > 0) {
    auto back = VxLayerColor::layerWithColor(_vxColor4B{255, 255, 255, 255}, textWidth, textHeight);
    back->setPosition(CGPoint{pad_ ? 65.0f : 47.0f, height - 5 - textHeight});
    row->addChild(back);
    auto label = VxLabelTTF::labelWithString(text, kTicketFont, fontSize, CGSize{textWidth, textHeight},
                                             kVxAlignLeft, kVxAlignTop);
    if (label) {
      label->setAnchorPoint(CGPoint{0, 0});
      label->setColor(_vxColor3B{0, 0, 0});
      back->addChild(label);
    }
  }
  return row;
}

void ReportViewer::reloadData() {
  GameReporter* reporter = GameReporter::shared();
  if (table2_) {
    std::vector<Ref<VxNode>> rows;
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(reporter->reports().size(), 10000));
    for (std::int32_t i = 0; i < count; ++i) rows.push_back(listRow(i));
    table2_->setRows(rows);
  }
  if (table1_) {
    std::vector<Ref<VxNode>> rows;
    const std::int32_t count =
        selectReportIndex_ < 0 ? 0 : std::min(reporter->getReportContentCountAt(selectReportIndex_), 10000);
    for (std::int32_t i = 0; i < count; ++i) rows.push_back(conversationRow(i));
    table1_->setRows(rows);
  }
}

void ReportViewer::scrollToEnd() {
  if (table1_) table1_->scrollToEnd();
}

void ReportViewer::selectReport(std::int32_t index) {
  selectTab(1);
  selectReportIndex_ = index;
  reloadData();
  scrollToEnd();
  GameReporter::shared()->viewReportAtIndex(index);
}

// ---- Sending and closing ----

void ReportViewer::doSend() {
  const std::string text = inputText_ ? inputText_->text() : std::string();
  if (text.empty()) {
    alert_ = VxAlertView::alertWithTitle(gameui::localizedText("report_viewer_input_text"),
                                         gameui::localizedText("report_viewer_input_question"), nullptr,
                                         gameui::localizedText("report_viewer_sure"), {});
    if (alert_) alert_->show();
    return;
  }
  inputText_->resignFirstResponder();
  if (selectReportIndex_ < 0) {
    GameReporter::shared()->sendReport(text, selectType_);
    selectTab(2);
  } else {
    GameReporter::shared()->replyReport(text, selectReportIndex_);
  }
  inputText_->setText("");
}

bool ReportViewer::textFieldShouldReturn(VxTextField* /*field*/) {
  doSend();
  return false;
}

void ReportViewer::closeViewerAction() {
  if (inputText_) inputText_->resignFirstResponder();
  closeViewer();
}

// ---- Node ----

void ReportViewer::onExit() {
  if (inputText_) {
    inputText_->setDelegate(nullptr);
    inputText_->removeFromSuperview();
  }
  VxLayerColor::onExit();
}

void ReportViewer::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kModalPriority, true);
}

bool ReportViewer::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return visible(); }

void ReportViewer::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!inputText_) return;
  const CGRect frame = inputText_->frame();
  const CGPoint at = touch->locationInView();  // view points, origin top-left, as the frame
  if (at.x >= frame.origin.x && at.x < frame.origin.x + frame.size.width && at.y >= frame.origin.y &&
      at.y < frame.origin.y + frame.size.height) {
    beginEditing();
  }
}
