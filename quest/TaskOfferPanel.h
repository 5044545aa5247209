#pragma once
// The bounty board: the page of the quest window for the bounty quests. The
// server offers a few bounty quests of different qualities ("bfTaskEnter");
// the player takes one ("bfTaskGet"), or from a VIP level finishes one at
// once for silver ("bfTaskGet" then "bfTaskFinish", or "bfTaskFinish" alone
// for the offer already taken); refreshes the offer for free while free
// refreshes are left, else for ingots, or for more ingots with every offer
// of the highest quality ("bfTaskRe" types 1, 2, 3); and collects bounty
// points towards the reward box the quest window opens. The board shows the
// bounties that may still be taken, the free refreshes left, the time to
// the next free one (a one-second countdown that reloads the board when it
// runs out) and the box progress.
//
// The quest window makes the board, keeps it hidden, shows it on its bounty
// page and has it load while `needLoad` is set. Replies that arrive after
// the board has left are applied by the link's applier of replies without
// a receiver.
//
// A reply whose "tids", "qualitys" and "status" are not lists of one length
// is refused whole: it changes nothing. The quest window stays busy from a
// confirmed finish-at-once until its replies have come.

#include <cstdint>
#include <optional>
#include <vector>

// The parts held by reference, which the destructor releases.
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/foundation/Value.h"
#include "quest/TaskOfferItem.h"
#include "ui/VxSimpleButton.h"

// A parent of the board that shows the bounty reward box (the quest window).
class TaskRewardBoxHost {
 public:
  virtual ~TaskRewardBoxHost() = default;
  virtual void setRewardBox() = 0;
};

// The offer list of a "bfTaskEnter" or "bfTaskRe" reply: card i is element i
// of each list. `exps` holds one experience per card (0: computed on the
// card).
struct TaskOfferList {
  std::vector<int> tids;
  std::vector<int> qualitys;
  std::vector<int> status;
  std::vector<int> exps;
};

class TaskOfferPanel : public VxLayerColor, public TaskOfferItemDelegate {
 public:
  // Children by tag.
  static constexpr int kNoOfferTag = 100;
  static constexpr int kBoxProgressTag = 123;
  // The refresh buttons: all-purple, free, paid, and the disabled look of each.
  static constexpr int kPurpleTag = 11;
  static constexpr int kFreeTag = 12;
  static constexpr int kGoldTag = 13;
  static constexpr int kPurpleOffTag = 14;
  static constexpr int kFreeOffTag = 15;
  static constexpr int kGoldOffTag = 16;
  // "bfTaskRe" types.
  static constexpr int kRefreshFree = 1;
  static constexpr int kRefreshGold = 2;
  static constexpr int kRefreshPurple = 3;
  // The quest window's type and the bounty quests' type.
  static constexpr int kQuestWindowType = 5;
  static constexpr int kBountyType = 3;

  static Ref<TaskOfferPanel> node() { return makeNode<TaskOfferPanel>(); }
  ~TaskOfferPanel() override;

  void draw() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // The box progress: `points`, at most "bfBoxNeedExp", over "bfBoxNeedExp".
  void setExp(int points);
  // A tap on a refresh button.
  void menuCallback(platform::Object* button);
  // A tap on a card's get or finish button.
  void menuItemTapped(platform::Object* button, int taskId, int index) override;

  // Replies.
  void didAcceptTask(const platform::Value& reply, const platform::Value& arg);
  void didAcceptDoneTask(const platform::Value& reply, const platform::Value& arg);
  void didDoneTask(const platform::Value& reply, const platform::Value& arg);

  // Finishing at once: asks to pay (index -1: the offer already taken).
  void useCoinDone(int index);
  void useCoinDoneCanel();
  void useCoinDoneConfirm();
  void useCoinDoneConfirm2();

  void refreshWithPurple();
  void refreshWithGold();
  // The refresh buttons: usable (free one while `freeCount` > 0, else the
  // paid one), in their disabled look, or all hidden.
  void setRefreshWithFreeCount(int freeCount);
  void setRefreshDisable(int freeCount);
  void setRefreshDisable();

  // One tick of the countdown to the next free refresh.
  void addFreeRefreshCountDown(float dt);

  void loadDataByServer();
  void didOfferTaskEnter(const platform::Value& reply, const platform::Value& arg);
  void refreshTaskWithType(int type);
  void didRefreshOfferTask(const platform::Value& reply, const platform::Value& arg);

  // Rebuilds the cards.
  void loadDataWithTaskIds(const TaskOfferList& offers);
  void loadDataWithTaskIds(const TaskOfferList& offers, bool enable);

  bool needLoad() const { return needLoad_; }
  void setNeedLoad(bool needLoad) { needLoad_ = needLoad; }

  // The offer list of reply data `d`: nothing unless "tids", "qualitys" and
  // "status" are lists of one length. "exps" is read when `withExps` and it
  // is a list of that length; otherwise every experience is 0.
  static std::optional<TaskOfferList> offersFromReply(const platform::Value& d, bool withExps);
  // "%02d:%02d:%02d" of the hours, minutes and seconds in `seconds`.
  static std::string countDownText(int seconds);

  // ---- State, for the quest window and tests.
  int refreshCount() const { return refreshCount_; }
  int addSeconds() const { return addSeconds_; }
  int offerCount() const { return offerCount_; }
  int offerCountMax() const { return offerCountMax_; }
  int selectedIndex() const { return selectedIndex_; }
  int boxNeedExp() const { return boxNeedExp_; }
  bool firstCountDown() const { return firstCountDown_; }
  bool isCountingDown() const { return countingDown_; }
  const std::vector<Ref<TaskOfferItem>>& offerItems() const { return offerItems_; }
  VxLabelTTF* refreshTimeTitle() const { return refreshTimeTitle_.get(); }
  VxLabelTTF* refreshTimeLabel() const { return refreshTimeLabel_.get(); }
  VxLabelTTF* refreshCountTitle() const { return refreshCountTitle_.get(); }
  VxLabelTTF* refreshCountLabel() const { return refreshCountLabel_.get(); }
  VxLabelTTF* offerCountLabel() const { return offerCountLabel_.get(); }
  VxLabelTTF* offerScoreLabel() const { return offerScoreLabel_.get(); }
  // The refresh button of that tag; null before the board has entered.
  VxSimpleButton* refreshButton(int tag) const;

 private:
  Ref<VxLabelTTF> addBoardLabel(const std::string& text, CGPoint at, bool title, CGPoint anchor);
  void addRefreshButtons();
  void showRefreshButtons(std::initializer_list<int> shown);
  void startCountDown();
  void stopCountDown();
  void showNoOffer();
  void setTimeLabelsVisible(bool visible);
  int settingInt(const char* key) const;

  Ref<VxLabelTTF> refreshTimeTitle_;
  Ref<VxLabelTTF> refreshTimeLabel_;
  Ref<VxLabelTTF> refreshCountTitle_;
  Ref<VxLabelTTF> refreshCountLabel_;
  int refreshCount_ = 0;
  int addSeconds_ = 0;
  Ref<VxLabelTTF> offerCountLabel_;
  int offerCountMax_ = 0;
  int offerCount_ = 0;
  Ref<VxLabelTTF> offerScoreLabel_;
  int selectedIndex_ = -1;
  int boxNeedExp_ = 0;
  bool firstCountDown_ = true;
  std::vector<Ref<TaskOfferItem>> offerItems_;
  bool needLoad_ = false;
  bool countingDown_ = false;
  std::vector<Ref<VxSimpleButton>> refreshButtons_;
  // What onEnter added, removed before it builds again.
  std::vector<Ref<VxNode>> built_;
};
