/*
 * Runs the bounty board from server replies: it builds labels, refresh buttons and cards, and
 * turns taps into requests. onEnter rebuilds the fixed parts and asks for a load;
 * didOfferTaskEnter then fills in counts, cards and countdown, and didRefreshOfferTask replaces
 * the offer after a refresh. Taking a quest, or finishing one at once, goes through menuItemTapped
 * and ends in didAcceptTask or didDoneTask. The quest window's busy flag is shared with the cards
 * and guards against a second tap, so each path that starts from a card must clear it or leave
 * that to a later reply or dialog answer. onExit stops the countdown and gives up pending replies.
 */
#include "quest/TaskOfferPanel.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/taskPanelState.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

using platform::Dict;
using platform::Value;

namespace {

constexpr const char* kOfferBoardFont = "Verdana-Bold";

float offerBoardByDevice(float pad, float phone) { return gameui::onPad() ? pad : phone; }
CGPoint offerBoardPoint(CGPoint pad, CGPoint phone) { return gameui::onPad() ? pad : phone; }

// A reply counts as successful when its "s" is 1; other values leave the caller to show the
// message in "m" or to give up.
bool offerReplySucceeded(const Value& reply) { return platform::intValue(platform::get(reply, "s")) == 1; }

// The reply's "d" when it is there (a dictionary), else null.
const Value* offerReplyData(const Value& reply) {
  const Value& d = platform::get(reply, "d");
  return d.is_object() ? &d : nullptr;
}

// Server numbers are 64-bit here, so they are clamped instead of cut: 3000000000 becomes
// 2147483647, not a negative number.
int offerInt(const Value& value) {
  return static_cast<int>(std::clamp<std::int64_t>(platform::intValue(value), INT32_MIN, INT32_MAX));
}

// The integers of a list value; nothing when it is not a list.
std::optional<std::vector<int>> offerIntList(const Value& value) {
  // Not a list and an empty list are different results: the first makes the caller refuse the
  // reply, the second is a valid offer without cards.
  if (!value.is_array()) return std::nullopt;
  std::vector<int> values;
  values.reserve(value.get_array().size());
  for (const Value& element : value.get_array()) values.push_back(offerInt(element));
  return values;
}

// One taken card changes the whole board: the other cards stop taking taps and the refresh buttons
// get their disabled look.
bool offerListHasTaken(const TaskOfferList& offers) {
  return std::find(offers.status.begin(), offers.status.end(), TaskOfferItem::kStatusTaken) !=
         offers.status.end();
}

// The first countdown of a reply's "times": a second more, so that the
// labels show from the first tick.
int offerCountDownStart(int times) { return times < INT32_MAX ? times + 1 : times; }

// The reply data as a one-entry task list for the player record.
platform::List offerNewTaskList(const Value& d) {
  // A reply without a "task" dictionary gives an empty list, so no broken entry reaches the player
  // record.
  platform::List tasks;
  const Value& task = platform::get(d, "task");
  if (task.is_object()) tasks.push_back(task);
  return tasks;
}

// The user quest id of the quest the player holds with that quest id;
// nothing when he holds none.
std::optional<int> offerHeldUserTaskId(int taskId) {
  TaskManager* manager = TaskManager::shared();
  Task* held = manager ? manager->getUserTaskByTid(taskId) : nullptr;
  if (!held) return std::nullopt;
  return held->userTaskId();
}

}  // namespace

// ---- Reply data ----

std::optional<TaskOfferList> TaskOfferPanel::offersFromReply(const Value& d, bool withExps) {
  // The three lists describe the same cards by position, so a missing list or a differing length
  // makes the pairing meaningless and the whole reply is refused.
  std::optional<std::vector<int>> tids = offerIntList(platform::get(d, "tids"));
  std::optional<std::vector<int>> qualitys = offerIntList(platform::get(d, "qualitys"));
  std::optional<std::vector<int>> status = offerIntList(platform::get(d, "status"));
  if (!tids || !qualitys || !status) return std::nullopt;
  if (qualitys->size() != tids->size() || status->size() != tids->size()) return std::nullopt;
  TaskOfferList offers{std::move(*tids), std::move(*qualitys), std::move(*status), {}};
  // Experiences are optional, unlike the other lists. A missing list or one of another length
  // becomes zeros, so `exps` leaves here with one entry per card, and 0 tells the card to compute
  // its own.
  std::optional<std::vector<int>> exps = withExps ? offerIntList(platform::get(d, "exps")) : std::nullopt;
  if (exps && exps->size() == offers.tids.size()) {
    offers.exps = std::move(*exps);
  } else {
    offers.exps.assign(offers.tids.size(), 0);
  }
  return offers;
}

// Negative times show as zero, and the hours are not wrapped at a day: 3725 gives "01:02:05" and
// 360000 gives "100:00:00".
std::string TaskOfferPanel::countDownText(int seconds) {
  seconds = std::max(seconds, 0);
  return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Reads one number of the global configuration afresh at each call; without a database or
// configuration it is 0.
int TaskOfferPanel::settingInt(const char* key) const {
  const Ref<GameDB> db = GameDB::shared();
  const GameRecord config = db ? db->getGlobalConfig() : nullptr;
  return config ? offerInt(platform::get(*config, key)) : 0;
}

// ---- Building ----

TaskOfferPanel::~TaskOfferPanel() { GameConnection::freeRequest(this); }

// Sets only the dark, half-transparent ground and its size by device; labels, buttons and cards
// wait for onEnter.
bool TaskOfferPanel::init() {
  const bool pad = gameui::onPad();
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 190}, pad ? 621 : 350, pad ? 488 : 274)) return false;
  selectedIndex_ = -1;
  return true;
}

// The brown outline is drawn after the base layer so that the fill does not cover it.
void TaskOfferPanel::draw() {
  VxLayerColor::draw();
  glLineWidth(1);
  vxPrimSetColorF(0.31f, 0.22f, 0.13f, 1.0f);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

// Makes a label and notes it in `built_`, so that the next onEnter can remove it. The result is
// null when the label cannot be made, which is why the users of the label members test them first.
Ref<VxLabelTTF> TaskOfferPanel::addBoardLabel(const std::string& text, CGPoint at, bool title, CGPoint anchor) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kOfferBoardFont, offerBoardByDevice(15, 7.5f));
  if (!label) return nullptr;
  label->setColor(title ? _vxColor3B{238, 228, 207} : _vxColor3B{254, 243, 114});
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  addChild(label);
  built_.push_back(label);
  return label;
}

// Can run many times on one board, so it first removes what an earlier entry left and then builds
// anew. It sends no request itself: `needLoad_` tells the quest window to start the load.
void TaskOfferPanel::onEnter() {
  VxLayerColor::onEnter();
  for (const Ref<VxNode>& node : built_) node->removeFromParentAndCleanup(true);
  built_.clear();
  // A countdown after entering starts from the time the server gives, not from the configured full
  // period.
  firstCountDown_ = true;
  needLoad_ = true;
  for (const Ref<TaskOfferItem>& item : offerItems_) item->removeFromParentAndCleanup(true);
  offerItems_.clear();

  // Anchored at the left middle, a value keeps its starting place however long its text grows.
  const CGPoint left{0, 0.5f};
  refreshTimeTitle_ = addBoardLabel(gameui::localizedText("task_next_flash"),
                                    offerBoardPoint(CGPoint{21, 473}, CGPoint{10, 262}), true, left);
  // The values stand right of their titles at the size the titles draw (a
  // phone raises the titles' 7.5 points to 9).
  refreshTimeLabel_ = addBoardLabel("", offerBoardPoint(CGPoint{130, 473}, CGPoint{76, 262}), false, left);
  // Hidden until there is a time to show: the first tick of the countdown brings the labels up.
  setTimeLabelsVisible(false);
  Ref<VxLabelTTF> offerTitle = addBoardLabel(gameui::localizedText("task_open_count"),
                                             offerBoardPoint(CGPoint{126, 110}, CGPoint{63, 55}), true, left);
  offerCountLabel_ = addBoardLabel("", offerBoardPoint(CGPoint{281, 110}, CGPoint{140, 55}), false, left);
  // The second title is anchored at its right edge and placed from the first title's drawn width.
  // On a pad a first title 100 wide at x 126 puts that edge at 226, with y going from 110 to 85.
  if (offerTitle) {
    const CGPoint at = offerTitle->position();
    const float width = offerTitle->contentSize().width;
    addBoardLabel(gameui::localizedText("task_now_mark"),
                  gameui::onPad() ? CGPoint{at.x + width, at.y - 25} : CGPoint{at.x + width / 2, at.y - 12}, true,
                  CGPoint{1, 0.5f});
  }
  // The score stands below the bounty count, level with the second title on a pad: 110 - 25 is 85
  // there too.
  if (offerCountLabel_) {
    const CGPoint at = offerCountLabel_->position();
    offerScoreLabel_ = addBoardLabel("", CGPoint{at.x, at.y - offerBoardByDevice(25, 12.5f)}, false, left);
  }
  refreshCountTitle_ = addBoardLabel(gameui::localizedText("task_free_count"),
                                     offerBoardPoint(CGPoint{442, 110}, CGPoint{255, 55}), true, left);
  refreshCountLabel_ = addBoardLabel("", offerBoardPoint(CGPoint{578, 110}, CGPoint{327, 55}), false, left);

  // The reward box and its progress frame.
  const CGPoint box = offerBoardPoint(CGPoint{73, 64}, CGPoint{36.5f, 32});
  // A picture that cannot be loaded is left out and the rest of the board is still built. The
  // depths matter: setExp puts its progress picture at 5, between the box at 0 and the frame at
  // 10.
  auto addImage = [this](const char* file, CGPoint at, int z) {
    Ref<VxSprite> sprite = VxSprite::spriteWithFile(file);
    if (!sprite) return;
    sprite->setPosition(at);
    addChild(sprite, z);
    built_.push_back(sprite);
  };
  addImage("images/ui/panel/t43.png", box, 0);
  addImage("images/ui/panel/t44.png", box, 10);
  addImage("images/ui/panel/t59.png",
           CGPoint{box.x + offerBoardByDevice(3, 1.5f), box.y + offerBoardByDevice(13, 6.5f)}, 0);
  // Must be read before a reply reaches setExp, which caps the points with it.
  boxNeedExp_ = settingInt("bfBoxNeedExp");
  addRefreshButtons();
}

// The buttons are kept apart from `built_`, so they are removed here before being made again;
// otherwise each entry would stack another six.
void TaskOfferPanel::addRefreshButtons() {
  for (const Ref<VxSimpleButton>& button : refreshButtons_) button->removeFromParentAndCleanup(true);
  refreshButtons_.clear();
  struct RefreshLook {
    int tag;
    const char* normal;
    const char* pressed;
    bool purplePlace;
  };
  static constexpr RefreshLook kLooks[] = {
      {kPurpleTag, "images/ui/button/bt_allpurple_1.png", "images/ui/button/bt_allpurple_2.png", true},
      {kPurpleOffTag, "images/ui/button/bt_allpurple_3.png", "images/ui/button/bt_allpurple_3.png", true},
      {kFreeTag, "images/ui/button/bt_refresh_1.png", "images/ui/button/bt_refresh_2.png", false},
      {kFreeOffTag, "images/ui/button/bt_refresh_3.png", "images/ui/button/bt_refresh_3.png", false},
      {kGoldTag, "images/ui/button/bt_gold_refresh_1.png", "images/ui/button/bt_gold_refresh_2.png", false},
      {kGoldOffTag, "images/ui/button/bt_gold_refresh_3.png", "images/ui/button/bt_gold_refresh_3.png", false},
  };
  // All six share one callback, and the purple pair and the other four each share one place. They
  // can overlap because showRefreshButtons makes at most one per place visible.
  for (const RefreshLook& look : kLooks) {
    Ref<VxSimpleButton> button =
        VxSimpleButton::spriteWithFile(look.normal, look.pressed, this, VX_SEL(TaskOfferPanel::menuCallback));
    if (!button) {
      // Without its picture the button keeps its place and its taps.
      button = VxSimpleButton::spriteWithSize(CGSize{offerBoardByDevice(120, 60), offerBoardByDevice(44, 22)}, {});
      button->setTarget(this);
      button->setCall(VX_SEL(TaskOfferPanel::menuCallback));
    }
    // The tag is what menuCallback, refreshButton and showRefreshButtons know a button by.
    button->setTag(look.tag);
    button->setPosition(look.purplePlace ? offerBoardPoint(CGPoint{386, 36}, CGPoint{205, 18})
                                         : offerBoardPoint(CGPoint{532, 36}, CGPoint{295, 18}));
    if (!gameui::onPad()) button->setScale(1.3f);
    // No button shows before a reply has told which refresh is open to the player.
    button->setVisible(false);
    addChild(button);
    refreshButtons_.push_back(button);
  }
}

VxSimpleButton* TaskOfferPanel::refreshButton(int tag) const {
  for (const Ref<VxSimpleButton>& button : refreshButtons_) {
    if (button->tag() == tag) return button.get();
  }
  return nullptr;
}

// Sets every button, so whatever is not in `shown` is hidden and no earlier choice has to be
// undone.
void TaskOfferPanel::showRefreshButtons(std::initializer_list<int> shown) {
  for (const Ref<VxSimpleButton>& button : refreshButtons_) {
    button->setVisible(std::find(shown.begin(), shown.end(), button->tag()) != shown.end());
  }
}

// With 2 free refreshes the buttons 11 and 12 show; with 0 they are 11 and 13.
void TaskOfferPanel::setRefreshWithFreeCount(int freeCount) {
  showRefreshButtons({kPurpleTag, freeCount > 0 ? kFreeTag : kGoldTag});
}

// Shows the disabled pictures at the same places: tags 14 and 15 with free refreshes left, else 14
// and 16. menuCallback has no case for these tags, so tapping them sends nothing.
void TaskOfferPanel::setRefreshDisable(int freeCount) {
  showRefreshButtons({kPurpleOffTag, freeCount > 0 ? kFreeOffTag : kGoldOffTag});
}

void TaskOfferPanel::setRefreshDisable() { showRefreshButtons({}); }

void TaskOfferPanel::setTimeLabelsVisible(bool visible) {
  if (refreshTimeTitle_) refreshTimeTitle_->setVisible(visible);
  if (refreshTimeLabel_) refreshTimeLabel_->setVisible(visible);
}

// The old progress picture goes first, so that repeated calls do not stack pictures. Points above
// the box's need are capped, in the label as well: 12 of 10 shows "10/10".
void TaskOfferPanel::setExp(int points) {
  removeChildByTag(kBoxProgressTag, true);
  points = std::min(points, boxNeedExp_);
  if (points > 0) {
    // The picture number is the points plus 44, so 3 points use t47.png. No picture is added for 0
    // points, and the sum is 64-bit so that a huge count cannot overflow.
    const std::int64_t image = static_cast<std::int64_t>(points) + 44;
    if (Ref<VxSprite> progress = VxSprite::spriteWithFile(fmt::format("images/ui/panel/t{}.png", image))) {
      progress->setPosition(offerBoardPoint(CGPoint{73, 64}, CGPoint{36.5f, 32}));
      addChild(progress, 5, kBoxProgressTag);
    }
  }
  if (offerScoreLabel_) offerScoreLabel_->setString(fmt::format("{}/{}", points, boxNeedExp_));
}

// ---- The countdown ----

void TaskOfferPanel::startCountDown() {
  // `countingDown_` mirrors the schedule, so both are changed together here and in stopCountDown.
  schedule(VX_SEL(TaskOfferPanel::addFreeRefreshCountDown), 1.0f);
  countingDown_ = true;
}

void TaskOfferPanel::stopCountDown() {
  unschedule(VX_SEL(TaskOfferPanel::addFreeRefreshCountDown));
  countingDown_ = false;
}

// Counts before it shows, then reloads the board at zero: starting at 3, the ticks show 2, 1 and
// 0, and the third one sends the request.
void TaskOfferPanel::addFreeRefreshCountDown(float) {
  if (refreshTimeTitle_ && !refreshTimeTitle_->visible()) setTimeLabelsVisible(true);
  // The lower bound keeps the subtraction from overflowing on an extreme server time.
  if (addSeconds_ > INT32_MIN) addSeconds_ -= 1;
  if (refreshTimeLabel_) refreshTimeLabel_->setString(countDownText(addSeconds_));
  if (addSeconds_ > 0) return;
  // Cleared before the reload, so that didOfferTaskEnter starts the next round from the "bfReTime"
  // period.
  firstCountDown_ = false;
  setTimeLabelsVisible(false);
  stopCountDown();
  loadDataByServer();
}

// ---- Loading ----

void TaskOfferPanel::loadDataByServer() {
  GameConnection::request("bfTaskEnter", Dict{}, this, VX_SEL(TaskOfferPanel::didOfferTaskEnter));
}

// Puts the board in its empty state: no refresh buttons, no countdown, one red line of text.
// Callers remove the earlier text by its tag first, so it cannot appear twice.
void TaskOfferPanel::showNoOffer() {
  setRefreshDisable();
  setTimeLabelsVisible(false);
  stopCountDown();
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(gameui::localizedText("task_no_offer"), kOfferBoardFont, 20);
  if (!label) return;
  label->setColor(_vxColor3B{255, 0, 0});
  label->setAnchorPoint(CGPoint{0, 0.5f});
  if (!gameui::onPad()) label->setScale(0.5f);
  // The phone's place lies inside its smaller board.
  label->setPosition(offerBoardPoint(CGPoint{40, 435}, CGPoint{20, 217.5f}));
  addChild(label, 0, kNoOfferTag);
}

// Applies a board reply. A failed or malformed one returns silently and leaves the board as it
// was, with `needLoad_` still set if it was. Later steps override earlier ones on purpose, so
// their order matters.
void TaskOfferPanel::didOfferTaskEnter(const Value& reply, const Value&) {
  const Value* d = offerReplyData(reply);
  if (!offerReplySucceeded(reply) || !d) return;
  // The whole reply is read before any of it is applied.
  const std::optional<TaskOfferList> offers = offersFromReply(*d, true);
  if (!offers) return;

  // The reward box is opened only for a load that was asked for through `needLoad_`. A countdown
  // reload normally finds the flag cleared and does not open it again.
  if (platform::intValue(platform::get(*d, "isBox")) > 0 && needLoad_) {
    // A parent that is not a host is passed over. The extra reference holds the board while the
    // host's code runs.
    if (auto* host = dynamic_cast<TaskRewardBoxHost*>(parent())) {
      Ref<TaskOfferPanel> keep(this);
      host->setRewardBox();
    }
  }
  needLoad_ = false;

  setExp(offerInt(platform::get(*d, "exp")));
  offerCount_ = offerInt(platform::get(*d, "boxes"));
  offerCountMax_ = offerInt(platform::get(*d, "bMax"));
  if (offerCountLabel_) offerCountLabel_->setString(fmt::format("{}/{}", offerCount_, offerCountMax_));
  refreshCount_ = offerInt(platform::get(*d, "n1"));
  if (refreshCountLabel_) refreshCountLabel_->setString(fmt::format("{}", refreshCount_));
  // A first choice only: the checks below for no bounties left, an empty offer or a taken card may
  // replace it.
  setRefreshWithFreeCount(refreshCount_);

  // With no bounty left to take, the cards still show but none of their buttons takes taps.
  loadDataWithTaskIds(*offers, offerCount_ > 0);

  setTimeLabelsVisible(false);
  const int times = offerInt(platform::get(*d, "times"));
  addSeconds_ = times;
  // In the first round the reply's time counts, one second longer because a tick subtracts before
  // showing: 60 starts at 61 and the first tick shows "00:01:00". After a countdown has run out,
  // the configured period is used and the labels show at once.
  if (times != 0) {
    if (firstCountDown_) {
      addSeconds_ = offerCountDownStart(times);
    } else {
      addSeconds_ = settingInt("bfReTime");
      setTimeLabelsVisible(true);
    }
    if (refreshTimeLabel_) refreshTimeLabel_->setString(countDownText(addSeconds_));
    startCountDown();
  } else {
    stopCountDown();
  }

  // The free refreshes show while bounties may be taken (again, on a new
  // day, after a reply that had none left).
  if (refreshCountTitle_) refreshCountTitle_->setVisible(offerCount_ >= 1);
  if (refreshCountLabel_) refreshCountLabel_->setVisible(offerCount_ >= 1);
  // Comes after the countdown was started, since without bounties to take there is nothing to wait
  // for and it has to be stopped again.
  if (offerCount_ < 1) {
    setRefreshDisable();
    setTimeLabelsVisible(false);
    stopCountDown();
  }

  removeChildByTag(kNoOfferTag, true);
  // A taken card brings the disabled buttons back even where the check above has hidden them all.
  if (offers->tids.empty()) {
    showNoOffer();
  } else if (offerListHasTaken(*offers)) {
    setRefreshDisable(refreshCount_);
  }
}

// The type travels as text, so a paid refresh sends "type::2"; the reply comes to
// didRefreshOfferTask.
void TaskOfferPanel::refreshTaskWithType(int type) {
  GameConnection::request("bfTaskRe", fmt::format("type::{}", type), this,
                          VX_SEL(TaskOfferPanel::didRefreshOfferTask));
}

// Replaces the offer after a refresh. On failure the player sees the server's message and the old
// cards stay; malformed data changes nothing.
void TaskOfferPanel::didRefreshOfferTask(const Value& reply, const Value&) {
  if (!offerReplySucceeded(reply)) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value* d = offerReplyData(reply);
  if (!d) return;
  // Experiences are not read from this reply, so the cards get 0 and compute their own.
  const std::optional<TaskOfferList> offers = offersFromReply(*d, false);
  if (!offers) return;

  if (TaskManager* manager = TaskManager::shared()) manager->stopAllOfferTask();
  loadDataWithTaskIds(*offers, true);
  refreshCount_ = offerInt(platform::get(*d, "n1"));
  if (refreshCountLabel_) refreshCountLabel_->setString(fmt::format("{}", refreshCount_));
  setRefreshWithFreeCount(refreshCount_);
  // The new offer restarts the waiting time, so this round, and a board reply that arrives before
  // it runs out, follow the server's time.
  firstCountDown_ = true;
  setTimeLabelsVisible(false);
  const int times = offerInt(platform::get(*d, "times"));
  addSeconds_ = offerCountDownStart(times);
  if (times != 0) {
    if (refreshTimeLabel_) refreshTimeLabel_->setString(countDownText(addSeconds_));
    startCountDown();
  } else {
    stopCountDown();
  }
  GameConfigure::shared().updatePackage(*d);
  removeChildByTag(kNoOfferTag, true);
  if (offers->tids.empty()) {
    showNoOffer();
  } else if (offerListHasTaken(*offers)) {
    setRefreshDisable(refreshCount_);
  }
}

void TaskOfferPanel::loadDataWithTaskIds(const TaskOfferList& offers) { loadDataWithTaskIds(offers, true); }

// Throws away the old cards and builds one per quest id, then decides which of them take taps.
void TaskOfferPanel::loadDataWithTaskIds(const TaskOfferList& offers, bool enable) {
  for (const Ref<TaskOfferItem>& item : offerItems_) item->removeFromParentAndCleanup(true);
  offerItems_.clear();
  const bool taken = offerListHasTaken(offers);
  for (std::size_t i = 0; i < offers.tids.size(); ++i) {
    // A caller may pass a list that did not come from offersFromReply, so shorter companion lists
    // read as 0 instead of past their end.
    const int quality = i < offers.qualitys.size() ? offers.qualitys[i] : 0;
    const int status = i < offers.status.size() ? offers.status[i] : 0;
    const int exp = offers.exps.size() == offers.tids.size() ? offers.exps[i] : 0;
    Ref<TaskOfferItem> item = TaskOfferItem::itemWithQuality(quality, offers.tids[i], status, exp);
    // A card that cannot be made leaves a gap. The others keep their position in the server's list
    // as index, which "bfTaskGet" needs, so an index is not a position in `offerItems_`.
    if (!item) continue;
    const float n = static_cast<float>(i);
    // Cards stack upwards: card 2 stands at y 296 on a pad (126 + 170) and at 163 on a phone (63 +
    // 100).
    item->setPosition(offerBoardPoint(CGPoint{21, 126 + 85 * n}, CGPoint{10.5f, 63 + 50 * n}));
    item->setDelegate(this);
    item->setIndex(static_cast<int>(i));
    addChild(item);
    offerItems_.push_back(item);
  }
  // While a quest is taken only its own card stays usable. `enable` is applied last, so false
  // locks that one too.
  for (const Ref<TaskOfferItem>& item : offerItems_) {
    if (taken) item->setMenuEnable(item->taskStatus() == TaskOfferItem::kStatusTaken);
    if (!enable) item->setMenuEnable(false);
  }
}

// ---- Refreshing ----

void TaskOfferPanel::menuCallback(platform::Object* sender) {
  // A hidden board or a busy window ignores the tap, so a running finish cannot be crossed by a
  // refresh.
  if (!visible() || questwindow::taskPanelBusy()) return;
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  questwindow::setTaskPanelBusy(true);
  GameConfigure& store = GameConfigure::shared();
  // Shared by both paid refreshes: too few ingots gives a notice, a set "do not remind" record
  // refreshes at once, and otherwise the player is asked. `confirm` and `now` must name the same
  // method, one for the dialog and one for the direct call.
  auto paidRefresh = [&](const char* priceKey, const char* remindKey, const char* textKey,
                         const platform::Selector<>& confirm, void (TaskOfferPanel::*now)()) {
    const int price = settingInt(priceKey);
    if (store.getPlayerIngot() < price) {
      gameui::ShowItem::showItemAct(gameui::localizedText("task_no_yuanbao"));
    } else if (platform::boolValue(store.getPlayerRecord(remindKey))) {
      (this->*now)();
    } else {
      gameui::AlertManager::shared()->showMessageWithSettingFormFather(
          gameui::localizedFormat(textKey, {static_cast<long long>(price)}), this, confirm, {}, remindKey, {},
          parent());
    }
  };
  switch (button->tag()) {
    case kFreeTag:
      refreshTaskWithType(kRefreshFree);
      break;
    case kGoldTag:
      paidRefresh("bfReCoin2", "no.remind.refresh.gold", "task_need_yuanbao",
                  VX_SEL(TaskOfferPanel::refreshWithGold), &TaskOfferPanel::refreshWithGold);
      break;
    case kPurpleTag:
      paidRefresh("bfReAllCoin2", "no.remind.refresh.purple", "task_all_purple",
                  VX_SEL(TaskOfferPanel::refreshWithPurple), &TaskOfferPanel::refreshWithPurple);
      break;
    default:
      break;
  }
  // Each case breaks to this line, so the flag covers only the handling of the tap, not the dialog
  // or the request it started.
  questwindow::setTaskPanelBusy(false);
}

void TaskOfferPanel::refreshWithPurple() { refreshTaskWithType(kRefreshPurple); }
void TaskOfferPanel::refreshWithGold() { refreshTaskWithType(kRefreshGold); }

// ---- The cards' buttons ----

void TaskOfferPanel::menuItemTapped(platform::Object* sender, int taskId, int index) {
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(TaskOfferItem::kIntroStep);
  auto* button = dynamic_cast<VxNode*>(sender);
  // A sender that is not a node gets the no-tag value and falls to the branch that only frees the
  // window.
  const int tag = button ? button->tag() : kVxNoTag;
  const std::optional<int> held = offerHeldUserTaskId(taskId);
  if (tag == TaskOfferItem::kFinishTag) {
    // A held quest needs no taking, so -1 leads to the finish request alone; otherwise the index
    // is kept for useCoinDoneConfirm2 to take the quest first.
    selectedIndex_ = held ? -1 : index;
    useCoinDone(selectedIndex_);
    return;
  }
  if (tag != TaskOfferItem::kGetTag) {
    questwindow::setTaskPanelBusy(false);
    return;
  }
  // The window stays busy here until didAcceptTask clears it.
  if (!held) {
    GameConnection::request("bfTaskGet", fmt::format("index::{}", index), this,
                            VX_SEL(TaskOfferPanel::didAcceptTask));
    return;
  }
  questwindow::setTaskPanelBusy(false);
  // The quest is held already: the window closes and the quest goes on.
  Ref<TaskOfferPanel> keep(this);
  // Closing the window may drop its reference to the board; the one held above keeps the object
  // alive until this method returns.
  if (gameui::Window* window = gameui::Window::existing()) window->removeWindow(kQuestWindowType);
  TaskManager* manager = TaskManager::shared();
  if (!manager) return;
  Task* running = manager->runingTask();
  // If the held quest is the running one, it simply goes on and the HUD is brought up to date; any
  // other held quest has to be started.
  if (running && running->userTaskId() == *held) {
    if (GameUI* hud = GameUI::existing()) hud->updateTaskStatus(0, running->getStepIcon(), running->type());
    manager->executeTask();
  } else {
    manager->startUserTask(*held);
  }
}

// Frees the window before anything else, so that no early return leaves it busy.
void TaskOfferPanel::didAcceptTask(const Value& reply, const Value&) {
  questwindow::setTaskPanelBusy(false);
  if (!offerReplySucceeded(reply)) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value* d = offerReplyData(reply);
  if (!d) return;
  GameConfigure& store = GameConfigure::shared();
  // The quest enters the player record first, since the manager is later asked to reload its list
  // and start the quest by id alone.
  store.addNewUserTasks(Value(offerNewTaskList(*d)));
  const int userTaskId = offerInt(platform::get(platform::get(*d, "task"), "id"));
  Ref<TaskOfferPanel> keep(this);
  if (gameui::Window* window = gameui::Window::existing()) window->removeWindow(kQuestWindowType);
  store.updatePackage(*d);
  if (TaskManager* manager = TaskManager::shared()) {
    manager->reloadNewTaskList();
    manager->startUserTask(userTaskId);
  }
  // The board may have left the window by now, but the reference above still holds it.
  setRefreshDisable(refreshCount_);
}

// ---- Finishing at once ----

void TaskOfferPanel::useCoinDone(int index) {
  // Only asks; the money is checked when the player agrees. `index` merely picks the confirm
  // method, and useCoinDoneConfirm2 reads `selectedIndex_`, so that must be set before this call.
  const int price = settingInt("bfFinishCoin1");
  gameui::AlertManager::shared()->showMessage(
      gameui::localizedFormat("task_sure_use_money", {static_cast<long long>(price)}), this,
      index == -1 ? VX_SEL(TaskOfferPanel::useCoinDoneConfirm) : VX_SEL(TaskOfferPanel::useCoinDoneConfirm2),
      VX_SEL(TaskOfferPanel::useCoinDoneCanel), parent());
}

void TaskOfferPanel::useCoinDoneCanel() { questwindow::setTaskPanelBusy(false); }

// Finishes the quest already taken with one request. The price is read again because money or
// settings may have changed while the dialog was open.
void TaskOfferPanel::useCoinDoneConfirm() {
  GameConfigure& store = GameConfigure::shared();
  if (store.getPlayerMoney() < settingInt("bfFinishCoin1")) {
    gameui::ShowItem::showItemAct(gameui::localizedText("task_no_money"));
    questwindow::setTaskPanelBusy(false);
    return;
  }
  store.markPlayerProperty();
  // The window stays busy until the reply has come.
  GameConnection::request("bfTaskFinish", Dict{}, this, VX_SEL(TaskOfferPanel::didDoneTask));
}

// Takes the offer first and finishes it from didAcceptDoneTask. The index goes along as the
// request's argument, so the reply is matched to the card it was sent for even if `selectedIndex_`
// has changed.
void TaskOfferPanel::useCoinDoneConfirm2() {
  if (GameConfigure::shared().getPlayerMoney() < settingInt("bfFinishCoin1")) {
    gameui::ShowItem::showItemAct(gameui::localizedText("task_no_money"));
    questwindow::setTaskPanelBusy(false);
    return;
  }
  // The window stays busy until both replies have come.
  GameConnection::request("bfTaskGet", fmt::format("index::{}", selectedIndex_), this,
                          VX_SEL(TaskOfferPanel::didAcceptDoneTask),
                          Dict{{"index", fmt::format("{}", selectedIndex_)}});
}

// Middle step of taking and finishing. Both failure paths free the window themselves; success
// leaves it busy for didDoneTask, which ends the chain.
void TaskOfferPanel::didAcceptDoneTask(const Value& reply, const Value& arg) {
  if (!offerReplySucceeded(reply)) {
    questwindow::setTaskPanelBusy(false);
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value* d = offerReplyData(reply);
  if (!d) {
    questwindow::setTaskPanelBusy(false);
    return;
  }
  GameConfigure& store = GameConfigure::shared();
  store.addNewUserTasks(Value(offerNewTaskList(*d)));
  if (TaskManager* manager = TaskManager::shared()) manager->reloadNewTaskList(true);
  const int index = offerInt(platform::get(arg, "index"));
  // Locks the other cards, as loadDataWithTaskIds does for a taken quest, since this one is now
  // held.
  for (const Ref<TaskOfferItem>& item : offerItems_) item->setMenuEnable(item->index() == index);
  setRefreshDisable(refreshCount_);
  store.updatePackage(*d);
  store.markPlayerProperty();
  GameConnection::request("bfTaskFinish", Dict{}, this, VX_SEL(TaskOfferPanel::didDoneTask));
}

// The common end of both finishing ways, so the busy flag is cleared first for success and failure
// alike.
void TaskOfferPanel::didDoneTask(const Value& reply, const Value&) {
  questwindow::setTaskPanelBusy(false);
  if (!offerReplySucceeded(reply)) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value* d = offerReplyData(reply);
  if (!d) return;
  GameConfigure& store = GameConfigure::shared();
  // The reward list compares the delta with the record as it still is.
  if (std::optional<platform::List> rewards = store.getPackageAddData(*d)) {
    gameui::AlertManager::shared()->showReceiveItemWithArray(*rewards);
  }
  // Has the quest window load the board again; the flag also lets that reply open the reward box.
  needLoad_ = true;
  if (TaskManager* manager = TaskManager::shared()) manager->stopAllOfferTask();
  store.updatePackage(*d);
  if (TaskManager* manager = TaskManager::shared()) manager->amendTheTaskIcon();
  setRefreshDisable(refreshCount_);
}

// Removes the cards and stops the timer so that nothing ticks on a board that has left. Labels and
// buttons stay until the next onEnter replaces them.
void TaskOfferPanel::onExit() {
  for (const Ref<TaskOfferItem>& item : offerItems_) item->removeFromParentAndCleanup(true);
  offerItems_.clear();
  stopCountDown();
  // Replies still on their way go to the applier of replies without a receiver.
  GameConnection::freeRequest(this);
  VxLayerColor::onExit();
}
