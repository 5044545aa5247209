/*
 * Runs a card-draw panel that asks for the day's draw state and sends a request for each card
 * picked. onEnter builds the cards once, sends the first request and puts up a touch block;
 * didrequest passes successful replies to didEnter or didDraw, which hand their items to
 * openPocker. Once a reply lists one item per card, openOtherPocker fills the cards not drawn and,
 * after a draw, has the window closed. isEDLoginSend_ holds taps back while a request is out, and
 * maxLuckDrawTime_ limits the taps of one showing. A class-level check with its own reply target
 * calls up the panel when draws are left.
 */
#include "events/ActivityEDLogin.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "data/GameConfigure.h"
#include "engine/core/VxTouchDispatcher.h"
#include "events/ActivityPanel.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/RuleButton.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/GameEffects.h"

using platform::List;
using platform::Value;

namespace {

constexpr float kLuckPhoneCardScale = 1.02f;
constexpr float kLuckPhoneBackgroundScale = 1.12f;
constexpr float kLuckPhoneRuleScale = 1.19f;
constexpr std::int64_t kLuckNewPartnerEffect = 12;
// Shown for a draw that succeeded but whose reply has no update.
constexpr int kLuckNoDataError = -5;

float luckSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

std::int64_t luckInt(const Value& d, const char* key) { return platform::int64Value(platform::get(d, key)); }

// The reply's "items" as a list (anything else: none), only the entries that
// are dictionaries.
List luckItems(const Value& d) {
  List items;
  const Value& list = platform::get(d, "items");
  if (!list.is_array()) return items;
  for (const Value& entry : list.get_array()) {
    if (entry.is_object()) items.push_back(entry);
  }
  return items;
}

// The class-level check's reply target: kept while a check is out.
class LuckCheckTarget : public platform::Object {
 public:
  void didCheck(const Value& reply, const Value& /*arg*/) {
    // Clearing kept() may drop the last reference to this object, so self holds it until the
    // method returns.
    Ref<LuckCheckTarget> self(this);
    kept() = nullptr;
    ActivityEDLogin::sdidrequest(reply);
  }
  static Ref<LuckCheckTarget>& kept() {
    static Ref<LuckCheckTarget> target;
    return target;
  }
};

}  // namespace

// Does nothing when onExit has already taken the block down.
ActivityEDLogin::~ActivityEDLogin() { removeTouchBlock(); }

// ---- Class level.

void ActivityEDLogin::checkMaxhasLuckTime() {
  // A check made while another is out shares its target; didCheck empties kept(), so the next
  // check makes a new one.
  Ref<LuckCheckTarget>& target = LuckCheckTarget::kept();
  if (!target) target = platform::make<LuckCheckTarget>();
  GameConnection::request("dayLuckEnter", "", target.get(), VX_SEL(LuckCheckTarget::didCheck));
}

void ActivityEDLogin::sdidrequest(const Value& reply) {
  // A failed check shows nothing. With mdraws 3 and draws 1, two are left and showOnLuckDraw is
  // called.
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  const Value& d = platform::get(reply, "d");
  if (drawsLeft(luckInt(d, "mdraws"), luckInt(d, "draws")) > 0) ActivityPanel::showOnLuckDraw();
}

// k counts from 0, left to right and then down. On the pad k = 4 is column 1, row 1: (65 + 125,
// 370 - 140) = (190, 230).
CGPoint ActivityEDLogin::cardPosition(int k) {
  const int column = k % 3;
  const int row = k / 3;
  if (gameui::onPad()) return CGPoint{65.0f + 125.0f * column, 370.0f - 140.0f * row};
  const float s = kLuckPhoneCardScale;
  return CGPoint{65.0f * s / 2 + 68.5f * column, 400.0f * s / 2 - 80.0f * row};
}

// Saturates instead of overflowing. The difference can overflow upwards only when draws is
// negative and downwards only when it is not, so the sign of draws picks the limit: the largest
// mdraws with draws -1 gives the maximum, which still counts as draws left.
std::int64_t ActivityEDLogin::drawsLeft(std::int64_t mdraws, std::int64_t draws) {
  std::int64_t left = 0;
  if (!__builtin_sub_overflow(mdraws, draws, &left)) return left;
  return draws < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

float ActivityEDLogin::cardScale() { return gameui::onPad() ? 1.0f : kLuckPhoneCardScale; }

// With state the last marker is lit whatever mdraws is, and the run from the left is one shorter.
// For mdraws 2, markers 0 and 1 are lit without state, marker 0 and the last one with it.
bool ActivityEDLogin::markerLit(int marker, std::int64_t mdraws, bool state) {
  if (state) return marker <= mdraws - 2 || marker == kMarkers - 1;
  return marker <= mdraws - 1;
}

// ---- Life cycle.

void ActivityEDLogin::onEnter() {
  VxLayer::onEnter();
  isEDLoginSend_ = false;
  // Zero until didEnter sets it, so a card tapped before the first reply draws nothing.
  maxLuckDrawTime_ = 0;
  lastDrawMade_ = false;
  if (!built_) build();
  GameConnection::request("dayLuckEnter", "", this, VX_SEL(ActivityEDLogin::didrequest));
  isEDLoginSend_ = true;
  // onExit drops a pending coolDownok, which would have set this again; without this line the
  // cards could ignore taps on the next showing.
  drawLuckCoolDown_ = true;
  addTouchBlock();
}

void ActivityEDLogin::onExit() {
  // Drops the pending reveal, close and cool-down calls, so that none acts on a panel that has
  // left.
  unscheduleAllSelectors();
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
  removeTouchBlock();
  isEDLoginSend_ = false;
  VxLayer::onExit();
}

void ActivityEDLogin::build() {
  built_ = true;
  const bool pad = gameui::onPad();
  Ref<VxSprite> background = VxSprite::spriteWithFile(kBackground);
  if (background) {
    background->setAnchorPoint(CGPoint{0, 0});
    if (!pad) background->setScale(kLuckPhoneBackgroundScale);
    addChild(background, 0);
  }
  // Face and button share position, scale and tag; card() and cardButton() tell them apart. The
  // tag also carries the card's number, which the tap callback reads back.
  for (int k = 0; k < kCards; ++k) {
    Ref<PockerFace> face = PockerFace::creatPockerFace(PockerFace::kFrontImage);
    const CGPoint at = cardPosition(k);
    face->setPosition(at);
    face->setScale(cardScale());
    addChild(face, 1, kFirstCardTag + k);
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithSize(face->contentSize(), {});
    if (!button) continue;
    button->setPosition(at);
    button->setScale(cardScale());
    button->setPriority(kCardPriority);
    button->setTarget(this);
    button->setCall(VX_SEL(ActivityEDLogin::PockerFaceBtnCallBack));
    addChild(button, 2, kFirstCardTag + k);
  }
  if (Ref<gameui::RuleButton> rule = gameui::RuleButton::node()) {
    rule->setType(kRuleType);
    rule->setPriority(kCardPriority);
    const float ruleScale = pad ? 1.0f : kLuckPhoneRuleScale;
    rule->setScale(ruleScale);
    // The button takes its title's size on entering the scene: added first
    // (the draw is on the scene while it builds), so that its place counts
    // with that size and its top stands level with the cards' background
    // instead of its foot.
    addChild(rule, kRuleZ, kRuleTag);
    const CGSize bg = background ? background->contentSize() : CGSize{};
    const float bgScale = background ? background->scale() : 1.0f;
    const CGSize button = rule->contentSize();
    rule->setPosition(CGPoint{bg.width * bgScale + button.width - luckSize(30, 60) * ruleScale,
                              bg.height * bgScale - button.height});
    // That place runs past the table's right edge, off the rules panel:
    // the link moves left until it ends inside the table.
    const CGRect box = rule->boundingBox();
    // On the pad with a table 400 wide the limit is 390; a box that ends at 430 overshoots by 40
    // and moves 40 to the left.
    const float overshoot = box.origin.x + box.size.width - (bg.width * bgScale - luckSize(5, 10));
    if (background && overshoot > 0) {
      rule->setPosition(CGPoint{rule->position().x - overshoot, rule->position().y});
    }
  }
}

// Registers once however often it is called; without a dispatcher the flag stays false, so a later
// call can still register.
void ActivityEDLogin::addTouchBlock() {
  if (blockRegistered_) return;
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kBlockPriority, true);
    blockRegistered_ = true;
  }
}

void ActivityEDLogin::removeTouchBlock() {
  if (!blockRegistered_) return;
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  blockRegistered_ = false;
}

// Repeated touches show one reminder per kReminderSeconds, and the touch is claimed whether or not
// one is shown.
bool ActivityEDLogin::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  // After the day's last draw the block only holds the player while the
  // cards turn and the window closes by itself: nothing is left to draw.
  if (coolDownTouch_ == 0 && !lastDrawMade_) {
    coolDownTouch_ = 1;
    scheduleOnce(VX_SEL(ActivityEDLogin::SetcoolDownTouch), kReminderSeconds);
    gameui::ShowItem::showItemAct(gameui::localizedText(kReminderKey));
  }
  return true;
}

// ---- Replies.

void ActivityEDLogin::didrequest(const Value& reply, const Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    isEDLoginSend_ = false;
    // A failed enter leaves nothing to tap: the player goes free.
    if (platform::stringValue(platform::get(reply, "f")) == "dayLuckEnter") removeTouchBlock();
    // A tap is counted when it is sent, so when the last one fails no further card can be drawn
    // and the block would hold the player for nothing.
    if (maxLuckDrawTime_ < 1) removeTouchBlock();
    return;
  }
  const std::string action = platform::stringValue(platform::get(reply, "f"));
  const Value& d = platform::get(reply, "d");
  if (action == "dayLuckEnter")
    didEnter(d);
  else if (action == "dayLuckDraw")
    didDraw(d);
  isEDLoginSend_ = false;
  // Taps of this showing used up while the server has not listed all nine
  // cards: nothing more can happen here, so the player goes free.
  if (maxLuckDrawTime_ < 1 && revealItems_.empty()) removeTouchBlock();
}

void ActivityEDLogin::didEnter(const Value& d) {
  const bool state = luckInt(d, "state") != 0;
  const std::int64_t mdraws = luckInt(d, "mdraws");
  hasLuckDrawTime_ = drawsLeft(mdraws, luckInt(d, "draws"));
  if (hasLuckDrawTime_ < 1) removeTouchBlock();
  maxLuckDrawTime_ = std::max<std::int64_t>(mdraws, 0);
  creatMaxLuckDLabel(hasLuckDrawTime_);
  showMarkers(mdraws, state);
  // Delay 0 shows the cards at once, with no flip and no timed closing of the window.
  openPocker(luckItems(d), 0);
}

void ActivityEDLogin::didDraw(const Value& d) {
  hasLuckDrawTime_ = drawsLeft(luckInt(d, "mdraws"), luckInt(d, "draws"));
  lastDrawMade_ = hasLuckDrawTime_ < 1;
  creatMaxLuckDLabel(hasLuckDrawTime_);
  GameConfigure& store = GameConfigure::shared();
  const Value& update = platform::get(d, "update");
  if (!update.is_null()) {
    const std::optional<List> received = store.getPackageAddData(update);
    if (received) {
      for (const Value& entry : *received) {
        const std::int64_t rid = luckInt(entry, "rid");
        if (rid <= 0) continue;
        GameEffects::share()->showEffectsWithDict(
            platform::Dict{{"eid", kLuckNewPartnerEffect}, {"other", rid}}, nullptr, {});
      }
      if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
        alerts->showReceiveItemWithArray(*received);
    }
    store.updatePackage(update);
  } else {
    gameui::ShowItem::showErrorAct(kLuckNoDataError);
  }
  // The drawn card turns now, the others two seconds later.
  openPocker(luckItems(d), 2);
}

void ActivityEDLogin::showMarkers(std::int64_t mdraws, bool state) {
  for (int m = 0; m < kMarkers; ++m) {
    // A second showing would otherwise lay new markers over the old ones.
    removeChildByTag(kFirstMarkerTag + m, true);
    Ref<VxSprite> marker = VxSprite::spriteWithFile(markerLit(m, mdraws, state) ? kMarkerOn : kMarkerOff);
    if (!marker) continue;
    // On the pad a pitch of 46 centres the four on the plate (its cards
    // reach x 370, where the plate's rim lies at 380 to 574).
    marker->setPosition(gameui::onPad() ? CGPoint{408.0f + 46.0f * m, 43}
                                        : CGPoint{(454.0f + 52.0f * m) / 2, 21.5f});
    addChild(marker, 1, kFirstMarkerTag + m);
  }
}

// ---- Cards.

void ActivityEDLogin::PockerFaceBtnCallBack(platform::Object* sender) {
  if (!drawLuckCoolDown_) return;
  drawLuckCoolDown_ = false;
  // A tap that gets this far starts the cool-down, even if it is refused below.
  scheduleOnce(VX_SEL(ActivityEDLogin::coolDownok), kCoolDownSeconds);
  if (maxLuckDrawTime_ < 1 || isEDLoginSend_) return;
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  // Turns the tag into the 1-based index that the request sends: kFirstCardTag gives 1.
  const int index = button->tag() - (kFirstCardTag - 1);
  if (index < 1 || index > kCards) return;
  isEDLoginSend_ = true;
  // Held while it leaves: the press may still be running on it.
  Ref<VxNode> keep(button);
  // With its button gone a card cannot be picked twice; the face with the same tag stays.
  button->removeFromParentAndCleanup(true);
  GameConnection::request("dayLuckDraw", fmt::format("index::{}", index), this,
                          VX_SEL(ActivityEDLogin::didrequest));
  --maxLuckDrawTime_;
}

PockerFace* ActivityEDLogin::card(int index) const {
  if (index < 1 || index > kCards) return nullptr;
  // Each card was added before its button, so the look-up finds the card.
  return dynamic_cast<PockerFace*>(getChildByTag(index + kFirstCardTag - 1));
}

// Card and button share a tag, so this goes by type as well. Null once the card has been tapped,
// since the tap removes its button.
VxSimpleButton* ActivityEDLogin::cardButton(int index) const {
  if (index < 1 || index > kCards) return nullptr;
  if (!children()) return nullptr;
  for (platform::Object* child : *children()) {
    auto* button = dynamic_cast<VxSimpleButton*>(child);
    if (button && button->tag() == index + kFirstCardTag - 1) return button;
  }
  return nullptr;
}

void ActivityEDLogin::openPocker(const List& items, int delay) {
  std::vector<int> drawn;
  for (const Value& item : items) {
    const std::int64_t index = luckInt(item, "index");
    // Items with index 0 belong to no drawn card; openOtherPocker places those.
    if (index < 1 || index > kCards) continue;
    PockerFace* face = card(static_cast<int>(index));
    if (!face) continue;
    drawn.push_back(static_cast<int>(index));
    const std::int64_t count = luckInt(item, "c");
    if (delay == 0) {
      face->setItemInfo(item, false, false, count);
      face->showHand();
    } else if (face->isPlayFlipx()) {
      // Turned off before the flip, so a later draw reply that lists this card again leaves it
      // alone.
      face->setIsPlayFlipx(false);
      face->setItemInfo(item, true, false, count);
      face->playFlip();
    }
  }
  // The reveal needs one item per card; with any other number the remaining cards stay as they
  // are.
  if (items.size() != static_cast<std::size_t>(kCards)) return;
  drawnIndexes_ = std::move(drawn);
  revealItems_ = items;
  revealDelay_ = delay;
  // A reveal still waiting from an earlier reply would otherwise run as well.
  unschedule(VX_SEL(ActivityEDLogin::openOtherPocker));
  if (delay == 0)
    openOtherPocker();
  else
    scheduleOnce(VX_SEL(ActivityEDLogin::openOtherPocker), static_cast<float>(delay));
}

// Deals the items with index 0 to the positions not drawn. With cards 2 and 5 drawn of nine, the
// sort puts seven zeros first, and positions 1, 3, 4, 6, 7, 8 and 9 take them in the order the
// reply listed them.
void ActivityEDLogin::openOtherPocker(float /*dt*/) {
  List sorted = revealItems_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Value& a, const Value& b) { return luckInt(a, "index") < luckInt(b, "index"); });
  const bool turn = revealDelay_ != 0;
  std::size_t next = 0;
  for (int position = 1; position <= kCards; ++position) {
    if (std::find(drawnIndexes_.begin(), drawnIndexes_.end(), position) != drawnIndexes_.end()) continue;
    if (next >= sorted.size() || luckInt(sorted[next], "index") != 0) break;
    const Value& item = sorted[next++];
    PockerFace* face = card(position);
    if (!face) continue;
    face->setIsPlayFlipx(false);
    face->setItemInfo(item, turn, true, 0);
    if (turn)
      face->playFlip();
    else
      face->showHand();
  }
  // After a draw the window closes by itself; after the enter reply it stays open.
  if (turn) scheduleOnce(VX_SEL(ActivityEDLogin::openEDcheck), kCloseSeconds);
}

void ActivityEDLogin::creatMaxLuckDLabel(std::int64_t count) {
  removeChildByTag(kCountTag, true);
  // On a phone 11 points (sizes in pad points, drawn at half): the count
  // keeps its size in a window drawn at 0.85 there.
  const bool pad = gameui::onPad();
  Ref<gameui::StringSprite> label = gameui::StringSprite::create(
      fmt::format("{}", count), std::string("Verdana-Bold"), std::string("ffdf08"), CGSize{200, 18},
      pad ? 18 : 22, pad ? 22 : 26, true);
  if (!label) return;
  label->setPosition(gameui::onPad() ? CGPoint{485, 75} : CGPoint{272.5f, 40});
  addChild(label, 1, kCountTag);
}

void ActivityEDLogin::openEDcheck(float /*dt*/) {
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeWindow(ActivityPanel::kWindowType);
}

void ActivityEDLogin::coolDownok(float /*dt*/) { drawLuckCoolDown_ = true; }

// Lets the next touch show the reminder again.
void ActivityEDLogin::SetcoolDownTouch(float /*dt*/) { coolDownTouch_ = 0; }
