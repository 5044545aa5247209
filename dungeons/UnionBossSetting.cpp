/*
 * Shows a panel on the guild window where a weekday and a start time for the guild boss are chosen
 * and sent to the server. show() puts up one panel at a time; its first onEnter() builds the nodes
 * and asks for the stored setting, and the reply marks the day through the same call as a press.
 * wdStr_ (a day index from 0) and tStr_ (such as "20:30") hold the choice that btnOk() joins into
 * its request. A label is changed by removing its node and adding a new one under the same tag, so
 * later lookups by tag still find it.
 */
#include "dungeons/UnionBossSetting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "dungeons/DungeonsGuildLink.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxLayerColor.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// The weekday radios' labels, cream on the dialog's mid-brown ground (dark
// brown there hardly stood off it); the chosen day and time, gold.
constexpr const char* kDayColour = "fff0d2";
constexpr const char* kChoiceColour = "ffeb7b";
// The time list's ground, and its rows banded in two browns so that each
// time reads as a row of its own; the chosen time's row lighter still.
constexpr _vxColor4B kTimeListGround{40, 24, 16, 245};
constexpr _vxColor4B kTimeRowEven{70, 42, 24, 255};
constexpr _vxColor4B kTimeRowOdd{96, 62, 34, 255};
constexpr _vxColor4B kTimeRowChosen{140, 96, 40, 255};

using platform::Value;

// The text is both the row's label and the value that is sent, once btnOk() has turned ":" into
// "-". openSelectTime() finds the chosen row by comparing this text with tStr_, so a server time
// outside the list, such as "20:15", marks no row.
constexpr std::array<const char*, UnionBossSetting::kTimes> kBossStartTimes{"12:00", "13:00", "13:30",
                                                                            "20:00", "20:30", "21:00"};
// The order is fixed by the server's numbering: index 0 is Monday and travels as 1, index 6 is
// Sunday and travels as 7.
constexpr std::array<const char*, UnionBossSetting::kDays> kBossDayKeys{
    "union_boss_set_monday", "union_boss_set_tuesday",  "union_boss_set_wednesday", "union_boss_set_thursday",
    "union_boss_set_friday", "union_boss_set_saturday", "union_boss_set_sunday"};

constexpr const char* kBossSettingFont = "Verdana-Bold";

// The reference is weak, so the window's child list owns the panel and this never keeps a removed
// one alive.
platform::WeakRef<UnionBossSetting>& openBossSetting() {
  static platform::WeakRef<UnionBossSetting> panel;
  return panel;
}

// The size of the panel's lines in pad points (a phone draws half): on a
// phone 11 points, which stay above 9 in a window drawn at 0.85.
int bossLineSize() { return gameui::onPad() ? 20 : 22; }
// The width of the chosen day and time's box on a phone.
constexpr int kPhoneTimeBoxWidth = 72;

// The panel's rich-text line: outlined, one row of `row` points.
Ref<VxNode> bossSettingText(const std::string& text, const char* colour, float viewWidth, int fontSize,
                            int row) {
  return gameui::StringSprite::create(text, std::string(kBossSettingFont), std::string(colour),
                                      CGSize{viewWidth, 1}, fontSize, row, true);
}

// "a-b-c" cut at every "-".
std::vector<std::string> splitBossTime(std::string_view text) {
  // The result has at least one part, even for an empty text, which lets readBossTime() read
  // parts[0] unchecked. "3-20-30" gives "3", "20" and "30"; "3-" gives "3" and an empty part.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dash = text.find('-', start);
    parts.emplace_back(
        text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  return parts;
}

}  // namespace

// ---- Class level.

UnionBossSetting* UnionBossSetting::current() { return openBossSetting().lock().get(); }

// An index out of range gives an empty text, and timebtnCallBack() relies on that to refuse a tag
// that is no time row.
std::string UnionBossSetting::startTime(int index) {
  if (index < 0 || index >= kTimes) return {};
  return kBossStartTimes[static_cast<std::size_t>(index)];
}

std::string UnionBossSetting::dayText(int index) {
  if (index < 0 || index >= kDays) return {};
  return gameui::localizedText("union_boss_set_week") +
         gameui::localizedText(kBossDayKeys[static_cast<std::size_t>(index)]);
}

void UnionBossSetting::show() {
  // An older panel goes first, even when no guild window is found below and no new one opens.
  hide();
  VxNode* window = gamedungeons::guildWindowNode();
  if (!window) return;
  Ref<UnionBossSetting> panel = node();
  if (!panel) return;
  const CGSize size = window->contentSize();
  panel->setPosition(CGPoint{size.width / 2, size.height / 2});
  // The weak reference does not own the panel; the local Ref holds it until the window has taken
  // it as a child.
  openBossSetting() = panel;
  window->addChild(panel, kZ);
}

void UnionBossSetting::hide() {
  Ref<UnionBossSetting> panel = openBossSetting().lock();
  // Cleared before the removal, so current() is already null when onExit() runs; the local Ref
  // keeps the panel alive until it is off the window.
  openBossSetting() = platform::WeakRef<UnionBossSetting>();
  if (panel) panel->removeFromParentAndCleanup(true);
}

// ---- The panel.

UnionBossSetting::~UnionBossSetting() { GameConnection::freeRequest(this); }

void UnionBossSetting::onEnter() {
  VxLayer::onEnter();
  // A panel can enter the scene more than once. Only the first entry builds and asks the server; a
  // later one just takes touches again, so nodes are not doubled and the player's choice is not
  // overwritten.
  if (!built_) {
    built_ = true;
    build();
    GameConnection::request("allyGetBossTime", "", this, VX_SEL(UnionBossSetting::didRecvallyGetBossTime));
  }
  setTouchEnabled(true);
}

void UnionBossSetting::onExit() {
  // The panel is the target of its requests, so they are released before it leaves the scene and
  // no reply reaches a panel that is gone.
  GameConnection::freeRequest(this);
  setTouchEnabled(false);
  // Only the panel's own registration is cleared; if another panel has taken its place, that one
  // stays the current one.
  if (current() == this) openBossSetting() = platform::WeakRef<UnionBossSetting>();
  VxLayer::onExit();
}

void UnionBossSetting::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

// Claiming each touch, together with the swallowing flag given at registration, makes the panel
// modal: touches that its buttons leave do not go on to the window beneath.
bool UnionBossSetting::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

VxSimpleButton* UnionBossSetting::dayButton(int index) const {
  if (!bg_ || index < 0 || index >= kDays) return nullptr;
  // The buttons are found by tag, not kept in a list, so the tags from kFirstDayTag up to
  // kFirstDayTag + 6 must stay free of other children of bg_.
  return dynamic_cast<VxSimpleButton*>(bg_->getChildByTag(kFirstDayTag + index));
}

Ref<VxNode> UnionBossSetting::dayLabel(int index, const char* colour) const {
  return bossSettingText(dayText(index), colour, 100, bossLineSize(), 24);
}

void UnionBossSetting::placeDayLabel(VxSimpleButton* button, const Ref<VxNode>& label) const {
  if (!button || !label) return;
  // The colour is fixed when a label is made, so recolouring means replacing it. Removing by tag
  // first keeps one label per button.
  button->removeChildByTag(kDayLabelTag, true);
  const CGSize size = button->contentSize();
  // The text stands beside the mark, to its right.
  label->setPosition(CGPoint{size.width / 2 + label->contentSize().width, size.height / 2});
  button->addChild(label, 1, kDayLabelTag);
}

void UnionBossSetting::build() {
  const bool pad = gameui::onPad();
  const float k = pad ? 2.0f : 1.0f;

  bg_ = VxSprite::spriteWithFile(kBackground);
  // Without the background picture an empty sprite stands in, so the rest of the build still has a
  // parent; its size then sets the positions worked out from bg.
  if (!bg_) bg_ = VxSprite::node();
  bg_->setPosition(CGPoint{0, 0});
  addChild(bg_);
  const CGSize bg = bg_->contentSize();

  if (Ref<VxSprite> frame = StretchingImg::stretchingImg(kFrame, static_cast<int>(bg.width - 20 * k),
                                                         static_cast<int>(190 * k), 1, 1)) {
    frame->setPosition(CGPoint{bg.width / 2, 100 * k});
    bg_->addChild(frame);
  }

  // close_, ok_ and the day buttons name this panel as target together with a member selector; the
  // time box further down uses a lambda instead.
  close_ = VxSimpleButton::spriteWithFile(kClose, "", this, VX_SEL(UnionBossSetting::btnCallBackClose),
                                          kButtonPriority);
  if (close_) {
    const CGSize size = close_->contentSize();
    close_->setPosition(CGPoint{bg.width - size.width / 1.5f, bg.height - size.height / 1.5f});
    bg_->addChild(close_, 2);
  }
  if (Ref<VxSprite> title = VxSprite::spriteWithFile(kTitle)) {
    title->setPosition(CGPoint{bg.width / 2, bg.height - title->contentSize().height / 5});
    bg_->addChild(title, 1);
  }
  ok_ = VxSimpleButton::spriteWithFile(kOk, "", this, VX_SEL(UnionBossSetting::btnOk), kButtonPriority);
  if (ok_) {
    if (pad) {
      ok_->setPosition(CGPoint{bg.width / 2, 50});
    } else {
      // The phone's button is drawn larger than its picture, while the pad keeps the picture's own
      // size.
      ok_->setScale(1.3f);
      ok_->setPosition(CGPoint{bg.width / 2, 22.5f});
    }
    bg_->addChild(ok_, 2);
  }
  if (Ref<VxSprite> line = VxSprite::spriteWithFile(kLine)) {
    // The shared divider is 500 points long; here it spans 120.
    line->setScaleX(0.24f);
    line->setPosition(CGPoint{bg.width / 2, 40 * k});
    bg_->addChild(line, 1);
  }
  if (Ref<VxSprite> icon = VxSprite::spriteWithFile(kIcon)) {
    icon->setPosition(CGPoint{bg.width / 2, pad ? 300.0f : 165.0f});
    bg_->addChild(icon, 1);
  }

  // The choice line: on a phone 6.5 points higher than half the pad's, so
  // that the once-a-week note under it keeps 3 points clear of the box.
  const float lineY = pad ? 133.0f : 73.0f;
  // The open text ends where the chosen day and time begin, on their line.
  if (Ref<VxNode> open =
          bossSettingText(gameui::localizedText("union_boss_set_open"), "ffffff", 1000, bossLineSize(), 24)) {
    // Anchored at its right edge on the panel's middle, so a longer translation grows to the left
    // and never runs into the chosen day and time.
    open->setAnchorPoint(CGPoint{1, 0.5f});
    open->setPosition(CGPoint{bg.width / 2, lineY - 1.5f * k});
    bg_->addChild(open, 1, kOpenTextTag);
  }
  if (Ref<VxNode> change = bossSettingText(gameui::localizedText("union_boss_set_change"), "ffffff", 1000,
                                           bossLineSize(), 24)) {
    change->setPosition(CGPoint{bg.width / 2, 50 * k});
    bg_->addChild(change, 1, kChangeTextTag);
  }

  // A box that opens the list of start times.
  if (Ref<VxSprite> box =
          StretchingImg::stretchingImg(kTimeBox, pad ? 130 : kPhoneTimeBoxWidth, static_cast<int>(15 * k),
                                       static_cast<int>(4 * k), static_cast<int>(4 * k))) {
    // On a phone its left edge at 150, as wide as the day and the time at
    // their readable size need.
    box->setPosition(CGPoint{pad ? 370.0f : 150 + kPhoneTimeBoxWidth / 2.0f, lineY});
    // The touch button added below is a child of the box, so it is squeezed by the same factor and
    // still covers just what is drawn.
    if (!pad) box->setScaleY(0.65f);
    bg_->addChild(box, 1, kTimeBoxTag);
    // The panel's node tree owns this button and its lambda; a strong reference here would be a
    // cycle that keeps the panel alive for good.
    platform::WeakRef<UnionBossSetting> weak(this);
    timeBox_ = VxSimpleButton::spriteWithSize(box->contentSize(), [weak] {
      if (Ref<UnionBossSetting> panel = weak.lock()) panel->openSelectTime();
    });
    if (timeBox_) {
      timeBox_->setPriority(kButtonPriority);
      timeBox_->setPosition(CGPoint{box->contentSize().width / 2, box->contentSize().height / 2});
      box->addChild(timeBox_);
    }
  }
  // A placeholder until a day is chosen, as "01:23" is for the time. wdStr_ and tStr_ stay empty
  // meanwhile, so btnOk() cannot send what these labels show.
  weekDayStr_ =
      bossSettingText(gameui::localizedText("union_boss_set_week"), kChoiceColour, 100, bossLineSize(), 24);
  if (weekDayStr_) {
    weekDayStr_->setAnchorPoint(CGPoint{0, 0.5f});
    // On a phone the box spans 150 to 222, with the day starting at 155 and the time at 180. On a
    // pad it spans 305 to 435, with the day at 310 and the time at 360. Moving the box means
    // moving both labels.
    weekDayStr_->setPosition(CGPoint{155 * k, lineY});
    bg_->addChild(weekDayStr_, 2, kChosenDayTag);
  }
  timeStr_ = bossSettingText("01:23", kChoiceColour, 100, bossLineSize(), 24);
  if (timeStr_) {
    timeStr_->setAnchorPoint(CGPoint{0, 0.5f});
    timeStr_->setPosition(CGPoint{180 * k, lineY});
    bg_->addChild(timeStr_, 2, kChosenTimeTag);
  }

  // Monday to Thursday on the upper row, Friday to Sunday below.
  for (int day = 0; day < kDays; ++day) {
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(
        kDayNormal, kDaySelected, this, VX_SEL(UnionBossSetting::weekdayBtnCallBack), kButtonPriority);
    if (!button) continue;
    bg_->addChild(button, 1, kFirstDayTag + day);
    placeDayLabel(button.get(), dayLabel(day, kDayColour));
  }
  // The buttons have no position until this call, which sets them all in one place.
  layoutDays();
}

CGPoint UnionBossSetting::dayCell(int cell) {
  const bool pad = gameui::onPad();
  const float k = pad ? 2.0f : 1.0f;
  const int column = cell % kDaysPerRow;
  // On a phone, cell 5 is column 1 of the lower row: x = 35 + 70 = 105, y = 92. The pad puts it at
  // x = 70 + 140 = 210, y = 180.
  const float y = cell < kDaysPerRow ? (pad ? 220.0f : 122.0f) : (pad ? 180.0f : 92.0f);
  return CGPoint{35 * k + static_cast<float>(column) * 70 * k, y};
}

void UnionBossSetting::layoutDays() {
  // The days still shown fill the grid's cells in order, so that hidden
  // days leave no holes in it.
  int cell = 0;
  // Cells count only visible buttons: with Monday and Tuesday hidden, Wednesday takes cell 0 and
  // Sunday cell 4, the first of the lower row. Call this again after any change of visibility.
  for (int day = 0; day < kDays; ++day) {
    VxSimpleButton* button = dayButton(day);
    if (!button || !button->visible()) continue;
    button->setPosition(dayCell(cell++));
  }
}

UnionBossSetting::BossTime UnionBossSetting::readBossTime(const Value& reply) {
  BossTime read;
  // A refused request returns with ok still false, and the caller then leaves the panel as it was
  // built.
  if (platform::intValue(platform::get(reply, "s")) != 1) return read;
  read.ok = true;
  const Value& data = platform::get(reply, "d");
  // The setting comes as day-hour-minute: "3-20-30" gives day "2" (Wednesday's index) and time
  // "20:30". The day and the time are checked apart, so one can be taken while the other stays
  // empty.
  const std::vector<std::string> parts = splitBossTime(platform::stringValue(platform::get(data, "t")));
  // Day 1 (Monday) to 7; any other number chooses no day.
  const int day = platform::intValueOfText(parts[0]);
  if (day >= 1 && day <= kDays) read.day = std::to_string(day - 1);
  if (parts.size() >= 3 && !parts[1].empty() && !parts[2].empty()) read.time = parts[1] + ":" + parts[2];
  // Only while isfight is 0 is the weekday read; otherwise beforeFight is left unset and the
  // caller shows the text for the next opening instead of hiding days.
  if (platform::intValue(platform::get(data, "isfight")) == 0) {
    read.beforeFight = true;
    read.weekday = platform::intValue(platform::get(data, "w"));
  }
  return read;
}

void UnionBossSetting::didRecvallyGetBossTime(const Value& reply, const Value& /*arg*/) {
  const BossTime read = readBossTime(reply);
  if (!read.ok) return;
  // Holds the panel through the swaps of nodes below, whatever else lets go of it meanwhile.
  const Ref<UnionBossSetting> keep(this);
  if (!read.day.empty()) {
    // Goes through the press handler, so the stored day gets the same mark, label colour and
    // chosen text as one pressed by hand.
    if (VxSimpleButton* button = dayButton(platform::intValueOfText(read.day))) weekdayBtnCallBack(button);
    wdStr_ = read.day;
  }
  if (!read.time.empty()) {
    // tStr_ is set apart from the label, because setWeekTimeDay() changes only what is shown.
    setWeekTimeDay(read.time, timeStr_.get(), true);
    tStr_ = read.time;
  }
  if (read.beforeFight) {
    // The number counts the days to hide from Monday on: 3 hides indices 0, 1 and 2 and leaves
    // Thursday first. A value above 7 is cut to the seven buttons, and 0 hides none.
    currenWD_ = read.weekday;
    // The days of this week already past can no longer be chosen.
    for (int index = 0; index < std::min(currenWD_, kDays); ++index) {
      if (VxSimpleButton* button = dayButton(index)) button->setVisible(false);
    }
    layoutDays();
    return;
  }
  VxNode* open = bg_ ? bg_->getChildByTag(kOpenTextTag) : nullptr;
  if (!open) return;
  if (Ref<VxNode> next = bossSettingText(gameui::localizedText("union_boss_next_set_open"), "ffffff", 1000,
                                         bossLineSize(), 24)) {
    // The new text takes over anchor, position, layer and tag, so it ends at the same point as the
    // old one. These are read before the old node is removed.
    next->setAnchorPoint(open->anchorPoint());
    next->setPosition(open->position());
    const int z = open->zOrder();
    open->removeFromParentAndCleanup(true);
    bg_->addChild(next, z, kOpenTextTag);
  }
}

void UnionBossSetting::didRecvallySetBossTime(const Value& reply, const Value& /*arg*/) {
  // Cleared for a refusal as well as a success, so that the player can press OK again after
  // either.
  isSaving_ = false;
  const bool ok = platform::intValue(platform::get(reply, "s")) == 1;
  gameui::ShowItem::showItemAct(gameui::localizedText(ok ? "union_boss_set_ok" : "union_boss_set_fail"));
}

void UnionBossSetting::btnOk(platform::Object* /*sender*/) {
  // A day and a time make a setting; half of one is never sent.
  if (wdStr_.empty() || tStr_.empty() || isSaving_) return;
  std::string time = tStr_;
  // The reverse of readBossTime(): index "2" and "20:30" become "t:3-20-30".
  std::replace(time.begin(), time.end(), ':', '-');
  const int day = platform::intValueOfText(wdStr_) + 1;
  // Set before the request goes out; further presses are ignored until the reply clears it, so one
  // setting is in flight at a time.
  isSaving_ = true;
  GameConnection::request("allySetBossTime", "t:" + std::to_string(day) + "-" + time, this,
                          VX_SEL(UnionBossSetting::didRecvallySetBossTime));
}

void UnionBossSetting::btnCallBackClose(platform::Object* /*sender*/) {
  // Removal from the parent can drop the last other reference, so the panel holds itself until the
  // handler returns.
  const Ref<UnionBossSetting> keep(this);
  // hide() acts on the current panel, whichever that is. A panel that is not the current one takes
  // off only itself, so it cannot close another.
  if (current() == this) {
    hide();
  } else {
    removeFromParentAndCleanup(true);
  }
}

void UnionBossSetting::weekdayBtnCallBack(platform::Object* sender) {
  auto* pressed = dynamic_cast<VxSimpleButton*>(sender);
  if (!pressed || !bg_) return;
  const int index = pressed->tag() - kFirstDayTag;
  // The tag alone is not enough: the button found under it must be the sender itself, which turns
  // away a foreign node that happens to carry the same number.
  if (index < 0 || index >= kDays || dayButton(index) != pressed) return;
  // All days are reset first, whichever was chosen before, and then the pressed one is marked, so
  // exactly one is selected at the end.
  for (int day = 0; day < kDays; ++day) {
    VxSimpleButton* button = dayButton(day);
    if (!button) continue;
    button->setSelected(false);
    placeDayLabel(button, dayLabel(day, kDayColour));
  }
  pressed->setSelected(true);
  placeDayLabel(pressed, dayLabel(index, "ffff00"));
  setWeekTimeDay(dayText(index), weekDayStr_.get(), false);
  // Kept as text so that empty can mean no day chosen; index 0 is Monday and could not serve for
  // that.
  wdStr_ = std::to_string(index);
}

void UnionBossSetting::setWeekTimeDay(const std::string& text, VxNode* old, bool isTime) {
  // With no old label there is no position to take over, so nothing is shown; the choice in wdStr_
  // or tStr_ is set by the callers and does not depend on this.
  if (!old || !bg_) return;
  // The caller passes a bare pointer out of timeStr_ or weekDayStr_. This reference keeps the node
  // valid through its removal and until the member is given the new label.
  const Ref<VxNode> keep(old);
  const CGPoint at = old->position();
  const int z = old->zOrder();
  old->removeFromParentAndCleanup(true);
  Ref<VxNode> label = bossSettingText(text, kChoiceColour, 100, bossLineSize(), 24);
  if (label) {
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(at);
    bg_->addChild(label, z, isTime ? kChosenTimeTag : kChosenDayTag);
  }
  (isTime ? timeStr_ : weekDayStr_) = label;
}

void UnionBossSetting::openSelectTime() {
  if (!bg_) return;
  const bool pad = gameui::onPad();
  // Pressing the box while the list is open builds it anew, so the marked row follows the latest
  // choice.
  if (timeBtnBg_) timeBtnBg_->removeFromParentAndCleanup(true);
  bg_->removeChildByTag(kTimeListTag, true);
  // The first time at the bottom; the list is as tall as its times.
  const float step = pad ? 20.0f : 15.0f;
  const float margin = pad ? 4.0f : 2.0f;
  std::vector<Ref<VxSimpleButton>> buttons;
  float rowHeight = 0;
  for (int i = 0; i < kTimes; ++i) {
    const bool chosen = !tStr_.empty() && tStr_ == startTime(i);
    Ref<VxNode> text =
        bossSettingText(startTime(i), chosen ? kChoiceColour : "ffffff", 100, pad ? 18 : 26, pad ? 22 : 28);
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithNode(text);
    // The buttons are made before the frame because its height depends on the tallest of them;
    // they are placed only at the end, once the frame exists.
    if (button) rowHeight = std::max(rowHeight, button->contentSize().height);
    buttons.push_back(button);
  }
  const float width = pad ? 80.0f : 47.0f;
  // On a phone with rows 28 high this is 15 * 5 + 28 + 2 * 2 = 107, above the floor of 94. Only
  // five steps count, since the last row adds its full height.
  const float height = std::max(pad ? 130.0f : 94.0f, step * (kTimes - 1) + rowHeight + 2 * margin);
  timeBtnBg_ = StretchingImg::stretchingImg(kFrame, static_cast<int>(width),
                                            static_cast<int>(std::ceil(height)), 1, 1);
  if (!timeBtnBg_) return;
  const CGSize size = timeBtnBg_->contentSize();
  // An opaque ground under the times: nothing of the panel shows through.
  if (Ref<VxLayerColor> ground = VxLayerColor::layerWithColor(kTimeListGround, size.width, size.height)) {
    // Layers inside the list: the ground at -1, the bands at 0 and the time buttons at 1, so the
    // texts stay on top.
    timeBtnBg_->addChild(ground, -1);
  }
  // One band per time, centred on its text, inside the frame's rim.
  const float rim = pad ? 2.0f : 1.0f;
  for (int i = 0; i < kTimes; ++i) {
    const bool chosen = !tStr_.empty() && tStr_ == startTime(i);
    const _vxColor4B colour = chosen ? kTimeRowChosen : (i % 2 == 0 ? kTimeRowEven : kTimeRowOdd);
    // The same margin and step as the button's position below, plus half a row. Change both
    // together, or the bands drift away from their texts.
    const float middle = margin + step * static_cast<float>(i) + rowHeight / 2;
    // Neighbouring bands meet halfway between two rows; the first and last are cut at the rim so
    // that they do not paint over the frame's edge.
    const float bottom = std::max(rim, middle - step / 2);
    const float top = std::min(size.height - rim, middle + step / 2);
    if (top <= bottom) continue;
    if (Ref<VxLayerColor> band = VxLayerColor::layerWithColor(colour, size.width - 2 * rim, top - bottom)) {
      band->setPosition(CGPoint{rim, bottom});
      timeBtnBg_->addChild(band, 0, kFirstTimeBandTag + i);
    }
  }
  // Beside the time box, inside the panel's frame.
  const CGSize frame = bg_->contentSize();
  CGPoint at = pad ? CGPoint{500, 100} : CGPoint{250, 50};
  const float inset = pad ? 30.0f : 15.0f;
  // Keeps the whole list inside the panel: a phone list 107 high has its centre raised from 50 to
  // 15 + 53.5 = 68.5. The upper limit is applied last and wins if both cannot hold. A background
  // without height gives no limits, so the point stays as it is.
  if (frame.height > 0) {
    at.y = std::max(at.y, inset + size.height / 2);
    at.y = std::min(at.y, frame.height - inset - size.height / 2);
  }
  timeBtnBg_->setPosition(at);
  bg_->addChild(timeBtnBg_, 5, kTimeListTag);
  for (int i = 0; i < kTimes; ++i) {
    Ref<VxSimpleButton>& button = buttons[static_cast<std::size_t>(i)];
    if (!button) continue;
    button->setPriority(kButtonPriority);
    button->setTarget(this);
    button->setCall(VX_SEL(UnionBossSetting::timebtnCallBack));
    // Anchored at the lower left corner, so the rows line up on the left whatever the width of
    // their text.
    button->setAnchorPoint(CGPoint{0, 0});
    button->setPosition(CGPoint{pad ? 5.0f : 2.5f, margin + step * static_cast<float>(i)});
    timeBtnBg_->addChild(button, 1, kFirstTimeTag + i);
  }
}

void UnionBossSetting::timebtnCallBack(platform::Object* sender) {
  auto* pressed = dynamic_cast<VxNode*>(sender);
  // Accepts a press only from a row of the list now open, not from one that was already replaced
  // or closed.
  if (!pressed || !timeBtnBg_ || pressed->parent() != timeBtnBg_.get()) return;
  const std::string time = startTime(pressed->tag() - kFirstTimeTag);
  if (time.empty()) return;
  const Ref<UnionBossSetting> keep(this);
  tStr_ = time;
  setWeekTimeDay(time, timeStr_.get(), true);
  // Removing the list takes the pressed button with it while its own callback still runs. The
  // local reference holds the list to the end of the method, and the member is already empty by
  // the time the node goes.
  Ref<VxNode> list = std::move(timeBtnBg_);
  timeBtnBg_ = nullptr;
  list->removeFromParentAndCleanup(true);
}
