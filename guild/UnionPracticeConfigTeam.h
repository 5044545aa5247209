#pragma once
// The practice team screen: on the HUD (z -1), not in a window. It shows the
// box's monster (a tap shows its drop), the shared formation grid with a
// column per member (ConfigTeamBase), the player's formation heroes as cards,
// the number of taken columns ("%i/3"), a back button and, for the team's
// leader, an invite button and a start button.
//
// Each change of the player's placements goes to the server
// ("allyTTBoxMove" {"pos": position -> role id, -1 vacated}); the server
// pushes the whole team's formation to every member ("TeamInfo" {"mb":
// position -> {"rid", "pid", "eid"}}), from which the screen redraws the
// figures. The leader fights the box (battle kind 8, "TeamFight") and sends
// the result ("allyTTBoxEnd" "isOK::%i|fp:%@"); the others receive the
// record by the push "allyTTBoxEnd" {"fp_id"} and watch it (battle kind 7).
// The team ends by the push "TeamDisband" or by the player leaving
// ("allyTTBoxDel", unless a battle was started or received).
//
// Opening: the entry windows call startLeaderWithMosterId (a new team on a
// box, after "allyTTBoxNew") or startWithMosterId (a team joined, after
// "allyTTBoxAdd"); the first argument of both is the box id. A "TeamInfo"
// that arrives while the join is pending is kept when the entry window calls
// holdTeamInfo before it sends the join, and applies when the screen opens;
// dropHeldTeamInfo forgets it when the join is refused.
//
// While the screen exists isOpen answers YES: the window layer refuses NPC
// touches, the automatic sit is held back and the world-boss tips stay
// hidden. One screen at a time; the class reference is weak.

#include <cstdint>
#include <optional>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "guild/ConfigTeamBase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxSimpleButton.h"

class UnionPracticeConfigTeam : public ConfigTeamBase {
 public:
  static constexpr int kZ = -1;
  static constexpr std::int32_t kTouchPriority = -128;
  static constexpr int kMaxMembers = 3;
  static constexpr double kInviteDelay = 5.0;
  static constexpr double kClosingDelay = 3.0;
  // Seconds between the checks that keep the monster's figure on the screen.
  static constexpr float kMonsterCheckInterval = 0.2f;
  // The main character's first placement of a leader: column 0, position 2.
  static constexpr std::int32_t kLeaderColumn = 0;
  static constexpr const char* kBackground = "images/ui/union/timesbox.png";
  static constexpr const char* kStartImage = "images/ui/union/practice/startfightbtn.png";
  static constexpr const char* kCountImage = "images/ui/union/practice/teammembercountbg.png";
  static constexpr const char* kInviteImage = "images/ui/union/practice/invitebtn.png";
  static constexpr const char* kBackImage = "images/ui/button/bt_back.png";
  static constexpr const char* kTipImage = "images/ui/bound.png";

  static Ref<UnionPracticeConfigTeam> node() { return makeNode<UnionPracticeConfigTeam>(); }

  // ---- Class-level ----

  // A new team on box `boxId` with the player as its leader; nothing when a
  // screen exists.
  static void startLeaderWithMosterId(std::int32_t boxId, std::int32_t teamId);
  // A team joined; nothing when a screen exists.
  static void startWithMosterId(std::int32_t boxId, std::int32_t teamId);
  static bool isOpen();
  // The open screen, or null.
  static UnionPracticeConfigTeam* shared();
  // Keeps the last "TeamInfo" pushed from now until a screen opens (which
  // applies it) or dropHeldTeamInfo.
  static void holdTeamInfo();
  static void dropHeldTeamInfo();
  static bool isHoldingTeamInfo();
  // Closes every window, hides the guild map's buttons, the HUD's parts
  // 2 to 5 and special-system icons, the world-boss tips and the quest
  // tracker, and puts the screen on the HUD.
  static void configWindows();
  // After a battle (fought or watched), once the map is back: closes any
  // chapter-challenge screen and lets the quest tracker and the player's
  // moves go on; a "TeamDisband" that came meanwhile closes the screen now.
  static void figthCallBack();
  // The leader's result is known: "allyTTBoxEnd" with it.
  static void fightseleCallBack();
  // The monsters drawn at scale 2.
  static bool isLargeMonster(std::int32_t monsterId);
  // The first column (0..2) no member stands in, 0 when all are taken, from
  // a "TeamInfo" "mb"; and the number of taken columns.
  static std::int32_t firstFreeColumn(const platform::Dict& members);
  static std::int32_t takenColumns(const platform::Dict& members);
  // Removes every screen and forgets held data (sign-out).
  static void stopAll();

  // ---- Instance ----

  UnionPracticeConfigTeam();
  ~UnionPracticeConfigTeam() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  void listenTeamInfo(const platform::Notification& note);
  void listenTeamDisband(const platform::Notification& note);
  void listenTeamFight(const platform::Notification& note);
  // Applies a "TeamInfo" push's data (as listenTeamInfo does).
  void applyTeamInfo(const platform::Value& info);
  void applyTeamDisband();
  void applyTeamFight(const platform::Value& info);

  void showStationInfo();
  void firstConfig();
  void updataRoleAr();
  void endUpdataRoleAr(const platform::Value& reply, const platform::Value& arg);
  void cleanupRoleAr();
  void creatBossViewer();
  // Lowers the monster's figure while its top would leave the screen.
  void keepMonsterOnScreen(float dt = 0);
  void showReward();
  void startfightbtnCallBack();
  void invitebtnCallBack();
  // Scheduled 5 s after an invitation.
  void showInvitebtn(float dt = 0);
  void closebtnCallBack();
  // Scheduled 3 s after a back tap during a watched record.
  void openClosing(float dt = 0);
  // Refuses every touch while a window is open; else removes the drop tip
  // and starts a drag as the grid does.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  // Not swallowing, at kTouchPriority.
  void registerWithTouchDispatcher() override;

  // ---- State ----

  std::int32_t teamId() const { return teamId_; }
  void setTeamId(std::int32_t teamId) { teamId_ = teamId; }
  bool teamLeader() const { return teamLeader_; }
  void setTeamLeader(bool leader) { teamLeader_ = leader; }
  // The column used to set up the player's own cells (the base class's
  // colId is the one drops use; both are set together).
  std::int32_t ownColId() const { return ownColId_; }
  void setOwnColId(std::int32_t column) { ownColId_ = column; }
  std::int32_t tbid() const { return tbid_; }
  void setTbid(std::int32_t boxId) { tbid_ = boxId; }
  bool isRunFirstConfig() const { return isRunFirstConfig_; }
  bool isStartFight() const { return isStartFight_; }
  bool isWaitting() const { return isWaitting_; }
  const std::optional<platform::Value>& stationInfo() const { return stationInfo_; }
  VxNode* bg() const { return bg_.get(); }
  VxNode* rewardbg() const { return rewardbg_.get(); }
  VxLabelTTF* popleCountLabel() const { return popleCountLabel_.get(); }
  VxSimpleButton* invitebtn() const { return invitebtn_.get(); }
  VxSimpleButton* startbtn() const { return startbtn_.get(); }
  VxSimpleButton* close_btn() const { return close_btn_.get(); }
  VxNode* monster() const { return monster_.get(); }

 private:
  static void open(std::int32_t boxId, std::int32_t teamId, bool leader);
  void startfightbtnPressed(platform::Object* button);
  void invitebtnPressed(platform::Object* button);
  void closebtnPressed(platform::Object* button);
  // Removes the screen from the HUD with clean-up.
  void leave();
  bool windowOpen() const;

  Ref<VxNode> bg_;
  Ref<VxNode> rewardbg_;
  std::optional<platform::Value> stationInfo_;
  bool isRunFirstConfig_ = true;
  Ref<VxLabelTTF> popleCountLabel_;
  Ref<VxSimpleButton> invitebtn_;
  Ref<VxSimpleButton> startbtn_;
  Ref<VxSimpleButton> close_btn_;
  Ref<VxNode> monster_;
  bool isStartFight_ = false;
  bool isWaitting_ = false;
  // The team was disbanded: leaving sends no "allyTTBoxDel".
  bool disbanded_ = false;
  // A back tap during a watched record has armed openClosing.
  bool closingArmed_ = false;
  // A refused "allyTTBoxMove" sets up again at most once per "TeamInfo".
  bool resetSinceTeamInfo_ = false;
  std::int32_t teamId_ = 0;
  bool teamLeader_ = false;
  std::int32_t ownColId_ = 0;
  std::int32_t tbid_ = 0;
};
