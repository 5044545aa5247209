/*
 * Shows in-game alerts one at a time from a first-in, first-out queue, and turns received items
 * into chat lines and on-screen notices. A show method builds an alert and passes it to addAlert;
 * checkAlert moves the front of the queue into the running slot and calls its show(). Removing the
 * running alert starts a one-second timer that leads back to checkAlert. Urgent alerts skip the
 * queue and are shown directly. One shared manager, created on first use and given up by stopAll,
 * holds the queue, the running alert and the timers.
 */
#include "ui/AlertManager.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/actions/VxFadeTo.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxRenderTexture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "ui/GameHooks.h"
#include "ui/MessageAlert.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"

namespace gameui {
namespace {

// The chat's line of received items goes out under this name; the chat
// keeps channel 6 as its system channel.
constexpr std::string_view kChatPush = "ConnPost_ChatPush";
constexpr std::string_view kSystemChannel = "6";

// Colours of item qualities 0 to 5 in the lines of showReceiveItem.
constexpr const char* kItemQualityColours[] = {"ffffff", "00ff00", "0000ff", "b469ab", "f7941d", "ff0000"};
// Colours of reward qualities 0 to 5, then of any other quality.
constexpr const char* kRewardQualityColours[] = {"#EEE4D0", "#31B652", "#0694D8", "#EF04DE",
                                                 "#F74900", "#F70000", "#FEEC82"};

// Returned by reference so that shared() can fill the slot and stopAll() can empty it. The static
// is built on the first call, so it does not depend on the initialisation order of other files.
Ref<AlertManager>& instance() {
  static Ref<AlertManager> manager;
  return manager;
}

AlertManager::NpcAlertMaker& npcAlertMaker() {
  static AlertManager::NpcAlertMaker maker;
  return maker;
}

AlertManager::TaskAlertMaker& taskAlertMaker() {
  static AlertManager::TaskAlertMaker maker;
  return maker;
}

// The notification carries a list of lines, so the single line is wrapped in an outer list:
// {channel, text} goes out as {{channel, text}}.
void postChatLine(platform::List line) {
  platform::List entries;
  entries.emplace_back(std::move(line));
  platform::NotificationCenter::shared().post(platform::Notification{
      std::string(kChatPush), platform::Value(std::move(entries)), make<ChatLineSource>()});
}

Ref<MessageAlert> messageAlert(const std::string& text, std::int32_t type, platform::Object* target,
                               const GameAlert::Call& call) {
  auto alert = MessageAlert::node();
  if (!alert) return nullptr;
  alert->setMessage(text);
  alert->setType(type);
  alert->setTarget(target);
  alert->setCall(call);
  return alert;
}

// The alert while the queue holds it; null when it was dropped at once (its
// father refused it), since nothing else keeps it.
MessageAlert* whileQueued(const AlertManager& manager, const Ref<MessageAlert>& alert) {
  // The running slot is checked first because addAlert may already have moved the alert from the
  // queue into it. The pointer returned is borrowed: it lasts only while the manager or some other
  // owner keeps the alert.
  if (manager.runningAlert() == alert.get()) return alert.get();
  const auto& queue = manager.alerts();
  return std::find(queue.begin(), queue.end(), alert) != queue.end() ? alert.get() : nullptr;
}

std::string tipsOrDefault(const std::string& tips) {
  return tips.empty() ? localizedText("alert_no_awake") : tips;
}

}  // namespace

// Storing an empty maker switches showNPCMessage off, since it returns early when there is nothing
// to call. The maker is kept outside the manager, so it survives stopAll.
void AlertManager::setNpcAlertMaker(NpcAlertMaker maker) { npcAlertMaker() = std::move(maker); }

void AlertManager::setTaskAlertMaker(TaskAlertMaker maker) { taskAlertMaker() = std::move(maker); }

AlertManager* AlertManager::shared() {
  Ref<AlertManager>& manager = instance();
  if (!manager) manager = make<AlertManager>();
  return manager.get();
}

void AlertManager::stopAll() {
  // The shared slot is emptied before the shutdown, so a call to shared() made during it gets a
  // new manager and not the one being taken down. The local reference keeps the old one alive
  // until shutDown returns.
  Ref<AlertManager> manager = std::move(instance());
  if (manager) manager->shutDown();
}

bool AlertManager::hasAlertShared() {
  // Reads the slot directly and not through shared(), so that asking the question does not create
  // a manager.
  const Ref<AlertManager>& manager = instance();
  return manager && manager->hasAlert();
}

// ---- Message alerts ----

void AlertManager::showMessageDelay(const std::string& text, platform::Object* target, const Call& call,
                                    float delay) {
  auto alert = messageAlert(text, MessageAlert::kTypeTimed, target, call);
  if (!alert) return;
  // Everything must be set before addAlert, which shows the alert within the same call when
  // nothing else is running.
  alert->setDelay(delay);
  addAlert(alert);
}

void AlertManager::showMessageWithConfirm(const std::string& text, platform::Object* target,
                                          const Call& call) {
  // A failed creation needs no check here, because addAlert ignores null.
  addAlert(messageAlert(text, MessageAlert::kTypeConfirm, target, call));
}

void AlertManager::showMessageWithCanel(const std::string& text, platform::Object* target, const Call& call) {
  // The confirm callback is left empty; the caller's callback goes into the cancel slot instead.
  auto alert = messageAlert(text, MessageAlert::kTypeCancel, target, {});
  if (!alert) return;
  alert->setCanel(call);
  addAlert(alert);
}

void AlertManager::showMessage(const std::string& text, platform::Object* target, const Call& confirm,
                               const Call& cancel) {
  showMessage(text, target, confirm, cancel, nullptr);
}

MessageAlert* AlertManager::showMessage(const std::string& text, platform::Object* target,
                                        const Call& confirm, const Call& cancel, VxNode* father) {
  auto alert = messageAlert(text, MessageAlert::kTypeConfirmCancel, target, confirm);
  if (!alert) return nullptr;
  alert->setCanel(cancel);
  alert->setFather(father);
  addAlert(alert);
  return whileQueued(*this, alert);
}

void AlertManager::showUrgentMessage(const std::string& text, platform::Object* target, const Call& confirm,
                                     const Call& cancel) {
  showUrgentMessage(text, target, confirm, cancel, nullptr);
}

MessageAlert* AlertManager::showUrgentMessage(const std::string& text, platform::Object* target,
                                              const Call& confirm, const Call& cancel, VxNode* father) {
  auto alert = messageAlert(text, MessageAlert::kTypeConfirmCancel, target, confirm);
  if (!alert) return nullptr;
  alert->setCanel(cancel);
  alert->setFather(father);
  alert->setIsUrgent(true);
  // Shown directly without entering the queue or the running slot, so it can appear over a running
  // alert and does not hold up the ones waiting.
  alert->show();
  // Only its parent holds an urgent alert: one that could not be shown is gone.
  return alert->parent() ? alert.get() : nullptr;
}

MessageAlert* AlertManager::showMessageWithSettingFormFather(const std::string& text,
                                                             platform::Object* target, const Call& confirm,
                                                             const Call& cancel, const std::string& key,
                                                             const std::string& tips, VxNode* father) {
  // The player's saved setting is not read here and an empty key is not turned away, unlike in
  // rememberedAlert; the alert is queued in both cases.
  auto alert = messageAlert(text, MessageAlert::kTypeRemember, target, confirm);
  if (!alert) return nullptr;
  alert->setCanel(cancel);
  alert->setRecordKey(key);
  alert->setRecordTips(tipsOrDefault(tips));
  alert->setFather(father);
  addAlert(alert);
  return whileQueued(*this, alert);
}

// A remembered confirmation, or null when there is no key or the player
// already chose not to be asked (the confirmation is then sent at once).
Ref<MessageAlert> AlertManager::rememberedAlert(const std::string& text, platform::Object* target,
                                                const Call& confirm, const std::string& key,
                                                const std::string& tips) {
  if (key.empty()) return nullptr;
  if (platform::boolValue(gameHooks().playerSetting(key))) {
    confirm(target);
    return nullptr;
  }
  auto alert = messageAlert(text, MessageAlert::kTypeRemember, target, confirm);
  if (!alert) return nullptr;
  alert->setRecordKey(key);
  alert->setRecordTips(tipsOrDefault(tips));
  return alert;
}

MessageAlert* AlertManager::showMessageWithSetting(const std::string& text, platform::Object* target,
                                                   const Call& confirm, const std::string& key,
                                                   const std::string& tips) {
  // A null result therefore does not mean that nothing happened: the confirmation may already have
  // run inside rememberedAlert.
  auto alert = rememberedAlert(text, target, confirm, key, tips);
  if (!alert) return nullptr;
  addAlert(alert);
  return whileQueued(*this, alert);
}

MessageAlert* AlertManager::showUrgentMessageWithSetting(const std::string& text, platform::Object* target,
                                                         const Call& confirm, const std::string& key,
                                                         const std::string& tips) {
  auto alert = rememberedAlert(text, target, confirm, key, tips);
  if (!alert) return nullptr;
  alert->setIsUrgent(true);
  alert->show();
  return alert->parent() ? alert.get() : nullptr;
}

MessageAlert* AlertManager::showError(const std::string& text, platform::Object* target, const Call& confirm,
                                      VxNode* father) {
  auto alert = messageAlert(text, MessageAlert::kTypeError, target, confirm);
  if (!alert) return nullptr;
  alert->setFather(father);
  addAlert(alert);
  return whileQueued(*this, alert);
}

// ---- Other alerts ----

void AlertManager::showNPCMessage(const std::string& text, std::int32_t npcId, platform::Object* target,
                                  const Call& confirm, const Call& cancel) {
  if (!npcAlertMaker()) return;
  addAlert(npcAlertMaker()(text, npcId, target, confirm, cancel));
}

void AlertManager::showTaskAlert(const Ref<platform::Object>& task, platform::Object* target,
                                 const Call& call, bool useInfo) {
  if (!taskAlertMaker()) return;
  addAlert(taskAlertMaker()(task, target, call, useInfo));
}

// ---- Received items ----

void AlertManager::showReceiveItem(const platform::Dict& items) {
  for (const auto& item : items) {
    // The dictionary maps an item id, written as its key, to the count received.
    const int itemId = platform::intValue(platform::Value(item.key()));
    const int count = platform::intValue(item.value());
    const platform::Dict row = gameHooks().itemInfo(itemId);
    const std::string name = platform::stringValue(platform::get(row, "name"));
    // An item the static data cannot name is left out; the others still show.
    if (name.empty()) continue;
    const int quality = platform::intValue(platform::get(row, "quality"));
    // A quality outside the table falls back to the first colour: 3 gives "b469ab", while 7 or -2
    // gives "ffffff".
    const char* colour = quality >= 0 && quality <= 5 ? kItemQualityColours[quality] : kItemQualityColours[0];
    // The name is escaped so that characters in it are not taken for markup of the line.
    const std::string text = localizedFormat(
        "alert_get_info", {markupEscape(name), std::string(colour), static_cast<long long>(count)});
    postChatLine(platform::List{kSystemChannel, text});
    ShowItem::showItemAct(text);
  }
}

std::string AlertManager::receiveItemText(const platform::Dict& entry) {
  const std::string name = platform::stringValue(platform::get(entry, "name"));
  const long long count = platform::intValue(platform::get(entry, "count"));
  // A quality of -1 is treated like a missing one: no colour and no "x" before the count.
  const bool hasQuality =
      entry.contains("quality") && platform::intValue(platform::get(entry, "quality")) != -1;
  std::string colour;
  if (hasQuality) {
    const int quality = platform::intValue(platform::get(entry, "quality"));
    // Unlike in showReceiveItem, an unknown quality has a colour of its own: 9 picks entry 6,
    // "#FEEC82".
    colour = quality >= 0 && quality <= 5 ? kRewardQualityColours[quality] : kRewardQualityColours[6];
  }
  // A negative count is spent, with a quality or without (a fish used up
  // is not one received).
  const std::string prefix = localizedText(count < 0 ? "alert_expend_text" : "alert_get_text");
  // The arguments fill the placeholders in order. A "Gem" of quality 2 and count 5 gives the
  // prefix, then "#ede430| Gem#0694D8 |x5#ede430"; a "Fish" without quality and count -3 ends in
  // "| Fish |3#ede430". The sign is dropped because the prefix already tells spent from received.
  // As a long long, the lowest 32-bit count can be negated without overflow.
  return formatText(
      "%@#ede430| %@%@ |%@%d#ede430",
      {prefix, markupEscape(name), colour, std::string(hasQuality ? "x" : ""), count < 0 ? -count : count});
}

void AlertManager::showReceiveItemWithArray(const platform::List& entries) {
  for (const platform::Value& entry : entries) {
    // Only reward entries (dictionaries) make a line.
    if (!entry.is_object()) continue;
    const std::string text = receiveItemText(entry.get_object());
    postChatLine(platform::List{kSystemChannel, text, ""});
    ShowItem::showItemAct(text);
  }
}

// ---- The queue ----

void AlertManager::addAlert(const Ref<GameAlert>& alert) {
  // An alert is held at most once, so adding one that is already running or waiting changes
  // nothing.
  if (!alert || alert == runningAlert_ || std::find(alerts_.begin(), alerts_.end(), alert) != alerts_.end()) {
    return;
  }
  // Showing or removing an alert can run code that calls stopAll, so this reference keeps the
  // manager alive until the method ends. The other methods that do the same need it for that
  // reason.
  Ref<AlertManager> self(this);
  alerts_.push_back(alert);
  if (dropOrphan()) return;  // the next check comes 1.0 s later
  if (!runningAlert_ && !alerts_.empty()) checkAlert();
}

void AlertManager::checkAlert() {
  Ref<AlertManager> self(this);
  if (dropOrphan()) return;
  if (runningAlert_ || alerts_.empty()) return;
  // The alert leaves the queue and takes the running slot before show() is called, so an alert
  // added from within show() waits its turn. The extra reference keeps this one alive if show()
  // leads to its removal.
  runningAlert_ = alerts_.front();
  alerts_.erase(alerts_.begin());
  Ref<GameAlert> alert = runningAlert_;
  alert->show();
}

// Ends the running alert and leaves a one-second gap before the next. With A running and B
// waiting, A goes now and B shows when the timer fires. If C is added within that second, addAlert
// shows B at once, and the timer then finds an alert running and does nothing.
void AlertManager::remove() {
  Ref<AlertManager> self(this);
  if (Ref<GameAlert> alert = std::move(runningAlert_)) alert->removeFromParentAndCleanup(true);
  scheduleCheck();
}

// Handles three cases. The running alert goes through remove(), which also arranges the next
// check; a waiting one is just taken out of the queue; one in neither place, such as an urgent
// alert, is detached from its parent without touching the queue.
void AlertManager::remove(GameAlert* alert) {
  if (!alert) return;
  Ref<AlertManager> self(this);
  Ref<GameAlert> held(alert);
  if (held == runningAlert_) {
    remove();
    return;
  }
  const auto queued = std::find(alerts_.begin(), alerts_.end(), held);
  if (queued != alerts_.end()) {
    alerts_.erase(queued);
    return;
  }
  held->removeFromParentAndCleanup(true);
}

// Takes the running alert off the screen but keeps it, back at the front of the queue, so it is
// the next to be shown. No check is scheduled here: it waits for checkStatus, addAlert or a check
// already pending.
void AlertManager::closeAlert() {
  Ref<GameAlert> alert = std::move(runningAlert_);
  if (!alert) return;
  alert->removeFromParentAndCleanup(true);
  alert->removeAllChildrenWithCleanup(true);
  alerts_.insert(alerts_.begin(), alert);
}

void AlertManager::checkStatus() {
  Ref<AlertManager> self(this);
  if (dropOrphan()) return;
  // An alert already running gets show() again; otherwise the next one in the queue is started.
  if (Ref<GameAlert> alert = runningAlert_) {
    alert->show();
  } else {
    checkAlert();
  }
}

// Urgent alerts are kept in neither place, so they do not count.
bool AlertManager::hasAlert() const { return !alerts_.empty() || runningAlert_; }

// Removes the running alert if its father is gone. True tells the caller to stop, because remove()
// has already scheduled the next check. Waiting alerts are not tested here.
bool AlertManager::dropOrphan() {
  if (!runningAlert_ || !runningAlert_->fatherGone()) return false;
  remove();
  return true;
}

void AlertManager::scheduleCheck() {
  platform::RunLoop& loop = platform::RunLoop::main();
  // The timer's id is known only after scheduleTimer returns, yet the callback needs it to strike
  // itself off pendingChecks_. The shared value is filled in afterwards and read when the timer
  // fires. The weak reference means a pending timer does not keep the manager alive.
  auto id = std::make_shared<platform::RunLoop::TimerId>(0);
  *id = loop.scheduleTimer(1.0, false, [manager = platform::WeakRef<AlertManager>(this), id] {
    if (Ref<AlertManager> alive = manager.lock()) {
      alive->pendingChecks_.erase(*id);
      alive->checkAlert();
    }
  });
  pendingChecks_.insert(*id);
}

// Takes no counted reference to the manager, unlike the methods above, because the destructor
// calls it too. It can run twice, as after stopAll: the first run leaves no timers, queue or
// running alert for the second. It detaches the alert directly, since remove() would schedule a
// new check.
void AlertManager::shutDown() {
  platform::RunLoop& loop = platform::RunLoop::main();
  for (const auto id : std::exchange(pendingChecks_, {})) loop.cancelTimer(id);
  loop.cancelTimer(std::exchange(enterTimer_, 0));
  alerts_.clear();
  if (Ref<GameAlert> alert = std::move(runningAlert_)) alert->removeFromParentAndCleanup(true);
}

AlertManager::~AlertManager() { shutDown(); }

// ---- Fade-in ----

bool AlertManager::alertEnter(VxNode* node) {
  // Only one fade-in runs at a time: inLayer_ stays set until endEnter clears it. Every return of
  // false comes before the node is hidden, so a refused call leaves it as it was.
  if (inLayer_ || !node) return false;
  const CGSize size = node->contentSize();
  auto layer = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, size.width, size.height);
  auto snapshot =
      VxRenderTexture::renderTextureWithWidth(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!layer || !snapshot || !snapshot->sprite()) return false;
  // The node is drawn into the texture while still visible and hidden only afterwards; the picture
  // then fades in its place.
  snapshot->begin();
  node->visit();
  snapshot->end();
  snapshot->setAnchorPoint(CGPoint{0.5f, 0.5f});
  // With the anchor in the middle, half the size centres the picture: a 400 by 300 node puts it at
  // 200, 150.
  snapshot->setPosition(CGPoint{size.width / 2, size.height / 2});
  node->setVisible(false);

  VxSprite* sprite = snapshot->sprite();
  sprite->setBlendFunc(_vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
  sprite->setOpacity(0);
  sprite->runAction(VxFadeTo::actionWithDuration(2.0f, 255));
  layer->addChild(snapshot);
  if (VxNode* parent = node->parent()) parent->addChild(layer);
  inLayer_ = layer;

  enterTimer_ = platform::RunLoop::main().scheduleTimer(
      1.0, false,
      [manager = platform::WeakRef<AlertManager>(this), entering = platform::WeakRef<VxNode>(node)] {
        Ref<AlertManager> alive = manager.lock();
        if (!alive) return;
        alive->enterTimer_ = 0;
        // The node may have been destroyed meanwhile, in which case endEnter gets null and only
        // removes the layer. The temporary reference from lock() keeps a living node alive for the
        // whole call.
        alive->endEnter(entering.lock().get());
      });
  return true;
}

void AlertManager::endEnter(VxNode* node) {
  if (Ref<VxLayerColor> layer = std::move(inLayer_)) layer->removeFromParentAndCleanup(true);
  if (node) node->setVisible(true);
}

}  // namespace gameui
