/*
 * Keeps the player's mails in one shared store and removes them on the server one request at a
 * time. The list is filled from the stored record or a "mail" request and grows by pushes; these
 * paths format the mails first and append those whose id is not in the list. A removal moves a
 * mail from mails_ to removes_, checkRemoveMail moves the head of removes_ into inRemove_ and
 * sends it, and didMailReceive empties inRemove_ before the next one goes. Changes to the list are
 * followed by updateUI, which refreshes the views that exist.
 */
#include "social/GameMail.h"

#include <algorithm>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "social/MailList.h"
#include "social/RewardPanel.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"

namespace {

using platform::Value;

// The waiting rewards that hold mail attachments.
constexpr std::int32_t kMailWaitType = 4;

// Returned by reference so that shared can fill the holder and stopAll can empty it.
Ref<GameMail>& sharedMailStore() {
  static Ref<GameMail> store;
  return store;
}

std::int64_t mailIdOf(const Value& mail) { return platform::int64Value(platform::get(mail, "id")); }
std::int32_t mailTypeOf(const Value& mail) { return platform::intValue(platform::get(mail, "t")); }

}  // namespace

GameMail* GameMail::shared() {
  Ref<GameMail>& store = sharedMailStore();
  if (!store) store = platform::make<GameMail>();
  return store.get();
}

GameMail* GameMail::existing() { return sharedMailStore().get(); }

// Taking the reference into a local keeps the store alive until the calls below are done, even
// when the holder had the last one.
void GameMail::stopAll() {
  Ref<GameMail> store = std::move(sharedMailStore());
  if (!store) return;
  GameConnection::removePostTarget(store.get());
  GameConnection::freeRequest(store.get());
  store->listening_ = false;
}

GameMail::~GameMail() {
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
}

// The getters look GameDB up when they are called, not when the rows are built, so a database that
// is gone by then gives a null row instead of a dangling pointer.
mail::MailRows GameMail::staticRows() {
  mail::MailRows rows;
  const auto getter = [](Value (GameDB::*row)(std::int64_t)) {
    return [row](std::int64_t id) -> Value {
      const Ref<GameDB> db = GameDB::shared();
      return db ? ((*db).*row)(id) : Value();
    };
  };
  rows.item = getter(&GameDB::getItemInfo);
  rows.equipment = getter(&GameDB::getEquipmentInfo);
  rows.equipmentSet = getter(&GameDB::getEquipmentSetInfo);
  rows.fate = getter(&GameDB::getFateInfo);
  rows.car = getter(&GameDB::getCarInfo);
  rows.role = getter(&GameDB::getRoleInfo);
  // Read at call time as well, so it follows the player's current level; 0 without a database.
  rows.siteExp = []() -> std::int64_t {
    const Ref<GameDB> db = GameDB::shared();
    if (!db) return 0;
    return platform::int64Value(
        platform::get(db->getRoleExpInfo(GameConfigure::shared().getPlayerLevel()), "siteExp"));
  };
  return rows;
}

platform::List GameMail::formatMail(const platform::List& mails, const platform::List& waits) {
  return mail::formatMails(mails, waits, staticRows());
}

// ---- Loading.

void GameMail::start() {
  // A second start must not register for the push twice, but it does load again; appendMails then
  // drops the mails already held.
  if (!listening_) {
    GameConnection::addPost(kConnPost_MailPush, this, VX_SEL(GameMail::onPushMails));
    listening_ = true;
  }
  const Value stored = GameConfigure::shared().getPlayerMails();
  // An empty stored list is not null, so it counts as loaded and sends no request.
  if (!stored.is_null()) {
    receiveMails(stored);
  } else {
    GameConnection::request("mail", "", this, VX_SEL(GameMail::didLoadMails));
  }
}

void GameMail::didLoadMails(const Value& reply, const Value& /*arg*/) {
  // A failed load leaves the list and the views as they were and shows no error.
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  receiveMails(platform::get(reply, "d"));
}

void GameMail::receiveMails(const Value& mails) {
  if (!mails.is_array()) return;
  const std::optional<platform::List> waits =
      GameConfigure::shared().getPlayerWaitItemListByType(kMailWaitType);
  appendMails(formatMail(mails.get_array(), waits ? *waits : platform::List{}));
  updateUI();
}

void GameMail::onPushMails(const platform::Notification& note) { pushMails(note.value); }

void GameMail::pushMails(const Value& data) {
  const Value& mails = platform::get(data, "mail");
  if (mails.is_array())
    appendMails(formatMail(mails.get_array(), platform::listValue(platform::get(data, "wait"))));
  // Runs even when the push has no mail list, unlike receiveMails, which returns early.
  updateUI();
}

void GameMail::appendMails(const platform::List& formatted) {
  // The check runs against the growing list, so an id that comes twice in one batch is added once.
  // It looks at mails_ alone: a mail waiting for removal does not count as held.
  for (const Value& mail : formatted) {
    if (holds(mailIdOf(mail))) continue;
    mails_.push_back(mail);
  }
}

// ---- Reading.

bool GameMail::holds(std::int64_t id) const {
  return std::any_of(mails_.begin(), mails_.end(), [id](const Value& mail) { return mailIdOf(mail) == id; });
}

// The mail in flight has already left removes_, so both places must be searched.
bool GameMail::queued(std::int64_t id) const {
  if (!inRemove_.is_null() && mailIdOf(inRemove_) == id) return true;
  return std::any_of(removes_.begin(), removes_.end(),
                     [id](const Value& mail) { return mailIdOf(mail) == id; });
}

std::int32_t GameMail::getCountByType(std::int32_t type) const {
  return static_cast<std::int32_t>(std::count_if(
      mails_.begin(), mails_.end(), [type](const Value& mail) { return mailTypeOf(mail) == type; }));
}

platform::List GameMail::getMailsByType(std::int32_t type) const {
  platform::List out;
  for (const Value& mail : mails_) {
    if (mailTypeOf(mail) == type) out.push_back(mail);
  }
  return out;
}

Value GameMail::getMailByIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mails_.size()) return Value();
  return mails_[static_cast<std::size_t>(index)];
}

// The index counts mails of the given type only. With types 1, 2, 1, 1, index 1 of type 1 is the
// third mail, since the type 2 mail does not advance `seen`.
Value GameMail::getMailByIndex(std::int32_t index, std::int32_t type) const {
  if (index < 0) return Value();
  std::int32_t seen = 0;
  for (const Value& mail : mails_) {
    if (mailTypeOf(mail) != type) continue;
    if (seen++ == index) return mail;
  }
  return Value();
}

Value GameMail::getMailById(std::int64_t id) const {
  for (const Value& mail : mails_) {
    if (mailIdOf(mail) == id) return mail;
  }
  return Value();
}

// For reward mails "content" is read as a number, the kind of reward; the first match in list
// order wins, and null means there is none.
Value GameMail::checkRewardTypeByFight() const {
  for (const Value& mail : mails_) {
    if (mailTypeOf(mail) == mail::kRewardMail &&
        mail::isFightReward(platform::intValue(platform::get(mail, "content")))) {
      return mail;
    }
  }
  return Value();
}

Value GameMail::checkRewardTypeByReward() const {
  for (const Value& mail : mails_) {
    if (mailTypeOf(mail) == mail::kRewardMail &&
        mail::isOtherReward(platform::intValue(platform::get(mail, "content")))) {
      return mail;
    }
  }
  return Value();
}

// ---- Removing.

void GameMail::takeOut(std::size_t index) {
  // Copied before the erase, which would destroy the element. Later mails move down one place, so
  // indexes a caller took earlier no longer fit.
  Value mail = mails_[index];
  mails_.erase(mails_.begin() + static_cast<std::ptrdiff_t>(index));
  const std::int64_t id = mailIdOf(mail);
  if (MailList* list = targetList()) list->removeMailAction(id);
  // An id already on its way out can be in the list again after a push; it leaves the list here
  // without a second request.
  if (!queued(id)) removes_.push_back(std::move(mail));
}

void GameMail::removeMailById(std::int64_t id) {
  const auto found =
      std::find_if(mails_.begin(), mails_.end(), [id](const Value& mail) { return mailIdOf(mail) == id; });
  if (found == mails_.end()) return;
  takeOut(static_cast<std::size_t>(found - mails_.begin()));
  updateUI();
  checkRemoveMail();
}

void GameMail::removeAllMailByType(std::int32_t type) {
  // `i` stays put after a removal because the next mail slides into its place. Removing type 2
  // from types 2, 2, 3 takes out index 0 twice, then steps past the 3.
  for (std::size_t i = 0; i < mails_.size();) {
    if (mailTypeOf(mails_[i]) == type) {
      takeOut(i);
    } else {
      ++i;
    }
  }
  updateUI();
  // One call is enough for the whole batch, as each successful reply starts the next request.
  checkRemoveMail();
}

void GameMail::checkRemoveMail() {
  // This test keeps requests from overlapping: while inRemove_ is set, new removals just wait in
  // removes_.
  if (!inRemove_.is_null() || removes_.empty()) return;
  inRemove_ = removes_.front();
  removes_.erase(removes_.begin());
  doRemoveMailById();
}

void GameMail::doRemoveMailById() {
  if (inRemove_.is_null()) return;
  GameConfigure::shared().markPlayerProperty();
  const std::int64_t id = mailIdOf(inRemove_);
  // The reply handler ignores the argument passed along and relies on inRemove_ to know which mail
  // was answered, so inRemove_ must not change while the request is under way.
  GameConnection::request("mailReceive", "id::" + std::to_string(id), this, VX_SEL(GameMail::didMailReceive),
                          platform::Dict{{"id", id}});
}

void GameMail::didMailReceive(const Value& reply, const Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    const Value& data = platform::get(reply, "d");
    if (!data.is_null()) {
      GameConfigure& record = GameConfigure::shared();
      // The gains are asked for before updatePackage hands the same data to the record; keep this
      // order, as afterwards the record would already include them.
      if (const std::optional<platform::List> gains = record.getPackageAddData(data)) {
        gameui::AlertManager::shared()->showReceiveItemWithArray(*gains);
      }
      record.updatePackage(data);
    }
    // Must be cleared before checkRemoveMail, which otherwise returns at once and the queue stops.
    inRemove_ = Value();
    checkRemoveMail();
    return;
  }
  gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  // The mail in flight and those waiting come back, each once; nothing is
  // sent again.
  platform::List back;
  // The order of removal is kept: with 3 held, 7 in flight and 8, 9 queued, the list becomes 3, 7,
  // 8, 9. appendMails skips an id that a push has brought back meanwhile.
  if (!inRemove_.is_null()) back.push_back(inRemove_);
  for (const Value& mail : removes_) back.push_back(mail);
  inRemove_ = Value();
  removes_.clear();
  appendMails(back);
  updateUI();
  if (RewardPanel* panel = RewardPanel::shared()) panel->showList();
}

std::vector<std::int64_t> GameMail::removeQueue() const {
  std::vector<std::int64_t> ids;
  for (const Value& mail : removes_) ids.push_back(mailIdOf(mail));
  return ids;
}

std::int64_t GameMail::inRemoveId() const { return inRemove_.is_null() ? 0 : mailIdOf(inRemove_); }

// ---- The views.

MailList* GameMail::targetList() const { return targetOwner_.expired() ? nullptr : targetList_; }

void GameMail::setTargetList(MailList* list) {
  // Both members must be set together: targetList hands out the raw pointer only while the weak
  // reference shows that its object is alive.
  targetOwner_ = list;
  targetList_ = list;
}

void GameMail::updateUI() {
  if (MailList* list = targetList()) list->showMailList();
  // Uses existing so that a mail arriving without a HUD does not create one.
  if (GameUI* hud = GameUI::existing()) hud->updateMailCount();
}
