#pragma once
// The queue of modal alerts: one alert on screen at a time, in the order they
// were asked for; the next one 1.0 s after the last is dismissed. An alert
// that cannot show because a quest dialogue is on screen, or that a window
// pushed aside, waits as the running alert and shows again at the next
// `checkStatus`. Urgent alerts bypass the queue. The manager also turns lists
// of received or spent items into toasts and system lines of the chat.
//
// Targets and fathers are not held (weak references, see GameAlert); a
// queued alert whose father has gone is dropped when its turn comes.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "ui/GameAlert.h"

class VxNode;
class VxLayerColor;

namespace gameui {

class MessageAlert;

// The object the alert queue's item lines are posted with on
// "ConnPost_ChatPush": their markup is the client's own, while the server's
// chat lines come without an object and are drawn as plain text.
class ChatLineSource : public platform::Object {};

class AlertManager : public platform::Object {
 public:
  using Call = GameAlert::Call;

  // The quest folder's alerts, made through makers it registers (until then
  // the entry points that need them show nothing).
  using NpcAlertMaker =
      std::function<Ref<GameAlert>(const std::string& message, std::int32_t npcId, platform::Object* target,
                                   const Call& confirm, const Call& cancel)>;
  using TaskAlertMaker = std::function<Ref<GameAlert>(
      const Ref<platform::Object>& task, platform::Object* target, const Call& call, bool useInfo)>;
  static void setNpcAlertMaker(NpcAlertMaker maker);
  static void setTaskAlertMaker(TaskAlertMaker maker);

  // The manager, made on first use with an empty queue.
  static AlertManager* shared();
  // Drops the manager: its queue goes and the running alert is removed from
  // its parent; the pending check is cancelled.
  static void stopAll();
  // NO without a manager, else whether an alert waits or runs.
  static bool hasAlertShared();

  // ---- Message alerts ----
  // A bubble that sends `call` after `delay` seconds. Named apart from the
  // confirm/cancel form so that an empty `{}` cannot pick it by mistake.
  void showMessageDelay(const std::string& text, platform::Object* target, const Call& call, float delay);
  void showMessageWithConfirm(const std::string& text, platform::Object* target, const Call& call);
  void showMessageWithCanel(const std::string& text, platform::Object* target, const Call& call);
  void showMessage(const std::string& text, platform::Object* target, const Call& confirm,
                   const Call& cancel);
  MessageAlert* showMessage(const std::string& text, platform::Object* target, const Call& confirm,
                            const Call& cancel, VxNode* father);
  void showUrgentMessage(const std::string& text, platform::Object* target, const Call& confirm,
                         const Call& cancel);
  MessageAlert* showUrgentMessage(const std::string& text, platform::Object* target, const Call& confirm,
                                  const Call& cancel, VxNode* father);
  // Type 14 on a father, without reading the record (callers check it).
  // Empty `tips` means the localised "alert_no_awake"; an empty cancel means
  // none.
  MessageAlert* showMessageWithSettingFormFather(const std::string& text, platform::Object* target,
                                                 const Call& confirm, const Call& cancel,
                                                 const std::string& key, const std::string& tips,
                                                 VxNode* father);
  // Remembered confirmation: null when the key is empty, or when the player
  // already chose not to be asked (the confirmation is then sent at once).
  MessageAlert* showMessageWithSetting(const std::string& text, platform::Object* target, const Call& confirm,
                                       const std::string& key, const std::string& tips = {});
  MessageAlert* showUrgentMessageWithSetting(const std::string& text, platform::Object* target,
                                             const Call& confirm, const std::string& key,
                                             const std::string& tips = {});
  MessageAlert* showError(const std::string& text, platform::Object* target, const Call& confirm,
                          VxNode* father);

  // ---- Other alerts ----
  void showNPCMessage(const std::string& text, std::int32_t npcId, platform::Object* target,
                      const Call& confirm, const Call& cancel);
  void showTaskAlert(const Ref<platform::Object>& task, platform::Object* target, const Call& call,
                     bool useInfo = false);

  // ---- Received items ----
  // Item id text -> count, in the dictionary's order; an item without a
  // name is skipped.
  void showReceiveItem(const platform::Dict& items);
  // Reward entries {"name", "count", "quality", ...}; null or empty does
  // nothing.
  void showReceiveItemWithArray(const platform::List& entries);
  // The rich text of one reward entry (what showReceiveItemWithArray shows).
  static std::string receiveItemText(const platform::Dict& entry);
  void showActivity(platform::Object*) {}

  // ---- The queue ----
  // Appends (an alert already queued or running is not added again) and
  // shows it when nothing runs.
  void addAlert(const Ref<GameAlert>& alert);
  // Shows the first queued alert when nothing runs. A running alert whose
  // father has gone is dismissed first.
  void checkAlert();
  // The running alert is dismissed; the next check in 1.0 s.
  void remove();
  // `alert` is dismissed: the running alert as remove() does; a queued one
  // (pushed aside by a window) leaves the queue; any other, shown outside
  // the queue, leaves its parent. So an alert dismissing itself never takes
  // another one with it.
  void remove(GameAlert* alert);
  // The running alert goes back to the head of the queue, off the screen.
  void closeAlert();
  void checkStatus();
  bool hasAlert() const;

  GameAlert* runningAlert() const { return runningAlert_.get(); }
  const std::vector<Ref<GameAlert>>& alerts() const { return alerts_; }

  // Fades a node in through a snapshot (nothing calls it).
  bool alertEnter(VxNode* node);

  ~AlertManager() override;

 private:
  void endEnter(VxNode* node);
  Ref<MessageAlert> rememberedAlert(const std::string& text, platform::Object* target, const Call& confirm,
                                    const std::string& key, const std::string& tips);
  // checkAlert once, 1.0 s from now, on the main run loop.
  void scheduleCheck();
  // The queue goes, the running alert leaves its parent, pending checks stop.
  void shutDown();
  // Dismisses the running alert when its father has gone.
  bool dropOrphan();

  std::vector<Ref<GameAlert>> alerts_;
  Ref<GameAlert> runningAlert_;
  Ref<VxLayerColor> inLayer_;
  std::set<std::uint64_t> pendingChecks_;
  std::uint64_t enterTimer_ = 0;
};

}  // namespace gameui
