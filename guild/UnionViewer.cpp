#include "guild/UnionViewer.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/GameDB.h"
#include "engine/input/VxLayerColor.h"
#include "guild/UnionPanel.h"
#include "guild/unionDuty.h"
#include "guild/unionInk.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/RichTextLayout.h"
#include "ui/StretchingImg.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

constexpr const char* kViewerFont = "STHeitiTC-Medium";
constexpr const char* kViewerFrame = "images/ui/bound.png";
constexpr const char* kViewerBar = "images/ui/panel/columnTop.png";
constexpr const char* kViewerCloseLower = "images/ui/button/bts_close_1.png";
constexpr const char* kViewerCloseLowerSelected = "images/ui/button/bts_close_2.png";

platform::WeakRef<UnionViewer> viewerOnScreen;

float viewerScale() { return gameui::onPad() ? 1.0f : 0.5f; }

// The card's label style (the label draws a phone's text at half the size).
Ref<VxLabelFX> viewerLabel(const std::string& text) {
  return VxLabelFX::labelWithString(text, CGSize{0, 0}, 1, kViewerFont, 20, CGSize{-1.5f, -1.5f}, 1);
}

// Where the card's parts stand (pad / phone). The member list shows whole
// rows and ends above the lower close button.
struct ViewerLayout {
  float valueX[2];  // the left edges of the left and right values
  float lowerBarY;  // the member list's header bar
  float pitch;      // member rows
  float listTop, listBottom;
  float columns[4];  // name, level, duty, arena rank in a row
  float lowerCloseY;
  int introFont, introRow;  // the introduction's rich text, in pad sizes
  float introTop;           // the introduction's upper edge
};
const ViewerLayout& viewerLayout() {
  static constexpr ViewerLayout kPad{{-135, 80}, 30, 26, 10, -224, {60, 160, 220, 310}, -247, 16, 18, 100};
  // A phone's introduction takes 11 points, so that its letters show at 9 in
  // the window drawn at 0.85 on the smaller phone; it starts a little higher
  // to keep two such lines clear of the member list's bar.
  static constexpr ViewerLayout kPhone{{-67.5f, 40}, 15, 15, 5, -100, {30, 80, 110, 155}, -115, 22, 26, 54};
  return gameui::onPad() ? kPad : kPhone;
}

}  // namespace

UnionViewer::~UnionViewer() { GameConnection::freeRequest(this); }

UnionViewer* UnionViewer::current() { return viewerOnScreen.lock().get(); }

UnionViewer* UnionViewer::show(const Value& entry) {
  UnionPanel* window = UnionPanel::getUnionPanel();
  if (!window) return nullptr;
  Ref<UnionViewer> viewer = node();
  if (!viewer) return nullptr;
  window->addChild(viewer, kZ);
  viewerOnScreen = viewer;
  viewer->setData(entry);
  return viewer.get();
}

void UnionViewer::hide() {
  if (Ref<UnionViewer> viewer = viewerOnScreen.lock()) viewer->removeFromParentAndCleanup(true);
}

void UnionViewer::doClose(platform::Object* /*sender*/) { hide(); }

bool UnionViewer::init() {
  if (!VxLayer::init()) return false;
  // Drawn around its origin.
  setContentSize(CGSize{0, 0});
  return true;
}

bool UnionViewer::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void UnionViewer::onEnter() {
  VxLayer::onEnter();
  if (VxNode* window = parent()) {
    const CGSize size = window->contentSize();
    // Just under the window's middle; on the pad no lower, or the frame's
    // bottom meets the window's bottom border.
    setPosition(CGPoint{size.width / 2, size.height / 2 - (gameui::onPad() ? 1.0f : 7.5f)});
  }
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  buildCard();
  cover_.cover(this);
}

void UnionViewer::onExit() {
  cover_.uncover();
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

VxPanel* UnionViewer::panel() const { return dynamic_cast<VxPanel*>(getChildByTag(kPanelTag)); }

void UnionViewer::buildCard() {
  if (built_) return;
  built_ = true;
  const bool pad = gameui::onPad();
  const float k = viewerScale();
  if (Ref<VxSprite> frame = StretchingImg::stretchingImg(kViewerFrame, pad ? 400 : 200, pad ? 480 : 240,
                                                         pad ? 8 : 4, pad ? 8 : 4)) {
    frame->setPosition(CGPoint{0, -30 * k});
    addChild(frame, -1);
  }
  closeButton_ = VxSimpleButton::spriteWithFile(gameui::WindowComponent::kCloseImage, "", this,
                                                VX_SEL(UnionViewer::doClose), kClosePriority);
  if (closeButton_) {
    closeButton_->setPosition(CGPoint{170 * k, 240 * k});
    if (!pad) closeButton_->setScale(1.19f);
    addChild(closeButton_, 10);
  }
  lowerCloseButton_ = VxSimpleButton::spriteWithFile(kViewerCloseLower, kViewerCloseLowerSelected, this,
                                                     VX_SEL(UnionViewer::doClose), kClosePriority);
  if (lowerCloseButton_) {
    lowerCloseButton_->setPosition(CGPoint{0, viewerLayout().lowerCloseY});
    addChild(lowerCloseButton_, 10);
  }
  const float lowerBarY = viewerLayout().lowerBarY;
  for (const float y : {185 * k, lowerBarY}) {
    if (Ref<VxSprite> bar = VxSprite::spriteWithFile(kViewerBar)) {
      const float width = bar->contentSize().width;
      if (width > 0) bar->setScaleX(380 * k / width);
      bar->setScaleY(kUnionGoldBarThickening);
      bar->setPosition(CGPoint{0, y});
      addChild(bar);
    }
  }
  struct Caption {
    const char* key;
    float x, y;
    bool onBar;  // the member list's column heads stand on its gold bar
  };
  const Caption captions[] = {
      {"union_viewer_main", -160, 150, false},      {"union_viewer_level", -160, 120, false},
      {"union_viewer_member", 60, 150, false},      {"union_viewer_rank", 60, 120, false},
      {"union_viewer_member_text", -130, 30, true}, {"union_viewer_level_text", -30, 30, true},
      {"union_viewer_duty", 30, 30, true},          {"union_viewer_arena_rank", 120, 30, true}};
  for (const Caption& caption : captions) {
    if (Ref<VxLabelFX> label = viewerLabel(gameui::localizedText(caption.key))) {
      if (caption.onBar) inkGoldBarHeading(*label);
      label->setPosition(CGPoint{caption.x * k, caption.y * k});
      addChild(label, 1);
    }
  }
}

void UnionViewer::setData(const Value& entry) {
  buildCard();
  const float k = viewerScale();
  allyId_ = platform::intValue(platform::get(entry, "aid"));
  const auto place = [this](Ref<VxLabelFX>& slot, const std::string& text, CGPoint at, bool leftEdge) {
    if (slot) slot->removeFromParentAndCleanup(true);
    slot = viewerLabel(text);
    if (!slot) return;
    if (leftEdge) slot->setAnchorPoint(CGPoint{0, 0.5f});
    slot->setPosition(at);
    addChild(slot, 1);
  };
  place(nameLabel_, platform::stringValue(platform::get(entry, "n")), CGPoint{0, 185 * k}, false);
  if (nameLabel_) inkGoldBarHeading(*nameLabel_);  // on the upper gold bar
  place(leaderLabel_, platform::stringValue(platform::get(entry, "pn")),
        CGPoint{viewerLayout().valueX[0], 150 * k}, true);
  const int level = platform::intValue(platform::get(entry, "lv"));
  place(levelLabel_, fmt::format("{}", level), CGPoint{viewerLayout().valueX[0], 120 * k}, true);
  const int limit = platform::intValue(platform::get(GameDB::shared()->getAllyLevel(level), "maxNum"));
  place(membersLabel_, fmt::format("{}/{}", platform::intValue(platform::get(entry, "c")), limit),
        CGPoint{viewerLayout().valueX[1], 150 * k}, true);
  place(rankLabel_, fmt::format("{}", platform::intValue(platform::get(entry, "rank"))),
        CGPoint{viewerLayout().valueX[1], 120 * k}, true);

  // Another guild's text: escaped, so that it shows as typed and adds no
  // markup of its own. It keeps the same margin from the frame on both sides.
  if (intro_) intro_->removeFromParentAndCleanup(true);
  removeChildByTag(kIntroPanelTag, true);
  const Value& info = platform::get(entry, "info");
  introMarkup_ = gameui::localizedFormat(
      "union_viewer_intro", {gameui::markupEscape(info.is_string() ? platform::stringValue(info) : "")});
  intro_ =
      gameui::StringSprite::create(introMarkup_, std::string("Verdana-Bold"), std::string("ffffff"),
                                   CGSize{360, 0}, viewerLayout().introFont, viewerLayout().introRow, true);
  if (intro_) placeIntro();

  GameConnection::freeRequest(this);
  GameConnection::request("allyOtherMembers", fmt::format("aid::{}", allyId_), this,
                          VX_SEL(UnionViewer::didLoadMembers));
}

float UnionViewer::introFloor() {
  // The member list's gold bar's upper edge: the text's own blank band under
  // its last line keeps the letters off it.
  const Ref<VxSprite> bar = VxSprite::spriteWithFile(kViewerBar);
  const float half = bar ? bar->contentSize().height * kUnionGoldBarThickening / 2 : 0;
  return viewerLayout().lowerBarY + half;
}

void UnionViewer::placeIntro() {
  const float k = viewerScale();
  const float top = viewerLayout().introTop;
  const float room = top - introFloor();
  const CGSize size = intro_->contentSize();
  if (size.height <= room) {
    intro_->setAnchorPoint(CGPoint{0, 1});
    intro_->setPosition(CGPoint{-180 * k, top});
    addChild(intro_, 1);
    return;
  }
  // Taller than the band it has (a long text in wide letters): it scrolls
  // there, its first line at the top.
  Ref<VxLayer> content = VxLayer::node();
  Ref<VxPanel> scroller;
  if (content) {
    content->setContentSize(size);
    intro_->setAnchorPoint(CGPoint{0, 0});
    intro_->setPosition(CGPoint{0, 0});
    content->addChild(intro_);
    scroller = VxPanel::panelWithContent(content, CGSize{size.width, room});
  }
  if (!scroller) {
    intro_ = nullptr;
    return;
  }
  scroller->setPosition(CGPoint{-180 * k, top - room});
  addChild(scroller, 1, kIntroPanelTag);
  scroller->updateContentToTop();
}

void UnionViewer::didLoadMembers(const Value& reply, const Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  showMemberList(platform::get(reply, "d"));
}

void UnionViewer::showMemberList(const Value& members) {
  removeChildByTag(kPanelTag, true);
  memberTexts_.clear();
  const float k = viewerScale();
  const ViewerLayout& layout = viewerLayout();
  const CGSize view{380 * k, layout.listTop - layout.listBottom};
  const float pitch = layout.pitch;
  const platform::List& list = platform::listValue(members);
  const float height = std::max(pitch * static_cast<float>(list.size()), view.height);
  Ref<VxLayerColor> content = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, view.width, height);
  if (!content) return;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Value& member = list[i];
    Ref<VxSprite> row = VxSprite::node();
    if (!row) continue;
    row->setAnchorPoint(CGPoint{0, 0});
    row->setPosition(CGPoint{0, height - pitch * static_cast<float>(i + 1)});
    if (Ref<VxSprite> back = VxSprite::spriteWithFile(kRowImage)) {
      back->setAnchorPoint(CGPoint{0, 0});
      const float width = back->contentSize().width;
      if (width > 0) back->setScaleX(view.width / width);
      row->addChild(back);
    }
    std::vector<std::string> texts{platform::stringValue(platform::get(member, "n")),
                                   fmt::format("{}", platform::intValue(platform::get(member, "lv"))),
                                   unionDutyName(platform::intValue(platform::get(member, "duty"))),
                                   fmt::format("{}", platform::intValue(platform::get(member, "pvp")))};
    for (std::size_t c = 0; c < texts.size(); ++c) {
      if (Ref<VxLabelFX> label = viewerLabel(texts[c])) {
        label->setPosition(CGPoint{layout.columns[c], pitch / 2});
        row->addChild(label, 1);
      }
    }
    memberTexts_.push_back(std::move(texts));
    content->addChild(row);
  }
  Ref<VxPanel> scroller = VxPanel::panelWithContent(content, view);
  if (!scroller) return;
  scroller->setPosition(CGPoint{-190 * k, layout.listBottom});
  addChild(scroller, kPanelZ, kPanelTag);
  scroller->showScrollBar(VxPanel::kScrollBarImage);
  scroller->updateContentToTop();
}
