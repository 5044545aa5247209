/*
 * Runs a settings panel with a slider for the largest player count, two sound check boxes and
 * buttons that open pages, the ticket screen, the server list or the user centre. onEnter builds
 * the contents anew for the channel type and reads the starting values from the hooks and the
 * sound manager. The panel takes each touch itself and passes it to the menu or to the knob. A
 * dragged knob works out the value and reports it to the panel's number, and the bar follows it;
 * the hook gets the count when the touch ends. While the service tips are up, the panel refuses
 * touches.
 */
#include "app/SettingPanel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "app/AppHooks.h"
#include "app/GameSoundManager.h"
#include "app/GameStart.h"
#include "app/InAppBrowser.h"
#include "app/SNSHelper.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/app/SystemBrowser.h"
#include "platform/foundation/Strings.h"
#include "ui/MessageBox.h"
#include "ui/StretchingImg.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kSettingFont = "Verdana-Bold";

float settingByDevice(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// Filled with the defaults on first use. setCurrent assigns into this same object, so a reference
// obtained from SettingLinks::current() shows the new links afterwards.
SettingLinks& storedLinks() {
  static SettingLinks links = SettingLinks::defaults();
  return links;
}

// The two looks of a check box with its text to the right of the box.
std::pair<Ref<VxSprite>, Ref<VxSprite>> checkBoxImages(const std::string& text, float fontSize,
                                                       const _vxColor3B& offColour,
                                                       const _vxColor3B& onColour) {
  // Builds one look as a separate sprite with its own label, since the two looks become two items
  // of one toggle. If the box picture is missing, an empty node takes its place and the text still
  // shows.
  auto make = [&](bool on) -> Ref<VxSprite> {
    Ref<VxSprite> box = VxSprite::spriteWithFile("images/ui/button/bt_toggle01.png");
    if (!box) box = VxSprite::node();
    const CGSize boxSize = box->contentSize();
    if (on) {
      if (auto tick = VxSprite::spriteWithFile("images/ui/button/bt_toggle02.png")) {
        tick->setPosition(CGPoint{boxSize.width / 2, boxSize.height / 2});
        box->addChild(tick);
      }
    }
    auto label = VxLabelTTF::labelWithString(text, kSettingFont, fontSize);
    CGSize textSize{};
    if (label) {
      label->setColor(on ? onColour : offColour);
      textSize = label->contentSize();
      label->setPosition(CGPoint{boxSize.width + textSize.width / 2, boxSize.height / 2});
      box->addChild(label);
    }
    // The size takes in the text, so the item made from this sprite covers box and words together.
    // A box 30 wide with a text 80 wide has its label centred at 30 + 40 = 70 and becomes 110
    // wide.
    box->setContentSize(CGSize{boxSize.width + textSize.width, std::max(boxSize.height, textSize.height)});
    return box;
  };
  return {make(false), make(true)};
}

}  // namespace

// ---- Links ----

SettingLinks SettingLinks::defaults() {
  SettingLinks links;
  // The order is part of the contract: pageFor picks an entry by its index, a being 0 and k being
  // 10. An entry moved or inserted here changes what the buttons open.
  links.pages = {
      "https://www.game.example/guide/",        // a
      "https://www.game.example/index.html",    // b
      "https://www.game.example/",              // c
      "https://games.portal-one.example/game",  // d
      "https://games.portal-two.example/game",  // e
      "https://bbs.community-one.example/thread/1",  // f
      "https://bbs.community-one.example/game",      // g
      "https://bbs.community-two.example/game",      // h
      "https://bbs.portal-one.example/game",         // i
      "https://forum.community-three.example/game",  // j
      "https://bbs.portal-two.example/game",         // k
  };
  links.supportEmail = "support@game.example";
  return links;
}

const SettingLinks& SettingLinks::current() { return storedLinks(); }

void SettingLinks::setCurrent(SettingLinks links) { storedLinks() = std::move(links); }

// ---- Bar ----

void LoadSprite::onEnter() {
  VxSprite::onEnter();
  // Each entry into the scene goes back to an empty bar of type 0, so a type or fraction set
  // before the bar is added to its parent is lost.
  loadType_ = 0;
  loadFloatValue_ = 0;
  setLoadType(0);
}

// Rebuilds the bar for one direction: type 0 fills from the left, type 1 from the right, and
// another type shows only track and frame. Removing the children also removes the old head and
// fill, so setLoadFloatValue makes new ones that suit the new direction.
void LoadSprite::setLoadType(int type) {
  loadType_ = type;
  removeAllChildrenWithCleanup(true);
  fillWidth_ = 0;
  CGSize size{};
  if (auto track = VxSprite::spriteWithFile("images/ui/panel/p13.png")) {
    size = track->contentSize();
    track->setAnchorPoint(CGPoint{0, 0.5f});
    track->setPosition(CGPoint{0, size.height / 2});
    addChild(track, 0);
  }
  // The bar is as large as its track picture, and the parts below are placed from that size.
  // Without the picture the size is zero.
  setContentSize(size);
  const float w = size.width, h = size.height;
  if (auto frame = VxSprite::spriteWithFile("images/ui/panel/setting_bf.png")) {
    frame->setAnchorPoint(CGPoint{0, 0.5f});
    frame->setPosition(CGPoint{0, h / 2});
    // The frame lies over the fill and head, which have order 1, and over the track and cap, which
    // have order 0.
    addChild(frame, 3);
  }
  if (type == 0 || type == 1) {
    if (auto cap = VxSprite::spriteWithFile("images/ui/panel/recruit_detail_scroll_1.png")) {
      if (type == 1) {
        cap->setScaleX(-1);
        cap->setAnchorPoint(CGPoint{1, 0.5f});
        cap->setPosition(CGPoint{w - settingByDevice(5, 2.5f), h / 2});
      } else {
        cap->setAnchorPoint(CGPoint{0, 0.5f});
        cap->setPosition(CGPoint{5, h / 2});
      }
      addChild(cap, 0, kCapTag);
    }
  }
  // Draws the remembered fraction again, so a change of type keeps the value.
  setLoadFloatValue(loadFloatValue_);
}

void LoadSprite::setLoadFloatValue(float fraction) {
  if (!(fraction >= 0)) fraction = 0;  // also NaN
  loadFloatValue_ = std::min(fraction, 1.0f);
  // For the other types the fraction is stored but nothing is drawn, as they have no fill.
  if (loadType_ != 0 && loadType_ != 1) return;
  const float w = contentSize().width, h = contentSize().height;
  const bool fromRight = loadType_ == 1;

  // Head and fill are made on the first call after a rebuild and found by their tags later, so a
  // drag only moves and scales them.
  auto* head = dynamic_cast<VxSprite*>(getChildByTag(kHeadTag));
  if (!head) {
    Ref<VxSprite> made = VxSprite::spriteWithFile("images/ui/panel/recruit_detail_scroll_3.png");
    if (!made) made = VxSprite::node();
    made->setAnchorPoint(CGPoint{0, 0.5f});
    if (fromRight) made->setScaleX(-1);
    addChild(made, 1, kHeadTag);
    head = made.get();
  }
  VxNode* fill = getChildByTag(kFillTag);
  if (!fill) {
    const float fillWidth = fromRight ? w - settingByDevice(13, 6.5f) : w - 13;
    const float fillHeight = head->contentSize().height;
    // A plain node of the full fill size holds the picture stretched to that size. Scaling the
    // node then shows the fraction, while its content size goes on giving the full width.
    Ref<VxNode> made = VxNode::node();
    made->setContentSize(CGSize{fillWidth, fillHeight});
    if (auto body = VxSprite::spriteWithFile("images/ui/panel/recruit_detail_scroll_2.png")) {
      const CGSize bodySize = body->contentSize();
      body->setAnchorPoint(CGPoint{0, 0});
      // A picture with no width or height keeps its own scale; dividing by zero here would give an
      // infinite one.
      if (bodySize.width > 0) body->setScaleX(fillWidth / bodySize.width);
      if (bodySize.height > 0) body->setScaleY(fillHeight / bodySize.height);
      made->addChild(body);
    }
    if (fromRight) {
      made->setAnchorPoint(CGPoint{1, 0.5f});
      made->setPosition(CGPoint{w - settingByDevice(5, 2.5f), h / 2});
    } else {
      made->setAnchorPoint(CGPoint{0, 0.5f});
      made->setPosition(CGPoint{settingByDevice(5, 2.5f), h / 2});
    }
    addChild(made, 1, kFillTag);
    fill = made.get();
  }
  fillWidth_ = fill->contentSize().width;
  fill->setScaleX(loadFloatValue_);
  // The head stands where the fill ends. With a fill 200 wide placed at x = 5 and a fraction of
  // 0.25, that is 5 + 50 = 55; from the right the same 50 is taken off the fill's position
  // instead.
  const float x = fromRight ? fill->position().x - loadFloatValue_ * fillWidth_
                            : fill->position().x + loadFloatValue_ * fillWidth_;
  head->setPosition(CGPoint{x, h / 2});
  // An empty bar draws no green: the cap and the head would read as a value.
  const bool filled = loadFloatValue_ > 0;
  for (VxNode* part : {getChildByTag(kCapTag), fill, static_cast<VxNode*>(head)}) {
    // The cap is null when its picture could not be loaded.
    if (part) part->setVisible(filled);
  }
}

// ---- Knob ----

void PlateSprite::onEnter() {
  VxSprite::onEnter();
  // The knob's touch area is this fixed square, which vxTouchBegan tests, whatever the size of the
  // picture centred in it.
  setContentSize(CGSize{50, 50});
  if (auto plate = VxSprite::spriteWithFile("images/ui/panel/setting_plate.png")) {
    plate->setPosition(CGPoint{25, 25});
    addChild(plate);
  }
  // A default travel, used only if none was set before the knob entered.
  if (offLen_ == 0) offLen_ = settingByDevice(100, 50);
}

// Placing the knob from outside also fixes the zero point of its travel. The knob's own methods go
// through moveTo instead, so that sliding does not shift that point.
void PlateSprite::setPosition(const CGPoint& position) {
  startPos_ = position;
  moveTo(position);
}

void PlateSprite::setValue(int value) {
  nowValue_ = static_cast<float>(value);
  setTextWithValue(value);
  // The sum equals the length of the range as long as one end is 0, which is how the panel sets it
  // up.
  const float span = static_cast<float>(std::abs(static_cast<int>(startValue_)) +
                                        std::abs(static_cast<int>(endValue_)));
  // No span, no travel: the knob stays at its start.
  const float along = span > 0 ? static_cast<float>(value) / span * offLen_ : 0;
  // With ends 0 and 50 and a travel of 200, the value 20 lies 20 / 50 * 200 = 80 from the start.
  // If the start value is the larger one, the distance is measured back from the far end, giving
  // 120.
  const float x = startValue_ > endValue_ ? offLen_ - along : along;
  moveTo(CGPoint{startPos_.x + x, startPos_.y});
}

void PlateSprite::setTextWithValue(int value) {
  nowValue_ = static_cast<float>(value);
  // Every change of value passes through here to the panel's number. There is no receiver until
  // setTarger has been called.
  if (targer_) targer_->setPlayersWithValue(value);
}

void PlateSprite::setMoveToPosition(const CGPoint& point) {
  // Without a range or a travel there is nothing to divide by, so the value becomes 0 and the knob
  // stays put. The negated comparison also catches a travel that is NaN.
  if (startValue_ == endValue_ || !(offLen_ > 0)) {
    setTextWithValue(0);
    return;
  }
  // The point must be in the coordinates of the knob's parent, like startPos_. Beyond either end
  // the knob stops at that end.
  const float d = std::clamp(point.x - startPos_.x, 0.0f, offLen_);
  const float span = std::fabs(std::trunc(startValue_ - endValue_));
  const float value = startValue_ < endValue_ ? startValue_ + d * span / offLen_
                                              : startValue_ - d * span / offLen_;
  // The value is cut to a whole number but the knob follows the finger: with ends 0 and 50 and a
  // travel of 200, a point 90 along gives 22.5, reported as 22, and the knob stands at 90.
  setTextWithValue(static_cast<int>(value));
  moveTo(CGPoint{startPos_.x + d, startPos_.y});
}

// ---- Panel ----

std::vector<int> SettingPanel::buttonIds(int channelType) {
  // The order of the ids is the order on screen, three to a row. A channel type not listed gets
  // the default set.
  switch (channelType) {
    case 1:
      return {kSwitchServer, kCenter, kTickets, kForum};
    case 2:
    case 5:
    case 6:
    case 10:
      return {kSwitchServer, kQuestions, kTickets, kForum};
    case 4:
      return {kSwitchServer, kQuestions, kTickets, kOfficialSite, kPersonCenter};
    case 7:
    case 9:
      return {kSwitchServer, kTickets, kForum};
    case 8:
      return {kSwitchServer, kOfficialSite, kTickets, kForum, kCenterQv};
    case 11:
      return {kSwitchServer, kOfficialSite, kTickets, kForum};
    default:
      return {kSwitchServer, kQuestions, kTickets, kOfficialSite};
  }
}

std::string SettingPanel::buttonImage(int id) {
  // Indexed by button id, so the table must keep the order of the id constants. Each entry is the
  // stem to which onEnter adds _1, _2 and _3 for the item's three pictures.
  static const char* const kImages[] = {"btn_choose", "bt_usual_question", "bt_official_net",
                                        "bt_contact_serve", "bt_bbs", "btn_center",
                                        "btn_qv", "btn_person_center"};
  if (id < 0 || id > 7) return {};
  return kImages[id];
}

std::optional<std::string> SettingPanel::pageFor(int id, int channelType) {
  // Stays at -1 when the channel has no page for this button, and the caller gets no address. For
  // channel 8 the official site is index 3 (d) and the forum index 8 (i), while the questions
  // button has none.
  int page = -1;  // index into SettingLinks::pages ('a' = 0)
  switch (id) {
    case kQuestions:
      if (channelType == 2 || channelType == 4 || channelType == 5 || channelType == 6 || channelType == 12)
        page = 0;
      else if (channelType == 10)
        page = 5;
      break;
    case kOfficialSite:
      if (channelType == 2 || channelType == 5)
        page = 1;
      else if (channelType == 4 || channelType == 12)
        page = 2;
      else if (channelType == 8)
        page = 3;
      else if (channelType == 11)
        page = 4;
      break;
    case kForum:
      switch (channelType) {
        case 1: page = 7; break;
        case 2: case 5: case 6: page = 2; break;
        case 4: case 8: case 12: page = 8; break;
        case 7: case 9: page = 9; break;
        case 10: page = 6; break;
        case 11: page = 10; break;
        default: break;
      }
      break;
    default:
      break;
  }
  if (page < 0) return std::nullopt;
  const std::string& address = SettingLinks::current().pages[static_cast<std::size_t>(page)];
  // A link configured as empty counts as no page, so the browser is not opened on nothing.
  if (address.empty()) return std::nullopt;
  return address;
}

std::string SettingPanel::mailAddress(const std::string& email) {
  return "mailto:" + platform::percentEncode(email);
}

// Bar and knob are looked up by tag on each use instead of being stored. The result is null until
// onEnter has built them, which is why the callers test it.
LoadSprite* SettingPanel::bar() const { return dynamic_cast<LoadSprite*>(getChildByTag(kBarTag)); }

PlateSprite* SettingPanel::plate() const { return dynamic_cast<PlateSprite*>(getChildByTag(kPlateTag)); }

void SettingPanel::onEnter() {
  WindowComponent::onEnter();
  // A touch cut off when the panel left the scene would otherwise keep isTouch_ set, and
  // vxTouchBegan would refuse every later touch.
  isTouch_ = isPlateTouch_ = isMenuTouch_ = false;
  mapRolesMax_ = kMapRolesMax;
  const bool pad = gameui::onPad();

  // A panel entering again builds itself anew.
  for (int tag : {kBarTag, kPlateTag}) removeChildByTag(tag, true);
  if (menu_) menu_->removeFromParentAndCleanup(true);
  if (serviceTips_) serviceTips_->removeFromParentAndCleanup(true);
  serviceTips_.reset();
  for (const Ref<VxNode>& part : built_) part->removeFromParentAndCleanup(true);
  built_.clear();
  // Adds an untagged part and remembers it, so that the next entry can remove it. A part that
  // could not be made is skipped.
  auto keep = [this](const Ref<VxNode>& node, int z) {
    if (!node) return;
    addChild(node, z);
    built_.push_back(node);
  };

  // On the frame's parchment, inside its wooden band (30 points of the pad's
  // frame, 12 of the phone's).
  const CGSize boxSize = pad ? CGSize{532, 362} : CGSize{480, 277};
  const CGPoint boxAt = pad ? CGPoint{34, 34} : CGPoint{44, 13};
  if (auto box = gameui::MessageBox::create(CGPoint{0, 0}, _vxColor4B{204, 125, 14, 128})) {
    box->setContentSize(boxSize);
    box->setPosition(boxAt);
    keep(box, 0);
  }
  const CGSize size = contentSize();
  const CGPoint centre{size.width / 2, size.height / 2};
  if (auto line = VxSprite::spriteWithFile("images/ui/alert/line.png")) {
    const float width = line->contentSize().width;
    // One scale for both directions brings the line to the wanted width: on a phone, a picture 558
    // wide gets 279 / 558 = 0.5.
    if (width > 0) line->setScale(settingByDevice(kPadDividerWidth, 279) / width);
    // On the pad the divider spans the box short of its rims, centred on it.
    line->setPosition(pad ? CGPoint{boxAt.x + boxSize.width / 2, centre.y} : centre);
    keep(line, 0);
  }

  // Font size and text are shared by both devices, but only the phone applies the extra scale. The
  // result may be null, so a caller that uses it has to test it.
  auto label = [&](const std::string& text, float fontSize, CGPoint padAt, CGPoint phoneAt, float phoneScale) {
    auto made = VxLabelTTF::labelWithString(text, kSettingFont, fontSize);
    if (!made) return made;
    made->setAnchorPoint(CGPoint{0, 0.5f});
    made->setPosition(pad ? padAt : phoneAt);
    if (!pad) made->setScale(phoneScale);
    keep(made, 0);
    return made;
  };
  title_ = label(gameui::localizedText("setting_players"), 22, {50, 180}, {120, 130}, 0.6f);
  value_.reset();
  if (title_) {
    title_->setColor(_vxColor3B{250, 170, 20});
    // The number the knob stands at reads after the title, on its line: on a
    // phone the knob has the end labels under it and the title over it, and
    // no room of its own for a number a player can read.
    const CGPoint at = title_->position();
    // The content size ignores the scale, hence the factor. A title 100 wide on a phone ends at
    // 120 + 100 * 0.6 = 180, and the number starts 6 points later at 186.
    const float after = at.x + title_->contentSize().width * title_->scaleX() + settingByDevice(12, 6);
    value_ = label("0", 22, {after, at.y}, {after, at.y}, 0.6f);
  }
  label(gameui::localizedFormat("setting_show", {static_cast<long long>(mapRolesMax_)}), 14, {280, 80}, {280, 60}, 0.8f);
  label(gameui::localizedText("setting_show_zero"), 14, {50, 80}, {120, 60}, 0.8f);

  menu_ = VxMenu::node();
  menu_->setIgnoreAnchorPointForPosition(true);
  menu_->setPosition(CGPoint{0, 0});
  // The panel hands the menu its touches.
  menu_->setTouchEnabled(false);
  addChild(menu_, 1);

  const std::vector<int> ids = buttonIds(SNSHelper::getHelperType());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string base = "images/ui/button/" + buttonImage(ids[i]);
    auto item = VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", base + "_3.png", this,
                                                     VX_SEL(SettingPanel::menuCallbackBack));
    // The index still counts on, so an item that could not be made leaves a gap and the others
    // keep their places.
    if (!item) continue;
    // The tag carries the button id shifted by 100, so id 3 becomes -97. menuCallbackBack adds the
    // 100 back and accepts only -100 to -93, the eight ids that buttonImage knows.
    item->setTag(ids[i] - 100);
    // The fifth button, i = 4, has column 1 and row 1: 300, 270 on the pad and 290, 200 on a
    // phone.
    const float col = static_cast<float>(i % 3), row = static_cast<float>(i / 3);
    if (pad) {
      item->setPosition(CGPoint{150 + 150 * col, 340 - 70 * row});
    } else {
      item->setPosition(CGPoint{160 + 130 * col, 250 - 50 * row});
      item->setScale(1.3f);
    }
    menu_->addChild(item);
  }

  GameSoundManager* sound = GameSoundManager::shared();
  auto checkBox = [&](const std::string& key, int tag, bool on, CGPoint padAt, CGPoint phoneAt) {
    const _vxColor3B white{255, 255, 255};
    auto [offLook, onLook] = checkBoxImages(gameui::localizedText(key), settingByDevice(22, 11), white, white);
    auto off = VxMenuItemImage::itemWithNormalSprite(offLook, nullptr);
    auto onItem = VxMenuItemImage::itemWithNormalSprite(onLook, nullptr);
    if (!off || !onItem) return;
    auto toggle = VxMenuItemToggle::itemWithTarget(this, VX_SEL(SettingPanel::menuCallbackBack), {off, onItem});
    if (!toggle) return;
    toggle->setTag(tag);
    // Index 0 is the look without the tick and 1 the one with it. The callback merely inverts the
    // sound setting, so the toggle has to start in step with it. Without a sound manager both
    // boxes start unticked.
    toggle->setSelectedIndex(on ? 1 : 0);
    toggle->setPosition(pad ? padAt : phoneAt);
    if (!pad) toggle->setScale(1.3f);
    menu_->addChild(toggle);
  };
  checkBox("setting_sound", kEffectTag, sound && sound->isPlayEffectMusic(), {450, 140}, {410, 120});
  checkBox("setting_music", kMusicTag, sound && sound->isPlayBackgroundMusic(), {450, 100}, {410, 60});

  auto bar = LoadSprite::node();
  bar->setAnchorPoint(CGPoint{0, 0.5f});
  bar->setPosition(pad ? CGPoint{50, 130} : CGPoint{120, 85});
  if (!pad) bar->setScale(1.2f);
  addChild(bar, 1, kBarTag);  // its onEnter builds the track and sets fill type 0
  bar->setLoadType(0);

  auto knob = PlateSprite::node();
  addChild(knob, 1, kPlateTag);  // its onEnter sets its own travel, replaced below
  // The knob's centre rides the track's centre line.
  knob->setPosition(CGPoint{pad ? 55.0f : 122.0f, bar->position().y});
  if (!pad) knob->setScale(1.2f);
  knob->setTarger(this);
  // The bar's content size comes from its onEnter, so this must follow the adding of the bar. On a
  // phone a bar 200 wide at scale 1.2 gives 240 - 5 = 235 points of travel.
  knob->setOffLen(bar->contentSize().width * bar->scaleX() - settingByDevice(10, 5));
  knob->setStartValue(0);
  knob->setEndValue(static_cast<float>(mapRolesMax_));

  const gameapp::AppHooks& hooks = gameapp::appHooks();
  // Comes after travel and end values are set, because the knob's setValue computes its place from
  // them. An unset hook counts as 0.
  setLoadWithValue(hooks.maxPlayerCount ? hooks.maxPlayerCount() : 0);

  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
}

void SettingPanel::onExit() { WindowComponent::onExit(); }

void SettingPanel::setLoadWithValue(int value) {
  // A stored count outside the range is brought to the nearest end, which keeps the bar's fraction
  // between 0 and 1 and the knob on its track.
  value = std::clamp(value, 0, mapRolesMax_);
  if (LoadSprite* load = bar()) load->setLoadFloatValue(static_cast<float>(value) / mapRolesMax_);
  if (PlateSprite* knob = plate()) {
    knob->setValue(value);
    setPlayersWithValue(static_cast<int>(knob->getNowValue()));
  }
}

void SettingPanel::setPlayersWithValue(int value) {
  // There is no number label when the title could not be made, since its place is derived from the
  // title.
  if (value_) value_->setString(std::to_string(value));
}

void SettingPanel::menuCallbackBack(platform::Object* sender) {
  if (serviceTips_) return;
  auto* node = dynamic_cast<VxNode*>(sender);
  if (!node) return;
  const int tag = node->tag();
  if (tag == kEffectTag || tag == kMusicTag) {
    GameSoundManager* sound = GameSoundManager::shared();
    if (!sound) return;
    if (tag == kEffectTag)
      sound->setIsPlayEffectMusic(!sound->isPlayEffectMusic());
    else
      sound->setIsPlayBackgroundMusic(!sound->isPlayBackgroundMusic());
    return;
  }
  // Turns the tag back into the button id; a sender with a tag outside this range is ignored.
  if (tag >= -100 && tag <= -93) openButton(tag + 100);
}

void SettingPanel::openButton(int id) {
  const int channel = SNSHelper::getHelperType();
  switch (id) {
    case kSwitchServer: {
      const gameapp::AppHooks& hooks = gameapp::appHooks();
      if (hooks.stopTask) hooks.stopTask();
      // Removing the window may drop the last reference to this panel while its method is still
      // running, so one is held until the return.
      Ref<SettingPanel> keepAlive(this);
      if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(kWindowType);
      GameStart::list();
      return;
    }
    case kTickets: {
      Ref<SettingPanel> keepAlive(this);
      if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(kWindowType);
      const gameapp::AppHooks& hooks = gameapp::appHooks();
      if (hooks.showReporter) hooks.showReporter();
      return;
    }
    case kQuestions:
    case kOfficialSite:
    case kForum: {
      const std::optional<std::string> page = pageFor(id, channel);
      // A button can be shown on a channel that has no address for it; tapping it then does
      // nothing.
      if (!page) return;
      const char* title = id == kQuestions ? "setting_familiar_questions"
                          : id == kOfficialSite ? "setting_office_net"
                                                : "setting_bbs";
      InAppBrowser::show(*page, gameui::localizedText(title));
      return;
    }
    case kCenter:
    case kCenterQv:
    case kPersonCenter:
      if (SNSHelper* sns = SNSHelper::shared()) sns->enterUserCenter();
      return;
    default:
      return;
  }
}

void SettingPanel::showServiceTips() {
  // One tips box at a time. A second call keeps the box already shown.
  if (serviceTips_) return;
  const bool pad = gameui::onPad();
  const CGSize box = pad ? CGSize{360, 240} : CGSize{180, 120};
  serviceTips_ = VxSprite::node();
  serviceTips_->setContentSize(box);
  if (auto back = StretchingImg::stretchingImg("images/ui/bound.png", static_cast<int>(box.width),
                                                       static_cast<int>(box.height), pad ? 8 : 4, pad ? 8 : 4)) {
    back->setAnchorPoint(CGPoint{0, 0});
    back->setPosition(CGPoint{0, 0});
    serviceTips_->addChild(back);
  }
  auto text = [&](const std::string& string) {
    auto label = VxLabelFX::labelWithString(string, kSettingFont, 21, CGSize{-1.5f, -1.5f}, 1,
                                            _vxColor4B{160, 100, 20, 128}, _vxColor4B{255, 255, 255, 255});
    if (label) {
      label->setAnchorPoint(CGPoint{0, 0.5f});
      if (!pad) label->setScale(0.5f);
    }
    return label;
  };
  const float left = settingByDevice(20, 10);
  if (auto qq = text(gameui::localizedText("setting_serve_qq"))) {
    qq->setPosition(CGPoint{left, box.height - settingByDevice(30, 15)});
    serviceTips_->addChild(qq);
  }
  if (auto group = text(gameui::localizedText("setting_serve_qq_bevy"))) {
    group->setPosition(CGPoint{left, box.height - settingByDevice(80, 40)});
    serviceTips_->addChild(group);
  }
  if (auto mail = text(gameui::localizedFormat("setting_serve_email", {SettingLinks::current().supportEmail}))) {
    // The content size is unscaled, so the label's scale, 0.5 on a phone, is applied to make the
    // link exactly as wide as the text appears.
    const float width = mail->contentSize().width * mail->scale();
    auto link = VxSimpleButton::spriteWithSize(CGSize{width, settingByDevice(30, 15)}, nullptr);
    if (link) {
      link->setTarget(this);
      link->setCall(VX_SEL(SettingPanel::sendEmail));
      // The tips' buttons are given a touch priority of their own, because the panel turns touches
      // away while the tips are up and cannot pass them on.
      link->setPriority(kTipsPriority);
      link->setTouchScale(1);
      mail->setPosition(CGPoint{0, settingByDevice(15, 7.5f)});
      link->addChild(mail);
      link->setPosition(CGPoint{box.width / 2 - settingByDevice(23, 11.5f), settingByDevice(120, 60)});
      serviceTips_->addChild(link);
    }
  }
  if (auto ok = VxSimpleButton::spriteWithFile("images/ui/button/bt_ok_1.png", "images/ui/button/bt_ok_2.png",
                                                       this, VX_SEL(SettingPanel::servicTipsCall), kTipsPriority)) {
    ok->setPosition(CGPoint{box.width / 2, settingByDevice(50, 25)});
    serviceTips_->addChild(ok);
  }
  serviceTips_->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
  // The highest possible order draws the tips over the panel's other children.
  addChild(serviceTips_, INT_MAX);
}

void SettingPanel::servicTipsCall(platform::Object* /*sender*/) {
  if (!serviceTips_) return;
  serviceTips_->removeFromParentAndCleanup(true);
  // Clearing the reference is what lets the panel and its menu respond again, since both test it.
  serviceTips_.reset();
}

void SettingPanel::sendEmail(platform::Object* sender) {
  // The tips close first, so they are gone even when no address is configured and the mail program
  // is not opened.
  servicTipsCall(sender);
  const std::string& email = SettingLinks::current().supportEmail;
  if (email.empty()) return;
  platform::SystemBrowser::openURL(mailAddress(email));
}

bool SettingPanel::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  // Only one touch is followed at a time: a second finger is refused until the first has ended or
  // been cancelled.
  if (isTouch_ || serviceTips_) return false;
  const CGPoint at = convertTouchToNodeSpace(touch);
  const CGSize size = contentSize();
  if (at.x < 0 || at.y < 0 || at.x > size.width || at.y > size.height) return false;
  isTouch_ = true;
  isPlateTouch_ = isMenuTouch_ = false;
  // The menu has the first claim on a touch. If it takes it, the knob is not tested, so at most
  // one of the two flags is set.
  if (menu_ && menu_->vxTouchBegan(touch, event)) {
    isMenuTouch_ = true;
    return true;
  }
  if (PlateSprite* knob = plate()) {
    // Tested in the knob's own coordinates, so its scale counts and the area grows with the
    // picture.
    const CGPoint inKnob = knob->convertTouchToNodeSpace(touch);
    const CGSize knobSize = knob->contentSize();
    if (inKnob.x >= 0 && inKnob.x < knobSize.width && inKnob.y >= 0 && inKnob.y < knobSize.height) {
      isPlateTouch_ = true;
      knob->setScale(1.2f);
    }
  }
  // A touch inside the panel that hits neither menu nor knob is claimed all the same.
  return true;
}

void SettingPanel::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (isMenuTouch_ && menu_) menu_->vxTouchMoved(touch, event);
  if (isPlateTouch_) {
    PlateSprite* knob = plate();
    if (!knob) return;
    // The knob is a child of the panel, so the point is given in the panel's coordinates, where
    // its travel is measured.
    knob->setMoveToPosition(convertTouchToNodeSpace(touch));
    // Uses the whole number the knob reported, so the bar moves in steps of one player: 22 of 50
    // would draw 0.44.
    if (LoadSprite* load = bar()) load->setLoadFloatValue(knob->getNowValue() / mapRolesMax_);
  }
}

void SettingPanel::endTouch(VxTouch* touch, VxEvent* event, bool cancelled) {
  Ref<SettingPanel> keepAlive(this);  // a button may close the window
  isTouch_ = false;
  if (isMenuTouch_ && menu_) {
    // Cleared before the menu is called, because the callback may take the panel out of the scene
    // and the touch must already count as finished.
    isMenuTouch_ = false;
    if (cancelled)
      menu_->vxTouchCancelled(touch, event);
    else
      menu_->vxTouchEnded(touch, event);
  }
  if (isPlateTouch_) {
    isPlateTouch_ = false;
    if (PlateSprite* knob = plate()) {
      // Back to the resting scale set in onEnter. A phone's knob already rests at 1.2, so only the
      // pad's knob grows while held.
      knob->setScale(gameui::onPad() ? 1.0f : 1.2f);
      const gameapp::AppHooks& hooks = gameapp::appHooks();
      // The count goes out once, at the end of the drag, and not for each step of it. A cancelled
      // drag hands over the value it had reached, too.
      if (hooks.setMaxPlayerCount) hooks.setMaxPlayerCount(static_cast<int>(knob->getNowValue()));
    }
  }
}

void SettingPanel::vxTouchEnded(VxTouch* touch, VxEvent* event) { endTouch(touch, event, false); }

void SettingPanel::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  // Without a touch under way there is nothing to cancel, and the count is not handed to the hook.
  if (isTouch_) endTouch(touch, event, true);
}
