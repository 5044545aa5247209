/*
 * Runs the arena window: a row of rival cards, a log of past fights, the counts of what is left
 * today and a ranking reward panel. The layer lives only as long as the window, while a static
 * keeper object outlives it, receives the battle's end, sends the outcome and reopens the window
 * by a timer. On entry the screen is built first and then the server is asked for its contents;
 * one reply handler sorts the answers by action name and refills the labels, cards and log. A busy
 * flag, isSend_, is set before purchases, battles, replays and reward requests, and a reply, a
 * declined purchase or a new entry clears it. Battles and replays therefore use the keeper as
 * their callback target, never the layer.
 */
#include "dungeons/Arena.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/nodes/VxLabelAtlas.h"
#include "hud/GameMoneyMini.h"
#include "net/GameConnection.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AlertManager.h"
#include "ui/RichTextLayout.h"
#include "ui/RoleThumbViewerContent.h"
#include "ui/RuleButton.h"
#include "ui/ScreenCover.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/Window.h"
#include "ui/emptyListNote.h"
#include "ui/localizedFormat.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"
#include "world/Game.h"
#include "world/MapManager.h"
#include "world/PlayerSit.h"

namespace {

constexpr const char* kArenaFont = "Verdana-Bold";
constexpr const char* kArenaRankFont = "Marker Felt";
// The rivals' places and the player's own, on the list's cream strip.
constexpr const char* kRankColour = "5b2c0e";
constexpr const char* kOwnRankColour = "c0360c";
// Above the portrait's picture, which its loader adds when the download ends.
constexpr int kCardTextZ = 10;
// The room left between the currency box and the list's title banner.
constexpr float kTitleClear = 4.0f;
// How far the currency box stands below the screen's top edge (doubled on a
// pad): the icons of its top row reach that far above the box.
constexpr float kMoneyDrop = 1.0f;

// What the class keeps across the battles that remove the window: the
// target of the battle manager's and the outcome reply's calls, the rival,
// the current layer and the reopening timer.
class ArenaKeeper : public platform::Object {
 public:
  // Made on first use and held by a static reference until the program ends, so a raw pointer to
  // it stays valid as a callback target after the window has gone.
  static ArenaKeeper& shared() {
    static Ref<ArenaKeeper> keeper = platform::make<ArenaKeeper>();
    return *keeper;
  }

  // The battle manager needs an object and a member to call, so these members only pass the call
  // on to the class-level functions, which work without a window.
  void fightEnded() { Arena::didFigth(); }
  void replayEnded() { Arena::didRecordFigth(); }
  void outcomeReplied(const platform::Value& reply, const platform::Value& /*arg*/) {
    Arena::staticDidrequestConnection(reply);
  }

  // At most one reopening is pending: a second call cancels the first and starts the delay again.
  // The timer clears its own id before it shows the window, so isReopening() is already false by
  // then and a later cancelReopen() does not touch a timer that has fired.
  void reopenLater() {
    cancelReopen();
    reopenTimer = platform::RunLoop::main().scheduleTimer(Arena::kReopenDelay, false, [] {
      ArenaKeeper::shared().reopenTimer = 0;
      Arena::showWindowAgain();
    });
  }
  // An id of 0 means that no timer is pending, so this may be called at any time and more than
  // once.
  void cancelReopen() {
    if (reopenTimer != 0) platform::RunLoop::main().cancelTimer(reopenTimer);
    reopenTimer = 0;
  }

  // Weak, so the keeper does not prolong the layer's life; lock() gives null once the layer is
  // destroyed.
  platform::WeakRef<Arena> current;
  // Written just before a battle starts and read when it ends, to name the opponent in the
  // outcome. stopAll() sets it back to 0.
  std::int32_t rivalId = 0;
  platform::RunLoop::TimerId reopenTimer = 0;
};

// A rival card's player id, as the card button's user object.
class ArenaRivalTicket : public platform::Object {
 public:
  explicit ArenaRivalTicket(std::string id) : playerId(std::move(id)) {}
  // Kept as decimal text; btnCallBackFigth turns it back into a number with arenaSettingInt.
  std::string playerId;
};

std::int32_t arenaInt(const platform::Value& value) { return platform::intValue(value); }

// Entry k of a "|"-joined setting, split again at ":" when `field` is given;
// "" when the text is shorter.
std::string arenaSettingField(const std::string& text, std::size_t entry, std::optional<std::size_t> field) {
  // For "5:101|6:202" with entry 1 and field 1, the first loop moves start to 6, just past the
  // bar, the part becomes "6:202", the second loop moves from to 2, and the result is "202".
  std::size_t start = 0;
  for (std::size_t k = 0; k < entry; ++k) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string::npos) return {};
    start = bar + 1;
  }
  // For the last entry find gives npos, and npos - start is still a huge count that substr cuts
  // off at the end of the text, so the last entry needs no case of its own. The same holds for the
  // last field below.
  std::string part = text.substr(start, text.find('|', start) - start);
  if (!field) return part;
  std::size_t from = 0;
  for (std::size_t k = 0; k < *field; ++k) {
    const std::size_t colon = part.find(':', from);
    if (colon == std::string::npos) return {};
    from = colon + 1;
  }
  return part.substr(from, part.find(':', from) - from);
}

// A whole number of a setting's text; 0 for anything else.
std::int32_t arenaSettingInt(const std::string& text) {
  // The whole text must be used up: "12" gives 12, while "", "12x", " 12" and a number too large
  // for 32 bits all give 0. A caller cannot tell a real 0 from a bad text.
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end ? value : 0;
}

// Numbers are turned into text as well, so a setting holding a single number can go through the
// same splitting as a joined one. A missing database, a missing key or another type gives "",
// which the parsers above turn into 0.
std::string arenaSetting(const char* key) {
  Ref<GameDB> db = GameDB::shared();
  GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  if (!settings) return {};
  const platform::Value& value = platform::get(*settings, key);
  if (value.is_string()) return std::string(value.get_string());
  if (value.is_int64() || value.is_double()) return platform::stringValue(value);
  return {};
}

// A log time through the pattern of "arena_time_format": yyyy, MM, dd, HH,
// mm and ss are replaced, the rest is kept.
std::string arenaLogTime(std::int64_t seconds, const std::string& pattern) {
  // Guards the cast below where time_t is narrower than 64 bits; a time it cannot hold gives an
  // empty text instead of a wrapped date.
  if (seconds < std::numeric_limits<std::time_t>::min() || seconds > std::numeric_limits<std::time_t>::max())
    return {};
  const std::time_t time = static_cast<std::time_t>(seconds);
  // localtime_r writes into this local buffer, not a shared static one, and converts to the
  // device's time zone.
  std::tm local{};
  if (!localtime_r(&time, &local)) return {};
  std::string out;
  // The loop has no step of its own: each branch must advance i by the length it used, or it would
  // never end. With the pattern "MM-dd HH:mm", 5 March at 07:09 comes out as "03-05 07:09".
  for (std::size_t i = 0; i < pattern.size();) {
    // compare stops at the end of the pattern, so a cut-off token there, such as a lone "M", does
    // not match and is copied as it stands. Case matters: "MM" is the month and "mm" the minutes.
    auto token = [&](std::string_view t) { return pattern.compare(i, t.size(), t) == 0; };
    if (token("yyyy")) {
      // tm_year counts from 1900, so 124 becomes 2024; it is widened before the addition so that
      // the sum cannot overflow an int.
      out += fmt::format("{:04}", static_cast<long long>(local.tm_year) + 1900);
      i += 4;
    } else if (token("MM")) {
      // tm_mon runs from 0 for January, hence the added 1.
      out += fmt::format("{:02}", local.tm_mon + 1);
      i += 2;
    } else if (token("dd")) {
      out += fmt::format("{:02}", local.tm_mday);
      i += 2;
    } else if (token("HH")) {
      out += fmt::format("{:02}", local.tm_hour);
      i += 2;
    } else if (token("mm")) {
      out += fmt::format("{:02}", local.tm_min);
      i += 2;
    } else if (token("ss")) {
      out += fmt::format("{:02}", local.tm_sec);
      i += 2;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

// Shared settings for the window's rich texts. The height is passed as 0, and callers that need
// the laid-out height read it back from contentSize().
Ref<gameui::StringSprite> arenaText(const std::string& markup, const char* font, const char* colour,
                                    float width, int size, int row) {
  return gameui::StringSprite::create(markup, std::string(font), std::string(colour), CGSize{width, 0}, size,
                                      row, true);
}

}  // namespace

// Repeats the clean-up of onExit so that no request or posted notification still points at the
// layer once it is destroyed. Requests made for the keeper have another target and carry on.
Arena::~Arena() {
  GameConnection::freeRequest(this);
  GameConnection::removePostTarget(this);
}

// ---- Class-level ----

void Arena::enterArena() {
  // Does nothing when the player already stands on the arena's map. Without a map manager the move
  // is still asked for, as long as a game exists.
  MapManager* map = MapManager::existing();
  if (map && map->mapId() == kMapId) return;
  if (Game* game = Game::existing()) game->trunToMap(kMapId);
}

bool Arena::arenaIsOpen() { return ArenaKeeper::shared().current.lock() != nullptr; }

// A submission of one character or none counts as no record and gives nullopt, so no outcome is
// sent. A win over rival 42 gives isOK 1, rid 42 and the record under fp.
std::optional<platform::Dict> Arena::outcomeData(bool win, std::int32_t rivalId,
                                                 const std::string& submission) {
  if (submission.size() <= 1) return std::nullopt;
  // The record goes as a dictionary value: whatever it holds, it cannot
  // break the parameters apart.
  return platform::Dict{{"isOK", win ? 1 : 0}, {"rid", rivalId}, {"fp", submission}};
}

// Reached through the keeper when a battle ends. The outcome request also names the keeper as its
// target, because its reply may come while no window exists. The reopening is scheduled whether or
// not there was a record to send, so the player gets back to the arena either way.
void Arena::didFigth() {
  ArenaKeeper& keeper = ArenaKeeper::shared();
  FightManager* fights = FightManager::shared();
  std::string submission = fights ? fights->getFigthSub() : std::string();
  const bool win = fights && fights->isWin();
  if (std::optional<platform::Dict> data = outcomeData(win, keeper.rivalId, submission)) {
    GameConnection::request("arenaEnd", *data, &keeper, VX_SEL(ArenaKeeper::outcomeReplied));
  }
  submission.clear();
  keeper.reopenLater();
}

// A replay has no outcome to report, so only the way back to the window is left to do.
void Arena::didRecordFigth() { ArenaKeeper::shared().reopenLater(); }

void Arena::showWindowAgain() {
  PlayerSit::show();
  gameui::Window::shared()->showWindow(kWindowType);
}

void Arena::staticDidrequestConnection(const platform::Value& reply) {
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  if (platform::stringValue(platform::get(reply, "f")) != "arenaEnd") return;
  const platform::Value& d = platform::get(reply, "d");
  // The window that comes back shows the place and the log line; what the
  // battle paid shows nowhere else, so it is told, as the battle's result
  // panel tells a reward.
  const std::string earned = FightPlayer::rewardText(d, GameConfigure::shared().getPlayerInfo());
  GameConfigure::shared().updatePackage(d);
  gameui::ShowItem::showItemAct(earned);
}

// Drops what the keeper still has pending: the timed reopening, the rival and the reply to an
// outcome. An open window is not closed here, and its own requests end in onExit.
void Arena::stopAll() {
  ArenaKeeper& keeper = ArenaKeeper::shared();
  keeper.cancelReopen();
  keeper.rivalId = 0;
  GameConnection::freeRequest(&keeper);
}

std::int32_t Arena::rivalId() { return ArenaKeeper::shared().rivalId; }

// True from the end of a battle or replay until the timer fires or is cancelled.
bool Arena::isReopening() { return ArenaKeeper::shared().reopenTimer != 0; }

// ---- Entering and leaving ----

void Arena::onEnter() {
  // The flag that keeps the handlers below from starting a second action while one is under way.
  // The handler that sets it does not clear it on success; that is left to the reply, to a
  // declined purchase or to this line at the next entry.
  isSend_ = false;
  ArenaKeeper::shared().current = platform::WeakRef<Arena>(this);
  VxLayer::onEnter();
  gameui::beginScreenCover();
  setTouchEnabled(true);
  buildScreen();
  // The setting joins two numbers with a bar: "5000|300" gives 5000 for the money and 300 for the
  // practice count. They hold until the arenaEnter reply replaces both.
  const std::string maxReward = arenaSetting("arenaMaxReward");
  canGetmoney_ = arenaSettingInt(arenaSettingField(maxReward, 0, std::nullopt));
  canPractice_ = arenaSettingInt(arenaSettingField(maxReward, 1, std::nullopt));
  // The notification's value carries the number of the fight record to play.
  GameConnection::addPost("OPF", this, VX_SEL(Arena::openFightRecord));
  // Sent after buildScreen, because the reply handler writes into the labels, the player list and
  // the log panel without testing that they exist.
  GameConnection::request("arenaEnter", "", this, VX_SEL(Arena::requestConnection));
}

// Closes the screen cover opened in onEnter and takes back the layer's requests and its
// notification. The keeper's timer and requests are left alone on purpose: a battle removes this
// window, and the keeper has to bring it back.
void Arena::onExit() {
  gameui::endScreenCover();
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

void Arena::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

// Claims the touch for this layer but does nothing with it.
bool Arena::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

VxSimpleButton* Arena::button(int tag) const {
  if (tag == kBackTag) return backButton_.get();
  if (tag == kBuyTag) return buyButton_.get();
  return nullptr;
}

// ---- The screen ----

void Arena::buildScreen() {
  const bool pad = gameui::onPad();
  // Positions are written in phone points and multiplied by k. Places with their own pad branch do
  // not follow the plain doubling and have to be changed for both sizes.
  const float k = pad ? 2.0f : 1.0f;
  const CGSize size = gameui::windowSize();

  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackground)) {
    background->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(background.get());
  }

  backButton_ =
      VxSimpleButton::spriteWithFile(kBackImage, "", this, VX_SEL(Arena::btnCallBack), kButtonPriority);
  // An empty node stands in when the picture cannot be loaded, so the code below can use the
  // pointer without testing it. The list, the buy button and the frames do the same.
  if (!backButton_) backButton_ = VxSimpleButton::node();
  backButton_->setTag(kBackTag);
  const CGSize backSize = backButton_->contentSize();
  if (pad) {
    backButton_->setPosition(CGPoint{size.width - backSize.width / 2, size.height - backSize.height / 2});
  } else {
    // Anchored a quarter up, its touch box twice as tall as the picture.
    backButton_->setAnchorPoint(CGPoint{0.5f, 0.25f});
    // With a picture 40 high the box becomes 80, and a quarter of that is 20, the height of the
    // picture's own middle. The position formula is therefore the same as on a pad, and the extra
    // touch room lies above.
    backButton_->setContentSize(CGSize{backSize.width, backSize.height * 2});
    backButton_->setPosition(CGPoint{size.width - backSize.width / 2, size.height - backSize.height / 2});
  }
  addChild(backButton_.get());
  // The common centre height of the top buttons. It uses backSize, read before the touch box was
  // doubled, so it follows the picture and not the box.
  const float topRow = size.height - backSize.height / 2;

  rewardButton_ =
      VxSimpleButton::spriteWithFile(kRewardImage, "", this, VX_SEL(Arena::openReward), kButtonPriority);
  rankButton_ =
      VxSimpleButton::spriteWithFile(kRankImage, "", this, VX_SEL(Arena::openRank), kButtonPriority);
  // Drawn above the player list: on a phone the list's title banner reaches
  // up under their bottom edge, and over them it hid their lower part.
  if (rewardButton_) {
    // A button taller than the back button is lowered until its top meets the screen's edge. On a
    // screen 320 high with a back button 40 high topRow is 300, and a button 50 high is placed at
    // 295.
    rewardButton_->setPosition(CGPoint{
        size.width - 105 * k, std::min(topRow, size.height - rewardButton_->contentSize().height / 2)});
    addChild(rewardButton_.get(), 1);
  }
  if (rankButton_) {
    rankButton_->setPosition(
        CGPoint{size.width - 150 * k, std::min(topRow, size.height - rankButton_->contentSize().height / 2)});
    addChild(rankButton_.get(), 1);
  }

  playerListBg_ = VxSprite::spriteWithFile(kPlayerListImage);
  if (!playerListBg_) playerListBg_ = VxSprite::node();
  // The subtraction belongs to the phone branch alone: 200 on a phone, 480 on a pad.
  playerListBg_->setPosition(CGPoint{size.width / 2, pad ? 480.0f : 240.0f - 40.0f});
  const CGSize listSize = playerListBg_->contentSize();
  // On a phone the list is drawn 1.08 times larger, as far as the screen's
  // width lets it.
  if (!pad && listSize.width > 0) playerListBg_->setScale(std::min(1.08f, (size.width - 4) / listSize.width));
  addChild(playerListBg_.get());
  // The banner spans 340 points of the list's top; where it would reach up
  // beside the currency box in the top left corner (on a phone, where the
  // list is drawn larger and higher) it is narrowed to end a little right of
  // the box, which is drawn last and hid its left end.
  float titleWidth = 340 * k;
  const float listScale = playerListBg_->scale();
  // This sprite is loaded just to measure the currency box's picture and is not added to the
  // screen.
  if (Ref<VxSprite> plate = VxSprite::spriteWithFile(GameMoneyMini::kBackgroundImage);
      plate && listScale > 0) {
    const CGSize box = plate->contentSize();
    // The list's top edge in screen coordinates: the part above the anchor is scaled, the position
    // is not. At y 200, with a height of 200, a middle anchor and a scale of 1.08, the top is at
    // 308.
    const float listTop =
        playerListBg_->position().y + listSize.height * (1 - playerListBg_->anchorPoint().y) * listScale;
    // 12 * k is half the banner's height of 24; the banner is centred on the list's top edge, so
    // that much stands above it. It is a child of the list and so is scaled too.
    if (listTop + 12 * k * listScale > size.height - kMoneyDrop * k - box.height) {
      // The banner is centred, so it may reach as far left as the box allows and equally far
      // right, hence the factor 2. Dividing by the scale gives list units: a screen 480 wide, a
      // box 120 wide and a scale of 1.08 leave 2 * 116 / 1.08, about 214.
      const float room = 2 * (size.width / 2 - box.width - kTitleClear * k) / listScale;
      // The lower bound of 60 points also covers a room that comes out negative when the box
      // reaches past the middle.
      titleWidth = std::max(std::min(titleWidth, room), 60 * k);
    }
  }
  if (Ref<VxSprite> title =
          StretchingImg::stretchingImg(kTitleImage, static_cast<int>(titleWidth), static_cast<int>(24 * k),
                                       static_cast<int>(20 * k), static_cast<int>(6 * k))) {
    title->setPosition(CGPoint{listSize.width / 2, listSize.height});
    playerListBg_->addChild(title.get(), 1);
    // The banner's lower edge in the list's own coordinates; showRivals centres the rivals' places
    // between it and the cards.
    titleBottom_ = listSize.height - title->contentSize().height / 2;
    labelRank_ = VxLabelTTF::labelWithString("", kArenaFont, pad ? 14.0f : 10.0f);
    labelRank_->setColor(_vxColor3B{255, 235, 123});
    labelRank_->setPosition(CGPoint{title->contentSize().width / 2, title->contentSize().height / 2});
    title->addChild(labelRank_.get());
  } else {
    labelRank_ = VxLabelTTF::labelWithString("", kArenaFont, pad ? 14.0f : 10.0f);
    labelRank_->setPosition(CGPoint{listSize.width / 2, listSize.height});
    playerListBg_->addChild(labelRank_.get(), 1);
  }
  const float countSize = pad ? 15.0f : 9.0f;
  labelmoney_ = VxLabelTTF::labelWithString("", kArenaFont, countSize);
  labelPractice_ = VxLabelTTF::labelWithString("", kArenaFont, countSize);
  labelPlayTime_ = VxLabelTTF::labelWithString("", kArenaFont, countSize);
  labelmoney_->setPosition(CGPoint{110 * k, 20 * k});
  labelPractice_->setPosition(CGPoint{200 * k + (pad ? 0.0f : 20.0f), 20 * k});
  labelPlayTime_->setPosition(CGPoint{360 * k, 20 * k});
  for (VxLabelTTF* label : {labelmoney_.get(), labelPractice_.get(), labelPlayTime_.get()}) {
    playerListBg_->addChild(label, 1);
  }
  buyButton_ = VxSimpleButton::spriteWithFile(kBuyImage, kBuySelectImage, this, VX_SEL(Arena::btnCallBack));
  if (!buyButton_) buyButton_ = VxSimpleButton::node();
  buyButton_->setTag(kBuyTag);
  // On a phone the button, drawn larger, stands a little low on the counts'
  // row: at their height its top ran into the cards' bottom edge.
  if (pad) {
    buyButton_->setPosition(CGPoint{435 * k, 20 * k});
  } else {
    buyButton_->setScale(1.2f);
    buyButton_->setPosition(CGPoint{435, 15.5f});
  }
  playerListBg_->addChild(buyButton_.get(), 1);

  // The log.
  Ref<VxSprite> frame =
      StretchingImg::stretchingImg(kFrameImage, static_cast<int>(250 * k), static_cast<int>(115 * k),
                                   static_cast<int>(4 * k), static_cast<int>(4 * k));
  if (!frame) frame = VxSprite::node();
  frame->setContentSize(CGSize{250 * k, 115 * k});
  // At (340, 105) of the narrow phone's screen, moved with the centred
  // player list on wider screens.
  const float baseWidth = pad ? 1024.0f : 480.0f;
  // On a phone 568 wide the frame stands at x 340 + 44 = 384, and the phone's offset of 45 brings
  // y down from 105 to 60.
  frame->setPosition(CGPoint{340 * k + (size.width - baseWidth) / 2, 105 * k - (pad ? 0.0f : 45.0f)});
  addChild(frame.get());
  if (Ref<VxSprite> line = VxSprite::spriteWithFile(kLineImage)) {
    line->setScaleX(0.5f);
    line->setPosition(CGPoint{125 * k, 100 * k});
    frame->addChild(line.get());
  }
  Ref<VxLabelTTF> logTitle =
      VxLabelTTF::labelWithString(gameui::localizedText("arena_fight_list"), kArenaFont, pad ? 18.0f : 9.0f);
  logTitle->setColor(_vxColor3B{0xEA, 0xB2, 0x3B});
  logTitle->setPosition(CGPoint{125 * k, 107.5f * k});
  frame->addChild(logTitle.get());
  // The visible part of the log. showLogs uses the same height of 87.5 * k as the least height of
  // the content, so the two must be changed together.
  const CGSize view{235 * k, 87.5f * k};
  content_ = VxLayerColor::layerWithColor(_vxColor4B{100, 33, 33, 100}, view.width, view.height);
  subPanel_ = VxPanel::panelWithContent(content_, view);
  subPanel_->setPosition(CGPoint{7.5f * k, 5 * k});
  subPanel_->setStealTouches(true);
  frame->addChild(subPanel_.get());
  subPanel_->updateContentToTop();

  Ref<gameui::RuleButton> rule = gameui::RuleButton::node();
  rule->setType(kRuleType);
  rule->setPriority(kButtonPriority);
  const float ruleHeight = rule->contentSize().height;
  // The y given here is the button's lower edge: topRow - ruleHeight / 2 centres it on the row of
  // buttons, and the second value keeps its top inside the screen.
  rule->setPosition(CGPoint{backButton_->position().x - backSize.width / 2 - 40 * k,
                            std::min(topRow - ruleHeight / 2, size.height - ruleHeight)});
  addChild(rule.get());

  Ref<GameMoneyMini> money = GameMoneyMini::node();
  money->setAnchorPoint(CGPoint{0, 1});
  money->setPosition(CGPoint{0, size.height - kMoneyDrop * k});
  addChild(money.get());
  updateTexts();
}

// Rewrites all four texts from the fields, so it is called after each change to them. The labels
// must already exist.
void Arena::updateTexts() {
  labelRank_->setString(gameui::localizedFormat("arena_rank_list", {static_cast<long long>(currenRank_)}));
  labelmoney_->setString(gameui::localizedFormat(
      "arena_get_money", {static_cast<long long>(canGetmoney_), static_cast<long long>(todayCanGetmoney_)}));
  labelPractice_->setString(gameui::localizedFormat(
      "arena_practice",
      {static_cast<long long>(canPractice_), static_cast<long long>(todayCanGetPractice_)}));
  labelPlayTime_->setString(
      gameui::localizedFormat("arena_dare_time", {static_cast<long long>(todayCanPlayTime_)}));
}

void Arena::showRivals(const platform::List& rivals) {
  // The row is rebuilt from nothing on each reply. cardNodes_ holds what hangs directly on the
  // list, namely buttons, portraits and places; names, powers and levels are children of the
  // portrait and go with it.
  for (const Ref<VxNode>& node : cardNodes_) node->removeFromParentAndCleanup(true);
  cardNodes_.clear();
  cards_.clear();
  const bool pad = gameui::onPad();
  const float k = pad ? 2.0f : 1.0f;
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  const std::int64_t ownId = platform::int64Value(platform::get(player, "id"));
  // The row of cards is centred in the list, 65 points from card to card.
  const auto shown = static_cast<float>(std::count_if(
      rivals.begin(), rivals.end(), [](const platform::Value& entry) { return entry.is_object(); }));
  // The count above leaves out the same entries as the loop below, otherwise the row would stand
  // off centre. Five cards in a phone list 480 wide start at 240 - 130 = 110 and end at 370.
  const float firstX = playerListBg_->contentSize().width / 2 - (shown - 1) / 2 * 65 * k;
  float column = 0;
  for (std::size_t i = 0; i < rivals.size(); ++i) {
    const platform::Value& entry = rivals[i];
    if (!entry.is_object()) continue;
    const std::int32_t pid = arenaInt(platform::get(entry, "pid"));
    const bool own = pid == ownId;
    const float x = firstX + 65 * k * column++;
    Card card;
    card.playerId = pid;
    card.own = own;
    card.button = VxSimpleButton::spriteWithFile(kCardImage, kCardSelectImage);
    if (!card.button) card.button = VxSimpleButton::node();
    card.button->setUserObject(platform::make<ArenaRivalTicket>(fmt::format("{}", pid)));
    // The player's own card gets no target, so a tap on it cannot start a battle.
    if (!own) {
      card.button->setTarget(this);
      card.button->setCall(VX_SEL(Arena::btnCallBackFigth));
    }
    card.button->setPosition(CGPoint{x, 75 * k});
    playerListBg_->addChild(card.button.get(), 1);
    cardNodes_.push_back(card.button);

    Ref<gameui::RoleThumbViewerContent> portrait =
        gameui::RoleThumbViewerContent::create(arenaInt(platform::get(entry, "rid")));
    // Without a portrait an empty node takes its place, because the name, power and level need a
    // parent.
    Ref<VxNode> face = portrait ? Ref<VxNode>(portrait) : VxNode::node();
    face->setPosition(CGPoint{x, 70 * k});
    // The highest z order draws the portrait over the list's other children; the z of its texts
    // counts only inside the portrait.
    playerListBg_->addChild(face.get(), std::numeric_limits<std::int32_t>::max());
    cardNodes_.push_back(face);
    const CGSize faceSize = face->contentSize();

    Ref<VxLabelTTF> name = VxLabelTTF::labelWithString(platform::stringValue(platform::get(entry, "n")),
                                                       kArenaFont, pad ? 12.0f : 9.0f);
    name->setColor(_vxColor3B{12, 4, 2});
    // In the card's top band, right of the level's digits (on the card's
    // top edge the frame's border ran through the letters).
    name->setAnchorPoint(CGPoint{1, 1});
    name->setPosition(CGPoint{faceSize.width - 4 * k, faceSize.height});
    face->addChild(name.get(), kCardTextZ);
    card.name = name;
    // The place on the ladder, dark on the cream strip between the title's
    // band and the card (white, or the title's gold for the player's own,
    // read faintly there and ran into the band on a phone).
    const std::string rank = fmt::format("{}", arenaInt(platform::get(entry, "rk")));
    const int rankSize = pad ? 18 : 20;
    Ref<gameui::StringSprite> place =
        arenaText(rank, kArenaRankFont, own ? kOwnRankColour : kRankColour, 100, rankSize, rankSize + 2);
    place->setAnchorPoint(CGPoint{0.5f, 0.5f});
    // Taken from the button's centre, in the list's coordinates like titleBottom_, so the
    // difference between the two is the height of the cream strip.
    const float cardTop = card.button->position().y + card.button->contentSize().height / 2;
    const float placeHeight = place->contentSize().height;
    // With the card's top at 110, the band's edge at 125 and a text row 22 high, the strip of 15
    // is too low, so the row goes to 117.5 - 3.3 = 114.2. A strip of 22 or more takes the plain
    // middle.
    if (titleBottom_ >= cardTop + placeHeight) {
      place->setPosition(CGPoint{x, (cardTop + titleBottom_) / 2});
    } else {
      // A strip lower than the text's row (the phones'): the digits, which
      // fill the row's upper part, are centred on the cream between the
      // card and the title's band instead of running into the band.
      place->setPosition(CGPoint{x, (cardTop + titleBottom_) / 2 - placeHeight * 0.15f});
    }
    playerListBg_->addChild(place.get(), kCardTextZ);
    cardNodes_.push_back(place);
    card.place = place;

    // The player's own power and level come from the data held on the device; the name and the
    // place come from the reply on each card.
    card.power = own ? GameConfigure::shared().getTotalPowerResult()
                     : platform::int64Value(platform::get(entry, "CBE"));
    card.level = own ? arenaInt(platform::get(player, "level")) : arenaInt(platform::get(entry, "level"));
    if (Ref<VxSprite> powerMark = VxSprite::spriteWithFile(kPowerImage)) {
      powerMark->setAnchorPoint(CGPoint{0, 0});
      powerMark->setPosition(CGPoint{0, 0});
      face->addChild(powerMark.get(), kCardTextZ);
    }
    const int powerSize = pad ? 14 : 18;
    Ref<gameui::StringSprite> power =
        arenaText(fmt::format("{}", card.power), kArenaFont, "ffffff", 200, powerSize, powerSize + 2);
    // The text stands at the left of its view: the view is moved so that
    // the digits come out centred under the portrait.
    const float digitWidth = static_cast<float>(powerSize) * (pad ? 1.0f : 0.5f) * 0.6f;
    // The width is estimated at 0.6 of the drawn size per digit. On a phone that is 18 * 0.5 * 0.6
    // = 5.4, so 12345 is taken as 27 wide and starts 13.5 left of the portrait's middle.
    const float textWidth = digitWidth * static_cast<float>(fmt::format("{}", card.power).size());
    power->setAnchorPoint(CGPoint{0, 0});
    power->setPosition(CGPoint{faceSize.width / 2 - textWidth / 2, pad ? 0.0f : -2.0f});
    face->addChild(power.get(), kCardTextZ);
    if (Ref<VxLabelAtlas> level = VxLabelAtlas::labelWithString(fmt::format("{}", card.level), kLevelDigits,
                                                                static_cast<std::uint32_t>(6 * k),
                                                                static_cast<std::uint32_t>(8 * k), '0')) {
      level->setAnchorPoint(CGPoint{0, 1});
      level->setPosition(CGPoint{11.5f * k, faceSize.height});
      if (!pad) level->setScale(1.2f);
      face->addChild(level.get(), kCardTextZ);
      // A long name narrows to the room the digits leave it.
      const float room =
          name->position().x - (level->boundingBox().origin.x + level->boundingBox().size.width) - 2 * k;
      const float width = name->contentSize().width;
      // The name is anchored at its right end, so it shrinks towards that side and away from the
      // digits: 40 wide with a room of 30 gives a scale of 0.75. A room of 0 or less is skipped,
      // since it would flatten or mirror the text.
      if (room > 0 && width > room) name->setScaleX(room / width);
    }
    cards_.push_back(std::move(card));
  }
}

std::string Arena::logLineMarkup(const platform::Value& entry, bool pad) {
  const std::int64_t when = platform::int64Value(platform::get(entry, "ct"));
  const std::string time = arenaLogTime(when, gameui::localizedText("arena_time_format"));
  // Escaped before it enters the markup, because a "#" or "|" in a player's name would otherwise
  // be read as a separator.
  const std::string name = gameui::markupEscape(platform::stringValue(platform::get(entry, "n")));
  const int linkSize = pad ? 16 : 18;
  // The name appears twice: once as the visible text and once after PEP, as the link's own
  // content.
  const std::string nameLink = fmt::format("{}#4a8eca#{}#2#PEP{}", name, linkSize, name);
  const std::int32_t kind = arenaInt(platform::get(entry, "t"));
  // Kinds above 2 mean that the other player was the challenger. Kind 1 is a challenge won and
  // kind 3 a defence won; the remaining kinds on either side read as lost.
  const bool dared = kind > 2;
  const std::string dare = gameui::localizedFormat(dared ? "arena_dared" : "arena_dare_to", {nameLink});
  const bool won = (dared && kind == 3) || (!dared && kind == 1);
  const std::string result = gameui::localizedFormat(
      won ? "arena_win" : "arena_lose", {static_cast<long long>(arenaInt(platform::get(entry, "rk")))});
  const std::string replay = gameui::localizedFormat(
      "arena_dispatches", {static_cast<long long>(linkSize),
                           static_cast<long long>(platform::int64Value(platform::get(entry, "fid")))});
  // The time is escaped as well, since its pattern is a localized text that may hold any
  // character. The bars separate the pieces of the line, which have different styles.
  return fmt::format("{} |{}|{}|{}", gameui::markupEscape(time), dare, result, replay);
}

void Arena::showLogs(const platform::List& logs) {
  for (const Ref<gameui::StringSprite>& line : logLines_) line->removeFromParentAndCleanup(true);
  logLines_.clear();
  const bool pad = gameui::onPad();
  const float k = pad ? 2.0f : 1.0f;
  const float viewHeight = 87.5f * k;
  float height = 0;
  // Brings the content back to the height of the view first, so that a shorter log does not keep
  // the height of a longer one.
  content_->setContentSize(CGSize{content_->contentSize().width, viewHeight});
  for (const platform::Value& entry : logs) {
    if (!entry.is_object()) continue;
    Ref<gameui::StringSprite> line =
        arenaText(logLineMarkup(entry, pad), kArenaFont, "ffffff", 450, pad ? 16 : 18, pad ? 18 : 20);
    line->setAnchorPoint(CGPoint{0, 0});
    // Lines are stacked upwards from the bottom, so the first entry of the reply stands lowest and
    // the last one highest.
    line->setPosition(CGPoint{0, height - k});
    content_->addChild(line.get());
    logLines_.push_back(line);
    height += line->contentSize().height;
    content_->setContentSize(CGSize{content_->contentSize().width, std::max(height, viewHeight)});
  }
  // Removed on each call and made anew only when no line was added, so the note and the lines do
  // not appear together. A reply whose entries are all skipped counts as empty too.
  if (emptyLogNote_) emptyLogNote_->removeFromParentAndCleanup(true);
  emptyLogNote_ = nullptr;
  if (logLines_.empty()) {
    emptyLogNote_ = gameui::emptyListNote(kArenaFont, pad ? 22 : 12);
    if (emptyLogNote_) {
      emptyLogNote_->setPosition(CGPoint{content_->contentSize().width / 2, viewHeight / 2});
      content_->addChild(emptyLogNote_.get());
    }
  }
  // Has to come after the last change of the content's height, as it chooses which end is in view.
  // A longer phone log, like any log on a pad, shows its top, where the last entries stand.
  if (pad || logLines_.size() > 4) {
    subPanel_->updateContentToTop();
  } else {
    subPanel_->updateContentToBottom();
  }
}

// ---- Replies ----

void Arena::requestConnection(const platform::Value& reply, const platform::Value& /*arg*/) {
  // One handler serves the entry, purchase and reward requests; the reply's "f" tells which one is
  // answered, and "s" is 1 for success and 0 for an error with a message code in "m".
  const std::int32_t status = platform::intValue(platform::get(reply, "s"));
  const std::string action = platform::stringValue(platform::get(reply, "f"));
  const platform::Value& data = platform::get(reply, "d");
  if (status == 1 && action == "arenaEnter") {
    currenRank_ = arenaInt(platform::get(data, "rk"));
    todayCanPlayTime_ = arenaInt(platform::get(data, "c"));
    // Each list is a pair: the first number replaces the value onEnter took from the settings, the
    // second is today's. A short list gives 0 for what it lacks.
    const platform::List& coins = platform::listValue(platform::get(data, "coin1"));
    const platform::List& train = platform::listValue(platform::get(data, "train"));
    canGetmoney_ = coins.size() > 0 ? arenaInt(coins[0]) : 0;
    todayCanGetmoney_ = coins.size() > 1 ? arenaInt(coins[1]) : 0;
    canPractice_ = train.size() > 0 ? arenaInt(train[0]) : 0;
    todayCanGetPractice_ = train.size() > 1 ? arenaInt(train[1]) : 0;
    updateTexts();
    showRivals(platform::listValue(platform::get(data, "rivals")));
    showLogs(platform::listValue(platform::get(data, "logs")));
  }
  if (status == 1 && action == "arenaBuy") {
    // The same data updates the stored player information and carries the new number of challenges
    // in "c".
    GameConfigure::shared().updatePackage(data);
    todayCanPlayTime_ = arenaInt(platform::get(data, "c"));
    updateTexts();
  }
  // The panel may have been closed while the request was under way; rewardBg_ is null then and the
  // late reply is dropped.
  if (status == 1 && action == "arenaReward" && rewardBg_) showRewardList(data);
  if (status == 0) {
    gameui::ShowItem::showItemAct(
        GameConfigure::shared().getErrorMessage(platform::get(reply, "m")).value_or(std::string()));
  }
  // Cleared on each reply, errors included; otherwise a refused request would leave the buttons
  // dead until the window is opened again.
  isSend_ = false;
}

// ---- Buttons ----

void Arena::btnCallBack(platform::Object* sender) {
  if (isSend_) return;
  auto* pressed = dynamic_cast<VxNode*>(sender);
  if (!pressed) return;
  if (pressed->tag() == kBuyTag) {
    // Set before the question appears, so a second tap cannot open another. doCanelBuy clears it
    // on a refusal, the server's reply after a purchase.
    isSend_ = true;
    askToBuy();
  } else if (pressed->tag() == kBackTag) {
    // Stays set while the window is being removed, so that a further tap does not start anything.
    isSend_ = true;
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeWindow(kWindowType);
  }
}

void Arena::btnCallBackFigth(platform::Object* sender) {
  if (isSend_ || FightManager::isFighting()) return;
  auto* card = dynamic_cast<VxNode*>(sender);
  auto* ticket = card ? dynamic_cast<ArenaRivalTicket*>(card->userObject()) : nullptr;
  if (!ticket) return;
  isSend_ = true;
  // Without challenges left the tap leads to the purchase question. A purchase does not start the
  // battle by itself: the reply only raises the count, and the player taps the card again.
  if (todayCanPlayTime_ < 1) {
    askToBuy();
    return;
  }
  ArenaKeeper& keeper = ArenaKeeper::shared();
  // Stored before the battle starts, because didFigth reads it when the battle is over and this
  // card no longer exists.
  keeper.rivalId = arenaSettingInt(ticket->playerId);
  FightManager::shared()->startFightPlayerByOrder(keeper.rivalId, &keeper, VX_SEL(ArenaKeeper::fightEnded));
}

void Arena::askToBuy() {
  // A player who ticked "do not ask again" buys at once.
  if (platform::boolValue(GameConfigure::shared().getPlayerRecord(kBuyRecordKey))) {
    doBuy();
    return;
  }
  // Both callers have set isSend_ by now, and either answer settles it: doBuy keeps it until the
  // reply, doCanelBuy releases it at once.
  gameui::AlertManager::shared()->showMessageWithSettingFormFather(
      gameui::localizedText("arena_buy_dare"), this, VX_SEL(Arena::doBuy), VX_SEL(Arena::doCanelBuy),
      kBuyRecordKey, {}, parent() ? parent() : this);
}

void Arena::doBuy() {
  isSend_ = true;
  GameConnection::request("arenaBuy", "", this, VX_SEL(Arena::requestConnection));
}

void Arena::doCanelBuy() { isSend_ = false; }

void Arena::openRank(platform::Object* /*sender*/) {
  if (isSend_) return;
  gameui::Window::shared()->showWindow(28);
}

void Arena::openFightRecord(const platform::Notification& note) {
  if (isSend_) return;
  // Record links lie in the scrolling log, so the panel is asked whether its current touch counts
  // before a replay starts.
  if (subPanel_ && !subPanel_->isTouchValid()) return;
  const std::int32_t recordId = arenaSettingInt(platform::stringValue(note.value));
  // Nothing in this window clears the flag after a replay starts; its end goes to the keeper,
  // which reopens the window, and onEnter clears it there.
  isSend_ = true;
  FightManager::shared()->playFightRecord(recordId, &ArenaKeeper::shared(), VX_SEL(ArenaKeeper::replayEnded));
}

// ---- The reward panel ----

void Arena::openReward(platform::Object* /*sender*/) {
  // The tag finds a panel that is still open, so there is at most one.
  if (isSend_ || getChildByTag(kRewardPanelTag)) return;
  const bool pad = gameui::onPad();
  const float k = pad ? 2.0f : 1.0f;
  const CGSize size = contentSize();
  // An empty button of the layer's full size: a tap that reaches it closes the panel through
  // btnCallBackSelf. The visible frame is its child.
  Ref<VxSimpleButton> panel = VxSimpleButton::node();
  panel->setContentSize(size);
  panel->setPosition(CGPoint{size.width / 2, size.height / 2});
  panel->setPriority(kRewardPanelPriority);
  panel->setTouchScale(1.0f);
  panel->setTarget(this);
  panel->setCall(VX_SEL(Arena::btnCallBackSelf));
  addChild(panel.get(), 0, kRewardPanelTag);

  // Also tells requestConnection that a panel is open, so closing the panel has to set it to null.
  rewardBg_ = StretchingImg::stretchingImg(kFrameImage, static_cast<int>(275 * k), static_cast<int>(250 * k),
                                           static_cast<int>(4 * k), static_cast<int>(4 * k));
  if (!rewardBg_) rewardBg_ = VxSprite::node();
  rewardBg_->setContentSize(CGSize{275 * k, 250 * k});
  rewardBg_->setPosition(CGPoint{size.width / 2, size.height / 2});
  panel->addChild(rewardBg_.get());
  // Puts a text's lower left corner at the frame's left margin; the rows below differ only in
  // their height.
  auto place = [&](const Ref<gameui::StringSprite>& text, float y) {
    text->setAnchorPoint(CGPoint{0, 0});
    text->setPosition(CGPoint{5 * k, y});
    rewardBg_->addChild(text.get());
  };
  place(arenaText(gameui::localizedText("arena_rank_hortation"), kArenaFont, "FFEB7B", 500, 20, 22), 230 * k);
  place(arenaText(gameui::localizedFormat("arena_rank_hortation_info", {static_cast<long long>(10 * k)}),
                  kArenaFont, "ffffff", 500, 20, 22),
        210 * k);
  label3_ = arenaText(gameui::localizedText("arena_rank_first_hortation"), kArenaFont, "ffffff", 450, 20, 21);
  label4_ =
      arenaText(gameui::localizedText("arena_rank_second_hortation"), kArenaFont, "ffffff", 450, 20, 21);
  label5_ = arenaText(gameui::localizedText("arena_rank_third_hortation"), kArenaFont, "ffffff", 450, 20, 21);
  label6_ = arenaText(gameui::localizedFormat("arena_my_rank", {static_cast<long long>(currenRank_),
                                                                static_cast<long long>(10 * k)}),
                      kArenaFont, "ffffff", 450, 20, 20);
  label7_ = arenaText(gameui::localizedText("arena_get_hortation"), kArenaFont, "ffffff", 450, 20, 20);

  const std::string rewards = arenaSetting("arenaRewards");
  Ref<GameDB> db = GameDB::shared();
  float rowY = 180 * k;
  const Ref<gameui::StringSprite> headings[] = {label3_, label4_, label5_};
  for (std::size_t entry = 0; entry < 3; ++entry) {
    // Each entry is a pair joined by a colon, and the second half is the reward's id:
    // "1:501|2:502|3:503" gives 503 for entry 2. A missing or bad id becomes 0, which skips the
    // lookup and leaves that row's text empty.
    const std::int32_t rewardId = arenaSettingInt(arenaSettingField(rewards, entry, 1));
    const platform::Value row = db && rewardId > 0 ? db->getRewardInfo(rewardId) : platform::Value();
    Ref<gameui::StringSprite> info =
        arenaText(platform::stringValue(platform::get(row, "info")), kArenaRankFont, "ffffff", 200, 20, 22);
    const float half = info->contentSize().height / 2;
    info->setAnchorPoint(CGPoint{0, 0});
    // A text up to 22 * k high sits on its heading's line; a taller one is moved down to spread
    // around it. On a phone a text 44 high at rowY 180 goes to 180 - 22 + 2.5 = 160.5.
    info->setPosition(CGPoint{75 * k, half <= 11 * k ? rowY : rowY - half + 2.5f * k});
    rewardBg_->addChild(info.get());
    place(headings[entry], rowY);
    // The next row follows the real height of this one: after a text 44 high it is 180 - 54 = 126,
    // after one 20 high 150. The floor keeps rows on whole points.
    rowY = std::floor(rowY - (info->contentSize().height + 10 * k));
  }
  place(label6_, rowY - 10 * k);
  place(label7_, rowY - 30 * k);

  // Sent once the labels exist, because the reply's list is hung under label7_. For place 5 the
  // parameters read "rk::5".
  isSend_ = true;
  GameConnection::request("arenaReward", fmt::format("rk::{}", currenRank_), this,
                          VX_SEL(Arena::requestConnection));
}

// Builds one line with a count and a coloured name for each reward: three of an item named Sword
// give "3x" in the fixed yellow, then "Sword" in its quality's colour. The type letter chooses the
// table for the name and quality; with an unknown letter or no database the count stays, with an
// empty name and quality 0.
std::string Arena::rewardMarkup(const platform::List& rewards, const std::string& qcolors) {
  Ref<GameDB> db = GameDB::shared();
  std::string markup;
  for (const platform::Value& entry : rewards) {
    if (!entry.is_object()) continue;
    const std::string kind = platform::stringValue(platform::get(entry, "t"));
    const std::int64_t id = platform::int64Value(platform::get(entry, "i"));
    platform::Value row;
    std::int32_t quality = 0;
    if (db) {
      if (kind == "i") {
        row = db->getItemInfo(id);
        quality = arenaInt(platform::get(row, "quality"));
      } else if (kind == "e") {
        row = db->getEquipmentInfo(id);
        // Equipment takes its quality from the set it belongs to, so a second lookup by "sid" is
        // needed; the other kinds carry it in their own row.
        const platform::Value set = db->getEquipmentSetInfo(platform::int64Value(platform::get(row, "sid")));
        quality = arenaInt(platform::get(set, "quality"));
      } else if (kind == "c") {
        row = db->getCarInfo(id);
        quality = arenaInt(platform::get(row, "quality"));
      } else if (kind == "f") {
        row = db->getFateInfo(id);
        quality = arenaInt(platform::get(row, "quality"));
      }
    }
    const std::string name = gameui::markupEscape(platform::stringValue(platform::get(row, "name")));
    const std::string colour = gameui::markupQualityColorHex(qcolors, quality).value_or("");
    markup +=
        fmt::format("{}x#FFEB7B#20#2|{}#{}#20#2|   ", arenaInt(platform::get(entry, "c")), name, colour);
  }
  return markup;
}

void Arena::showRewardList(const platform::Value& data) {
  // label7_ carries the list and is null when no panel is open.
  if (!label7_) return;
  const bool pad = gameui::onPad();
  const float k = pad ? 2.0f : 1.0f;
  // A list from an earlier reply is taken off first, so two cannot lie on top of each other.
  if (rewardList_) rewardList_->removeFromParentAndCleanup(true);
  rewardList_ = arenaText(rewardMarkup(platform::listValue(data), arenaSetting("qcolors")), kArenaFont,
                          "ffffff", 300, 20, 22);
  const float height = rewardList_->contentSize().height;
  rewardList_->setAnchorPoint(CGPoint{0, 0});
  // Relative to label7_, the list's parent, with the same rule as the rows above it: on a phone a
  // list 20 high stands at 2.5 and one 44 high at 2.5 - 22 = -19.5.
  rewardList_->setPosition(CGPoint{75 * k, height <= 11 * k ? 2.5f * k : 2.5f * k - height / 2});
  label7_->addChild(rewardList_.get());
}

void Arena::btnCallBackSelf(platform::Object* /*sender*/) { closeRewardPanel(); }

// Sets the references to null along with removing the nodes, since the reply handler judges by
// them whether a panel is open. isSend_ is left as it is: a reward request still under way clears
// it with its reply. Without an open panel nothing happens.
void Arena::closeRewardPanel() {
  if (rewardBg_) rewardBg_->removeFromParentAndCleanup(true);
  rewardBg_ = nullptr;
  label3_ = label4_ = label5_ = label6_ = label7_ = nullptr;
  rewardList_ = nullptr;
  if (VxNode* panel = getChildByTag(kRewardPanelTag)) panel->removeFromParentAndCleanup(true);
}
