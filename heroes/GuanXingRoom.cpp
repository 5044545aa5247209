/*
 * Runs the star-gazing room, where fates are drawn for silver, ingots or free turns and then
 * collected into the package. Entering builds the layout, shows the waiting fates already on
 * record and asks the server for the draws left. A draw goes through sendHitFate to
 * randomGetBackCall, which fills backFateArray_; update then steps state_ through an opening
 * effect and one flying card per result until the strip holds them. Collecting sends waitFetch
 * and, on the reply, flies copies to the role and removes the cards from the strip. The pending
 * flags keep requests from overlapping, and they must be cleared together with the requests
 * themselves.
 */
#include "heroes/GuanXingRoom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "app/GameLoading.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelFX.h"
#include "heroes/starGazing.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/ClickAnimation.h"
#include "ui/GameMoney.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

constexpr const char* kGxrFont = "Verdana-Bold";
// The upper part of the phone's star backdrop, over its gold edge, and the
// floor's foot, under the strip's panel, with the gold lip at its bottom:
// the pieces that cover the bands a fitted room leaves (points from the
// picture's top and bottom).
constexpr float kGxrSkyPiece = 20;
constexpr float kGxrFloorFoot = 14;
constexpr float kGxrFloorLip = 2;
constexpr const char* kGxrBackdrop = "images/ui/wback/GXRBack2.jpg";
constexpr const char* kGxrFloor = "images/ui/panel/GXRDownImage.png";
constexpr const char* kGxrMoneyBack = "images/ui/panel/GXRMoneyBack.png";
constexpr const char* kGxrToggleBox = "images/ui/button/bt_toggle01.png";
constexpr const char* kGxrToggleTick = "images/ui/button/bt_toggle02.png";
constexpr const char* kGxrArrow = "images/ui/button/bt_GXRDir.png";
constexpr _vxColor3B kGxrYellow{255, 255, 0};
constexpr _vxColor4B kGxrValueFill{254, 237, 131, 255};
constexpr _vxColor4B kGxrShadow{0, 0, 0, 128};
constexpr _vxColor4B kGxrWhite{255, 255, 255, 255};

// Balances are 64-bit but the money displays take an int, so the value is held at the int limits
// instead of wrapping: 3,000,000,000 shows as 2,147,483,647.
int gxrClampInt(std::int64_t value) {
  return static_cast<int>(
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Keeps prices in 64 bits, so that a batch price multiplied out later does not overflow an int.
std::int64_t gxrInt64(const platform::Value& dict, const char* key) {
  return platform::int64Value(platform::get(dict, key));
}

// The setting's value as text ("" without a setting table or key).
std::string gxrSetting(const char* key) {
  const Ref<GameDB> db = GameDB::shared();
  const GameRecord config = db ? db->getGlobalConfig() : nullptr;
  return config ? platform::stringValue(platform::get(*config, key)) : std::string();
}

std::int64_t gxrSettingInt(const char* key) { return platform::intValueOfText(gxrSetting(key)); }

std::int64_t gxrPlayerInt(const char* key) {
  return platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), key));
}

// Looks up the cost row for the draw with this ordinal. Without the database the result is an
// empty Value, which the draw buttons refuse through their is_object test.
platform::Value gxrFateCost(std::int64_t ordinal) {
  const Ref<GameDB> db = GameDB::shared();
  return db ? db->getFateCostInfo(ordinal) : platform::Value();
}

// Menu images by stem: normal "_1", selected "_2", disabled "_3".
Ref<VxMenuItemImage> gxrButton(const std::string& stem, platform::Object* target, int tag) {
  Ref<VxMenuItemImage> item = VxMenuItemImage::itemWithNormalImage(
      stem + "_1.png", stem + "_2.png", stem + "_3.png", target, VX_SEL(GuanXingRoom::menuCallbackBack));
  // menuCallbackBack tells buttons apart by this tag alone, and menuItem finds them by it.
  if (item) item->setTag(tag);
  return item;
}

}  // namespace

GuanXingRoom::GuanXingRoom() = default;

// Requests name this room as their target, so they are released here as well as in onExit; a reply
// must not reach a destroyed room.
GuanXingRoom::~GuanXingRoom() { GameConnection::freeRequest(this); }

// The panel is built from the loading message's callback, so the loading screen is up before the
// work of building starts.
void GuanXingRoom::create() {
  GameLoading::showMessage(
      "", [] { showViwer(); }, true);
}

// The loading screen is hidden whether or not a host window or a panel was there; otherwise the
// player would be stuck behind it.
void GuanXingRoom::showViwer() {
  if (gameui::Window* host = gameui::Window::shared()) {
    if (Ref<GuanXingRoom> panel = node()) {
      panel->setWindowType(kWindowType);
      host->addChild(panel, kZ, kWindowType);
    }
  }
  GameLoading::hide();
}

// ---- Entering and leaving ----

void GuanXingRoom::onEnter() {
  WindowComponent::onEnter();
  const bool pad = gameui::onPad();
  // The caption sits lower on the pad's star chart.
  if (pad && caption()) {
    const CGPoint at = caption()->position();
    caption()->setPosition(CGPoint{at.x, at.y - 45});
  }
  // A flag left set from an earlier stay would block its request for good, because onExit released
  // the request that would have cleared it.
  drawPending_ = fetchPending_ = fetchAllPending_ = enterPending_ = false;
  isBeganTouch_ = false;
  beganTouch_ = nullptr;
  const Ref<GameDB> db = GameDB::shared();
  stargazing::Stage& stage = stargazing::stage();
  // The fate table is shared through the stage for as long as the room is entered; onExit lets it
  // go. It may be null when there is no database.
  stage.fates = db ? db->readDB("fate") : nullptr;

  // The phone's window is laid out for the 568-point screen; a shorter
  // screen shows it fitted (the window host scales the whole window).
  const float stripX = pad ? 230.0f : 145.0f;
  const float cardX = pad ? 266.0f : 163.0f;
  stage.stripStart = CGPoint{stripX, pad ? 145.0f : 72.5f};
  stage.cardOrigin = CGPoint{cardX, pad ? 445.0f : 222.5f};
  // True means that no opening effect is playing, which is what lets the showing state go on.
  isFinished_ = true;
  isDisplay_ = false;
  isOpenHeight_ = true;
  yinBiCount_ = 0;
  yuanBaoCount_ = 0;
  yuanBaoFreeCount_ = 0;
  guanXingCount_ = 0;
  backFateArray_.clear();
  updateFateMaxCount();

  // The room may be entered more than once. Nodes built for the last stay are taken out first, so
  // that buttons, labels and tags do not appear twice.
  for (const Ref<VxNode>& node : built_) node->removeFromParentAndCleanup(true);
  built_.clear();
  buildLayout();

  // Needs the menu and counters from buildLayout. The counts are still zero here, so the draw
  // buttons start disabled until the server's numbers arrive.
  updateButtonInfo();
  state_ = kStateIdle;
  schedule(VX_SEL(GuanXingRoom::update), 1.0f / 60);
  // Fills the strip from the local record at once; the reply to enterHitFate reloads it with the
  // server's state.
  reload();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  isMenuTouch_ = false;
  enterHitFate();
  // The tutorial waits half a second before it looks up the silver button and points at it.
  scheduleOnce(VX_SEL(GuanXingRoom::runIntro), 0.5f);
}

// Undoes what onEnter set up: the shared table, open requests with their flags, the per-frame
// update and touches. The flags are cleared together with the requests, since no reply will do it
// any more.
void GuanXingRoom::onExit() {
  stargazing::stage().fates = nullptr;
  backFateArray_.clear();
  GameConnection::freeRequest(this);
  drawPending_ = fetchPending_ = fetchAllPending_ = enterPending_ = false;
  unschedule(VX_SEL(GuanXingRoom::update));
  setTouchEnabled(false);
  WindowComponent::onExit();
}

// Closing the window also counts as finishing the tutorial's collect step.
void GuanXingRoom::closeWindow() {
  WindowComponent::closeWindow();
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(kCollectStep);
}

void GuanXingRoom::runIntro(float /*dt*/) {
  if (Intro* intro = Intro::share()) {
    if (VxMenuItem* item = menuItem(kSilverTag)) intro->runIntroTager(item, kDrawStep);
  }
}

// Gives null when the menu or the item was not built, so callers test the result before use.
VxMenuItem* GuanXingRoom::menuItem(int tag) const {
  return menu_ ? dynamic_cast<VxMenuItem*>(menu_->getChildByTag(tag)) : nullptr;
}

// ---- Layout ----

void GuanXingRoom::buildLayout() {
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  const float w = size.width;
  const float h = size.height;
  // Adds a node and records it in built_ for removal on the next entry. A null node is skipped, so
  // a missing picture leaves a gap instead of a crash; a negative tag means the node is never
  // looked up.
  const auto keep = [this](const Ref<VxNode>& node, int z, int tag) {
    if (!node) return;
    if (tag >= 0) {
      addChild(node, z, tag);
    } else {
      addChild(node, z);
    }
    built_.push_back(node);
  };

  // The drawn height of the close button, scale included, sets how far down the money displays
  // start; without a button it is zero.
  const float closeHeight =
      closeButton() ? closeButton()->contentSize().height * closeButton()->scaleY() : 0.0f;
  // By default the money strip hangs just under the close button. With a phone backdrop it hangs
  // from that picture's lower edge instead.
  float moneyTop = h - closeHeight;
  Ref<VxSprite> backdrop = pad ? nullptr : VxSprite::spriteWithFile(kGxrBackdrop);
  if (backdrop) {
    backdrop->setAnchorPoint(CGPoint{0.5f, 1});
    backdrop->setPosition(CGPoint{w / 2, h});
    keep(backdrop, 0, -1);
    moneyTop = h - backdrop->contentSize().height;
  }
  float floorHeight = 0;
  float floorWidth = w;
  Ref<VxSprite> floor = VxSprite::spriteWithFile(kGxrFloor);
  if (floor) {
    floor->setAnchorPoint(CGPoint{0.5f, 0});
    floor->setPosition(CGPoint{w / 2, 0});
    floorHeight = floor->contentSize().height;
    floorWidth = floor->contentSize().width;
    keep(floor, 0, -1);
  }
  // A room drawn smaller than the screen (fitted to the 480-point phone's
  // width) stands between bands of its frame, which stretches upright to the
  // screen's full height. The sky's upper part and the floor's foot stretch
  // over the bands, so that the star scene reaches the screen's top and
  // bottom edges as on the other screens; the strip's panel, the buttons
  // and the money strip keep their places.
  if (scale() < 1) {
    const CGSize screen = gameui::windowSize();
    // The screen's corners are turned into the room's own coordinates, because the covering pieces
    // are children of the room. A negative low or a high above h means there is a band to cover.
    const float low = convertToNodeSpace(CGPoint{0, 0}).y;
    const float high = convertToNodeSpace(CGPoint{screen.width, screen.height}).y;
    if (backdrop && high > h) {
      const CGSize art = backdrop->contentSize();
      const float piece = std::min(kGxrSkyPiece, art.height);
      Ref<VxSprite> sky = VxSprite::spriteWithFile(kGxrBackdrop, CGRect{{0, 0}, {art.width, piece}});
      if (sky) {
        sky->setAnchorPoint(CGPoint{0.5f, 1});
        sky->setPosition(CGPoint{w / 2, high});
        // Stretches the piece from its old lower edge up to the screen's top. With h 320, high 350
        // and a piece of 20, the scale is (350 - 300) / 20 = 2.5, covering 300 to 350.
        sky->setScaleY((high - (h - piece)) / piece);
        keep(sky, 0, kSkyBandTag);
      }
    }
    if (floor && low < 0) {
      // The foot stretches; its gold lip stays as thin as drawn, at the
      // screen's bottom edge.
      const CGSize art = floor->contentSize();
      const float piece = std::min(kGxrFloorFoot, art.height);
      // The lip is at most half the piece, so piece - lip, the divisor of the foot's scale, stays
      // above zero for any picture with a height.
      const float lip = std::min(kGxrFloorLip, piece / 2);
      Ref<VxSprite> foot =
          VxSprite::spriteWithFile(kGxrFloor, CGRect{{0, art.height - piece}, {art.width, piece - lip}});
      if (foot) {
        foot->setAnchorPoint(CGPoint{0.5f, 0});
        foot->setPosition(CGPoint{w / 2, low + lip});
        // Fills the space between the lip and the cut floor. With a piece of 14, a lip of 2 and
        // low at -30, the scale is (14 + 30 - 2) / 12 = 3.5, so the foot reaches from -28 to 14.
        foot->setScaleY((piece - low - lip) / (piece - lip));
        keep(foot, 0, kFloorBandTag);
      }
      Ref<VxSprite> edge = VxSprite::spriteWithFile(kGxrFloor, CGRect{{0, art.height - lip}, {art.width, lip}});
      if (edge) {
        edge->setAnchorPoint(CGPoint{0.5f, 0});
        edge->setPosition(CGPoint{w / 2, low});
        keep(edge, 0, kFloorLipTag);
      }
      // The floor is slightly see-through: it stops where its foot begins,
      // so that its own lip does not show through the foot as a line.
      if (foot && edge) {
        // The floor is cut only once both replacements exist; with one of them missing it keeps
        // its full picture. It moves up by the piece, so its visible part stays where it was.
        floor->setTextureRect(CGRect{{0, 0}, {art.width, art.height - piece}});
        floor->setPosition(CGPoint{w / 2, piece});
      }
    }
  }
  float moneyBackHeight = 0;
  if (Ref<VxSprite> moneyBack = VxSprite::spriteWithFile(kGxrMoneyBack)) {
    moneyBack->setAnchorPoint(CGPoint{0, 1});
    moneyBack->setPosition(CGPoint{0, moneyTop});
    moneyBackHeight = moneyBack->contentSize().height;
    keep(moneyBack, 1, -1);
  }
  const float left = pad ? 15.0f : 7.5f;
  // The type picks the currency a display shows and the tag is how updateMoneyData finds it later.
  // All three start at zero, and the first two start at the same spot until the rows are placed.
  const struct {
    int tag;
    int type;
  } monies[] = {{kCoin2Tag, 2}, {kCoin3Tag, 3}, {kCoin1Tag, 1}};
  for (const auto& money : monies) {
    Ref<gameui::GameMoney> display = gameui::GameMoney::gameMoneyWithType(money.type, 0);
    if (!display) continue;
    display->setAnchorPoint(CGPoint{0, 0.5f});
    const float half = display->contentSize().height / 2;
    // The coin1 display sits on the lower row, half the money strip's height further down; the
    // other two share the upper row.
    const float y = money.tag == kCoin1Tag
                        ? h - closeHeight - moneyBackHeight / 2 - half - (pad ? 7.0f : 3.5f)
                        : h - closeHeight - half - (pad ? 14.0f : 7.0f);
    display->setPosition(CGPoint{left, y});
    keep(display, 3, money.tag);
  }

  // This display is never added to the room: it is made only to measure the height that
  // setButtoPos must leave free under the buttons.
  if (Ref<gameui::GameMoney> sample = gameui::GameMoney::gameMoneyWithType(1, 0)) {
    priceHeight_ = sample->contentSize().height;
  }
  buildMenu();
  if (menu_) keep(menu_, 3, -1);

  // The arrows stand at the strip's ends on the floor.
  const float arrowY = floorHeight - (pad ? 35.0f : 17.5f);
  // The distance of each arrow from the middle of the room: half the floor's width less a margin.
  // The left arrow subtracts it and the right one adds it.
  const float arrowX = floorWidth / 2 - (pad ? 52.0f : 26.0f);
  if (VxMenuItem* leftArrow = menuItem(kLeftTag)) leftArrow->setPosition(CGPoint{w / 2 - arrowX, arrowY});
  if (VxMenuItem* rightArrow = menuItem(kRightTag)) rightArrow->setPosition(CGPoint{w / 2 + arrowX, arrowY});

  buildCounters();

  role_ = GXRRole::node();
  if (role_) {
    keep(role_, 0, kRoleTag);
    const std::int32_t rid = GameConfigure::shared().getPlayerRole();
    const Ref<GameDB> db = GameDB::shared();
    // The role's table row holds an offset in pad points, so it is halved for the phone before it
    // lowers the figure.
    float offset = db ? platform::floatValue(platform::get(db->getRoleInfo(rid), "offset")) : 0.0f;
    if (!pad) offset /= 2;
    role_->setPosition(pad ? CGPoint{735, 200 - offset} : CGPoint{387.5f, 107.5f - offset});
    role_->setRoleWithPID(rid);
  }
  strip_ = GXRCardLayer::node();
  if (strip_) {
    // The strip spans the whole room from its origin, so positions in the strip and in the room
    // agree while it stays there.
    strip_->setContentSize(size);
    strip_->setPosition(CGPoint{0, 0});
    strip_->setTarget(this);
    keep(strip_, 4, kStripTag);
  }
  // One card is reused for every result: showGuanXingBlackCall gives it new contents and sends it
  // flying, and updateShowFate hides it on landing.
  flyingCard_ = GXRCard::node();
  if (flyingCard_) {
    keep(flyingCard_, 5, kFlyingCardTag);
    flyingCard_->setPosition(stargazing::stage().cardOrigin);
    flyingCard_->setVisible(false);
  }
}

// Creates the toggle, the draw and collect buttons and the arrows once. Which of them show, and
// where the buttons stand, is settled later by updateButtonInfo and setButtoPos.
void GuanXingRoom::buildMenu() {
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  menu_ = VxMenu::node();
  if (!menu_) return;
  // The room hands touches to its menu itself.
  menu_->setTouchEnabled(false);
  menu_->setContentSize(size);
  menu_->setPosition(CGPoint{0, 0});

  // The batch toggle: a box, ticked or not, with its label to the right;
  // the item covers both.
  const auto toggleFace = [pad](bool ticked) -> Ref<VxNode> {
    Ref<VxSprite> box = VxSprite::spriteWithFile(kGxrToggleBox);
    if (!box) return nullptr;
    Ref<VxNode> face = VxNode::node();
    const CGSize boxSize = box->contentSize();
    box->setAnchorPoint(CGPoint{0, 0});
    face->addChild(box);
    if (ticked) {
      if (Ref<VxSprite> tick = VxSprite::spriteWithFile(kGxrToggleTick)) {
        tick->setPosition(CGPoint{boxSize.width / 2, boxSize.height / 2});
        face->addChild(tick, 1);
      }
    }
    // The face grows with its label, so the touch area reaches over the text: a box 30 wide, a gap
    // of 4 and a label of 50 make 84.
    float width = boxSize.width;
    if (Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(gameui::localizedText("guanxingroom_batch_fate"),
                                                            kGxrFont, pad ? 14.0f : 7.0f)) {
      label->setColor(_vxColor3B{255, 255, 255});
      label->setAnchorPoint(CGPoint{0, 0.5f});
      const float gap = pad ? 4.0f : 2.0f;
      label->setPosition(CGPoint{boxSize.width + gap, boxSize.height / 2});
      face->addChild(label);
      width += gap + label->contentSize().width;
    }
    face->setContentSize(CGSize{width, boxSize.height});
    return face;
  };
  // Four separate faces are built because a node can have only one parent.
  Ref<VxMenuItemSprite> off = VxMenuItemSprite::itemWithNormalSprite(toggleFace(false), toggleFace(false));
  Ref<VxMenuItemSprite> on = VxMenuItemSprite::itemWithNormalSprite(toggleFace(true), toggleFace(true));
  if (off && on) {
    // The order fixes the meaning of the index: 0 is unticked and 1 is ticked, which batchTicked
    // relies on.
    Ref<VxMenuItemToggle> toggle = VxMenuItemToggle::itemWithItems({off, on});
    if (toggle) {
      toggle->setTarget(this, VX_SEL(GuanXingRoom::menuCallbackBack));
      toggle->setTag(kBatchToggleTag);
      if (!pad) toggle->setScale(1.3f);
      toggle->setPosition(CGPoint{size.width / 2 + (pad ? 320.0f : 160.0f), toggle->contentSize().height});
      menu_->addChild(toggle, 0, kBatchToggleTag);
    }
  }

  // The free and the silver button share one picture; the tag alone decides which draw is sent.
  const struct {
    int tag;
    const char* stem;
  } buttons[] = {{kFreeTag, "images/ui/button/bt_random_guanxing"},
                 {kIngotTag, "images/ui/button/bt_height_guanxing"},
                 {kBatchIngotTag, "images/ui/button/bt_bat_height_guanxing"},
                 {kSilverTag, "images/ui/button/bt_random_guanxing"},
                 {kBatchSilverTag, "images/ui/button/bt_bat_random_guanxing"},
                 {kGetAllTag, "images/ui/button/bt_gxr_all_get"}};
  for (const auto& button : buttons) {
    Ref<VxMenuItemImage> item = gxrButton(button.stem, this, button.tag);
    if (!item) continue;
    if (!pad) item->setScale(1.3f);
    menu_->addChild(item, 0, button.tag);
  }

  // The arrows: the picture at a tenth of its size from the corner of a box
  // 1.2 times its size, and scaled 1.2 when pressed; the right one mirrored.
  for (const int tag : {kLeftTag, kRightTag}) {
    Ref<VxSprite> arrow = VxSprite::spriteWithFile(kGxrArrow);
    Ref<VxSprite> pressed = VxSprite::spriteWithFile(kGxrArrow);
    if (!arrow || !pressed) continue;
    const CGSize a = arrow->contentSize();
    Ref<VxNode> normal = VxNode::node();
    normal->setContentSize(CGSize{a.width * 1.2f, a.height * 1.2f});
    arrow->setAnchorPoint(CGPoint{0, 0});
    arrow->setPosition(CGPoint{a.width * 0.1f, a.height * 0.1f});
    normal->addChild(arrow);
    pressed->setScale(1.2f);
    pressed->setAnchorPoint(CGPoint{0, 0});
    Ref<VxMenuItemSprite> item =
        VxMenuItemSprite::itemWithNormalSprite(normal, pressed, this, VX_SEL(GuanXingRoom::menuCallbackBack));
    if (!item) continue;
    // The mirrored scale is on the item, so the normal and the pressed face both turn round.
    if (tag == kRightTag) item->setScaleX(-1);
    // Stays hidden until updateArrows finds more cards than the strip shows at once.
    item->setVisible(false);
    menu_->addChild(item, 0, tag);
  }
}

// Makes a number label at its caption's right edge. The result is a plain pointer: the room as
// parent and built_ hold the label.
VxLabelFX* GuanXingRoom::counterLabel(int tag, CGPoint at) {
  const bool pad = gameui::onPad();
  Ref<VxLabelFX> label = VxLabelFX::labelWithString("0", kGxrFont, pad ? 18.0f : 16.0f, CGSize{-1.5f, -1.5f},
                                                    2, kGxrShadow, kGxrValueFill);
  if (!label) return nullptr;
  label->setAnchorPoint(CGPoint{0, 0.5f});
  label->setPosition(at);
  addChild(label, 999, tag);
  built_.push_back(label);
  return label.get();
}

void GuanXingRoom::buildCounters() {
  const bool pad = gameui::onPad();
  const float font = pad ? 18.0f : 16.0f;
  // Fixes the style that the three captions share, so only the text key differs between calls.
  const auto caption = [&](const char* key) {
    return VxLabelFX::labelWithString(gameui::localizedText(key), kGxrFont, font, CGSize{-1.5f, -1.5f}, 2,
                                      kGxrShadow, kGxrWhite);
  };
  CGPoint at = pad ? CGPoint{730, 660} : CGPoint{425, 280};
  VxNode* above = nullptr;
  const auto place = [&](const Ref<VxLabelFX>& label, int tag) {
    if (!label) return;
    label->setAnchorPoint(CGPoint{0, 0.5f});
    // From the second caption on, the start point is replaced by the one under the previous
    // caption: a label 24 high at 660 puts the next at 636.
    if (above) at = CGPoint{above->position().x, above->position().y - above->contentSize().height};
    label->setPosition(at);
    if (tag >= 0) {
      addChild(label, 999, tag);
    } else {
      addChild(label, 999);
    }
    built_.push_back(label);
    above = label.get();
  };
  place(caption("guanxingroom_random_count"), kSilverCaptionTag);
  place(caption("guanxingroom_height_count"), kIngotCaptionTag);
  vipFreeInfo_ = caption("guanxingroom_free_count");
  place(vipFreeInfo_, -1);
  // The free count is placed from the caption's final position and width, so the caption must have
  // been placed first.
  if (vipFreeInfo_) {
    vipFreeCountInfo_ =
        VxLabelFX::labelWithString("0", kGxrFont, 18, CGSize{-1.5f, -1.5f}, 2, kGxrShadow, kGxrValueFill);
    if (vipFreeCountInfo_) {
      vipFreeCountInfo_->setAnchorPoint(CGPoint{0, 0.5f});
      vipFreeCountInfo_->setColor(kGxrYellow);
      vipFreeCountInfo_->setPosition(CGPoint{vipFreeInfo_->position().x + vipFreeInfo_->contentSize().width,
                                             vipFreeInfo_->position().y});
      addChild(vipFreeCountInfo_, 999);
      built_.push_back(vipFreeCountInfo_);
    }
  }
}

// ---- Draw buttons ----

void GuanXingRoom::updateFateMaxCount() {
  // The daily limits depend on the VIP level. Together with the draws left they give the ordinal
  // of the next draw, and so its price.
  const std::int32_t vip = static_cast<std::int32_t>(gxrPlayerInt("vip"));
  hitFateCoin1Max_ = stargazing::hitFateMax(gxrSetting("hitFateCoin1Max"), vip);
  hitFateCoin2Max_ = stargazing::hitFateMax(gxrSetting("hitFateCoin2Max"), vip);
}

// Turns both ingot buttons on or off together. With open true both show for a moment, and
// updateButtonInfo then hides the one that does not fit the toggle.
void GuanXingRoom::setIsOpenHeight(bool open) {
  isOpenHeight_ = open;
  for (const int tag : {kIngotTag, kBatchIngotTag}) {
    if (VxMenuItem* item = menuItem(tag)) item->setVisible(open);
  }
}

// Shows or hides the toggle together with the batch buttons, so without batch access no batch draw
// can be tapped.
void GuanXingRoom::setIsOpenBat(bool open) {
  isOpenBat_ = open;
  for (const int tag : {kBatchIngotTag, kBatchSilverTag, kBatchToggleTag}) {
    if (VxMenuItem* item = menuItem(tag)) item->setVisible(open);
  }
}

void GuanXingRoom::updateVipData() {
  const bool free = yuanBaoFreeCount_ > 0;
  if (vipFreeInfo_) vipFreeInfo_->setVisible(free);
  if (vipFreeCountInfo_) vipFreeCountInfo_->setVisible(free);
  const std::int64_t vip = gxrPlayerInt("vip");
  // The ingot call has to come before the batch call: it shows the batch ingot button too, and
  // setIsOpenBat hides it again when the VIP level is too low for batches.
  setIsOpenHeight(vip >= gxrSettingInt("hitFateCoin2Vip"));
  setIsOpenBat(vip >= gxrSettingInt("hitFateBatchVip"));
  setButtoPos();
}

// A hidden toggle counts as unticked even if its index is still 1, so losing batch access cannot
// leave batch mode on.
bool GuanXingRoom::batchTicked() const {
  auto* toggle = dynamic_cast<VxMenuItemToggle*>(menuItem(kBatchToggleTag));
  return toggle && toggle->visible() && toggle->selectedIndex() == 1;
}

// Picks the buttons in three cases: no toggle, toggle ticked, toggle unticked. Outside batch mode
// the free button takes the silver button's place while a free draw is left.
void GuanXingRoom::updateButtonInfo() {
  updateVipData();
  const auto show = [this](int tag, bool visible) {
    if (VxMenuItem* item = menuItem(tag)) item->setVisible(visible);
  };
  VxMenuItem* toggle = menuItem(kBatchToggleTag);
  const bool free = yuanBaoFreeCount_ >= 1;
  // Only the free and silver pair is set here, because updateVipData has already settled the batch
  // and ingot buttons.
  if (!toggle || !toggle->visible()) {
    show(kFreeTag, free);
    show(kSilverTag, !free);
  } else if (batchTicked()) {
    show(kBatchIngotTag, isOpenHeight_);
    show(kIngotTag, false);
    show(kSilverTag, false);
    show(kFreeTag, false);
    show(kBatchSilverTag, true);
  } else {
    show(kBatchIngotTag, false);
    show(kBatchSilverTag, false);
    show(kIngotTag, isOpenHeight_);
    show(kFreeTag, free);
    show(kSilverTag, !free);
  }
  // Buttons are placed before updateForInfo runs, because the prices take their positions from
  // them.
  setButtoPos();
  updateForInfo();
}

void GuanXingRoom::setButtoPos() {
  const bool pad = gameui::onPad();
  const float width = contentSize().width;
  // Integer division gives a slot width of 97 on the phone.
  const int w = pad ? 150 : 195 / 2;
  VxMenuItem* toggle = menuItem(kBatchToggleTag);
  VxMenuItem* ingot = menuItem(kIngotTag);
  const float toggleY = toggle ? toggle->position().y : 0.0f;
  // The row stands high enough for the prices under it to stay on screen.
  const float half = ingot ? ingot->contentSize().height / 2 : 0.0f;
  const float scaledHalf = ingot ? half * ingot->scaleY() : 0.0f;
  // Takes the higher of two positions. With the toggle at 15 and half a button at 20 the first is
  // 35; a price 20 high, a scaled half of 26 and a margin of 1 need 47, so the row stands at 47.
  const float y = std::max(static_cast<float>(static_cast<int>(toggleY + half)),
                           std::ceil(priceHeight_ + scaledHalf + (pad ? 2.0f : 1.0f)));
  const auto visible = [this](int tag) {
    VxMenuItem* item = menuItem(tag);
    return item && item->visible();
  };
  const auto put = [&](int tag, int slot) {
    if (VxMenuItem* item = menuItem(tag)) {
      item->setPosition(CGPoint{static_cast<float>(stargazing::buttonSlotX(width, w, slot)), y});
    }
  };
  // Wide means that an ingot button and a silver or free one both show. Three buttons then take
  // slots 0, 2 and 4; otherwise two take slots 1 and 3.
  const bool wide = (visible(kIngotTag) || visible(kBatchIngotTag)) &&
                    (visible(kSilverTag) || visible(kBatchSilverTag) || visible(kFreeTag));
  if (wide) {
    put(kIngotTag, 0);
    put(kBatchIngotTag, 0);
    put(kSilverTag, 2);
    put(kBatchSilverTag, 2);
    put(kFreeTag, 2);
    put(kGetAllTag, 4);
  } else {
    // The free button stands where the single silver button would.
    put(kIngotTag, 1);
    put(kGetAllTag, 3);
    put(kBatchIngotTag, 1);
    put(kSilverTag, 1);
    put(kBatchSilverTag, 1);
    put(kFreeTag, 1);
  }
}

// Zero when no silver draw is left, or when a free draw would be used instead. A ticked toggle
// skips the free draw, as batches are paid. Otherwise this is the price of the single next draw.
std::int64_t GuanXingRoom::silverPrice() const {
  if (yinBiCount_ < 1) return 0;
  if (yuanBaoFreeCount_ >= 1 && !batchTicked()) return 0;
  return gxrInt64(gxrFateCost(stargazing::nextDrawOrdinal(hitFateCoin1Max_, yinBiCount_)), "coin1");
}

// The cost row may split the ingot price over two currencies, so the sum is shown, just as the
// buttons check it.
std::int64_t GuanXingRoom::ingotPrice() const {
  if (yuanBaoCount_ < 1) return 0;
  const platform::Value row = gxrFateCost(stargazing::nextDrawOrdinal(hitFateCoin2Max_, yuanBaoCount_));
  return gxrInt64(row, "coin2") + gxrInt64(row, "coin3");
}

void GuanXingRoom::updateForInfo() {
  const auto enable = [this](int tag, bool on) {
    if (VxMenuItem* item = menuItem(tag)) {
      // A hidden button can be disabled here but not enabled; it is enabled by a later call, once
      // it shows.
      if (item->visible() || !on) item->setIsEnabled(on);
    }
  };
  enable(kSilverTag, yinBiCount_ >= 1);
  enable(kBatchSilverTag, yinBiCount_ >= 1);
  enable(kIngotTag, yuanBaoCount_ >= 1);
  enable(kBatchIngotTag, yuanBaoCount_ >= 1);

  // A price display under its button, made on first need.
  const auto priceUnder = [this](int tag, int type, int buttonTag, std::int64_t value) {
    VxMenuItem* button = menuItem(buttonTag);
    auto* display = dynamic_cast<gameui::GameMoney*>(getChildByTag(tag));
    // After the first call the display is found again by its tag, so only its value and place
    // change.
    if (!display) {
      Ref<gameui::GameMoney> made = gameui::GameMoney::gameMoneyWithType(type, 0);
      if (!made) return;
      addChild(made, 999, tag);
      built_.push_back(made);
      display = made.get();
    }
    display->setMoneyValue(gxrClampInt(value));
    if (button) {
      // The button's drawn half height, scale included, puts the price right under its edge: a
      // button at 60 with a half of 26 and a price 20 high puts the price's centre at 24.
      const float buttonHalf = button->contentSize().height * button->scaleY() / 2;
      display->setPosition(CGPoint{button->position().x,
                                   button->position().y - buttonHalf - display->contentSize().height / 2});
    }
  };
  // The price follows the single silver button even when the free or batch one shows, which works
  // because setButtoPos puts the three in the same slot.
  priceUnder(kSilverPriceTag, 1, kSilverTag, silverPrice());
  VxMenuItem* ingot = menuItem(kIngotTag);
  VxMenuItem* batchIngot = menuItem(kBatchIngotTag);
  // The ingot price is first made when an ingot button shows, so players without access to those
  // draws do not get one.
  if ((ingot && ingot->visible()) || (batchIngot && batchIngot->visible())) {
    priceUnder(kIngotPriceTag, 2, kIngotTag, ingotPrice());
  }

  // Finds a count label by its tag or makes it beside its caption. Without the caption there is no
  // place for it, and the count is skipped.
  const auto value = [this](int tag, int captionTag, std::int32_t count) {
    auto* label = dynamic_cast<VxLabelFX*>(getChildByTag(tag));
    if (!label) {
      VxNode* caption = getChildByTag(captionTag);
      if (!caption) return;
      label = counterLabel(
          tag, CGPoint{caption->position().x + caption->contentSize().width, caption->position().y});
      if (!label) return;
      if (tag == kIngotLeftTag) label->setColor(kGxrYellow);
    }
    label->setString(fmt::format("{}", count));
  };
  value(kSilverLeftTag, kSilverCaptionTag, yinBiCount_);
  value(kIngotLeftTag, kIngotCaptionTag, yuanBaoCount_);
  if (vipFreeCountInfo_) vipFreeCountInfo_->setString(fmt::format("{}", yuanBaoFreeCount_));
  // New numbers change the widths of labels, so the rows are lined up again last.
  placeFollowingRows();
}

// Single entry point for every menu item, told apart by tag. While a request is out, the tap is
// dropped before any handler runs.
void GuanXingRoom::menuCallbackBack(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  if (isSend()) {
    // The toggle turned itself already: it goes back.
    if (item->tag() == kBatchToggleTag) {
      if (auto* toggle = dynamic_cast<VxMenuItemToggle*>(item))
        toggle->setSelectedIndex(1 - toggle->selectedIndex());
    }
    return;
  }
  switch (item->tag()) {
    case kBatchToggleTag:
      updateButtonInfo();
      break;
    case kFreeTag:
      buttonVipFreeGetTapped();
      break;
    case kIngotTag:
      buttonHeightGetTapped();
      break;
    case kBatchIngotTag:
      buttonBatHeightGetTapped();
      break;
    case kSilverTag:
      buttonRandomGetTapped();
      break;
    case kBatchSilverTag:
      buttonBatRandomGetTapped();
      break;
    case kGetAllTag:
      buttonGetAllTapped();
      break;
    case kLeftTag:
      buttonLeftDirTapped();
      break;
    case kRightTag:
      buttonRightDirTapped();
      break;
    default:
      break;
  }
}

// The single and the batch draw have numbers of their own but share a text for each currency. An
// unknown number shows nothing.
void GuanXingRoom::showMessageWithType(int type) {
  const char* key = nullptr;
  switch (type) {
    case 1:
    case 2:
      key = "guanxingroom_no_yinbi";
      break;
    case 3:
    case 4:
      key = "guanxingroom_no_yuanbao";
      break;
    case 5:
      key = "guanxingroom_no_yinbi_count";
      break;
    case 6:
      key = "guanxingroom_no_yuanbao_count";
      break;
    case 7:
      key = "guanxingroom_no_package";
      break;
    default:
      return;
  }
  gameui::ShowItem::showItemAct(gameui::localizedText(key));
}

// Called once a single silver or free draw has been handed on: it ends the tutorial's draw step
// and points at the collect button.
void GuanXingRoom::closeDrawStep() {
  // Ending a step lets the tutorial's layer go: the next step asks anew.
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(kDrawStep);
  if (Intro* intro = Intro::share()) {
    if (VxMenuItem* item = menuItem(kGetAllTag)) intro->runIntroTager(item, kCollectStep);
  }
}

// Checks in a fixed order: idle, a draw left, then the price. The first failure decides which
// message the player sees.
void GuanXingRoom::buttonRandomGetTapped() {
  if (state_ != kStateIdle) return;
  if (yinBiCount_ - 1 < 0) return showMessageWithType(5);
  const platform::Value row = gxrFateCost(stargazing::nextDrawOrdinal(hitFateCoin1Max_, yinBiCount_));
  // A missing cost row is refused like too little money, so no draw is sent without a known price.
  if (!row.is_object() || gxrPlayerInt("coin1") < gxrInt64(row, "coin1")) return showMessageWithType(1);
  sendHitFate(kSilverDraw, false);
  closeDrawStep();
}

void GuanXingRoom::buttonBatRandomGetTapped() {
  if (state_ != kStateIdle) return;
  // A batch needs kBatchCount draws left in full; a smaller rest can only be used up one by one.
  if (yinBiCount_ - kBatchCount < 0) return showMessageWithType(5);
  const platform::Value row = gxrFateCost(stargazing::nextDrawOrdinal(hitFateCoin1Max_, yinBiCount_));
  // The batch price is the next draw's price times the setting: at 100 a draw and a setting of 10,
  // the player needs 1000 coin1.
  if (!row.is_object() || gxrPlayerInt("coin1") < gxrInt64(row, "coin1") * gxrSettingInt("hitFateBatchNum")) {
    return showMessageWithType(2);
  }
  sendHitFate(kSilverDraw, true);
}

void GuanXingRoom::buttonHeightGetTapped() {
  if (state_ != kStateIdle) return;
  if (yuanBaoCount_ - 1 < 0) return showMessageWithType(6);
  const platform::Value row = gxrFateCost(stargazing::nextDrawOrdinal(hitFateCoin2Max_, yuanBaoCount_));
  const std::int64_t price = gxrInt64(row, "coin2") + gxrInt64(row, "coin3");
  // The two currencies are added before comparing, so a shortage in one can be made up by the
  // other.
  if (!row.is_object() || gxrPlayerInt("coin2") + gxrPlayerInt("coin3") < price)
    return showMessageWithType(3);
  // With the reminder setting on record the draw goes out at once; otherwise the alert asks first
  // and calls the same method on a yes.
  if (platform::boolValue(GameConfigure::shared().getPlayerRecord(kRemindKey))) return sendButtonHeight();
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    alerts->showMessageWithSettingFormFather(
        gameui::localizedFormat("guanxingroom_spend", {static_cast<long long>(price)}), this,
        VX_SEL(GuanXingRoom::sendButtonHeight), {}, kRemindKey, {}, nullptr);
  }
}

void GuanXingRoom::buttonBatHeightGetTapped() {
  if (state_ != kStateIdle) return;
  if (yuanBaoCount_ - kBatchCount < 0) return showMessageWithType(6);
  const platform::Value row = gxrFateCost(stargazing::nextDrawOrdinal(hitFateCoin2Max_, yuanBaoCount_));
  // Multiplied in 64 bits from both price parts, and shown in the question, so the player agrees
  // to the price of the whole batch.
  const std::int64_t price =
      gxrSettingInt("hitFateBatchNum") * (gxrInt64(row, "coin2") + gxrInt64(row, "coin3"));
  if (!row.is_object() || gxrPlayerInt("coin2") + gxrPlayerInt("coin3") < price)
    return showMessageWithType(4);
  if (platform::boolValue(GameConfigure::shared().getPlayerRecord(kRemindKey))) return sendButtonBatHeight();
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    alerts->showMessageWithSettingFormFather(
        gameui::localizedFormat("guanxingroom_spend", {static_cast<long long>(price)}), this,
        VX_SEL(GuanXingRoom::sendButtonBatHeight), {}, kRemindKey, {}, nullptr);
  }
}

// Needs no price check, since the draw costs nothing. The button is shown only while at least one
// free draw is left.
void GuanXingRoom::buttonVipFreeGetTapped() {
  if (state_ != kStateIdle) return;
  sendHitFate(kFreeDraw, false);
  closeDrawStep();
}

// A confirmation answered later finds the room as it is then.
void GuanXingRoom::sendButtonHeight() {
  if (state_ != kStateIdle || isSend() || !isRunning()) return;
  sendHitFate(kIngotDraw, false);
}

void GuanXingRoom::sendButtonBatHeight() {
  if (state_ != kStateIdle || isSend() || !isRunning()) return;
  sendHitFate(kIngotDraw, true);
}

// Common end of every draw. It clears the results of the last one before sending, so the showing
// state cannot pick up old cards.
void GuanXingRoom::sendHitFate(int type, bool batch) {
  if (drawPending_) return;
  state_ = kStateSent;
  backFateArray_.clear();
  guanXingCount_ = 0;
  drawPending_ = true;
  platform::Dict data;
  data["type"] = type;
  data["isBatch"] = batch ? 1 : 0;
  // This dict is not sent as the draw's data; it comes back with the reply, so randomGetBackCall
  // knows which counter to lower and by how much.
  platform::Dict arg;
  arg["type"] = type;
  arg["count"] = batch ? kBatchCount : 1;
  GameConnection::request("hitFate", data, this, VX_SEL(GuanXingRoom::randomGetBackCall), std::move(arg));
}

// Asks for the draws left. The flag keeps a second request from starting before the first is
// answered.
void GuanXingRoom::enterHitFate() {
  if (enterPending_) return;
  enterPending_ = true;
  GameConnection::request("enterHitFate", platform::Dict{}, this, VX_SEL(GuanXingRoom::enterHitFateBackCall));
}

void GuanXingRoom::enterHitFateBackCall(const platform::Value& reply, const platform::Value& /*arg*/) {
  enterPending_ = false;
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    const platform::Value& d = platform::get(reply, "d");
    // A key missing from the reply leaves its counter as it was, instead of setting it to zero.
    const auto store = [&d](const char* key, std::int32_t& into) {
      const platform::Value& value = platform::get(d, key);
      if (!value.is_null()) into = platform::intValue(value);
    };
    store("num1", yinBiCount_);
    store("num2", yuanBaoCount_);
    store("num3", yuanBaoFreeCount_);
    // The record is touched only when the reply lists removed waiting entries.
    if (d.is_object() && d.get_object().contains("delWids")) GameConfigure::shared().updatePackage(d);
  }
  reload();
  updateButtonInfo();
}

// Takes in a draw's result. On success it updates the record, queues the cards to show and lowers
// the matching counter; on failure it shows the server's message and queues nothing.
void GuanXingRoom::randomGetBackCall(const platform::Value& reply, const platform::Value& arg) {
  drawPending_ = false;
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    const platform::Value& d = platform::get(reply, "d");
    GameConfigure::shared().updatePackage(d);
    backFateArray_ = stargazing::getItemDictArrayWithArray(platform::listValue(platform::get(d, "wait")));
    // The totals after the merge: a reply that leaves a coin out keeps it.
    updateMoneyData();
    // Counts the results still to show, going down; the next one is found at size minus this
    // number.
    guanXingCount_ = static_cast<int>(backFateArray_.size());
    if (!backFateArray_.empty()) {
      // Collect-all is closed while cards fly, and opened again when the last one has landed or
      // nothing is left to show.
      if (VxMenuItem* item = menuItem(kGetAllTag)) item->setIsEnabled(false);
    }
    const std::int32_t count = platform::intValue(platform::get(arg, "count"));
    std::int32_t* left = nullptr;
    switch (platform::intValue(platform::get(arg, "type"))) {
      case kFreeDraw:
        left = &yuanBaoFreeCount_;
        break;
      case kIngotDraw:
        left = &yuanBaoCount_;
        break;
      case kSilverDraw:
        left = &yinBiCount_;
        break;
      default:
        break;
    }
    // Held at zero: 2 left less a count of 5 gives 0, not -3.
    if (left) *left = std::max(0, *left - count);
    updateButtonInfo();
  } else {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    backFateArray_.clear();
    guanXingCount_ = 0;
  }
  // Set after a failure too: with an empty list, the next update then returns the room to idle and
  // opens collect-all.
  state_ = kStateShowing;
}

// ---- Showing the results ----

void GuanXingRoom::update(float /*dt*/) {
  // One step per frame. A draw normally runs from sent to showing to flying, then back to showing
  // for the next card or to idle after the last.
  switch (state_) {
    // This state lasts a single frame and does not wait for the reply. Until the reply comes,
    // drawPending_ is what holds back a second draw.
    case kStateSent:
      state_ = kStateShowing;
      break;
    case kStateShowing:
      // While the opening effect plays, nothing moves on; its end calls showGuanXingBlackCall.
      if (!isFinished_) break;
      if (backFateArray_.empty() || guanXingCount_ <= 0) {
        // Nothing (more) to show: idle, collect-all open again.
        state_ = kStateIdle;
        isDisplay_ = false;
        guanXingCount_ = 0;
        // A collect-all still on its way keeps the button closed; its own reply opens it.
        if (!fetchAllPending_) {
          if (VxMenuItem* item = menuItem(kGetAllTag)) item->setIsEnabled(true);
        }
      } else if (isDisplay_) {
        // The effect has already played for this draw, so later cards fly without it.
        showGuanXingBlackCall();
      } else {
        startEffect();
      }
      break;
    case kStateFlying:
      updateShowFate();
      break;
    default:
      break;
  }
}

// Plays one effect for the whole draw, chosen by the best quality among the results.
void GuanXingRoom::startEffect() {
  const std::string folder =
      stargazing::effectFolder(stargazing::bestQuality(backFateArray_, stargazing::stage().fates));
  isDisplay_ = true;
  // An effect without frames would never end: the results show at once.
  if (gameui::AnimationPlayer::loadFileByFileFullPath(folder, "%d.png").size() < 2) {
    showGuanXingBlackCall();
    return;
  }
  // The effect's end block holds the room weakly, so it neither keeps a closed room alive nor
  // calls into one that is gone.
  const platform::WeakRef<GuanXingRoom> room(this);
  Ref<gameui::ClickAnimation> effect =
      gameui::ClickAnimation::showInLayer(this, 999, kEffectTag, VxCallBlock::actionWithBlock([room] {
                                            if (Ref<GuanXingRoom> self = room.lock()) self->effectEnded();
                                          }),
                                          stargazing::stage().cardOrigin, folder, false);
  if (!effect) {
    showGuanXingBlackCall();
    return;
  }
  // Set only after the effect has really started; in the two early returns above, nothing would
  // ever set it back.
  isFinished_ = false;
}

void GuanXingRoom::effectEnded() { showGuanXingBlackCall(); }

// Looks the id up in the player's record, not in the strip, so an entry counts as waiting until a
// collection has removed it there. With no list the answer is false.
bool GuanXingRoom::isWaiting(std::int32_t id) {
  const std::optional<platform::List> entries = GameConfigure::shared().getPlayerWaitItemListByType(1);
  if (!entries) return false;
  return std::any_of(entries->begin(), entries->end(), [id](const platform::Value& entry) {
    return platform::intValue(platform::get(entry, "id")) == id;
  });
}

// Starts the flight of the next result that is still waiting, or ends the showing when none is
// left.
void GuanXingRoom::showGuanXingBlackCall() {
  isFinished_ = true;
  const std::size_t size = backFateArray_.size();
  // Results of an entry collected meanwhile (a tap on one of its cards
  // already landed) are passed over.
  while (guanXingCount_ > 0 && static_cast<std::size_t>(guanXingCount_) <= size) {
    // Counts from the front: with 5 results a count of 5 reads index 0 and a count of 1 reads
    // index 4. The loop's bound keeps the index in range.
    const platform::Value& record = backFateArray_[size - static_cast<std::size_t>(guanXingCount_)];
    if (isWaiting(platform::intValue(platform::get(record, "id")))) break;
    --guanXingCount_;
  }
  // With nothing to fly the state is still showing and the count is zero, so the next update takes
  // the way back to idle.
  if (size == 0 || guanXingCount_ <= 0 || static_cast<std::size_t>(guanXingCount_) > size || !flyingCard_) {
    state_ = kStateShowing;
    guanXingCount_ = 0;
    return;
  }
  const platform::Value& record = backFateArray_[size - static_cast<std::size_t>(guanXingCount_)];
  const stargazing::Stage& stage = stargazing::stage();
  flyingCard_->changeItemWithDict(record);
  flyingCard_->setNameVisible(false);
  // Any move left from the last card is stopped before the card jumps to its origin, or the two
  // would pull against each other.
  flyingCard_->stopAllActions();
  flyingCard_->setPosition(stage.cardOrigin);
  flyingCard_->setVisible(true);
  flyingCard_->runAction(
      VxEaseIn::actionWithAction(VxMoveTo::actionWithDuration(0.5f, stage.stripStart), 0.5f));
  // From here updateShowFate watches the card's position each frame; the move itself has no end
  // callback.
  state_ = kStateFlying;
}

void GuanXingRoom::updateShowFate() {
  if (!flyingCard_ || !strip_) {
    state_ = kStateShowing;
    return;
  }
  const stargazing::Stage& stage = stargazing::stage();
  const CGPoint at = flyingCard_->position();
  const float dx = std::trunc(stage.stripStart.x - at.x);
  const float dy = std::trunc(stage.stripStart.y - at.y);
  // The strip starts to give way when the card is less than one slot off, counting both axes. With
  // a slot of 60 and 20 and 10 still to go, the shift is 30; on arrival it is a full slot.
  const float shift = std::max(0.0f, strip_->slot() - (std::abs(dx) + std::abs(dy)));
  strip_->moveCardByPos(CGPoint{shift, 0});
  // An exact comparison works because the move action ends by setting its target position.
  if (at.x != stage.stripStart.x || at.y != stage.stripStart.y) return;
  // An entry collected while its card flew is not added.
  if (isWaiting(flyingCard_->getItemID())) strip_->addItem(flyingCard_.get());
  flyingCard_->setVisible(false);
  // A count of 1 means that the card just landed was the last one, so the room goes idle and
  // collect-all may open.
  if (guanXingCount_ < 2) {
    state_ = kStateIdle;
    guanXingCount_ = 0;
    isDisplay_ = false;
    if (!fetchAllPending_) {
      if (VxMenuItem* item = menuItem(kGetAllTag)) item->setIsEnabled(true);
    }
  } else {
    --guanXingCount_;
    state_ = kStateShowing;
  }
  updateArrows();
}

// ---- Collecting ----

void GuanXingRoom::buttonGetAllTapped() {
  // Works only from idle, so cards still flying are not collected from under the animation, and
  // never beside another collection.
  if (state_ != kStateIdle || fetchPending_ || !strip_) return;
  GameConfigure& store = GameConfigure::shared();
  const std::int64_t fates = strip_->getFateCount();
  // Compares with the fates the cards will become: a capacity of 100 with 95 used takes 5 more,
  // while 6 are refused.
  if (store.getPlayerPackageMaxCapacity() < fates + store.getPlayerPackageItemCount()) {
    return showMessageWithType(7);
  }
  if (strip_->getShowCards().empty()) return;
  if (VxMenuItem* item = menuItem(kGetAllTag)) item->setIsEnabled(false);
  // The first flag blocks any other collection; the second also keeps the collect button closed
  // until this reply.
  fetchPending_ = fetchAllPending_ = true;
  platform::Dict data;
  // Without an id the request covers everything waiting; removeCard sends one to fetch a single
  // entry.
  data["type"] = 1;
  GameConnection::request("waitFetch", data, this, VX_SEL(GuanXingRoom::batAllWaitFetchBackCall));
}

// Collects one waiting entry, which may be spread over several cards of the strip.
void GuanXingRoom::removeCard(const std::vector<Ref<GXRCard>>& cards) {
  // A draw on its way, or a collection on its way, and nothing is sent.
  if (cards.empty() || drawPending_ || fetchPending_) return;
  std::int64_t fates = 0;
  // One card can stand for more than one fate, so the room needed is summed from type and count
  // instead of counting cards.
  for (const Ref<GXRCard>& card : cards) fates += stargazing::fateCountOf(card->type(), card->count());
  GameConfigure& store = GameConfigure::shared();
  if (store.getPlayerPackageMaxCapacity() < fates + store.getPlayerPackageItemCount()) {
    return showMessageWithType(7);
  }
  const std::int32_t id = cards.front()->getItemID();
  // The request carries just one id, so cards of different entries are refused as a whole.
  for (const Ref<GXRCard>& card : cards) {
    if (card->getItemID() != id) return;
  }
  if (id <= 0) return;
  waitFetchID_ = id;
  fetchPending_ = true;
  platform::Dict data;
  data["type"] = 1;
  data["id"] = id;
  GameConnection::request("waitFetch", data, this, VX_SEL(GuanXingRoom::waitFetchBackCall));
}

void GuanXingRoom::waitFetchBackCall(const platform::Value& reply, const platform::Value& /*arg*/) {
  fetchPending_ = false;
  applyFetch(reply);
}

void GuanXingRoom::batAllWaitFetchBackCall(const platform::Value& reply, const platform::Value& /*arg*/) {
  fetchPending_ = fetchAllPending_ = false;
  applyFetch(reply);
  // Opens the button only when idle. If cards are still being shown, the end of the showing opens
  // it, as fetchAllPending_ is now clear.
  if (VxMenuItem* item = menuItem(kGetAllTag)) item->setIsEnabled(state_ == kStateIdle);
}

CGPoint GuanXingRoom::roleFeet() const {
  if (gameui::onPad()) return CGPoint{735, 230};
  return CGPoint{385, 130};
}

// Flies a copy to the role, because applyFetch takes the real card out of the strip right
// afterwards.
void GuanXingRoom::flyToRole(const Ref<GXRCard>& card, std::size_t idCount) {
  if (!strip_) return;
  Ref<GXRCard> copy = GXRCard::node();
  if (!copy) return;
  const CGPoint at{card->position().x + strip_->position().x, card->position().y};
  addChild(copy, 5);
  copy->changeItemWithOther(card.get());
  copy->setNameVisible(false);
  copy->setPosition(at);
  // Counts slots from the right end, so cards further left wait longer. At 120 points from the
  // start with a slot of 60 this gives 8; with 4 ids the wait is 4 * 0.015 * 8 = 0.48 seconds.
  // Past the tenth slot there is no wait.
  const float slots = 10 - (at.x - stargazing::stage().stripStart.x) / strip_->slot();
  const float wait =
      static_cast<float>(idCount) * 0.015f * static_cast<float>(std::max(0, static_cast<int>(slots)));
  // A weak reference, since the copy runs this action itself and a strong one would tie the two
  // together in a ring.
  const platform::WeakRef<GXRCard> flying(copy.get());
  copy->runAction(VxSequence::actions(VxDelayTime::actionWithDuration(wait),
                                      VxSpawn::actions(VxScaleTo::actionWithDuration(0.5f, 0.5f),
                                                       VxMoveTo::actionWithDuration(0.25f, roleFeet())),
                                      VxCallBlock::actionWithBlock([flying] {
                                        if (Ref<GXRCard> gone = flying.lock())
                                          gone->removeFromParentAndCleanup(true);
                                      })));
}

// Shared by the single and the full collection. The cards to remove come from the reply's delWids,
// not from what was asked for.
void GuanXingRoom::applyFetch(const platform::Value& reply) {
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  GameConfigure::shared().updatePackage(d);
  const platform::List& ids = platform::listValue(platform::get(d, "delWids"));
  for (const platform::Value& each : ids) {
    const std::int32_t id = platform::intValue(each);
    if (strip_) {
      const std::vector<Ref<GXRCard>> cards = strip_->getCardsWithItemID(id);
      const std::vector<Ref<GXRCard>> shown = strip_->getShowCards();
      // If even one card of an entry can be seen, all its cards fly; an entry wholly out of view
      // is removed without a flight.
      const bool visible = std::any_of(cards.begin(), cards.end(), [&shown](const Ref<GXRCard>& card) {
        return std::find(shown.begin(), shown.end(), card) != shown.end();
      });
      if (visible) {
        for (const Ref<GXRCard>& card : cards) flyToRole(card, ids.size());
      }
      // Comes after the flights are started, because flyToRole reads each card's position and
      // contents.
      strip_->removeItemWithArray(cards);
    }
    updateArrows();
    if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(kCollectStep);
  }
  updateMoneyData();
}

void GuanXingRoom::buttonLeftDirTapped() {
  if (strip_) strip_->leftMoveStep();
}

void GuanXingRoom::buttonRightDirTapped() {
  if (strip_) strip_->rightMoveStep();
}

// The arrows show only with more than 10 cards; at 10 or fewer there is nothing to scroll to.
void GuanXingRoom::updateArrows() {
  const bool many = strip_ && strip_->getCardsCount() > 10;
  for (const int tag : {kLeftTag, kRightTag}) {
    if (VxMenuItem* item = menuItem(tag)) item->setVisible(many);
  }
}

// Throws the strip's cards away and builds them again from the player's record, then brings
// arrows, buttons and money in line with it.
void GuanXingRoom::reload() {
  if (strip_) {
    strip_->removeAllItem();
    const std::optional<platform::List> entries = GameConfigure::shared().getPlayerWaitItemListByType(1);
    if (entries) strip_->updateItemWithDictArr(stargazing::getItemDictArrayWithArray(*entries));
  }
  updateArrows();
  updateButtonInfo();
  updateMoneyData();
}

void GuanXingRoom::updateMoneyData() {
  updateMoneyWithYuanBao01(gxrPlayerInt("coin2"), gxrPlayerInt("coin3"), gxrPlayerInt("coin1"));
}

void GuanXingRoom::updateMoneyWithYuanBao01(std::int64_t coin2, std::int64_t coin3, std::int64_t coin1) {
  auto* first = dynamic_cast<gameui::GameMoney*>(getChildByTag(kCoin2Tag));
  auto* second = dynamic_cast<gameui::GameMoney*>(getChildByTag(kCoin3Tag));
  auto* third = dynamic_cast<gameui::GameMoney*>(getChildByTag(kCoin1Tag));
  if (first) first->setMoneyValue(gxrClampInt(coin2));
  if (second) {
    second->setMoneyValue(gxrClampInt(coin3));
    // A first placing from the display's own width; placeFollowingRows then corrects it for a
    // longer amount label and adds the gap.
    if (first) second->setPosition(CGPoint{first->position().x + first->rect().width, second->position().y});
  }
  if (third) third->setMoneyValue(gxrClampInt(coin1));
  placeFollowingRows();
}

void GuanXingRoom::descendantResized(VxNode* /*node*/) {
  // A phone raised a label's letters once the room's scale was known.
  placeFollowingRows();
}

// Lines up whatever stands to the right of, or under, a text whose size may change. It sets
// positions from scratch and adds nothing up, so it can be called any number of times.
void GuanXingRoom::placeFollowingRows() {
  const bool pad = gameui::onPad();
  const auto moveTo = [](VxNode* node, CGPoint at) {
    // Skips nodes already in place, so a call that finds nothing changed moves nothing.
    if (node && (node->position().x != at.x || node->position().y != at.y)) node->setPosition(at);
  };
  // The right end of a node laid out from its left edge, in the room's space.
  const auto rightOf = [](const VxNode* node) {
    // Holds for nodes anchored at their left edge, as the captions and count labels here are.
    return node->position().x + node->contentSize().width * node->scaleX();
  };

  auto* first = dynamic_cast<gameui::GameMoney*>(getChildByTag(kCoin2Tag));
  auto* second = dynamic_cast<gameui::GameMoney*>(getChildByTag(kCoin3Tag));
  if (first && second) {
    // The amount's label may reach past the display's own width.
    float width = first->rect().width;
    // Takes whichever reaches further: a display 60 wide whose label ends at 72 counts as 72, so
    // the second amount does not overlap the first.
    if (const VxLabelFX* amount = first->txt()) width = std::max(width, rightOf(amount));
    moveTo(second, CGPoint{first->position().x + width * first->scaleX() + (pad ? 6.0f : 3.0f),
                           second->position().y});
  }

  VxNode* silver = getChildByTag(kSilverCaptionTag);
  VxNode* ingot = getChildByTag(kIngotCaptionTag);
  VxNode* above = nullptr;
  // Each caption hangs from the last one that exists, so a missing caption leaves no hole in the
  // column.
  for (VxNode* caption : {silver, ingot, static_cast<VxNode*>(vipFreeInfo_.get())}) {
    if (!caption) continue;
    if (above) {
      moveTo(caption, CGPoint{above->position().x,
                              above->position().y - above->contentSize().height * above->scaleY()});
    }
    above = caption;
  }
  const auto after = [&](VxNode* value, VxNode* caption) {
    if (value && caption) moveTo(value, CGPoint{rightOf(caption), caption->position().y});
  };
  // Runs after the column is settled, since each number takes its height from its caption.
  after(getChildByTag(kSilverLeftTag), silver);
  after(getChildByTag(kIngotLeftTag), ingot);
  after(vipFreeCountInfo_.get(), vipFreeInfo_.get());
}

std::string GuanXingRoom::leftText(int tag) const {
  if (auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(tag))) return label->string();
  return {};
}

// Gives 0 when the display has not been made yet, which looks the same as a price of zero.
int GuanXingRoom::priceShown(int tag) const {
  auto* display = dynamic_cast<gameui::GameMoney*>(getChildByTag(tag));
  return display ? display->moneyValue() : 0;
}

// ---- Touches ----

bool GuanXingRoom::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  // A second finger is claimed but not remembered; the later handlers drop it because it is not
  // beganTouch_.
  if (isBeganTouch_) return true;
  isBeganTouch_ = true;
  beganTouch_ = touch;
  // The menu is asked first, and the strip gets the touch only if the menu did not take it, so at
  // most one of the two flags is set.
  isMenuTouch_ = menu_ && menu_->visible() && menu_->vxTouchBegan(touch, event);
  isLayerTouch_ = !isMenuTouch_ && strip_ && strip_->vxTouchBegan(touch, event);
  // Claimed even when neither took it, so the touch does not pass to what lies behind the room.
  return true;
}

void GuanXingRoom::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (touch != beganTouch_) return;
  if (isMenuTouch_ && menu_) {
    menu_->vxTouchMoved(touch, event);
  } else if (isLayerTouch_ && strip_) {
    strip_->vxTouchMoved(touch, event);
  }
}

void GuanXingRoom::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  if (touch != beganTouch_) return;
  // The touch is forgotten before any callback runs, so a callback that opens something else or
  // closes the room finds no touch half done.
  isBeganTouch_ = false;
  beganTouch_ = nullptr;
  // The room stays held while the menu's or strip's callback runs.
  const Ref<GuanXingRoom> hold(this);
  // The flag is read and cleared in one step. When the menu had the touch, the strip's branch is
  // not reached, and its flag was false from the start.
  if (std::exchange(isMenuTouch_, false) && menu_) {
    menu_->vxTouchEnded(touch, event);
  } else if (std::exchange(isLayerTouch_, false) && strip_) {
    strip_->vxTouchEnded(touch, event);
  }
}

// Same clean-up as an ended touch, but the menu or strip hears of a cancel, so a touch the system
// breaks off is not passed on as a tap.
void GuanXingRoom::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  if (touch != beganTouch_) return;
  isBeganTouch_ = false;
  beganTouch_ = nullptr;
  if (std::exchange(isMenuTouch_, false) && menu_) {
    menu_->vxTouchCancelled(touch, event);
  } else if (std::exchange(isLayerTouch_, false) && strip_) {
    strip_->vxTouchCancelled(touch, event);
  }
}
