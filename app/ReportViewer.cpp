/*
 * Builds the support-ticket screen once and then runs it from its controls. showViewer makes the
 * screen for the device, init has viewDidLoad lay out the two tabs from Layout, and placeField
 * sets the platform text field over its picture once the screen is in the scene. Taps lead to
 * selectTab, selectReport or doSend, which change the chosen ticket and rebuild rows through
 * reloadData from what GameReporter holds. The chosen ticket index is the shared state: -1 empties
 * the conversation and makes doSend open a new ticket, while an index of 0 or more makes it reply.
 */
#include "app/ReportViewer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/AppHooks.h"
#include "app/GameReporter.h"
#include "app/ReportViewerIpad.h"
#include "app/ReportViewerIphone.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxDrawNode.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/FontRasterizer.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// Holds the class's own Ref to the screen: showViewer fills it, closeViewer empties it, and an
// empty Ref means that no screen is open.
Ref<ReportViewer>& openScreen() {
  static Ref<ReportViewer> screen;
  return screen;
}

constexpr const char* kTicketFont = "Helvetica-Bold";

// The screens' pictures (tools/ui-images): the window frames of the two
// devices and the caption plate, the pane, the plates, the field and the
// send button; the marks are the gold divider the alerts use.
constexpr const char* kPadFrame = "images/ui/panel/p1.png";
constexpr const char* kPhoneFrame = "images/ui/wback/fun_bg.jpg";
constexpr const char* kCaption = "images/ui/report/title.png";
constexpr const char* kPane = "images/ui/report/pane.png";
constexpr const char* kTabPlate = "images/ui/report/tab.png";
constexpr const char* kTypePlate = "images/ui/report/type.png";
constexpr const char* kField = "images/ui/report/field.png";
constexpr const char* kSend = "images/ui/report/send_1.png";
constexpr const char* kSendPressed = "images/ui/report/send_2.png";
constexpr const char* kMark = "images/ui/alert/line.png";

// Captions of the five ticket types, the tabs and the buttons.
constexpr const char* kTypeCaptions[] = {"游戏问题", "充值问题", "账号问题", "意见建议", "其他问题"};

// The order counts twice: viewDidLoad fills the two rows of three from left to right, and
// contactTexts replaces entries by their index.
const std::vector<std::string> kDefaultContactTexts = {
    "客服账号：800012345", "客服账号2：暂未开通", "玩家群：暂未开通",
    "玩家群2：暂未开通",   "客服邮箱：暂未开通",  "客服电话：暂未开通"};

// The window frame of the screens: the device's frame, the caption and the
// close button as a window has them; the close button closes the screens.
class ReportFrame : public gameui::WindowComponent {
 public:
  static Ref<ReportFrame> node() { return makeNode<ReportFrame>(); }
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

  std::optional<std::string> getBackgroundPath() const override {
    return std::string(gameui::onPad() ? kPadFrame : kPhoneFrame);
  }
  std::optional<std::string> getCaptionPath() const override { return std::string(kCaption); }
  // Closing goes through the callback instead of the frame's own closing, so the screen leaves
  // together with its frame. Without a callback the button does nothing.
  void closeWindow() override {
    if (onClose_) onClose_();
  }

 private:
  std::function<void()> onClose_;
};

// A rounded box (a convex polygon with arcs of `radius` at the corners).
void roundedBox(VxDrawNode& node, CGSize size, float radius, const _vxColor4F& fill, const _vxColor4F& rim) {
  std::vector<CGPoint> verts;
  // The radius is cut to half the shorter side so that the arcs never cross: a box of 20 x 8 with
  // radius 6 gets arcs of radius 4.
  const float r = std::min({radius, size.width / 2, size.height / 2});
  // The centres run counterclockwise from the upper right, in step with the angles: corner 0
  // sweeps 0 to 90 degrees, corner 1 sweeps 90 to 180, and so on. Another order would twist the
  // outline.
  const CGPoint centres[] = {
      {size.width - r, size.height - r}, {r, size.height - r}, {r, r}, {size.width - r, r}};
  constexpr int kSteps = 4;
  for (int corner = 0; corner < 4; ++corner) {
    // Both ends of each arc are included, so a corner gives five points 22.5 degrees apart and the
    // box has 20; the straight sides are the gaps between neighbouring arcs.
    for (int i = 0; i <= kSteps; ++i) {
      const float angle =
          static_cast<float>(std::numbers::pi / 2 * (corner + static_cast<double>(i) / kSteps));
      verts.push_back(
          CGPoint{centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle)});
    }
  }
  node.drawPolyWithVerts(verts.data(), static_cast<std::uint32_t>(verts.size()), fill, 1, rim);
}

}  // namespace

// Where everything lies in the window frame (760 x 600 on a pad, 568 x 320 on
// a phone), by device: clear of the caption plate and of the close button.
struct ReportViewer::Layout {
  CGRect tab[2];
  CGRect pane;
  // Shorter than table1, since the types and the contacts share the pane with it: on a pad it
  // starts at 270, above the type plates, which end at 212 + 40 = 252.
  CGRect table2;
  // typeStep runs from one plate's left edge to the next, so the gap is typeStep - typeWidth: 131
  // - 124 = 7 on a pad, 104 - 96 = 8 on a phone.
  float typeY, typeWidth, typeHeight, typeStep, typeX;
  CGRect contacts;  // two rows of three
  CGRect table1;
  CGRect field;
  CGRect send;
  float tabFont, typeFont, contactFont;

  // The values are matched to the fields by position, so a field that is added or moved needs the
  // same change in both lists. Rectangles are origin then size, measured from the frame's
  // lower-left corner.
  static Layout of(bool pad) {
    if (pad) {
      return Layout{{{{44, 514}, {160, 44}}, {{212, 514}, {160, 44}}},
                    {{40, 100}, {680, 404}},
                    {{56, 270}, {648, 224}},
                    212,
                    124,
                    40,
                    131,
                    56,
                    {{56, 112}, {648, 80}},
                    {{56, 110}, {648, 384}},
                    {{40, 40}, {560, 48}},
                    {{612, 40}, {108, 48}},
                    20,
                    18,
                    16};
    }
    return Layout{{{{20, 276}, {96, 28}}, {{122, 276}, {96, 28}}},
                  {{16, 58}, {536, 210}},
                  {{26, 148}, {516, 114}},
                  110,
                  96,
                  28,
                  104,
                  26,
                  {{26, 62}, {516, 40}},
                  {{26, 64}, {516, 198}},
                  {{16, 16}, {448, 34}},
                  {{472, 16}, {80, 34}},
                  14,
                  12,
                  12};
  }
};

// ---- Class methods ----

ReportViewer* ReportViewer::showViewer() {
  // A second call keeps the open screen as it stands, with its tab, chosen ticket and typed text.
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
  // Stored before the screen joins the scene, so code that runs as it enters already finds it
  // through hasViewer and openViewer.
  openScreen() = screen;
  scene->addChild(screen, kZ);
  // Has to follow addChild: the field's frame is worked out from where its picture stands in the
  // world, and that is settled only under the scene.
  screen->placeField();
  return screen.get();
}

bool ReportViewer::hasViewer() { return openScreen() != nullptr; }

ReportViewer* ReportViewer::openViewer() { return openScreen().get(); }

void ReportViewer::reload() {
  if (!openScreen()) return;
  // The rows come first, since the end to scroll to is that of the new conversation.
  openScreen()->reloadData();
  openScreen()->scrollToEnd();
}

void ReportViewer::closeViewer() {
  // The slot is emptied first, so hasViewer is already false while the screen leaves; the local
  // Ref keeps the screen alive until its removal is done.
  Ref<ReportViewer> screen = std::move(openScreen());
  if (!screen) return;
  screen->removeFromParentAndCleanup(true);
}

// ---- Loading ----

bool ReportViewer::init() {
  const CGSize win = gameui::windowSize();
  if (!initWithColor(_vxColor4B{0, 0, 0, 150}, win.width, win.height)) return false;
  // Must be set before viewDidLoad, which picks the layout, the fonts and the sizes by it.
  pad_ = gameui::onPad();
  viewDidLoad();
  setTouchEnabled(true);
  return true;
}

void ReportViewer::viewDidLoad() {
  const Layout l = Layout::of(pad_);
  Ref<ReportFrame> frame = ReportFrame::node();
  // Without a frame nothing else is built and the members stay null, which is why the later
  // methods test them before use.
  if (!frame) return;
  // Set before the frame is added, because the frame makes its close button as it enters the
  // scene.
  frame->setClosePy(kControlPriority);
  frame->setOnClose([this] { closeViewerAction(); });
  frame_ = frame;
  addChild(frame_);
  // The content, placed in the frame's own space (which the frame's scale
  // shrinks with it on a smaller screen).
  const CGSize extent = pad_ ? CGSize{760, 600} : CGSize{568, 320};
  box_ = VxNode::node();
  box_->setContentSize(extent);
  frame_->addChild(box_, 1);

  if (Ref<VxSprite> pane =
          StretchingImg::stretchingImg(kPane, static_cast<int>(l.pane.size.width),
                                       static_cast<int>(l.pane.size.height), pad_ ? 16 : 8, pad_ ? 16 : 8)) {
    pane->setAnchorPoint(CGPoint{0, 0});
    pane->setPosition(l.pane.origin);
    box_->addChild(pane, 0);
  }

  // One holder for each tab, so selectTab switches a whole tab by showing one and hiding the
  // other. What both tabs share, such as the field and the send button, hangs on box_ instead.
  conten1_ = VxNode::node();
  conten2_ = VxNode::node();
  box_->addChild(conten1_, 1);
  box_->addChild(conten2_, 1);

  // The highlight under a plate: the gold divider, as wide as the plate.
  auto mark = [this](float width) -> Ref<VxNode> {
    Ref<VxSprite> line = VxSprite::spriteWithFile(kMark);
    if (!line || line->contentSize().width <= 0) {
      return VxLayerColor::layerWithColor(_vxColor4B{221, 178, 41, 255}, width, pad_ ? 4.0f : 3.0f);
    }
    line->setAnchorPoint(CGPoint{0, 0.5f});
    // The divider is stretched from its own width to the plate's: a picture 320 wide under a plate
    // of 160 gets a scale of 0.5. The width test above keeps this from dividing by zero.
    line->setScaleX(width / line->contentSize().width);
    line->setScaleY(pad_ ? 1.5f : 2.0f);
    return line;
  };

  // Tabs and their highlights.
  const char* tabCaptions[] = {"问题详情", "我的问题"};
  for (int i = 0; i < 2; ++i) {
    tab_[i] = mark(l.tab[i].size.width);
    tab_[i]->setPosition(CGPoint{l.tab[i].origin.x, l.tab[i].origin.y - (pad_ ? 4.0f : 3.0f)});
    box_->addChild(tab_[i], 2);
    // Tabs are numbered from 1 outside the arrays. The lambda takes this copy by value, as the
    // loop counter is gone when the button is tapped.
    const std::int32_t tab = i + 1;
    tbtn_[i] =
        makeButton(kTabPlate, tabCaptions[i], l.tab[i].size, l.tabFont, [this, tab] { selectTab(tab); });
    tbtn_[i]->setPosition(l.tab[i].origin);
    box_->addChild(tbtn_[i], 3);
  }

  // Tab 2: the ticket list, the five types and the contacts.
  table2_ = ReportTable::tableWithView(l.table2.origin, l.table2.size, kTablePriority);
  table2_->setOnSelect([this](std::int32_t index) { selectReport(index); });
  conten2_->addChild(table2_);
  for (int i = 0; i < 5; ++i) {
    // On a pad the plates start at 56, 187, 318, 449 and 580; the last ends at 704, level with the
    // right edge of the list.
    const float x = l.typeX + static_cast<float>(i) * l.typeStep;
    select_[i] = mark(l.typeWidth);
    select_[i]->setPosition(CGPoint{x, l.typeY - (pad_ ? 5.0f : 4.0f)});
    conten2_->addChild(select_[i], 1);
    const std::int32_t type = i + 1;
    sbtn_[i] = makeButton(kTypePlate, kTypeCaptions[i], CGSize{l.typeWidth, l.typeHeight}, l.typeFont,
                          [this, type] { selectTargetType(type); });
    sbtn_[i]->setPosition(CGPoint{x, l.typeY});
    conten2_->addChild(sbtn_[i], 2);
  }
  const std::vector<std::string> contacts = contactTexts();
  for (std::size_t i = 0; i < contacts.size(); ++i) {
    // A cell is a third of the width and half of the height: 216 x 40 on a pad. The whole-number i
    // / 3 gives the row and i % 3 the column, so text 4 lies at x 56 + 216 = 272 and y 112 + 40 *
    // 0.5 = 132, the middle of the lower row.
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
  Ref<VxNode> fieldBack = VxSprite::spriteWithFile(kField);
  if (!fieldBack || fieldBack->contentSize().width <= 0) {
    fieldBack =
        VxLayerColor::layerWithColor(_vxColor4B{255, 255, 255, 255}, l.field.size.width, l.field.size.height);
  }
  fieldBack->setAnchorPoint(CGPoint{0, 0});
  fieldBack->setPosition(l.field.origin);
  box_->addChild(fieldBack, 1);
  fieldBack_ = fieldBack;
  sendBtn_ = VxSimpleButton::spriteWithFile(kSend, kSendPressed);
  if (!sendBtn_ || sendBtn_->contentSize().width <= 0) {
    // The empty file name leads straight to the plain plate. The action is left empty because
    // setBlock below gives either kind of button its block.
    sendBtn_ = makeButton("", "发送", l.send.size, l.tabFont, {});
  }
  sendBtn_->setAnchorPoint(CGPoint{0, 0});
  sendBtn_->setPriority(kControlPriority);
  sendBtn_->setDelayTime(0.2f);
  sendBtn_->setTouchScale(1.0f);
  sendBtn_->setBlock([this] { doSend(); });
  sendBtn_->setPosition(l.send.origin);
  box_->addChild(sendBtn_, 3);
  // Needs fieldBack_, which fieldFrame measures. This frame is provisional, and showViewer sets
  // the final one through placeField.
  inputText_ = VxTextField::fieldWithFrame(fieldFrame());
  if (inputText_) {
    inputText_->setBorderStyle(VxTextField::BorderStyle::None);
    inputText_->setFont(kTicketFont, pad_ ? 18 : 12);
    inputText_->setReturnKeyType(VxTextField::ReturnKeyType::Done);
    inputText_->setDelegate(this);
  }

  // Starts on the ticket list with the first type chosen. This comes last because selectTab fills
  // the tables and recolours the titles made above.
  if (tbtn_[1]) selectTab(2);
  if (sbtn_[0]) selectTargetType(1);
}

Ref<VxSimpleButton> ReportViewer::makeButton(const std::string& file, const std::string& title, CGSize size,
                                             float fontSize, std::function<void()> action) {
  // A picture keeps its own size; `size` counts only for the plate that stands in for it.
  Ref<VxNode> look = file.empty() ? nullptr : VxSprite::spriteWithFile(file);
  if (!look || look->contentSize().width <= 0) {
    auto plate = VxLayerColor::layerWithColor(_vxColor4B{70, 52, 36, 255}, size.width, size.height);
    // The button centres its look, which a layer otherwise places by its corner.
    plate->setIgnoreAnchorPointForPosition(false);
    look = plate;
  }
  look->setAnchorPoint(CGPoint{0.5f, 0.5f});
  auto label = VxLabelTTF::labelWithString(title, kTicketFont, fontSize);
  if (label) {
    const CGSize at = look->contentSize();
    label->setPosition(CGPoint{at.width / 2, at.height / 2});
    // titleOf finds the label by this tag, and selectTab and selectTargetType recolour it that
    // way.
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

VxSimpleButton* ReportViewer::closeBtn() const { return frame_ ? frame_->closeButton() : nullptr; }

VxLabelTTF* ReportViewer::titleOf(VxSimpleButton* button) const {
  // Null for a missing button or one without a titled look, so callers test the result before they
  // set a colour.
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
  // The setting is laid over the defaults by index: a list of two strings changes the first two
  // texts and leaves four as they are. Entries past the sixth are ignored, and one that is not a
  // string keeps its default.
  for (std::size_t i = 0; i < texts.size() && i < list.size(); ++i) {
    if (list[i].is_string()) texts[i] = platform::stringValue(list[i]);
  }
  return texts;
}

// ---- Field ----

CGRect ReportViewer::fieldFrame() const {
  const CGSize win = gameui::windowSize();
  if (!fieldBack_) return CGRect{};
  const CGSize size = fieldBack_->contentSize();
  const CGPoint low = fieldBack_->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint high = fieldBack_->convertToWorldSpace(CGPoint{size.width, size.height});
  // The platform field's white box inside the picture's rim.
  const float k = (high.x - low.x) / std::max(size.width, 1.0f);
  const float insetX = k * (pad_ ? 6.0f : 4.0f);
  const float insetY = k * (pad_ ? 4.0f : 3.0f);
  // World points count up from the bottom and view points down from the top, so the upper edge
  // becomes the window's height less high.y. On a pad at scale 1, a picture from (172, 124) to
  // (732, 172) in a window 768 high gives origin (178, 600) and size 548 x 40.
  return CGRect{{low.x + insetX, win.height - high.y + insetY},
                {high.x - low.x - 2 * insetX, high.y - low.y - 2 * insetY}};
}

void ReportViewer::placeField() {
  if (!inputText_) return;
  inputText_->setFrame(fieldFrame());
  // Added only once, so placeField can be called again whenever the screen has moved.
  if (!inputText_->parent()) inputText_->addToView();
}

void ReportViewer::beginEditing() {
  if (inputText_) inputText_->becomeFirstResponder();
}

// ---- Tabs and types ----

void ReportViewer::selectTab(std::int32_t tab) {
  // Other numbers are ignored, which keeps tab - 1 inside the two-element arrays.
  if (tab != 1 && tab != 2) return;
  // Cleared before the reload, so the conversation comes up empty; text sent from tab 1 without a
  // ticket chosen in the list opens a new one.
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
  // Clears every mark and title first and then sets the chosen one, so the earlier choice need not
  // be known.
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
  // The two cases meet at 28, where both give 38; a text 30 high gets a row of 40. The smallest
  // phone row, 27, holds for texts up to 18 high.
  if (pad) return h < 28 ? 38 : h + 10;
  // The bubble starts 3 points under the row's top and reaches 2 under its
  // text: 9 points more than the text keep 2 clear above the row's lower
  // edge, as on the pad, so two bubbles never meet.
  return std::max(27.0f, h + 9);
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
  // A message that cannot be had still gets a row, so the row numbers stay equal to the message
  // numbers.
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
  // Only a "T" of 1 marks the player's own message, shown in red; any other value is labelled as
  // the service, in green.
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
    // Black on a white bubble with round corners, a little larger than the
    // text it holds.
    const float padX = pad_ ? 6.0f : 4.0f;
    const float padY = pad_ ? 3.0f : 2.0f;
    auto back = VxDrawNode::node();
    if (back) {
      const CGSize bubble{textWidth + 2 * padX, textHeight + 2 * padY};
      back->setContentSize(bubble);
      roundedBox(*back, bubble, pad_ ? 6.0f : 5.0f, _vxColor4F{1, 1, 1, 1},
                 _vxColor4F{0.55f, 0.42f, 0.25f, 1});
      // The text starts at x 65 or 47, right of the sender, and the bubble reaches padX further
      // left. On a pad, a text 30 high in a row of 40 puts the bubble's lower edge at 40 - 5 - 30
      // - 3 = 2 and its top at 38.
      back->setPosition(CGPoint{(pad_ ? 65.0f : 47.0f) - padX, height - 5 - textHeight - padY});
      row->addChild(back);
      // Given the very size that was measured, so the text breaks into the same lines that the row
      // and the bubble were sized for.
      auto label = VxLabelTTF::labelWithString(text, kTicketFont, fontSize, CGSize{textWidth, textHeight},
                                               kVxAlignLeft, kVxAlignTop);
      if (label) {
        label->setAnchorPoint(CGPoint{0, 0});
        label->setPosition(CGPoint{padX, padY});
        label->setColor(_vxColor3B{0, 0, 0});
        back->addChild(label);
      }
    }
  }
  return row;
}

void ReportViewer::reloadData() {
  GameReporter* reporter = GameReporter::shared();
  if (table2_) {
    std::vector<Ref<VxNode>> rows;
    // Capped while still a size_t, so the cast to 32 bits cannot overflow.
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
  // selectTab clears the chosen index, so the index is set after it and the tables are loaded once
  // more, now with the ticket's messages.
  selectTab(1);
  selectReportIndex_ = index;
  reloadData();
  scrollToEnd();
  GameReporter::shared()->viewReportAtIndex(index);
}

// ---- Sending and closing ----

void ReportViewer::doSend() {
  const std::string text = inputText_ ? inputText_->text() : std::string();
  // A missing field reads as empty text and ends here, so the code below can use inputText_
  // without a test.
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
    // A new ticket leads back to the list, while a reply stays in its conversation.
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
  // The keyboard goes first, while the field is still in place. closeViewer may drop the last Ref
  // to this screen, so nothing may follow it here.
  if (inputText_) inputText_->resignFirstResponder();
  closeViewer();
}

// ---- Node ----

void ReportViewer::onExit() {
  if (inputText_) {
    // The field holds this screen as its delegate and joins the scene beside it, not under it, so
    // it is cut loose and taken out by hand; otherwise it would outlast the screen.
    inputText_->setDelegate(nullptr);
    inputText_->removeFromSuperview();
  }
  VxLayerColor::onExit();
}

void ReportViewer::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kModalPriority, true);
}

// Claims the touch while the screen is shown; a hidden screen lets it pass to the game.
bool ReportViewer::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return visible(); }

void ReportViewer::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!inputText_) return;
  // Covers the platform field's inner box; the right and lower edges themselves count as outside.
  const CGRect frame = inputText_->frame();
  const CGPoint at = touch->locationInView();  // view points, origin top-left, as the frame
  if (at.x >= frame.origin.x && at.x < frame.origin.x + frame.size.width && at.y >= frame.origin.y &&
      at.y < frame.origin.y + frame.size.height) {
    beginEditing();
  }
}
