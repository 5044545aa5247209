#pragma once
// The player's mail from the game start to the game end: loaded at the start
// (from the record's "mail", else with "mail"), added to by the server's
// "mailPush", read by the HUD's mail buttons, the reader and the reward
// window by type, index and id, and removed one mail at a time on the server
// with "mailReceive", which also collects a reward mail's goods.
//
// Mails are held formatted (mail/mailFormat.h): a reward mail's description
// ends in the line of its attachments. A mail id is held once: a push or a
// load that brings a held mail again adds nothing.
//
// Removing: a removed mail leaves the list at once and joins the end of the
// queue (an id already queued or in flight is not queued again); the queue
// sends one "mailReceive" at a time, each after the previous reply. A failed
// "mailReceive" toasts the error, puts the mail in flight and every queued
// mail back at the end of the list (each once), and empties the queue:
// nothing is retried. The store takes its own replies; stopAll frees them.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "social/mailFormat.h"

class MailList;

class GameMail : public platform::Object {
 public:
  // The store, made on first use.
  static GameMail* shared();
  // The store when it exists, without making it.
  static GameMail* existing();
  // Stops listening, frees the requests under way and forgets the store
  // with every mail and the queue.
  static void stopAll();

  ~GameMail() override;

  // Listens for "ConnPost_MailPush", then loads the mails.
  void start();
  void didLoadMails(const platform::Value& reply, const platform::Value& arg);
  // Formats the mails with the record's type-4 waiting rewards and appends
  // them; nothing for anything but a list.
  void receiveMails(const platform::Value& mails);
  void onPushMails(const platform::Notification& note);
  // The mails of a push: {"mail": [...], "wait": [...]}.
  void pushMails(const platform::Value& data);
  static platform::List formatMail(const platform::List& mails, const platform::List& waits);
  // The static rows the formatter reads: the static data's, the player's level.
  static mail::MailRows staticRows();

  const platform::List& mails() const { return mails_; }
  std::int32_t count() const { return static_cast<std::int32_t>(mails_.size()); }
  std::int32_t getCountByType(std::int32_t type) const;
  platform::List getMailsByType(std::int32_t type) const;
  // Null beyond the end.
  platform::Value getMailByIndex(std::int32_t index) const;
  platform::Value getMailByIndex(std::int32_t index, std::int32_t type) const;
  platform::Value getMailById(std::int64_t id) const;
  // The first reward mail whose kind is a fight reward / another reward.
  platform::Value checkRewardTypeByFight() const;
  platform::Value checkRewardTypeByReward() const;

  void removeMailById(std::int64_t id);
  void removeAllMailByType(std::int32_t type);
  // The queue's next "mailReceive", unless one is in flight.
  void checkRemoveMail();
  void doRemoveMailById();
  void didMailReceive(const platform::Value& reply, const platform::Value& arg);

  // The HUD's mail buttons and the reward badge, for the mails held now.
  void updateUI();

  MailList* targetList() const;
  void setTargetList(MailList* list);

  // The ids queued for removal, oldest first; the id in flight (0: none).
  std::vector<std::int64_t> removeQueue() const;
  std::int64_t inRemoveId() const;
  bool isRemoving() const { return !inRemove_.is_null(); }

 private:
  bool holds(std::int64_t id) const;
  bool queued(std::int64_t id) const;
  // Appends the mails not held yet.
  void appendMails(const platform::List& formatted);
  void takeOut(std::size_t index);

  platform::List mails_;
  platform::List removes_;
  platform::Value inRemove_;
  // The buttons on screen, held weakly: the object and the list it is.
  platform::WeakRef<platform::Object> targetOwner_;
  MailList* targetList_ = nullptr;
  bool listening_ = false;
};
