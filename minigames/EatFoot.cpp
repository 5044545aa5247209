/*
 * Runs a full-screen meal hall: the player pages through dishes, pays with ingots or tickets, then
 * taps the served dish to reveal its bonuses one at a time. A single shared instance is opened by
 * showViewer and dropped by hide or stopAll. stage_ moves from Choosing to Ordered on payment, to
 * Eating on a granted reply and to Full after the last bonus; a refused order goes back to
 * Choosing. Handlers test stage_ first, so late or repeated input does nothing. selectIndex_ ties
 * the shown page, the dish's box and the order to one entry of foots_.
 */
#include "minigames/EatFoot.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "app/GameLoading.h"
#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "platform/foundation/Strings.h"
#include "platform/text/FontRasterizer.h"
#include "ui/GameHooks.h"
#include "ui/GameMoney.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/TalkNpcViewerContent.h"
#include "ui/TalkRoleViewerContent.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Game.h"
#include "world/GameLayer.h"

using platform::Value;

namespace {

constexpr const char* kFootFont = "STHeitiTC-Medium";
constexpr const char* kFootBound = "images/ui/bound.png";
constexpr int kFootTopZ = 100;
constexpr int kFootBoxZ = 32767;
constexpr int kFootDishZ = 1001;
constexpr int kFootBowlZ = 1000;
constexpr int kFootHitZ = 1100;
constexpr const CGSize kFootShadow{-1.5f, -1.5f};
// The dish stands with its foot at this share of the window's height.
constexpr float kFootDishY = 0.18f;
// The page dots' row at 120 points up, or, where the dish stands lower, this
// far under the dish's foot; the pay buttons' middles at 80 points up, or
// lower, keeping their tops this far under the dots.
constexpr float kFootDotsY = 120.0f;
constexpr float kFootDotsClear = 7.0f;
constexpr float kPayY = 80.0f;
constexpr float kPaySpread = 80.0f;
constexpr float kPayGap = 12.0f;

// On a window 768 high the dish's foot is at 138.24, less 7 is 131.24, so the dots stay at 120; on
// one 320 high, 57.6 less 7 puts them at 50.6.
float footDotsY(CGSize win) { return std::min(kFootDotsY, win.height * kFootDishY - kFootDotsClear); }

// Holds the one open hall and keeps it alive; null means none is open. It is returned by reference
// so that showViewer can fill it and hide and stopAll can empty it.
Ref<EatFoot>& eatFootInstance() {
  static Ref<EatFoot> hall;
  return hall;
}

// The hall's texts and frames keep their point sizes on the pad; the phone's
// screen, less than half as high, takes them at three quarters.
float footScale() { return gameui::onPad() ? 1.0f : 0.75f; }

// Each dish has its own picture folder named by its id: id 7 with "foot.png" gives
// "images/ui/foot/objs/7/foot.png".
std::string footDishPicture(const Value& dish, const char* file) {
  return gameui::formatText(
      "images/ui/foot/objs/%d/%@",
      {static_cast<long long>(platform::int64Value(platform::get(dish, "id"))), std::string(file)});
}

// The display name of an attribute code from the attribute table; empty
// when no entry names it.
std::string footAttributeName(const std::string& code) {
  // Each localized text is read as "code|name". A text without the separator is passed over, and
  // the first matching code wins, whatever its ASCII case.
  for (const std::string& key : EatFoot::attributeNameKeys()) {
    const std::vector<std::string> parts = platform::split(gameui::localizedText(key), '|');
    if (parts.size() < 2) continue;
    if (platform::equalsIgnoreCaseAscii(parts[0], code)) return parts[1];
  }
  return {};
}

}  // namespace

// The list is built at the first call and kept, so the returned reference stays valid. Its order
// matters only if two texts carry the same code.
const std::vector<std::string>& EatFoot::attributeNameKeys() {
  static const std::vector<std::string> keys{
      "config_property_str", "config_property_dex",    "config_property_vit",   "config_property_int",
      "config_property_hp",  "config_property_mp",     "config_property_atk",   "config_property_stk",
      "config_property_def", "config_property_spd",    "config_property_mps",   "config_property_mpr",
      "config_property_hit", "config_property_mis",    "config_property_bok",   "config_property_cot",
      "config_property_cri", "config_property_cpr",    "config_property_pen",   "config_property_tuf",
      "config_property_cob", "config_property_hurt_p", "config_property_addHp", "config_property_addHp_p"};
  return keys;
}

// Turns "code:amount" into a name and a value to show. The whole code is looked up first, so a
// code that the table lists with its suffix keeps its own name and gets no percent sign here. A
// code without a name is shown as it was written.
std::pair<std::string, std::string> EatFoot::describeBonus(const std::string& bonus) {
  const std::vector<std::string> parts = platform::split(bonus, ':');
  const std::string code = parts.empty() ? std::string() : platform::trim(parts[0]);
  const std::string value = parts.size() > 1 ? platform::trim(parts[1]) : std::string();
  std::string name = footAttributeName(code);
  if (!name.empty()) return {name, value};
  std::string upper = code;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
  // A "_p" suffix marks a percentage. If the table has no "hp_p", then "hp_p:5" is upper-cased,
  // split at "_P" into "HP" and an empty piece, looked up as "HP" and given the value "5%". The
  // split must keep that empty piece, or the suffix would go unnoticed.
  const std::vector<std::string> percent = platform::split(upper, "_P");
  if (percent.size() >= 2) {
    name = footAttributeName(percent[0]);
    return {name.empty() ? code : name, value + "%"};
  }
  return {code, value};
}

// Blank pieces are dropped, so "a:1||b:2|" gives two bonuses. The count matters: it sets how many
// taps the meal takes. Pieces are kept untrimmed, as describeBonus trims them.
std::vector<std::string> EatFoot::splitBonuses(const std::string& buff) {
  std::vector<std::string> bonuses;
  for (std::string& part : platform::split(buff, '|'))
    if (!platform::trim(part).empty()) bonuses.push_back(std::move(part));
  return bonuses;
}

// Builds the text from the largest unit down: 3725 seconds gives 1 hour, 2 minutes and "05"
// seconds, while 59 gives seconds alone.
std::string EatFoot::countdownText(std::int64_t seconds) {
  std::string hours;
  std::string minutes;
  if (seconds >= 3600)
    hours = gameui::localizedFormat("config_hour", {static_cast<long long>(seconds / 3600)});
  // Once hours show, the minutes show even when 0, so 3605 reads as 1 hour, 0 minutes, 05 seconds
  // and leaves no gap between the units.
  if (seconds >= 3600 || (seconds / 60) % 60 != 0)
    minutes = gameui::localizedFormat("config_minute", {static_cast<long long>((seconds / 60) % 60)});
  const long long rest = seconds % 60;
  const std::string twoDigits = gameui::formatText(rest >= 10 ? "%d" : "0%d", {rest});
  const std::string secondsPart = gameui::localizedFormat("config_second", {twoDigits});
  return gameui::localizedFormat("eatfood_time", {hours + minutes + secondsPart});
}

// The larger of the two coin fields is the price, so a dish with 0 and 50 costs 50. The dish's box
// and the check in doPay both use this, which keeps the shown and the tested price the same.
std::int64_t EatFoot::ingotPrice(const Value& dish) {
  return std::max(platform::int64Value(platform::get(dish, "coin2")),
                  platform::int64Value(platform::get(dish, "coin3")));
}

// ---- Showing and hiding.

void EatFoot::show() {
  GameLoading::showMessage(
      "", [] { showViewer(); }, true);
}

// Opens a hall only if none is open, and takes the loading message down in either case. The HUD
// and the map's touches are switched off only when a hall is really added, to match what hide
// switches back on.
void EatFoot::showViewer() {
  Ref<EatFoot>& hall = eatFootInstance();
  if (!hall) {
    const auto& sceneHook = gameui::gameHooks().gameScene;
    // A scene hook, when set, takes the place of the shared game scene as the hall's parent.
    // Without a parent the new hall is released again and nothing else changes.
    VxNode* game = sceneHook ? sceneHook() : Game::shared();
    Ref<EatFoot> made = makeNode<EatFoot>();
    if (game && made) {
      // Stored before it is added, so that existing() already finds the hall while it is being
      // entered.
      hall = made;
      game->addChild(hall, kHallZ);
      if (GameUI* hud = GameUI::existing()) hud->removeUI();
      GameLayer::shared()->setTouchEnabled(false);
    }
  }
  GameLoading::hide();
}

void EatFoot::hide() {
  // The shared reference is emptied first, so a second call finds nothing and returns. The local
  // one keeps the hall alive until the end, which matters because doClose calls this from one of
  // the hall's own buttons.
  Ref<EatFoot> hall = std::exchange(eatFootInstance(), nullptr);
  if (!hall) return;
  hall->removeFromParentAndCleanup(true);
  if (GameUI* hud = GameUI::existing()) hud->displayUI();
  GameLayer::shared()->setTouchEnabled(true);
}

// Drops the hall as hide does but leaves the HUD and the map's touches as they are; a caller that
// stays on the map needs hide instead.
void EatFoot::stopAll() {
  Ref<EatFoot> hall = std::exchange(eatFootInstance(), nullptr);
  if (hall) hall->removeFromParentAndCleanup(true);
}

// The pointer is borrowed and is null when no hall is open; it must not be kept past hide or
// stopAll.
EatFoot* EatFoot::existing() { return eatFootInstance().get(); }

bool EatFoot::init() {
  if (!VxLayer::init()) return false;
  // The hall covers the map: touches that reach it go no further.
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchEnabled(true);
  return true;
}

// Sizes are given in pad points and scaled here: 26 becomes 19.5 on a phone. Callers must not
// scale them beforehand.
Ref<VxLabelFX> EatFoot::hallLabel(const std::string& text, float size) const {
  return VxLabelFX::labelWithString(text, kFootFont, size * footScale(), kFootShadow, 1);
}

// ---- Building.

void EatFoot::onEnter() {
  VxLayer::onEnter();
  const CGSize win = gameui::windowSize();
  // The z orders make the depth: this backdrop at 1, the portraits at 2, the counter at 3 and the
  // dish pages at 10, so the counter covers the feet of the portraits.
  if (Ref<VxSprite> top = VxSprite::spriteWithFile("images/ui/foot/bg-1.png")) {
    top->setAnchorPoint(CGPoint{0, 1});
    top->setPosition(CGPoint{0, win.height});
    addChild(top, 1);
  }
  if (Ref<VxSprite> counter = VxSprite::spriteWithFile("images/ui/foot/bg-2.png")) {
    counter->setAnchorPoint(CGPoint{0, 0});
    counter->setPosition(CGPoint{0, 0});
    addChild(counter, 3);
  }
  showPlayerCoin();
  showPortraits();

  closeBtn_ = VxSimpleButton::spriteWithFile("images/ui/button/bt_close.png", "images/ui/button/bt_close.png",
                                             this, VX_SEL(EatFoot::doClose));
  if (closeBtn_) {
    closeBtn_->setPosition(CGPoint{win.width - 30, win.height - 30});
    addChild(closeBtn_, kFootTopZ);
  }
  if (Ref<VxLabelFX> face = hallLabel(gameui::localizedText("eatfood_rule"), 22)) {
    infoBtn_ = VxSimpleButton::spriteWithNode(face);
    if (infoBtn_) {
      infoBtn_->setTarget(this);
      infoBtn_->setCall(VX_SEL(EatFoot::doShowInfo));
      infoBtn_->setPosition(CGPoint{win.width - 60, win.height - 90});
      addChild(infoBtn_, kFootTopZ);
    }
  }
  pay1_ = VxSimpleButton::spriteWithFile("images/ui/foot/btn/pay1-1.png", "images/ui/foot/btn/pay1-2.png",
                                         this, VX_SEL(EatFoot::doPay));
  pay2_ = VxSimpleButton::spriteWithFile("images/ui/foot/btn/pay2-1.png", "images/ui/foot/btn/pay2-2.png",
                                         this, VX_SEL(EatFoot::doPay));
  // At 80 points up, or lower on a short screen: below the page dots, which
  // stand below the dish.
  float payHeight = 0;
  float payWidth = 0;
  // Both buttons are measured before either is placed, because they share one row and one spread;
  // the larger size counts, and a missing picture counts as 0.
  for (VxSimpleButton* pay : {pay1_.get(), pay2_.get()}) {
    if (!pay) continue;
    payHeight = std::max(payHeight, pay->contentSize().height);
    payWidth = std::max(payWidth, pay->contentSize().width);
  }
  // With buttons 40 high on a window 320 high, the dots at 50.6 less 7 less 20 give 23.6; on one
  // 768 high the sum is 93 and the limit of 80 applies.
  const float payY = std::min(kPayY, footDotsY(win) - kFootDotsClear - payHeight / 2);
  // Their middles 80 points either side of the screen's middle, or further
  // where the buttons are wider (the pad's met edge to edge).
  const float paySpread = std::max(kPaySpread, payWidth / 2 + kPayGap / 2);
  // For buttons 180 wide the spread is 90 + 6 = 96, so their middles are 192 apart and 12 points
  // stay free between them.
  if (pay1_) {
    pay1_->setPosition(CGPoint{win.width / 2 - paySpread, payY});
    addChild(pay1_, kFootTopZ, kPayIngotsTag);
  }
  if (pay2_) {
    pay2_->setPosition(CGPoint{win.width / 2 + paySpread, payY});
    addChild(pay2_, kFootTopZ, kPayTicketsTag);
  }
  const CGPoint signAt{win.width / 2, win.height * 0.68f};
  footSelect_ = VxSprite::spriteWithFile("images/ui/foot/f-select.png");
  footStart_ = VxSprite::spriteWithFile("images/ui/foot/f-start.png");
  footFull_ = VxSprite::spriteWithFile("images/ui/foot/f-full.png");
  // The three signs share one spot, so no two may be visible together. Only the choosing sign
  // starts visible; the later stages switch them.
  for (VxSprite* sign : {footSelect_.get(), footStart_.get(), footFull_.get()}) {
    if (!sign) continue;
    sign->setPosition(signAt);
    sign->setVisible(sign == footSelect_.get());
    addChild(Ref<VxNode>(sign), kFootTopZ);
  }
  footChopstick_ = VxSprite::spriteWithFile("images/ui/foot/f-chopstick.png");
  if (footChopstick_) {
    // Left of the dish, kept on a narrow screen.
    const float half = footChopstick_->contentSize().width / 2;
    footChopstick_->setPosition(CGPoint{std::max(win.width / 2 - 260, half + 10), win.height * 0.2f});
    footChopstick_->setVisible(false);
    addChild(footChopstick_, kFootTopZ);
  }
  // Comes last because it sets the visibility of the buttons and signs made above.
  showChoosing();
}

void EatFoot::showPlayerCoin() {
  const CGSize win = gameui::windowSize();
  GameConfigure& store = GameConfigure::shared();
  const struct {
    int type;
    std::int32_t value;
    CGPoint at;
    int tag;
  } coins[] = {{2, store.getPlayerCoin2(), CGPoint{20, win.height - 20}, kIngotTag},
               {3, store.getPlayerCoin3(), CGPoint{120, win.height - 20}, kGiftIngotTag},
               {1, store.getPlayerMoney(), CGPoint{20, win.height - 50}, kSilverTag}};
  for (const auto& coin : coins) {
    // Any earlier counter with the tag is removed first, so a repeated call replaces the counters
    // rather than stacking them. A negative balance is shown as 0.
    removeChildByTag(coin.tag, true);
    Ref<gameui::GameMoney> money = gameui::GameMoney::gameMoneyWithType(coin.type, std::max(coin.value, 0));
    if (!money) continue;
    money->setAnchorPoint(CGPoint{0, 0.5f});
    money->setPosition(coin.at);
    addChild(money, kFootTopZ, coin.tag);
  }
}

// Changes the counters in place by tag and skips any that could not be made. It reads the player
// record, so a reply has to be applied before this is called.
void EatFoot::refreshPlayerCoin() {
  GameConfigure& store = GameConfigure::shared();
  const std::pair<int, std::int32_t> shown[] = {{kIngotTag, store.getPlayerCoin2()},
                                                {kGiftIngotTag, store.getPlayerCoin3()},
                                                {kSilverTag, store.getPlayerMoney()}};
  for (const auto& [tag, value] : shown) {
    if (auto* money = dynamic_cast<gameui::GameMoney*>(getChildByTag(tag)))
      money->setMoneyValue(std::max(value, 0));
  }
}

void EatFoot::showPortraits() {
  const CGSize win = gameui::windowSize();
  // Standing on the counter: 270 points up on the pad, as high a share of
  // a phone's screen.
  const float y = std::min(270.0f, win.height * 0.35f);
  const auto rid = GameConfigure::shared().getPlayerRole();
  if (Ref<gameui::TalkRoleViewerContent> player = gameui::TalkRoleViewerContent::create(rid)) {
    // Mirrored to face the other way. The flip is about the anchor on the right edge, so with that
    // anchor at x 0 the picture reaches from the screen's left edge inwards.
    player->setScaleX(-1);
    player->setAnchorPoint(CGPoint{1, 0});
    player->setPosition(CGPoint{0, y});
    addChild(player, 2);
  }
  if (Ref<gameui::TalkNpcViewerContent> host = gameui::TalkNpcViewerContent::create(kHostNpcId)) {
    host->setAnchorPoint(CGPoint{1, 0});
    host->setPosition(CGPoint{win.width, y});
    addChild(host, 2);
  }
}

// Choosing: the pay, rules and close buttons, the tickets, the dishes and
// the countdown of a food buff still running.
void EatFoot::showChoosing() {
  // Runs on entry and again after a refused order. By then doPay has removed the ticket, its
  // count, the dish pages and the countdown label, so each is made again here if it is missing.
  stage_ = Stage::Choosing;
  const CGSize win = gameui::windowSize();
  for (VxSimpleButton* button : {pay1_.get(), pay2_.get(), infoBtn_.get(), closeBtn_.get()})
    if (button) button->setVisible(true);
  if (footSelect_) footSelect_->setVisible(true);
  if (footStart_) footStart_->setVisible(false);
  if (footChopstick_) footChopstick_->setVisible(false);
  // The ordered dish stands where the pages show theirs and would otherwise cover them after a
  // refusal.
  if (tFoot_) tFoot_->removeFromParentAndCleanup(true);
  tFoot_ = nullptr;
  if (!getChildByTag(kTicketTag)) {
    if (Ref<VxSprite> ticket = VxSprite::spriteWithFile("images/ui/foot/ticket.png")) {
      ticket->setAnchorPoint(CGPoint{0, 0});
      ticket->setPosition(CGPoint{10, 10});
      addChild(ticket, kFootTopZ, kTicketTag);
    }
  }
  if (!getChildByTag(kTicketCountTag)) {
    if (Ref<VxLabelFX> count = hallLabel("", 28)) {
      count->setAnchorPoint(CGPoint{0, 0});
      count->setPosition(CGPoint{100, 52});
      addChild(count, kFootTopZ, kTicketCountTag);
    }
  }
  // Called once the ticket exists, since the label is placed by the ticket's corner; without a
  // ticket picture it stays at the position given above.
  updateTicketCount();
  showFoots();
  if (!timeCount_) {
    timeCount_ = hallLabel("", 26);
    if (timeCount_) {
      timeCount_->setAnchorPoint(CGPoint{0, 0});
      timeCount_->setPosition(CGPoint{10, win.height - 100});
      addChild(timeCount_, kFootTopZ);
    }
  }
  startCountdown();
}

void EatFoot::updateTicketCount() {
  auto* label = dynamic_cast<VxLabelFX*>(getChildByTag(kTicketCountTag));
  if (!label) return;
  label->setString(gameui::formatText(
      "%d", {static_cast<long long>(GameConfigure::shared().getPlayerItemCountByIid(kTicketItemId))}));
  // On the ticket's upper right corner whatever the ticket's size, its
  // middle on the corner.
  if (const VxNode* ticket = getChildByTag(kTicketTag)) {
    // Both nodes are anchored at their lower left. A ticket of 80 by 50 at (10, 10) has its corner
    // at (90, 60); a label of 20 by 30 is then put at (80, 45), which brings its middle to that
    // corner. The label's size is read after the new text is set.
    const CGPoint corner{ticket->position().x + ticket->contentSize().width,
                         ticket->position().y + ticket->contentSize().height};
    const CGSize size = label->contentSize();
    label->setPosition(CGPoint{corner.x - size.width / 2, corner.y - size.height / 2});
  }
}

void EatFoot::startCountdown() {
  // Stopped first so that a restart never leaves two timers counting the same number down. With no
  // buff of type 1 the timer stays off and the label blank.
  unschedule(VX_SEL(EatFoot::checkTime));
  bTime_ = 0;
  const Value buff = GameConfigure::shared().getPlayerBuffByType(1);
  if (buff.is_null()) return;
  bTime_ = platform::int64Value(platform::get(buff, "et")) - GameConfigure::shared().time();
  // Draws the first value at once rather than a second later.
  checkTime(0);
  schedule(VX_SEL(EatFoot::checkTime), 1.0f);
}

// Counts down on its own from the value set by startCountdown, without reading the clock again.
// The text is drawn before the decrement, so the first one shows the full time left; a buff
// already over when the count starts draws nothing.
void EatFoot::checkTime(float) {
  if (!timeCount_ || bTime_ < 1) return;
  timeCount_->setString(countdownText(bTime_));
  --bTime_;
}

void EatFoot::showFoots() {
  if (scrollLayer_) scrollLayer_->removeFromParentAndCleanup(true);
  scrollLayer_ = nullptr;
  Ref<GameDB> db = GameDB::shared();
  foots_ = db ? db->getFootBuffs() : platform::List{};
  const CGSize win = gameui::windowSize();
  VxScrollLayer::Pages pages;
  // Every dish adds a page, even one whose pictures fail to load. Page numbers must match the
  // indexes of foots_, because the scroll callback uses the page number as selectIndex_.
  for (const Value& dish : foots_) {
    Ref<VxLayer> page = VxLayer::node();
    Ref<VxSprite> food = VxSprite::spriteWithFile(footDishPicture(dish, "foot.png"));
    const float foodWidth = food ? food->contentSize().width : 0;
    // Kept for doShowInfo, which places the rules box clear of the widest dish, whichever page is
    // showing.
    widestDish_ = std::max(widestDish_, foodWidth);
    if (food) {
      food->setAnchorPoint(CGPoint{0.5f, 0});
      food->setPosition(CGPoint{win.width / 2, win.height * kFootDishY});
      page->addChild(food);
    }
    if (Ref<VxSprite> name = VxSprite::spriteWithFile(footDishPicture(dish, "name.png"))) {
      // The name stands left of the dish with 10 points between. On a window 1024 wide, a dish 200
      // wide and a name 60 wide give 512 - 100 - 30 - 10 = 372, so the name ends at 402 and the
      // dish begins at 412.
      name->setAnchorPoint(CGPoint{0.5f, 0});
      name->setPosition(
          CGPoint{win.width / 2 - foodWidth / 2 - name->contentSize().width / 2 - 10, win.height * 0.33f});
      page->addChild(name);
    }
    pages.push_back(page);
  }
  if (pages.empty()) return;
  scrollLayer_ = VxScrollLayer::nodeWithLayers(pages, 0);
  if (!scrollLayer_) return;
  scrollLayer_->setDelegate(this);
  scrollLayer_->setPagesIndicatorNormalColor(_vxColor4B{255, 255, 255, 255});
  scrollLayer_->setPagesIndicatorSelectedColor(_vxColor4B{178, 67, 0, 255});
  scrollLayer_->setPagesIndicatorPosition(CGPoint{win.width / 2, footDotsY(win)});
  scrollLayer_->setContentSize(win);
  scrollLayer_->updatePages();
  addChild(scrollLayer_, 10);
  // A rebuilt list starts at its first page, so the selection goes back to 0 before the box for it
  // is built.
  selectIndex_ = 0;
  showFootInfo();
}

// Called by the scroll layer with the page reached. The page already selected is ignored, which
// saves rebuilding the box, and so is a number outside foots_.
void EatFoot::scrollLayer(VxScrollLayer*, std::int32_t page) {
  if (page == selectIndex_ || page < 0 || static_cast<std::size_t>(page) >= foots_.size()) return;
  selectIndex_ = page;
  showFootInfo();
}

void EatFoot::showFootInfo() {
  // The box is rebuilt for each selection, and the old one goes before any early return, so no box
  // of another dish can stay behind.
  if (footInfo_) footInfo_->removeFromParentAndCleanup(true);
  footInfo_ = nullptr;
  if (selectIndex_ < 0 || static_cast<std::size_t>(selectIndex_) >= foots_.size()) return;
  const Value& dish = foots_[static_cast<std::size_t>(selectIndex_)];
  const float k = footScale();
  const CGSize win = gameui::windowSize();
  Ref<VxSprite> frame =
      StretchingImg::stretchingImg(kFootBound, static_cast<int>(280 * k), static_cast<int>(180 * k), 8, 8);
  if (!frame) return;
  frame->setAnchorPoint(CGPoint{1, 0});
  frame->setPosition(CGPoint{win.width - 15, 60});
  if (Ref<VxLabelFX> name = hallLabel(platform::stringValue(platform::get(dish, "name")), 26)) {
    name->setAnchorPoint(CGPoint{0.5f, 1});
    name->setPosition(CGPoint{140 * k, 170 * k});
    frame->addChild(name);
  }
  if (Ref<VxLabelFX> info =
          VxLabelFX::labelWithString(platform::stringValue(platform::get(dish, "info")),
                                     CGSize{260 * k, 100 * k}, 0, kFootFont, 20 * k, kFootShadow, 1)) {
    info->setAnchorPoint(CGPoint{0.5f, 1});
    info->setPosition(CGPoint{140 * k, 140 * k});
    frame->addChild(info);
  }
  if (Ref<VxLabelFX> ingots = hallLabel(
          gameui::localizedFormat("eatfood_yuanbao", {static_cast<long long>(ingotPrice(dish))}), 20)) {
    ingots->setPosition(CGPoint{80 * k, 30 * k});
    frame->addChild(ingots);
  }
  if (Ref<VxLabelFX> tickets = hallLabel(
          gameui::localizedFormat("eatfood_roll", {platform::stringValue(platform::get(dish, "cost"))}),
          20)) {
    tickets->setPosition(CGPoint{200 * k, 30 * k});
    frame->addChild(tickets);
  }
  footInfo_ = frame;
  // A box built while the rules are open starts hidden; removeInfo shows it when they close.
  footInfo_->setVisible(getChildByTag(kBoxTag) == nullptr);
  addChild(footInfo_, kFootBoxZ);
}

// ---- The rules box.

// The rules box and the dish's box share the right side: the dish's waits
// hidden while the rules are open.
void EatFoot::removeInfo() {
  removeChildByTag(kBoxTag, true);
  if (footInfo_) footInfo_->setVisible(true);
}

void EatFoot::doShowInfo(platform::Object*) {
  // The button is a toggle: a second press closes the rules and brings the dish's box back.
  if (getChildByTag(kBoxTag)) {
    removeInfo();
    return;
  }
  const float k = footScale();
  const CGSize win = gameui::windowSize();
  // Right of the dish, narrower than its full width where the screen is
  // too narrow for both; the text below shrinks to fit.
  const float dishRight = win.width / 2 + widestDish_ / 2 + 6;
  // On a window 480 wide with a dish 200 wide, the dish side ends at 240 + 100 + 6 = 346, leaving
  // 124 of the phone's full 225. The width never goes below 120, even if the box then reaches over
  // the dish.
  const float width = std::max(std::min(300 * k, win.width - 10 - dishRight), 120.0f);
  // Under the rules button (and under the sign where it reaches across it),
  // down to the pay buttons at most: on a low screen the box is lower than
  // its full height rather than over them.
  float top = win.height - 110;
  if (footSelect_) {
    const CGRect sign = footSelect_->boundingBox();
    // The sign matters only if its right edge passes the box's left edge; the box then starts 4
    // points under the sign.
    if (sign.origin.x + sign.size.width > win.width - 10 - width) top = std::min(top, sign.origin.y - 4);
  }
  float floor = 0;
  for (VxSimpleButton* pay : {pay1_.get(), pay2_.get()}) {
    if (pay) floor = std::max(floor, pay->boundingBox().origin.y + pay->boundingBox().size.height + 4);
  }
  // With the top at 210 and the buttons ending at 80, the box is 130 high instead of a phone's
  // 142.5. The minimum of 60 wins over keeping clear of the buttons.
  const float height = std::max(std::min(190 * k, top - floor), 60.0f);
  Ref<VxSprite> frame =
      StretchingImg::stretchingImg(kFootBound, static_cast<int>(width), static_cast<int>(height), 8, 8);
  if (!frame) return;
  frame->setAnchorPoint(CGPoint{1, 1});
  frame->setPosition(CGPoint{win.width - 10, top});
  // The text from the box's top, at the largest size up to the pad's that
  // fits the box (a shadowed label measures in pixels).
  const std::string rules = gameui::localizedText("eatfood_rule_text");
  const float pixels = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  // The text wraps a letter short of the inside, so that a line's last
  // letter stands clear of the border.
  const CGSize inside{width - 16 * k, height - 16 * k};
  float points = 18 * k;
  // Tries sizes from 18 points on the pad, or 13.5 on a phone, down in half points until the
  // wrapped text is low enough. At 9 the loop ends without measuring, so 9 is used whether or not
  // the text fits. A failed measurement also ends it, at the size then reached.
  for (; points > 9.0f; points -= 0.5f) {
    platform::TextStyle style;
    style.fontName = kFootFont;
    style.fontSize = points * pixels;
    const auto size =
        platform::FontRasterizer::shared().measure(rules, style, {(inside.width - points) * pixels, 0});
    if (!size || size->height <= inside.height * pixels) break;
  }
  if (Ref<VxLabelFX> text =
          VxLabelFX::labelWithString(rules, CGSize{(inside.width - points) * pixels, inside.height * pixels},
                                     0, kFootFont, points * pixels, kFootShadow, 1)) {
    text->setAnchorPoint(CGPoint{0, 1});
    text->setPosition(CGPoint{8 * k, height - 8 * k});
    frame->addChild(text);
  }
  addChild(frame, kFootBoxZ, kBoxTag);
  if (footInfo_) footInfo_->setVisible(false);
}

// ---- Ordering and eating.

void EatFoot::doPay(platform::Object* sender) {
  // The stage test makes a second press harmless, as the first one has already moved on to
  // Ordered. The index test covers an empty dish list.
  if (stage_ != Stage::Choosing || selectIndex_ < 0 ||
      static_cast<std::size_t>(selectIndex_) >= foots_.size())
    return;
  // Refers into foots_, not into the page, so it stays valid below after the scroll layer is
  // removed.
  const Value& dish = foots_[static_cast<std::size_t>(selectIndex_)];
  GameConfigure& store = GameConfigure::shared();
  // Both pay buttons call this method; which one sent the call decides the currency, and any other
  // sender is ignored.
  const bool ingots = sender == pay1_.get();
  if (!ingots && sender != pay2_.get()) return;
  if (ingots) {
    // Too few ingots, or below too few tickets, ends here before anything has changed: the hall
    // stays in Choosing and nothing is sent.
    if (store.getPlayerIngot() < ingotPrice(dish)) return;
  } else if (store.getPlayerItemCountByIid(kTicketItemId) <
             platform::int64Value(platform::get(dish, "cost"))) {
    return;
  }
  stage_ = Stage::Ordered;
  unschedule(VX_SEL(EatFoot::checkTime));
  for (VxSimpleButton* button : {pay1_.get(), pay2_.get(), infoBtn_.get(), closeBtn_.get()})
    if (button) button->setVisible(false);
  // Closing the rules makes the dish's box visible again, so this goes before that box is removed.
  removeInfo();
  removeChildByTag(kTicketTag, true);
  removeChildByTag(kTicketCountTag, true);
  if (footInfo_) footInfo_->removeFromParentAndCleanup(true);
  footInfo_ = nullptr;
  if (scrollLayer_) scrollLayer_->removeFromParentAndCleanup(true);
  scrollLayer_ = nullptr;
  if (timeCount_) timeCount_->removeFromParentAndCleanup(true);
  timeCount_ = nullptr;
  if (footSelect_) footSelect_->setVisible(false);
  if (footChopstick_) footChopstick_->setVisible(true);
  if (footStart_) footStart_->setVisible(true);

  const CGSize win = gameui::windowSize();
  // Made without a target, so taps on the dish do nothing until didFootEat sets one after the
  // server agrees.
  tFoot_ = VxSimpleButton::spriteWithFile(footDishPicture(dish, "foot.png"));
  if (tFoot_) {
    tFoot_->setAnchorPoint(CGPoint{0.5f, 0});
    tFoot_->setPosition(CGPoint{win.width / 2, win.height * kFootDishY});
    tFoot_->setTouchScale(1.0f);
    addChild(tFoot_, kFootDishZ);
  }
  GameConnection::request(
      "foodEat",
      gameui::formatText("id::%d|t::%d",
                         {static_cast<long long>(platform::int64Value(platform::get(dish, "id"))),
                          static_cast<long long>(ingots ? kPayIngots : kPayTickets)}),
      this, VX_SEL(EatFoot::didFootEat));
}

void EatFoot::didFootEat(const Value& reply, const Value& arg) {
  // A reply counts only while an order is waiting; in any other stage it is dropped.
  if (stage_ != Stage::Ordered) return;
  // Holds the hall for the length of this method, whatever the calls below release.
  const Ref<EatFoot> keep(this);
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    // Refused: nothing was paid; back to choosing, with the reason.
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    showChoosing();
    return;
  }
  // The reply goes into the player record first, because refreshPlayerCoin reads the new balances
  // from there.
  GameConnectionHelper::apply(GameConfigure::shared(), reply, arg);
  refreshPlayerCoin();
  const Value& granted = platform::get(platform::get(reply, "d"), "buff");
  const platform::List& list = platform::listValue(granted);
  // Only the first granted buff is used. Its bonus string becomes served_, which fixes the number
  // of taps and the lines of the final list.
  served_ = list.empty() ? std::vector<std::string>{}
                         : splitBonuses(platform::stringValue(platform::get(list.front(), "buff")));
  touchCount_ = 0;
  if (footStart_) footStart_->setVisible(false);
  stage_ = Stage::Eating;
  if (served_.empty()) {
    // A buff without bonuses: nothing to reveal, the meal is over at once.
    showFull();
    return;
  }
  if (tFoot_) {
    tFoot_->setTarget(this);
    tFoot_->setCall(VX_SEL(EatFoot::doTouchFoot));
  }
  canTouch_ = true;
}

std::vector<std::string> EatFoot::bonuses() const { return served_; }

void EatFoot::doTouchFoot(platform::Object*) {
  // One bonus at a time: canTouch_ is cleared here and set again by removeHit once the line has
  // finished rising.
  if (!canTouch_ || stage_ != Stage::Eating) return;
  canTouch_ = false;
  const std::vector<std::string> all = bonuses();
  const CGSize win = gameui::windowSize();
  if (static_cast<std::size_t>(touchCount_) < all.size()) {
    const auto [name, value] = describeBonus(all[static_cast<std::size_t>(touchCount_)]);
    if (Ref<VxLabelFX> line = hallLabel(gameui::formatText("%@ +%@", {name, value}), 30)) {
      line->setPosition(CGPoint{win.width / 2, win.height / 2});
      // The tag is taken before touchCount_ goes up. With two bonuses the first tap uses
      // kHitTagBase + 0 and leaves the count at 1, and removeHit finds the line again by
      // subtracting 1.
      addChild(line, kFootHitZ, kHitTagBase + touchCount_);
      // The line rises 200 points in a second, 150 on a phone, and then calls removeHit, which
      // carries the meal forward.
      line->runAction(VxSequence::actions(
          VxMoveTo::actionWithDuration(1.0f, CGPoint{win.width / 2, win.height / 2 + 200 * footScale()}),
          VxCallFunc::actionWithTarget(this, VX_SEL(EatFoot::removeHit))));
    } else {
      canTouch_ = true;
    }
    ++touchCount_;
  }
  // After the last bonus the empty bowl replaces the dish at once, while that line is still
  // rising; the final list waits for removeHit.
  if (static_cast<std::size_t>(touchCount_) >= all.size()) {
    if (tFoot_) tFoot_->removeFromParentAndCleanup(true);
    tFoot_ = nullptr;
    if (Ref<VxSprite> bowl = VxSprite::spriteWithFile("images/ui/foot/f-cup.png")) {
      bowl->setAnchorPoint(CGPoint{0.5f, 0});
      bowl->setPosition(CGPoint{win.width / 2, win.height * kFootDishY});
      addChild(bowl, kFootBowlZ);
    }
  }
}

void EatFoot::removeHit() {
  removeChildByTag(kHitTagBase - 1 + touchCount_, true);
  // touchCount_ already includes the line just removed, so a count below the number of bonuses
  // means another tap is due; otherwise the meal is over.
  if (static_cast<std::size_t>(touchCount_) < served_.size()) {
    canTouch_ = true;
    return;
  }
  showFull();
}

void EatFoot::showFull() {
  stage_ = Stage::Full;
  canTouch_ = false;
  const CGSize win = gameui::windowSize();
  const float k = footScale();
  if (footFull_) footFull_->setVisible(true);
  // The close button has been hidden since the order, so this button offers the way out at the
  // end.
  if (Ref<VxSimpleButton> quit = VxSimpleButton::spriteWithFile(
          "images/ui/foot/btn/quit-1.png", "images/ui/foot/btn/quit-2.png", this, VX_SEL(EatFoot::doClose))) {
    quit->setPosition(CGPoint{win.width / 2, win.height * 0.1f});
    addChild(quit, kFootTopZ);
  }
  const std::vector<std::string> all = bonuses();
  const float n = static_cast<float>(all.size());
  // The final list takes the same tag as the rules box, so whatever holds the tag is removed
  // first. The dish's box is already gone by now and does not come back.
  removeInfo();
  // For 3 bonuses the frame is 25 * 3 + 60 = 135 high, the title's top is at 125 and the lines'
  // tops are at 95, 70 and 45, all times the scale. The last line's top is at 45 for any count.
  Ref<VxSprite> frame = StretchingImg::stretchingImg(kFootBound, static_cast<int>(200 * k),
                                                     static_cast<int>((25 * n + 60) * k), 8, 8);
  if (!frame) return;
  frame->setAnchorPoint(CGPoint{1, 0});
  frame->setPosition(CGPoint{win.width - 10, 50});
  if (Ref<VxLabelFX> title = hallLabel(gameui::localizedText("eatfood_property"), 26)) {
    title->setAnchorPoint(CGPoint{0.5f, 1});
    title->setPosition(CGPoint{100 * k, (25 * n + 50) * k});
    frame->addChild(title);
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto [name, value] = describeBonus(all[i]);
    // 20 points, so that lines 25 apart keep clear of each other.
    Ref<VxLabelFX> line = VxLabelFX::labelWithString(gameui::formatText("%@ +%@", {name, value}), kFootFont,
                                                     20 * k, kFootShadow, 1);
    if (!line) continue;
    line->setAnchorPoint(CGPoint{0, 1});
    line->setPosition(CGPoint{10 * k, (25 * n + 45 - 25 * static_cast<float>(i + 1)) * k});
    frame->addChild(line);
  }
  addChild(frame, kFootBoxZ, kBoxTag);
}

void EatFoot::doClose(platform::Object*) { hide(); }

void EatFoot::onExit() {
  // The timer and the pending requests both call back into this hall, so they are stopped as it
  // leaves the scene.
  unschedule(VX_SEL(EatFoot::checkTime));
  foots_.clear();
  GameConnection::freeRequest(this);
  VxLayer::onExit();
  // Frames go before textures, since a cached frame that still refers to a texture would keep it
  // in use.
  VxSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
  VxTextureCache::sharedTextureCache()->removeUnusedTextures();
}
