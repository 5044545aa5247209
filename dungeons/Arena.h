#pragma once
// The arena (window type 25): a ranked duel ladder the server keeps. The
// layer shows the player's place, a row of rival cards, the challenges left
// today, the silver and training pairs the server reports and a log of recent
// challenges with links that replay them; a panel lists the rewards of
// places 1 to 3 and of the player's own place.
//
// The window host makes a new layer each time window 25 opens and adds it at
// z 1; a battle or a replay removes every window, so the class keeps what a
// challenge needs across it: the rival's player id, and a one-shot 0.8-s
// timer that brings the window back once the map shows again.
//
// Requests: "arenaEnter" on entry, "arenaBuy" after the purchase question,
// "arenaReward" {"rk"} for the reward panel, and "arenaEnd" {"isOK", "rid",
// "fp"} after a battle that produced a record (sent by the class; its "d" is
// merged into the player record). The battle itself is the battle manager's
// kind 4 ("arenaStart" with the rival's player id as "rk"). While a request,
// the purchase question or a battle start is under way (`isSend`), the
// buttons, the cards and the replay links do nothing; any reply, an error
// too, makes them live again. Leaving the screen frees its requests: a late
// "arenaEnter" or "arenaReward" is dropped, a late "arenaBuy" is merged by
// the link's applier of orphaned replies.
//
// `arenaIsOpen` answers YES from the moment a layer enters the stage until
// that layer is destroyed: the HUD, the NPC touches, the rule buttons, the
// map's tap marker, the mail list and the guild's back button refuse their
// actions meanwhile.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"

class Arena : public VxLayer {
 public:
  static constexpr int kWindowType = 25;
  static constexpr std::int32_t kMapId = 1007;
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr std::int32_t kButtonPriority = -128;
  static constexpr std::int32_t kRewardPanelPriority = -265;
  static constexpr int kBackTag = 1;
  static constexpr int kBuyTag = 2;
  static constexpr int kRewardPanelTag = 12380;
  static constexpr int kRuleType = 2;
  // The window comes back this long after a battle or a replay.
  static constexpr double kReopenDelay = 0.8;
  // The record key of the purchase question's "do not ask again" box.
  static constexpr const char* kBuyRecordKey = "arena.isbuyopen";

  static constexpr const char* kBackground = "images/ui/arena/bg.jpg";
  static constexpr const char* kBackImage = "images/ui/button/bt_back.png";
  static constexpr const char* kRewardImage = "images/ui/arena/btn_openreward.png";
  static constexpr const char* kRankImage = "images/ui/arena/btn_openrank.png";
  static constexpr const char* kPlayerListImage = "images/ui/arena/playerlist.png";
  static constexpr const char* kTitleImage = "images/ui/arena/titlebg.png";
  static constexpr const char* kBuyImage = "images/ui/arena/btn_buy1.png";
  static constexpr const char* kBuySelectImage = "images/ui/arena/btn_buy2.png";
  static constexpr const char* kCardImage = "images/ui/arena/role_btn1.png";
  static constexpr const char* kCardSelectImage = "images/ui/arena/role_btn2.png";
  static constexpr const char* kPowerImage = "images/ui/arena/label_fpower.png";
  static constexpr const char* kLevelDigits = "images/ui/arena/level_images.png";
  static constexpr const char* kFrameImage = "images/ui/bound.png";
  static constexpr const char* kLineImage = "images/ui/common/line.png";

  static Ref<Arena> node() { return makeNode<Arena>(); }
  ~Arena() override;

  // ---- Class-level ----

  // Turns the player to the arena's map unless he is on it.
  static void enterArena();
  // YES while an arena layer is on the stage (until it is destroyed).
  static bool arenaIsOpen();
  // The battle manager's call after an arena battle: reports the outcome
  // (when the battle left a record) and reopens the window 0.8 s later.
  static void didFigth();
  // After a replay: reopens the window 0.8 s later.
  static void didRecordFigth();
  // The sit panel when seated, then window 25.
  static void showWindowAgain();
  // The "arenaEnd" reply: on success its "d" is merged into the player
  // record, and what it paid (the currencies that grew) is toasted.
  static void staticDidrequestConnection(const platform::Value& reply);
  // Cancels the reopening timer and forgets the rival (a sign-out).
  static void stopAll();
  // The parameters of "arenaEnd" for an outcome, or nothing when the battle
  // left no record (a submission of one character or less).
  static std::optional<platform::Dict> outcomeData(bool win, std::int32_t rivalId,
                                                   const std::string& submission);
  // The rival of the challenge under way (0 before any).
  static std::int32_t rivalId();
  // Whether the 0.8-s reopening timer runs.
  static bool isReopening();

  // ---- The layer ----

  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  // Claims every touch that reaches it, so nothing under the arena reacts.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // The replies of "arenaEnter", "arenaBuy" and "arenaReward".
  void requestConnection(const platform::Value& reply, const platform::Value& arg);
  // Back (tag 1) and buy (tag 2).
  void btnCallBack(platform::Object* sender);
  // A rival card.
  void btnCallBackFigth(platform::Object* sender);
  void doBuy();
  void doCanelBuy();
  void openRank(platform::Object* sender);
  void openReward(platform::Object* sender);
  // A tap on the open reward panel closes it.
  void btnCallBackSelf(platform::Object* sender);
  // "OPF": a log line's replay link, the record id as its object.
  void openFightRecord(const platform::Notification& note);

  // ---- What the screen holds, for its readers ----
  bool isSend() const { return isSend_; }
  std::int32_t currenRank() const { return currenRank_; }
  std::int32_t todayCanPlayTime() const { return todayCanPlayTime_; }
  std::int32_t canGetmoney() const { return canGetmoney_; }
  std::int32_t todayCanGetmoney() const { return todayCanGetmoney_; }
  std::int32_t canPractice() const { return canPractice_; }
  std::int32_t todayCanGetPractice() const { return todayCanGetPractice_; }
  VxSprite* playerListBg() const { return playerListBg_.get(); }
  VxLabelTTF* labelRank() const { return labelRank_.get(); }
  VxLabelTTF* labelmoney() const { return labelmoney_.get(); }
  VxLabelTTF* labelPractice() const { return labelPractice_.get(); }
  VxLabelTTF* labelPlayTime() const { return labelPlayTime_.get(); }
  VxPanel* subPanel() const { return subPanel_.get(); }
  VxLayerColor* content() const { return content_.get(); }
  VxSprite* rewardBg() const { return rewardBg_.get(); }
  gameui::StringSprite* label7() const { return label7_.get(); }
  // The reward list drawn into label7, or null before the reply.
  gameui::StringSprite* rewardList() const { return rewardList_.get(); }
  VxSimpleButton* button(int tag) const;
  VxSimpleButton* rewardButton() const { return rewardButton_.get(); }
  VxSimpleButton* rankButton() const { return rankButton_.get(); }
  // The rival cards' buttons in reply order, with the player ids they carry.
  struct Card {
    Ref<VxSimpleButton> button;
    Ref<VxLabelTTF> name;
    // The place on the ladder above the card.
    Ref<gameui::StringSprite> place;
    std::int32_t playerId = 0;
    bool own = false;
    // The power and the level shown.
    std::int64_t power = 0;
    std::int32_t level = 0;
  };
  const std::vector<Card>& cards() const { return cards_; }
  // The log lines' rich texts in reply order (the first drawn lowest).
  const std::vector<Ref<gameui::StringSprite>>& logLines() const { return logLines_; }
  // The note the log shows while it has no line; null otherwise.
  VxLabelTTF* emptyLogNote() const { return emptyLogNote_.get(); }

  // The markup of one log entry (time, dare text, result, replay link).
  static std::string logLineMarkup(const platform::Value& entry, bool pad);
  // The rich text of the reward reply's entries, their colours from
  // `qcolors`.
  static std::string rewardMarkup(const platform::List& rewards, const std::string& qcolors);

 private:
  void buildScreen();
  void updateTexts();
  void showRivals(const platform::List& rivals);
  void showLogs(const platform::List& logs);
  void askToBuy();
  void showRewardList(const platform::Value& data);
  void closeRewardPanel();

  bool isSend_ = false;
  std::int32_t currenRank_ = 0;
  std::int32_t todayCanPlayTime_ = 0;
  std::int32_t canGetmoney_ = 0;
  std::int32_t todayCanGetmoney_ = 0;
  std::int32_t canPractice_ = 0;
  std::int32_t todayCanGetPractice_ = 0;

  Ref<VxSprite> playerListBg_;
  Ref<VxLabelTTF> labelRank_;
  Ref<VxLabelTTF> labelmoney_;
  Ref<VxLabelTTF> labelPractice_;
  Ref<VxLabelTTF> labelPlayTime_;
  Ref<VxPanel> subPanel_;
  Ref<VxLayerColor> content_;
  Ref<VxSprite> rewardBg_;
  Ref<gameui::StringSprite> label3_;
  Ref<gameui::StringSprite> label4_;
  Ref<gameui::StringSprite> label5_;
  Ref<gameui::StringSprite> label6_;
  Ref<gameui::StringSprite> label7_;
  Ref<gameui::StringSprite> rewardList_;
  Ref<VxSimpleButton> backButton_;
  Ref<VxSimpleButton> buyButton_;
  Ref<VxSimpleButton> rewardButton_;
  Ref<VxSimpleButton> rankButton_;
  std::vector<Card> cards_;
  std::vector<Ref<VxNode>> cardNodes_;
  // The lower edge of the title's band over the cards, in the list's space.
  float titleBottom_ = 0;
  std::vector<Ref<gameui::StringSprite>> logLines_;
  Ref<VxLabelTTF> emptyLogNote_;
};
