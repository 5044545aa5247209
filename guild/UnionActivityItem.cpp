/*
 * Builds one row of the activities list and starts its activity when tapped. The type picks the
 * icon, the name and the meaning of the count, from which comes a state: an open row gets a start
 * button, the others a word in the same place. The boss row also reads the time text that
 * UnionActivity shares, so that text must be set before the row is made. A tap closes the union
 * window, then hands the type to the guild manager or opens team practice.
 */
#include "guild/UnionActivityItem.h"

#include <string>
#include <vector>

#include "engine/input/VxMenuItemSprite.h"
#include "guild/UnionActivity.h"
#include "guild/UnionManager.h"
#include "guild/UnionPanel.h"
#include "guild/UnionPracticeCreatJoin.h"
#include "guild/unionInk.h"
#include "ui/StretchingImg.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kActivityFont = "Verdana-Bold";
constexpr _vxColor3B kActivityNameColor = kUnionDarkInk;
// The counts and states on the row's light face.
constexpr _vxColor3B kActivityTextColor = kUnionDarkInk;

float activityRowSize(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// The counts' and states' letters: on a pad as large as the name's, whose
// strokes are thick enough to stand off the row's brown face; a phone draws
// them at twice its points.
float activityTextSize() { return activityRowSize(18, 16); }

struct ActivityLook {
  const char* icon;
  const char* nameKey;
};

// An unknown type yields two nulls, which initWithType tests separately before it draws a name or
// an icon.
ActivityLook activityLook(std::int32_t type) {
  switch (type) {
    case UnionActivityItem::kCat:
      return {"images/ui/richang_icon/richang11.png", "union_activity_cat"};
    case UnionActivityItem::kPractice:
      return {"images/ui/richang_icon/richang13.png", "union_activity_team_fight"};
    case UnionActivityItem::kDonation:
      return {"images/ui/top_left/yuanbao.png", "union_activity_donate"};
    case UnionActivityItem::kEngraving:
      return {"images/ui/richang_icon/richang12.png", "union_activity_engrave"};
    case UnionActivityItem::kBoss:
      return {"images/ui/richang_icon/richang14.png", "union_activity_boss"};
    default:
      return {nullptr, nullptr};
  }
}

// On a phone the label is made at the given size and scaled by half, so a name of size 18 shows at
// 9.
Ref<VxLabelTTF> activityRowLabel(const std::string& text, float size, const _vxColor3B& color) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kActivityFont, size);
  if (!label) return label;
  label->setColor(color);
  label->setScale(activityRowSize(1, 0.5f));
  return label;
}

// Splits at every "-".
std::vector<std::string> bossTimeParts(const std::string& text) {
  // "3-19-21" gives "3", "19" and "21". The text after the last dash is added too, even if empty,
  // so there is at least one part.
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto dash = text.find('-', start);
    parts.push_back(text.substr(start, dash == std::string::npos ? std::string::npos : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  return parts;
}

}  // namespace

Ref<UnionActivityItem> UnionActivityItem::itemWithType(std::int32_t type, std::int32_t count) {
  Ref<UnionActivityItem> item = node();
  if (!item || !item->initWithType(type, count)) return nullptr;
  return item;
}

bool UnionActivityItem::initWithType(std::int32_t type, std::int32_t count) {
  type_ = type;
  // Clear of the list's scroll bar, which stands on the view's right edge.
  const CGSize size{activityRowSize(483, 260), activityRowSize(77, 41)};
  // The height is a little less than the list's row step, 77 of 87 on a pad and 41 of 43 on a
  // phone, which leaves a gap between rows.
  setContentSize(size);
  setAnchorPoint(CGPoint{0, 0});
  const float middle = size.height / 2;
  // Added before the name, icon and counts so that it lies behind them.
  if (Ref<VxSprite> back = StretchingImg::stretchingImg(kBackground, static_cast<int>(size.width),
                                                        static_cast<int>(size.height), 8, 8)) {
    back->setPosition(CGPoint{size.width / 2, middle});
    addChild(back);
  }
  const ActivityLook look = activityLook(type);
  if (look.nameKey) {
    name_ = activityRowLabel(gameui::localizedText(look.nameKey), 18, kActivityNameColor);
    if (name_) {
      name_->setAnchorPoint(CGPoint{0, 0.5f});
      name_->setPosition(CGPoint{activityRowSize(79, 44.5f), middle});
      addChild(name_);
    }
  }
  if (look.icon) {
    if (Ref<VxSprite> icon = VxSprite::spriteWithFile(look.icon)) {
      icon->setPosition(CGPoint{activityRowSize(42, 21), activityRowSize(41, 20.5f)});
      addChild(icon);
    }
  }
  std::string left;
  bool hasLeft = false;
  switch (type) {
    case kCat:
    case kEngraving:
      left = gameui::localizedFormat("union_activity_count", {static_cast<long long>(count)});
      hasLeft = true;
      // For these two types the count is the number of goes left: 1 or more opens the row, 0
      // finishes it.
      state_ = count >= 1 ? State::Open : State::Finished;
      break;
    case kPractice:
      state_ = State::Open;
      break;
    case kBoss:
      left = getBossTimeWithStatus(count);
      hasLeft = true;
      // For the boss the count is a status, not a number left: 1 is open, 2 not yet open, and
      // anything else finished. Status 3 therefore shows the next date beside the finished word.
      state_ = count == 1 ? State::Open : count == 2 ? State::NotYetOpen : State::Finished;
      break;
    default:
      // Donation has a look but no case of its own, so like an unknown type it gets the finished
      // word and no button.
      state_ = State::Finished;
      break;
  }
  if (hasLeft) {
    count_ = activityRowLabel(left, activityTextSize(), kActivityTextColor);
    if (count_) {
      count_->setAnchorPoint(CGPoint{0, 0.5f});
      count_->setPosition(CGPoint{activityRowSize(210, 110), middle});
      addChild(count_);
    }
  }
  const float stateX = activityRowSize(425, 228);
  if (state_ == State::Open) {
    Ref<VxSprite> normal = VxSprite::spriteWithFile("images/ui/button/bts_carry_1.png");
    Ref<VxSprite> pressed = VxSprite::spriteWithFile("images/ui/button/bts_carry_2.png");
    Ref<VxMenuItemSprite> start =
        VxMenuItemSprite::itemWithNormalSprite(normal, pressed, this, VX_SEL(UnionActivityItem::startTapped));
    if (start) {
      // The tag carries the type to startTapped, which reads it from the sender.
      start->setTag(type);
      if (!gameui::onPad()) start->setScale(1.4f);
      start->setPosition(CGPoint{stateX, middle});
      menu_ = VxMenu::menuWithItems({start});
    }
    if (menu_) {
      // With the menu at the row's origin, the button's position counts in the row's own
      // coordinates.
      menu_->setPosition(CGPoint{0, 0});
      addChild(menu_);
    }
  } else {
    stateLabel_ =
        activityRowLabel(gameui::localizedText(state_ == State::NotYetOpen ? "union_activity_no_open"
                                                                           : "union_activity_finish"),
                         activityTextSize(), kActivityTextColor);
    if (stateLabel_) {
      // A rim of the same ink thickens the thin strokes of the state's
      // words, which alone hardly stand off the face's brown. A stroked
      // label draws its letters in its fill colour (black unless set) under
      // the tint: the ink is the fill, untinted, so letters and rim match.
      stateLabel_->setColor(_vxColor3B{255, 255, 255});
      stateLabel_->setFontFillColor(kActivityTextColor, false);
      stateLabel_->enableStrokeWithColor(kActivityTextColor, 1, true);
      stateLabel_->setPosition(CGPoint{stateX, middle});
      addChild(stateLabel_);
    }
  }
  return true;
}

// Read once while the row is built; a later change of the shared text does not alter the label.
std::string UnionActivityItem::getBossTimeWithStatus(std::int32_t state) {
  return bossTimeText(UnionActivity::bossTime(), state);
}

std::string UnionActivityItem::bossTimeText(const std::string& bossTime, std::int32_t state) {
  if (bossTime.empty()) return {};
  const std::vector<std::string> parts = bossTimeParts(bossTime);
  // Weekday and two numbers are all needed; a shorter text gives an empty label, even in state 1,
  // which uses none of them.
  if (parts.size() < 3) return {};
  static constexpr const char* kWeekdays[] = {"union_activity_monday",    "union_activity_tuesday",
                                              "union_activity_wednesday", "union_activity_thursday",
                                              "union_activity_friday",    "union_activity_saturday",
                                              "union_activity_sunday"};
  // Days count from 1 for Monday, hence the index day - 1. "3-19-21" in state 2 passes Wednesday,
  // 19 and 21 to the format; a day of 0 or 8 passes an empty weekday with the same numbers.
  const int day = platform::intValueOfText(parts[0]);
  const std::string weekday =
      day >= 1 && day <= 7 ? gameui::localizedText(kWeekdays[day - 1]) : std::string();
  const long long first = platform::intValueOfText(parts[1]);
  const long long second = platform::intValueOfText(parts[2]);
  switch (state) {
    case 1:
      return gameui::localizedText("union_activity_in_date");
    case 2:
      return gameui::localizedFormat("union_activity_date", {weekday, first, second});
    case 3:
      return gameui::localizedFormat("union_activity_next_date", {weekday, first, second});
    default:
      return {};
  }
}

void UnionActivityItem::startTapped(platform::Object* sender) {
  VxPanel* panel = UnionActivity::listPanel();
  // While the list panel reports the touch as not valid, the tap is dropped. Without a panel on
  // the stage the check is passed over.
  if (panel && !panel->isTouchValid()) return;
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  const int type = item->tag();
  // Only tags within the range of activity types go on, checked before the window is closed.
  if (type < kCat || type > kBoss) return;
  // Closing the window can let go of the page and its rows; this reference keeps the row alive
  // until the function returns.
  Ref<UnionActivityItem> keep(this);
  if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(UnionPanel::kWindowType);
  // Practice has no errand on the guild map, so it skips the manager.
  if (type == kPractice) {
    UnionPracticeCreatJoin::statr();
  } else {
    UnionManager::doUnionAction(type);
  }
}
