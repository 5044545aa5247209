/*
 * Turns one static row into a line of the daily window, with its status text and go button.
 * initWithDictionary builds the labels and settles isOpen_; it then adds the button at once or,
 * for kinds that depend on the server's answer, leaves text and button to setItemStatus, which
 * reads the answer DailyPanel stores. A press comes back through menuCallback, which picks the
 * action by type_, runs it through the shared entries() and then removes the daily window. The
 * helpers at the top tie a kind to its function number and counter key, and these decide which
 * path a row takes.
 */
#include "events/DailyItem.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/AbyssManager.h"
#include "dungeons/Arena.h"
#include "dungeons/TimeBox.h"
#include "dungeons/UnionBossManager.h"
#include "dungeons/WorldBossManager.h"
#include "events/DailyPanel.h"
#include "guild/UnionManager.h"
#include "guild/UnionPracticeCreatJoin.h"
#include "minigames/MiningManager.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

using platform::Value;

constexpr const char* kDailyFont = "Helvetica-Bold";
constexpr _vxColor3B kDailyNameColor{46, 16, 9};
// White: the thin strokes of a paler cream blur into the row's brown.
constexpr _vxColor3B kDailyInfoColor{255, 255, 255};
constexpr _vxColor3B kDailyTipsColor{253, 245, 111};
constexpr _vxColor3B kDailyTipsRim{70, 40, 10};
// Indexed by day - 1, so day 1 is Monday and day 7 Sunday.
constexpr const char* kDailyWeekdays[] = {"daily_monday",   "daily_tuesday", "daily_wednesday",
                                          "daily_thursday", "daily_friday",  "daily_saturday",
                                          "daily_sunday"};

// The features' function numbers that open a kind.
int dailyFunctionOf(int kind) {
  switch (kind) {
    case DailyItem::kChapterChallenge:
      return 8;
    case DailyItem::kArena:
      return 21;
    case DailyItem::kMining:
      return 14;
    case DailyItem::kFates:
      return 7;
    case DailyItem::kRecruit:
      return 2;
    case DailyItem::kStrengthen:
      return 3;
    case DailyItem::kFishing:
      return 10;
    case DailyItem::kFoodHall:
      return 4;
    default:
      // Zero means that no function number governs the kind; isKindOpen then goes on to its other
      // rules.
      return 0;
  }
}

// The info key holding a kind's counter, for the kinds that show one.
const char* dailyCounterKey(int kind) {
  switch (kind) {
    case DailyItem::kArena:
      return "arena";
    case DailyItem::kGuildCat:
      return "cat";
    case DailyItem::kGuildEngraving:
      return "grave";
    case DailyItem::kGuildPractice:
      return "allyFight";
    case DailyItem::kFishing:
      return "fish";
    case DailyItem::kCashCow:
      return "ctreenum";
    default:
      // Null marks a kind without a counter. A kind added to this switch is at once held back
      // until the answer is there and formatted with its number, since dailyNeedsInfo and
      // setItemStatus both ask here.
      return nullptr;
  }
}

// Must agree with the branches of setItemStatus: a kind named here but not handled there would
// never get a button on an open row.
bool dailyNeedsInfo(int kind) {
  return dailyCounterKey(kind) || kind == DailyItem::kWorldBoss || kind == DailyItem::kGuildBoss;
}

// A "setting" value as text; empty when missing.
std::string dailySetting(std::string_view key) {
  Ref<GameDB> db = GameDB::shared();
  GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return settings ? platform::stringValue(platform::get(*settings, key)) : std::string();
}

// Empty parts are kept, so "a||b" gives three parts and an empty text gives one empty part. The
// result therefore has at least one element, which formatTimeString relies on.
std::vector<std::string> dailySplit(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

float dailySize(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// Sizes are given in pad points. On a phone the label is made at full size and drawn at half, so
// 24 appears as 12. The anchor at the left middle lets callers give a text's start and its centre
// line.
Ref<VxLabelTTF> dailyLabel(const std::string& text, float size, const _vxColor3B& color) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kDailyFont, size);
  if (!label) return label;
  label->setColor(color);
  label->setAnchorPoint(CGPoint{0, 0.5f});
  label->setScale(dailySize(1, 0.5f));
  return label;
}

std::string dailyTwoDigits(int number) { return fmt::format("{}{}", number < 10 ? "0" : "", number); }

}  // namespace

// ---- Entries

DailyItem::Entries DailyItem::defaultEntries() {
  Entries e;
  e.enterTimeBox = [] { TimeBox::enterTimeBox(); };
  e.enterArena = [] { Arena::enterArena(); };
  e.enterAbyss = [] { AbyssManager::enterAbyss(); };
  e.enterWorldBoss = [] { WorldBossManager::enterWorldBoss(); };
  e.doUnionAction = [](int action) { UnionManager::doUnionAction(action); };
  e.startPractice = [] { UnionPracticeCreatJoin::statr(); };
  e.enterUnionBoss = [] { UnionBossManager::enterUnionBoss(); };
  e.enterMining = [] { MiningManager::enterMining(); };
  // Fishing and the food hall are reached through the game's installer,
  // which sets these once their features are linked in.
  e.showWindow = [](int type) {
    if (gameui::Window* host = gameui::Window::shared()) host->showWindow(type);
  };
  e.removeWindow = [](int type) {
    if (gameui::Window* host = gameui::Window::existing()) host->removeWindow(type);
  };
  // The cash cow opens at the player level of the setting "ctreeOpen".
  e.isCashCowOpen = [] {
    // Level and setting are read at each call, so a player who levels up is judged by the new
    // level the next time a row is built.
    return GameConfigure::shared().getPlayerLevel() >= platform::intValueOfText(dailySetting("ctreeOpen"));
  };
  return e;
}

DailyItem::Entries& DailyItem::entries() {
  // Made on the first call and shared by all rows. The caller gets a reference, so replacing a
  // member changes what later presses do.
  static Entries current = defaultEntries();
  return current;
}

// ---- Open rules and texts

bool DailyItem::isKindOpen(int kind) {
  // The function number decides alone where there is one; the abyss goes by player level and the
  // cash cow by its entry. Kinds with no rule, such as the merchant, are open.
  if (const int function = dailyFunctionOf(kind))
    return GameConfigure::shared().checkPlayerFunction(function);
  if (kind == kAbyss) {
    return GameConfigure::shared().getPlayerLevel() >= platform::intValueOfText(dailySetting("abyssLevel"));
  }
  if (kind == kCashCow) {
    const auto& isOpen = entries().isCashCowOpen;
    // With no rule set, the cash cow counts as closed.
    return isOpen && isOpen();
  }
  return true;
}

std::string DailyItem::convertTime(std::int64_t seconds) {
  // Hours are neither padded nor wrapped, and leftover seconds are dropped: 32700 gives "9:05" and
  // 90000 gives "25:00". Callers that want a time of day reduce the value first.
  const std::int64_t hours = seconds / 3600;
  const std::int64_t minutes = seconds % 3600 / 60;
  return fmt::format("{}:{}{}", hours, minutes >= 0 && minutes < 10 ? "0" : "", minutes);
}

std::optional<std::string> DailyItem::formatTimeString(std::int64_t seconds) {
  return formatTimeString(seconds, dailySetting("bossStart"),
                          platform::intValueOfText(dailySetting("bossAllyTimes")));
}

std::optional<std::string> DailyItem::formatTimeString(std::int64_t seconds, const std::string& bossStart,
                                                       std::int64_t slotLength) {
  // Slots must be listed in rising order. With "43200|72000" and a length of 3600, second 50000 is
  // past the first slot's end at 46800 and before the second's at 75600, so the result is
  // "20:00-21:00": between slots, the coming one is named.
  if (seconds < 0 || bossStart.empty()) return std::nullopt;
  std::vector<std::int64_t> starts;
  for (const std::string& slot : dailySplit(bossStart, '|')) starts.push_back(platform::intValueOfText(slot));
  std::size_t taken = 0;
  std::int64_t bound = 0;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    if (bound <= seconds && seconds < starts[i] + slotLength) {
      taken = i;
      break;
    }
    // The next slot's range begins where this one ends, which joins the gap before a slot to that
    // slot.
    bound = starts[i] + slotLength;
  }
  // After the last slot has ended nothing matched and taken is still 0, so the first slot is
  // shown: with the starts above, second 80000 gives "12:00-13:00".
  return fmt::format("{}-{}", convertTime(starts[taken]), convertTime(starts[taken] + slotLength));
}

std::string DailyItem::guildBossText(std::int32_t state, const std::string& bossTime) {
  // The three tips are indexed by state. Tip 1 is used as it stands, while tips 0 and 2 are
  // formats that receive the time, so only those states need bossTime.
  const std::vector<std::string> tips = dailySplit(gameui::localizedText("daily_tips"), '|');
  if (tips.size() < 3) return {};
  if (state == 1) return tips[1];
  if (state != 0 && state != 2) return {};
  if (bossTime.empty()) return {};
  const std::vector<std::string> parts = dailySplit(bossTime, '-');
  if (parts.size() < 3) return {};
  const int day = platform::intValueOfText(parts[0]);
  // A day outside 1 to 7 drops the weekday but keeps the time. "3-20-5" gives the Wednesday text
  // followed by "20:05".
  const std::string weekday =
      day >= 1 && day <= 7 ? gameui::localizedText(kDailyWeekdays[day - 1]) : std::string();
  const std::string time = weekday + dailyTwoDigits(platform::intValueOfText(parts[1])) + ":" +
                           dailyTwoDigits(platform::intValueOfText(parts[2]));
  return gameui::formatText(tips[static_cast<std::size_t>(state)], {time});
}

// ---- The row

Ref<DailyItem> DailyItem::itemWithDictionary(const Value& row, bool isEnable) {
  Ref<DailyItem> item = node();
  if (!item || !item->initWithDictionary(row, isEnable)) return nullptr;
  return item;
}

// Fails only when the base layer does. Missing pictures or labels are passed over, and the row is
// still usable.
bool DailyItem::initWithDictionary(const Value& row, bool isEnable) {
  if (!initWithColor(_vxColor4B{0, 0, 0, 0})) return false;
  setAnchorPoint(CGPoint{0, 0});
  // Stands in for the row's size when the background picture can't be loaded; otherwise the
  // picture's own size replaces it.
  CGSize size{dailySize(540, 270), dailySize(77, 38)};
  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kBackground)) {
    back->setAnchorPoint(CGPoint{0, 0});
    size = back->contentSize();
    addChild(back);
  }
  setContentSize(size);
  // Without row data only the background remains: type_ keeps its 0, isOpen_ stays false and there
  // is no button.
  if (!row.is_object()) return true;

  type_ = platform::intValue(platform::get(row, "subType"));
  // The kind doubles as the node's tag, so a parent can look a row up by its kind.
  setTag(type_);
  isOpen_ = isEnable && isKindOpen(type_);

  if (Ref<VxSprite> icon =
          VxSprite::spriteWithFile(fmt::format("images/ui/richang_icon/richang{}.png", type_))) {
    icon->setPosition(CGPoint{dailySize(43, 21), dailySize(38, 19)});
    addChild(icon, 1);
  }
  name_ = dailyLabel(platform::stringValue(platform::get(row, "name")), 24, kDailyNameColor);
  if (name_) {
    // Centred on its line; on the pad, where a row is drawn at its own
    // size, with its picture's corner on a whole pixel: a label of an odd
    // height centred on the line stands half a pixel off and draws soft.
    float nameY = dailySize(52, 26);
    if (gameui::onPad()) {
      const float half = name_->contentSize().height / 2;
      // For a label 29 high, half is 14.5 and 52 - 14.5 = 37.5 rounds to 38, so the centre moves
      // to 52.5 and the lower edge sits on 38.
      nameY = std::round(nameY - half) + half;
    }
    name_->setPosition(CGPoint{dailySize(87, 43), nameY});
    addChild(name_, 5);
  }
  info_ = dailyLabel(platform::stringValue(platform::get(row, "info")), 16, kDailyInfoColor);
  if (info_) {
    info_->setPosition(CGPoint{dailySize(87, 43), dailySize(25, 12)});
    addChild(info_, 5);
  }

  // A closed row stops here, so tips_ stays empty and no status label is made.
  if (!isOpen_) {
    addButton(false);
    return true;
  }
  const Value& tip = platform::get(row, "tip");
  if (tip.is_null()) return true;
  tips_ = platform::stringValue(tip);
  const float nameX = name_ ? name_->position().x : dailySize(87, 43);
  // The content size doesn't include the label's scale, which is why a phone takes half of it
  // below. A name 100 wide ends at 43 + 50 = 93 there and the status starts at 99; on the pad it
  // starts at 87 + 100 + 12 = 199.
  const float nameWidth = name_ ? name_->contentSize().width : 0;
  tipsLabel_ = dailyLabel("", 16, kDailyTipsColor);
  if (tipsLabel_) {
    // A dark rim: the pale yellow alone hardly stands off the row's brown.
    // Half a point: one a point wide fills the narrow gaps between their
    // strokes at these sizes, running them into smudges. A stroked label
    // draws its letters in its fill colour (black unless set) under the
    // tint: the pale yellow is the fill, untinted, so the rim keeps its own.
    tipsLabel_->setColor(_vxColor3B{255, 255, 255});
    tipsLabel_->setFontFillColor(kDailyTipsColor, false);
    tipsLabel_->enableStrokeWithColor(kDailyTipsRim, 0.5f, true);
    // On a pad a few points under the name's middle: there the letters stand
    // on the row's darker lower band, where the pale yellow reads; on the
    // upper band they straddled, its lighter brown hardly differs from them.
    tipsLabel_->setPosition(gameui::onPad() ? CGPoint{nameX + nameWidth + 12, 46}
                                            : CGPoint{nameX + nameWidth / 2 + 6, 25});
    addChild(tipsLabel_, 5);
  }
  if (dailyNeedsInfo(type_)) {
    // While no answer is stored the row stays without text and button, and setItemStatus has to be
    // called once the answer arrives.
    if (DailyPanel::hasActivityInfo()) setItemStatus();
  } else {
    if (tipsLabel_) tipsLabel_->setString(tips_);
    addButton(true);
  }
  return true;
}

// Both buttons carry the same call; the tag set below is what menuCallback uses to tell a go
// button from a grey one. The grey one shows the same picture when pressed.
Ref<VxSimpleButton> DailyItem::getButtonByStatus(bool status) {
  const VxSimpleButton::Call call("menuCallback", [](platform::Object* target, platform::Object* sender) {
    if (auto* item = dynamic_cast<DailyItem*>(target)) item->menuCallback(sender);
  });
  Ref<VxSimpleButton> button = status
                                   ? VxSimpleButton::spriteWithFile(kOpenImage, kOpenPressedImage, this, call)
                                   : VxSimpleButton::spriteWithFile(kClosedImage, kClosedImage, this, call);
  if (!button) return button;
  button->setTag(status ? kGoTag : kStayTag);
  if (gameui::onPad()) {
    button->setPosition(CGPoint{478, 39});
  } else {
    button->setScale(1.6f);
    button->setPosition(CGPoint{239, 19});
  }
  return button;
}

void DailyItem::addButton(bool status) {
  // The old button is taken off first, so repeated status updates don't stack buttons on top of
  // each other.
  if (button_) button_->removeFromParentAndCleanup(true);
  button_ = getButtonByStatus(status);
  if (button_) addChild(button_, 6);
}

// Doesn't look at isOpen_, so callers should use it on open rows only: for a counter kind it puts
// a go button in place of whatever is there. Calling it again with a newer answer refreshes both
// text and button.
void DailyItem::setItemStatus() {
  const Value& info = DailyPanel::activityInfo();
  std::string text;
  bool status = false;
  if (const char* key = dailyCounterKey(type_)) {
    // The counter only fills the text. The go button is offered even when the number is 0.
    text = gameui::formatText(tips_, {static_cast<long long>(platform::intValue(platform::get(info, key)))});
    status = true;
  } else if (type_ == kWorldBoss) {
    // The server's own times of the event (seconds of the day) when it
    // sends them; else the slot of the settings' start times.
    const Value& starts = platform::get(info, "wBossStart");
    const Value& ends = platform::get(info, "wBossEnd");
    if (starts.is_number() && ends.is_number() && platform::int64Value(starts) >= 0 &&
        platform::int64Value(ends) >= 0) {
      // The remainder brings times past midnight back into one day: 82800 and 90000 give
      // "23:00-1:00".
      text = gameui::formatText(tips_, {convertTime(platform::int64Value(starts) % 86400) + "-" +
                                        convertTime(platform::int64Value(ends) % 86400)});
    } else if (std::optional<std::string> slot =
                   formatTimeString(platform::int64Value(platform::get(info, "wBossSecs")))) {
      text = gameui::formatText(tips_, {*slot});
    }
    // The button follows "wBoss" alone; the times above affect only the text, which stays empty
    // when neither source yields a slot.
    status = platform::intValue(platform::get(info, "wBoss")) == 1;
  } else if (type_ == kGuildBoss) {
    const std::int32_t state = platform::intValue(platform::get(info, "allyBoss"));
    text = guildBossText(state, platform::stringValue(platform::get(info, "allyBossTime")));
    status = state == 1;
  } else {
    // Other kinds keep the text and button that initWithDictionary gave them.
    return;
  }
  if (tipsLabel_) tipsLabel_->setString(text);
  addButton(status);
}

void DailyItem::menuCallback(platform::Object* sender) {
  auto* pressed = dynamic_cast<VxNode*>(sender);
  // Grey buttons end here, as does a sender that is null or not a node.
  if (!pressed || pressed->tag() != kGoTag) return;
  // Closing the window lets go of the row.
  Ref<DailyItem> keep(this);
  const Entries& e = entries();
  const auto run = [](const std::function<void()>& entry) {
    if (entry) entry();
  };
  const auto open = [&e](int window) {
    if (e.showWindow) e.showWindow(window);
  };
  switch (type_) {
    case kChapterChallenge:
      run(e.enterTimeBox);
      break;
    case kArena:
      run(e.enterArena);
      break;
    case kAbyss:
      run(e.enterAbyss);
      break;
    case kWorldBoss:
      run(e.enterWorldBoss);
      break;
    case kGuildCat:
      if (e.doUnionAction) e.doUnionAction(1);
      break;
    case kGuildEngraving:
      if (e.doUnionAction) e.doUnionAction(4);
      break;
    case kGuildPractice:
      run(e.startPractice);
      break;
    case kGuildBoss:
      run(e.enterUnionBoss);
      break;
    case kMining:
      run(e.enterMining);
      break;
    case kFates:
      open(8);
      break;
    case kRecruit:
      open(10);
      break;
    case kStrengthen:
      open(11);
      break;
    case kMerchant:
      // The same number as Businessman::kWindowType; the two have to change together.
      open(20);
      break;
    case kFishing:
      run(e.enterFishing);
      break;
    case kFoodHall:
      run(e.showFoodHall);
      break;
    case kMounts:
      open(24);
      break;
    case kCashCow:
      open(38);
      break;
    default:
      break;
  }
  // Comes last because it may release the window this row belongs to. It also runs for a kind that
  // matched no case.
  if (e.removeWindow) e.removeWindow(DailyPanel::kWindowType);
}

void DailyItem::onExit() {
  // A later setItemStatus would format an empty text, so a row that is shown again needs its tip
  // set anew through setTips. The labels and the button are left as they are.
  tips_.clear();
  VxLayerColor::onExit();
}
