/*
 * Shows a player's VIP progress as a message, a paid amount and a bar, above a row of pages with
 * one page per level. init reads the level thresholds and queues the pages, and onEnter creates
 * the fixed sprites and subscribes to notifications. The first updateDetail must follow onEnter,
 * since it needs the content layer made there; it builds the next level's page at once and starts
 * a timer that builds the queued ones. Later player changes come back through onPlayerChanged,
 * which stays idle until that first refresh. Gift links arrive as notifications and open an alert
 * with text saved while the page was built.
 */
#include "events/ExchangeDetail.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxSprite.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Strings.h"
#include "ui/InfoAlert.h"
#include "ui/StringSprite.h"
#include "ui/VxPanelPage.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kVipFont = "Verdana-Bold";
constexpr const char* kVipTextColor = "#EBE2D0";
constexpr const char* kVipTitleColor = "#FA9429";
// Lengths of the bar's middle piece in pad points. The shortest keeps a tiny payment visible.
constexpr float kVipBarLength = 371.5f;
constexpr float kVipBarShortest = 4;

// Coordinates in this class are written in pad points and halved on a phone: vipPoint(426, 394)
// becomes (213, 197) there.
float vipScale() { return gameui::onPad() ? 1.0f : 0.5f; }
CGPoint vipPoint(float x, float y) { return CGPoint{x * vipScale(), y * vipScale()}; }

// Font size of the texts, in pad points.
constexpr int kVipFontSize = 18;
// The phone's: the panel is drawn at 0.85 of its size on the smaller phone,
// so its texts (their markup's own sizes too) take 11 points there to show
// at 9, the least a phone reads.
constexpr int kVipPhoneFontSize = 22;

Ref<gameui::StringSprite> vipText(const std::string& markup, const char* color, float width, int rowHeight) {
  // Widths, font sizes and row heights are pad points; the text halves
  // them on a phone itself.
  const bool raised = !gameui::onPad();
  return gameui::StringSprite::create(markup, std::string(kVipFont), std::string(color), CGSize{width, 0},
                                      raised ? kVipPhoneFontSize : kVipFontSize, rowHeight, true,
                                      raised ? kVipPhoneFontSize : 0);
}

}  // namespace

// Each entry is "amount:level", and the result maps level to amount. "0:0|100:1|500:2" gives
// maxLevel 2 with thresholds 0, 100 and 500 for levels 0, 1 and 2.
ExchangeDetail::VipLevels ExchangeDetail::parseVipLevels(std::string_view text) {
  VipLevels levels;
  if (text.empty()) return levels;
  const std::vector<std::string> entries = platform::split(text, '|');
  // One less than the number of entries, because the list starts at level 0. An entry skipped
  // below for lacking a colon is still counted here.
  levels.maxLevel = static_cast<std::int32_t>(entries.size()) - 1;
  for (const std::string& entry : entries) {
    const std::vector<std::string> parts = platform::split(entry, ':');
    if (parts.size() < 2) continue;
    levels.thresholds[platform::intValueOfText(parts[1])] = platform::intValueOfText(parts[0]);
  }
  return levels;
}

// "aZZZbZZZc" gives title a, privileges b and gift c. Parts that are absent stay empty, and
// showGift opens nothing for an empty gift.
ExchangeDetail::PageTexts ExchangeDetail::splitPageTexts(std::string_view info) {
  const std::vector<std::string> parts = platform::split(info, "ZZZ");
  PageTexts texts;
  if (!parts.empty()) texts.title = parts[0];
  if (parts.size() > 1) texts.privileges = parts[1];
  if (parts.size() > 2) texts.gift = parts[2];
  return texts;
}

ExchangeDetail::~ExchangeDetail() { GameConnection::removePostTarget(this); }

bool ExchangeDetail::init() {
  if (!VxLayer::init()) return false;
  // -1 means not refreshed yet; updateDetail uses it to recognise its first run, and
  // onPlayerChanged to stay quiet until then.
  currentLevel_ = -1;
  isShowing_ = false;
  pageSize_ = gameui::onPad() ? CGSize{478, 360} : CGSize{239, 180};

  const Ref<GameDB> db = GameDB::shared();
  const GameRecord config = db ? db->getGlobalConfig() : nullptr;
  levels_ = parseVipLevels(config ? platform::stringValue(platform::get(*config, "vipLevels")) : std::string());

  // The page after the player's level first (built by the first refresh),
  // then the ones above it upwards and those below it downwards.
  const std::int32_t vip = platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), "vip"));
  // At the top level there is no next one, so the top level's own page is used.
  const std::int32_t next = std::min(vip + 1, levels_.maxLevel);
  pending_.clear();
  // Level 0 has no page. For VIP 2 of 6 the next level is 3, and the queue becomes 4, 5, 6, 2, 1.
  for (std::int32_t level = next + 1; level <= levels_.maxLevel; ++level) pending_.push_back(level);
  for (std::int32_t level = next - 1; level >= 1; --level) pending_.push_back(level);
  return true;
}

void ExchangeDetail::onEnter() {
  VxLayer::onEnter();
  // The layer can enter more than once: the nodes are made the first time only, while the
  // subscriptions below are renewed on each entry because onExit drops them.
  if (!built_nodes_) {
    built_nodes_ = true;
    setContentSize(CGSize{478 * vipScale(), 489 * vipScale()});
    if (Ref<VxSprite> coin = VxSprite::spriteWithFile("images/ui/object-icon/2.png")) {
      coin->setPosition(vipPoint(426, 394));
      addChild(coin);
    }
    if (Ref<VxSprite> back = VxSprite::spriteWithFile("images/ui/common/eprogress_bg.png")) {
      back->setPosition(CGPoint{contentSize().width / 2 + vipScale(), 428 * vipScale()});
      addChild(back);
      scrollLeft_ = VxSprite::spriteWithFile("images/ui/common/progress1.png");
      scrollMiddle_ = VxSprite::spriteWithFile("images/ui/common/progress2.png");
      scrollRight_ = VxSprite::spriteWithFile("images/ui/common/progress3.png");
      scrollSpot_ = VxSprite::spriteWithFile("images/start/loading/p-4.png");
      if (scrollLeft_) scrollLeft_->setPosition(vipPoint(9.5f, 8));
      if (scrollMiddle_) scrollMiddle_->setPosition(vipPoint(13.5f, 8));
      // Anchored at the lower left, so that the middle piece grows to the right when setScroll
      // stretches it. All pieces stay hidden until there is progress to show.
      for (VxSprite* piece : {scrollLeft_.get(), scrollMiddle_.get(), scrollRight_.get()}) {
        if (!piece) continue;
        piece->setAnchorPoint(CGPoint{0, 0});
        piece->setVisible(false);
        back->addChild(piece);
      }
      if (scrollSpot_) {
        scrollSpot_->setScale(0.5f);
        scrollSpot_->setVisible(false);
        back->addChild(scrollSpot_);
      }
    }
    // Only created here; updateDetail sizes it and puts it inside the paging panel.
    vipContent_ = VxLayer::node();
  }
  GameConnection::addPost(kGiftLink, this, VX_SEL(ExchangeDetail::onGiftLink));
  GameConnection::addPost(kConnPost_updatePlayerInfo, this, VX_SEL(ExchangeDetail::onPlayerChanged));
}

void ExchangeDetail::onExit() {
  GameConnection::removePostTarget(this);
  VxLayer::onExit();
}

// Refreshes the texts and the bar on every call, but creates the pages only on the first one. The
// values shown are remembered so that onPlayerChanged can tell whether anything differs.
void ExchangeDetail::updateDetail() {
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  const std::int32_t vip = platform::intValue(platform::get(player, "vip"));
  const std::int64_t paid = platform::int64Value(platform::get(player, "vipCoin"));
  const std::int32_t next = std::min(vip + 1, levels_.maxLevel);
  shownVip_ = vip;
  shownPaid_ = paid;
  const auto found = levels_.thresholds.find(next);
  // A next level without a threshold counts as 0, which the bar treats as full.
  const std::int64_t threshold = found == levels_.thresholds.end() ? 0 : found->second;

  // Below the top level the message names the amount still missing: 300 paid towards 500 for level
  // 2 gives 200 and 2.
  messageMarkup_ = vip < levels_.maxLevel ? gameui::localizedFormat("exchange_full_money",
                                                                    {static_cast<long long>(threshold - paid),
                                                                     static_cast<long long>(next)})
                                          : gameui::localizedText("exchange_forever_vip");
  // The old text is removed by tag first, otherwise each refresh would draw over the last one.
  removeChildByTag(kMessageTag, true);
  if (Ref<gameui::StringSprite> message = vipText(messageMarkup_, kVipTextColor, 435, 26)) {
    message->setAnchorPoint(CGPoint{0, 0.5f});
    message->setPosition(vipPoint(39, 461));
    addChild(message, 0, kMessageTag);
  }
  amountMarkup_ = fmt::format("|{}/{}#FEF46F|", paid, threshold);
  removeChildByTag(kAmountTag, true);
  if (Ref<gameui::StringSprite> amount = vipText(amountMarkup_, kVipTextColor, 200, 26)) {
    // Anchored at the right edge, so longer numbers grow to the left, away from the coin at x 426.
    amount->setAnchorPoint(CGPoint{1, 0.5f});
    amount->setPosition(vipPoint(403, 399));
    addChild(amount, 0, kAmountTag);
  }
  // Paid at or past the threshold, or nothing to measure against: full.
  const double fraction = threshold > 0 ? static_cast<double>(paid) / static_cast<double>(threshold) : 1.0;
  // Clamping keeps an overpaid amount from running past the end of the bar, and nothing paid gives
  // exactly 0, which hides it. 300 of 500 gives 0.6.
  setScroll(paid <= 0 && threshold > 0 ? 0.0f : static_cast<float>(std::clamp(fraction, 0.0, 1.0)));

  if (levels_.maxLevel < 1 || !vipContent_) return;  // no levels: no pages
  if (currentLevel_ == -1) {
    currentLevel_ = vip;
    // Sized for every level up front, so pages that the timer builds later already have their
    // place.
    vipContent_->setContentSize(
        CGSize{pageSize_.width * static_cast<float>(levels_.maxLevel), pageSize_.height});
    // The page the player sees first is built immediately instead of waiting for the timer.
    showVipInfo(next);
    if (!isShowing_) {
      schedule(VX_SEL(ExchangeDetail::showOtherInfo), kPageInterval);
      isShowing_ = true;
    }
    if (Ref<VxPanelPage> panel = VxPanelPage::panelWithContent(vipContent_, pageSize_)) {
      panel->setPosition(vipPoint(1, 56));
      addChild(panel, 0, kPagesTag);
    }
    // Must follow addChild, because turnTo finds the panel through its tag.
    turnTo(next);
    return;
  }
  // Pages turn only when the level has risen. A payment within the same level updates the texts
  // and bar and leaves the player on the page they were reading.
  if (vip <= currentLevel_) return;
  currentLevel_ = vip;
  turnTo(next);
}

VxPanelPage* ExchangeDetail::pages() const { return dynamic_cast<VxPanelPage*>(getChildByTag(kPagesTag)); }

void ExchangeDetail::turnTo(std::int32_t level) {
  // Negative because the content slides left to bring a page further right into view.
  if (VxPanelPage* panel = pages()) panel->updateContentPosition(CGPoint{-pageX(level), 0});
}

// The middle piece can stand for the whole bar, since setScroll shows and hides all the pieces
// together.
bool ExchangeDetail::barShown() const { return scrollMiddle_ && scrollMiddle_->visible(); }

void ExchangeDetail::setScroll(float fraction) {
  const VxSprite* pieces[] = {scrollLeft_.get(), scrollMiddle_.get(), scrollRight_.get(), scrollSpot_.get()};
  // Written as a negation so that a NaN hides the bar too.
  if (!(fraction > 0)) {
    for (const VxSprite* piece : pieces) {
      if (piece) const_cast<VxSprite*>(piece)->setVisible(false);
    }
    barLength_ = 0;
    return;
  }
  const float longest = kVipBarLength * vipScale();
  // On a pad 0.6 gives 222.9 points, while 0.001 would give 0.37 and is raised to 4. On a phone
  // the limits are 2 and 185.75.
  barLength_ = std::clamp(fraction * longest, kVipBarShortest * vipScale(), longest);
  for (const VxSprite* piece : pieces) {
    if (piece) const_cast<VxSprite*>(piece)->setVisible(true);
  }
  if (!scrollMiddle_) return;
  const float width = scrollMiddle_->contentSize().width;
  // The scale is the wanted length over the image's own width, hence the guard against a zero
  // width.
  if (width > 0) scrollMiddle_->setScaleX(barLength_ / width);
  const CGPoint middle = scrollMiddle_->position();
  if (scrollRight_) {
    // The right cap starts where the stretched middle ends, and the spot is centred on that cap,
    // so both follow the length just set.
    scrollRight_->setPosition(CGPoint{middle.x + barLength_, middle.y});
    if (scrollSpot_) {
      const CGSize cap = scrollRight_->contentSize();
      scrollSpot_->setPosition(CGPoint{middle.x + barLength_ + cap.width / 2, middle.y + cap.height / 2});
    }
  }
}

void ExchangeDetail::showVipInfo(std::int32_t level) {
  // Level 1 is the lowest page; callers keep the level within maxLevel. Marking the page as built
  // before the work makes a repeated request harmless, and also means that a page whose rule row
  // is absent is not tried again.
  if (!vipContent_ || level < 1 || built_[level]) return;
  built_[level] = true;
  const float x = pageX(level);
  if (Ref<VxSprite> picture = VxSprite::spriteWithFile(fmt::format("images/ui/common/VIP_{}.png", level))) {
    picture->setAnchorPoint(CGPoint{0, 0.5f});
    picture->setPosition(CGPoint{x + 18 * vipScale(), 327 * vipScale()});
    vipContent_->addChild(picture);
  }
  const Ref<GameDB> db = GameDB::shared();
  // Rule rows for the levels start after 100, so level 3 reads row 103.
  const platform::Value row = db ? db->getRuleInfo(level + 100) : platform::Value();
  if (!row.is_object()) return;
  const PageTexts texts = splitPageTexts(platform::stringValue(platform::get(row, "info")));
  if (Ref<gameui::StringSprite> title = vipText(texts.title, kVipTitleColor, 300, 24)) {
    title->setAnchorPoint(CGPoint{0, 0.5f});
    title->setPosition(CGPoint{x + 118 * vipScale(), 317 * vipScale()});
    vipContent_->addChild(title);
  }
  if (Ref<gameui::StringSprite> privileges = vipText(texts.privileges, kVipTextColor, 438, 24)) {
    privileges->setAnchorPoint(CGPoint{0, 0.5f});
    privileges->setPosition(CGPoint{x + 18 * vipScale(), 171 * vipScale()});
    vipContent_->addChild(privileges);
  }
  // Kept for showGift, since the gift text is not drawn on the page itself.
  gifts_[level] = texts.gift;
}

// Builds one queued page per tick, which spreads the cost of creating the texts. The timer stops
// on the same tick that empties the queue.
void ExchangeDetail::showOtherInfo(float /*dt*/) {
  if (!pending_.empty()) {
    const std::int32_t level = pending_.front();
    pending_.pop_front();
    showVipInfo(level);
  }
  if (pending_.empty()) unschedule(VX_SEL(ExchangeDetail::showOtherInfo));
}

// Null means that no text was stored for the level, which differs from a stored empty text. The
// pointer refers to the entry in gifts_, not to a copy.
const std::string* ExchangeDetail::giftText(std::int32_t level) const {
  const auto found = gifts_.find(level);
  return found == gifts_.end() ? nullptr : &found->second;
}

void ExchangeDetail::onGiftLink(const platform::Notification& note) {
  showGift(platform::stringValue(note.value));
}

void ExchangeDetail::onPlayerChanged(const platform::Notification& /*note*/) {
  if (currentLevel_ == -1) return;  // not refreshed yet
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  // The notification may concern other player data, so the texts are rebuilt only when the level
  // or the paid amount differs from what is shown.
  if (platform::intValue(platform::get(player, "vip")) == shownVip_ &&
      platform::int64Value(platform::get(player, "vipCoin")) == shownPaid_) {
    return;
  }
  updateDetail();
}

void ExchangeDetail::showGift(std::string_view levelText) {
  const std::int32_t level = platform::intValueOfText(levelText);
  // A link of a page not built yet builds it first, so its gift is known.
  if (!giftText(level) && level >= 1 && level <= levels_.maxLevel) showVipInfo(level);
  // Looked up again because showVipInfo may have stored it just now; it is still null when the
  // level is out of range or has no rule row.
  const std::string* gift = giftText(level);
  if (!gift || gift->empty()) return;
  Ref<gameui::StringSprite> text = vipText(*gift, kVipTextColor, 160, 24);
  if (!text) return;
  gameui::InfoAlert::show(nullptr, text, this, CGPoint{115, 110}, CGPoint{0, 0},
                  CGSize{12 * vipScale(), 10 * vipScale()});
}
