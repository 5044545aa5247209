/*
 * Runs the practice team screen, from opening it to the battle and back. A file-wide weak
 * reference marks the one open screen, while a keeper object that outlives it takes battle
 * callbacks and holds a formation that comes before the screen exists. Server pushes flow through
 * the listen and apply methods: a formation is stored, then the whole grid is redrawn from it. The
 * player's own placements go the other way, sent by updataRoleAr after the first set-up and again
 * when a refusal forces a new one. Box, team and leader values must be set before the screen is
 * added to the HUD, because onEnter reads them.
 */
#include "guild/UnionPracticeConfigTeam.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/TimeBox.h"
#include "dungeons/WorldBossTips.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/support/VxArray.h"
#include "guild/UnionManager.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Value.h"
#include "quest/TaskPattern.h"
#include "social/ChatPanelBase.h"
#include "ui/RichTextLayout.h"
#include "ui/ScreenCover.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"
#include "world/AnimationMonster.h"
#include "world/PlayerSit.h"
#include "world/PlayerSitManager.h"

namespace {

constexpr const char* kTeamScreenFont = "Verdana-Bold";
constexpr const char* kTeamScreenInviteKey = "union_par_teaminvite";
constexpr const char* kTeamScreenDisbandKey = "union_par_teamdisband";
constexpr const char* kTeamScreenDropKey = "union_team_drop";
// The height of the monster's feet on a phone: just inside the battlefield's
// far edge, which the phones' background shows at 206 points.
constexpr float kPhoneMonsterY = 205;
constexpr std::int32_t kTeamScreenInviteQuality = 2;
// creatBossViewer draws these monsters at twice the scale, so 28 gets 2.0 and 30 gets 1.0.
constexpr std::array<std::int32_t, 11> kTeamScreenLargeMonsters = {28, 29,   38,   39,   43,  45,
                                                                   46, 1001, 1004, 1005, 1006};

// Weak, so it does not keep the screen alive: the node tree owns the screen, and lock() gives null
// once it has been freed.
platform::WeakRef<UnionPracticeConfigTeam>& openTeamScreen() {
  static platform::WeakRef<UnionPracticeConfigTeam> screen;
  return screen;
}

// Falls back to white when the global config is missing or its "qcolors" gives no colour for this
// quality.
std::string teamScreenQualityColor(std::int32_t quality) {
  GameRecord config = GameDB::shared()->getGlobalConfig();
  const std::string qcolors =
      config ? platform::stringValue(platform::get(*config, "qcolors")) : std::string();
  return gameui::markupQualityColorHex(qcolors, quality).value_or("ffffff");
}

// The class-level side of the screen: the battle manager's target for the
// two battle callbacks, and the keeper of a "TeamInfo" that comes while a
// join is pending.
class PracticeTeamKeeper : public platform::Object {
 public:
  // The static reference keeps this object for the rest of the run, so a battle that outlives the
  // screen still has a valid callback target.
  static PracticeTeamKeeper& shared() {
    static Ref<PracticeTeamKeeper> keeper = platform::make<PracticeTeamKeeper>();
    return *keeper;
  }

  void fightEnded() { UnionPracticeConfigTeam::figthCallBack(); }
  void fightResult() { UnionPracticeConfigTeam::fightseleCallBack(); }

  // A later push replaces an earlier one. That loses nothing, since showStationInfo rebuilds the
  // grid from a single formation.
  void keepTeamInfo(const platform::Notification& note) { held = note.value; }

  // A second call while holding changes nothing, so a formation already kept survives it. A fresh
  // hold first clears any old value, which could belong to another team.
  void hold() {
    if (holding) return;
    holding = true;
    held.reset();
    GameConnection::addPost(kConnPost_AllyParTeamInfo, this, VX_SEL(PracticeTeamKeeper::keepTeamInfo));
  }

  // Ends the hold and hands over what came, or an empty optional if nothing did. Calling it
  // without a hold is harmless.
  std::optional<platform::Value> drop() {
    std::optional<platform::Value> kept = std::move(held);
    // Moving out of an optional leaves it engaged with a moved-from value, so it has to be emptied
    // explicitly.
    held.reset();
    if (holding) GameConnection::removePostTarget(this);
    holding = false;
    return kept;
  }

  bool holding = false;
  std::optional<platform::Value> held;
  // A "TeamDisband" that came during a battle or its record: the toast once
  // the map is back.
  bool disbandAfterFight = false;
};

}  // namespace

// ---- Class-level ----

void UnionPracticeConfigTeam::startLeaderWithMosterId(std::int32_t boxId, std::int32_t teamId) {
  // Despite the method's name the first argument is a box id; open() looks up the monster in the
  // box's row.
  open(boxId, teamId, true);
}

void UnionPracticeConfigTeam::startWithMosterId(std::int32_t boxId, std::int32_t teamId) {
  open(boxId, teamId, false);
}

// Does nothing while a screen is open. The local reference keeps the new node alive until
// configWindows() has given it a parent.
void UnionPracticeConfigTeam::open(std::int32_t boxId, std::int32_t teamId, bool leader) {
  if (shared()) return;
  Ref<UnionPracticeConfigTeam> screen = node();
  if (!screen) return;
  // Set before configWindows(), which finds the screen to add through shared().
  openTeamScreen() = platform::WeakRef<UnionPracticeConfigTeam>(screen.get());
  const platform::Value box = GameDB::shared()->getTimeBoxInfo(boxId);
  screen->setMid(platform::intValue(platform::get(box, "tmid")));
  screen->setRewardid(platform::intValue(platform::get(box, "trid")));
  screen->setFightid(platform::intValue(platform::get(box, "tfids")));
  screen->setTeamId(teamId);
  screen->setTbid(boxId);
  screen->setTeamLeader(leader);
  // The leader's column is fixed at once. A member's is chosen from the first formation, in
  // showStationInfo().
  if (leader) {
    screen->setOwnColId(kLeaderColumn);
    screen->setColId(kLeaderColumn);
  }
  // The new screen has listened for "TeamInfo" since init(), so the keeper can stop here without a
  // push falling between the two.
  std::optional<platform::Value> held = PracticeTeamKeeper::shared().drop();
  configWindows();
  PlayerSit::hide();
  // Applied only after onEnter has had its chance to run, as that resets the set-up flags and
  // builds the count label this fills in. Without a parent the formation is dropped.
  if (held && screen->parent()) screen->applyTeamInfo(*held);
}

bool UnionPracticeConfigTeam::isOpen() { return shared() != nullptr; }

// The temporary strong reference ends with this statement, so the pointer is good only while
// something else owns the screen. Callers should use it at once and not store it.
UnionPracticeConfigTeam* UnionPracticeConfigTeam::shared() { return openTeamScreen().lock().get(); }

void UnionPracticeConfigTeam::holdTeamInfo() { PracticeTeamKeeper::shared().hold(); }

void UnionPracticeConfigTeam::dropHeldTeamInfo() { PracticeTeamKeeper::shared().drop(); }

bool UnionPracticeConfigTeam::isHoldingTeamInfo() { return PracticeTeamKeeper::shared().holding; }

// Clears other windows and HUD parts out of the way. onExit() brings back the union button and the
// special system; the sitting display comes back only through closebtnCallBack().
void UnionPracticeConfigTeam::configWindows() {
  gameui::Window::stopAll();
  UnionManager::hideButton();
  GameUI* hud = GameUI::shared();
  if (UnionPracticeConfigTeam* screen = shared()) hud->addChild(screen, kZ);
  hud->closeSpecialSystem();
  WorldBossTips::hide();
  TaskPattern::display();
}

// Called when the battle or its record is over. If the team was disbanded meanwhile, the postponed
// leave and toast happen now; the toast shows even when the screen has already gone.
void UnionPracticeConfigTeam::figthCallBack() {
  TimeBox::quitTimeBox();
  PracticeTeamKeeper& keeper = PracticeTeamKeeper::shared();
  if (keeper.disbandAfterFight) {
    keeper.disbandAfterFight = false;
    if (UnionPracticeConfigTeam* screen = shared()) screen->leave();
    gameui::ShowItem::showItemAct(gameui::localizedText(kTeamScreenDisbandKey));
  }
}

// Reports the leader's battle to the server. The submission is read only while a battle is running
// and is otherwise sent as an empty text.
void UnionPracticeConfigTeam::fightseleCallBack() {
  // The submission text may hold any character, so the two values go as a
  // dictionary rather than in a parameter text.
  const std::string submission =
      FightManager::isFighting() ? FightManager::shared()->getFigthSub() : std::string();
  platform::Dict data{{"isOK", FightManager::isWinFight() ? 1 : 0}, {"fp", submission}};
  GameConnection::request("allyTTBoxEnd", data, nullptr, {});
}

bool UnionPracticeConfigTeam::isLargeMonster(std::int32_t monsterId) {
  return std::find(kTeamScreenLargeMonsters.begin(), kTeamScreenLargeMonsters.end(), monsterId) !=
         kTeamScreenLargeMonsters.end();
}

namespace {

// The positions 0..8 of a "TeamInfo" "mb" with their entries; other keys are
// skipped.
template <class Visit>
void forEachPracticeMember(const platform::Dict& members, Visit visit) {
  for (const auto& [key, entry] : members) {
    const std::string text(key);
    // One character from '0' to '8' is a grid position; "9", "10" and an empty key are passed
    // over.
    if (text.size() != 1 || text[0] < '0' || text[0] > '8') continue;
    if (!entry.is_object()) continue;
    visit(static_cast<std::int32_t>(text[0] - '0'), entry.as_object());
  }
}

// Marks a column as taken if at least one figure stands in it, whoever owns the figure.
std::array<bool, 3> practiceTakenColumns(const platform::Dict& members) {
  std::array<bool, 3> taken{};
  forEachPracticeMember(members, [&taken](std::int32_t position, const platform::Dict&) {
    taken[static_cast<std::size_t>(ConfigTeamBase::columnOf(position))] = true;
  });
  return taken;
}

}  // namespace

// Returns 0 both when column 0 is free and when all three are taken, so the result alone does not
// prove there is room.
std::int32_t UnionPracticeConfigTeam::firstFreeColumn(const platform::Dict& members) {
  const std::array<bool, 3> taken = practiceTakenColumns(members);
  for (std::int32_t column = 0; column < 3; ++column) {
    if (!taken[static_cast<std::size_t>(column)]) return column;
  }
  return 0;
}

// Serves as the member count, each player having a column: three figures in one column still count
// as 1.
std::int32_t UnionPracticeConfigTeam::takenColumns(const platform::Dict& members) {
  const std::array<bool, 3> taken = practiceTakenColumns(members);
  return static_cast<std::int32_t>(std::count(taken.begin(), taken.end(), true));
}

// Leaves the screen first, which may still send "allyTTBoxDel" from onExit(), then clears the
// keeper so that neither a held formation nor a postponed toast reaches the next session.
void UnionPracticeConfigTeam::stopAll() {
  if (UnionPracticeConfigTeam* screen = shared()) screen->leave();
  openTeamScreen().reset();
  PracticeTeamKeeper& keeper = PracticeTeamKeeper::shared();
  keeper.drop();
  keeper.disbandAfterFight = false;
}

// ---- Life ----

UnionPracticeConfigTeam::UnionPracticeConfigTeam() = default;

// onExit() removes the listeners too; this covers a screen that was made by init() but never
// entered.
UnionPracticeConfigTeam::~UnionPracticeConfigTeam() { GameConnection::removePostTarget(this); }

bool UnionPracticeConfigTeam::init() {
  if (!ConfigTeamBase::init()) return false;
  // The screen covers the view: the rest of the HUD and the map hide under it.
  addChild(gameui::ScreenCover::node().get(), -100);
  GameConnection::addPost(kConnPost_AllyParTeamInfo, this, VX_SEL(UnionPracticeConfigTeam::listenTeamInfo));
  GameConnection::addPost(kConnPost_AllyParTeamDisband, this,
                          VX_SEL(UnionPracticeConfigTeam::listenTeamDisband));
  GameConnection::addPost(kConnPost_AllyParTeamFigthInfo, this,
                          VX_SEL(UnionPracticeConfigTeam::listenTeamFight));
  return true;
}

void UnionPracticeConfigTeam::onEnter() {
  ConfigTeamBase::onEnter();
  // Must be set before any formation is applied: it makes the first one choose a column and place
  // the main role rather than merely show the figures.
  isRunFirstConfig_ = true;
  isWaitting_ = false;
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  const float middle = size.width / 2;

  Ref<VxSprite> background = VxSprite::spriteWithFile(kBackground);
  if (!background) background = VxSprite::node();
  background->setPosition(CGPoint{middle, size.height / 2});
  if (!pad && background->contentSize().width > 0) {
    background->setScaleX(size.width / background->contentSize().width);
  }
  addChild(background.get(), 0);
  bg_ = background;

  auto button = [this](const char* image, VxSimpleButton::Call call) {
    Ref<VxSimpleButton> made = VxSimpleButton::spriteWithFile(image, "", this, call);
    if (!made) made = VxSimpleButton::node();
    addChild(made.get(), 1);
    return made;
  };
  if (teamLeader_) startbtn_ = button(kStartImage, VX_SEL(UnionPracticeConfigTeam::startfightbtnPressed));
  Ref<VxSprite> countBackground = VxSprite::spriteWithFile(kCountImage);
  if (!countBackground) countBackground = VxSprite::node();
  addChild(countBackground.get(), 1);
  popleCountLabel_ = VxLabelTTF::labelWithString("1/3", kTeamScreenFont, pad ? 18.0f : 14.0f);
  addChild(popleCountLabel_.get(), 1);
  if (teamLeader_) invitebtn_ = button(kInviteImage, VX_SEL(UnionPracticeConfigTeam::invitebtnPressed));
  close_btn_ = button(kBackImage, VX_SEL(UnionPracticeConfigTeam::closebtnPressed));
  if (!pad) close_btn_->setScale(1.2f);

  if (pad) {
    if (startbtn_) startbtn_->setPosition(CGPoint{middle, 700});
    countBackground->setPosition(CGPoint{middle, 600});
    popleCountLabel_->setPosition(CGPoint{middle, 600});
    if (invitebtn_) invitebtn_->setPosition(CGPoint{middle, 550});
  } else {
    // Without a start button the count sits where it would stand under one.
    Ref<VxSprite> startImage = VxSprite::spriteWithFile(kStartImage);
    // The start image is measured even for a member, who has no start button. With a height of 320
    // and an image 40 high, startY is 290 and countY 260.
    const float startHeight = startImage ? startImage->contentSize().height : 0.0f;
    const float startY = size.height - startHeight / 2 - 10;
    if (startbtn_) startbtn_->setPosition(CGPoint{middle, startY});
    const float countY = startY - startHeight / 2 - 10;
    countBackground->setPosition(CGPoint{middle, countY});
    popleCountLabel_->setPosition(CGPoint{middle, countY});
    if (invitebtn_) {
      const float inviteY =
          countY - popleCountLabel_->contentSize().height / 2 - 5 - invitebtn_->contentSize().height / 2;
      invitebtn_->setPosition(CGPoint{middle, inviteY});
    }
  }
  const CGSize backSize = close_btn_->contentSize();
  // The button's centre lies one full unscaled width in from the window's right edge, which leaves
  // room for the phone's 1.2 scale.
  const CGPoint backAt{gameui::windowSize().width - backSize.width, size.height - backSize.height};
  close_btn_->setPosition(backAt);
  // The grid's count of placed cards stands left of the back button, whose
  // picture would cover it at the grid's own place.
  if (VxLabelTTF* count = onRLabel()) {
    // contentSize ignores the scale, so the drawn width is worked out here. A button 50 wide at
    // 1.2 covers 60; centred at x 430 it begins at 400, and a count 40 wide is centred at 374,
    // ending 6 points before it.
    const float backWidth = backSize.width * close_btn_->scale();
    count->setPosition(CGPoint{backAt.x - backWidth / 2 - 6 - count->contentSize().width / 2, backAt.y});
  }

  creatBossViewer();
  setTouchEnabled(true);
  setRoleArId(-1);
  setUpRoleDataFun(VX_SEL(UnionPracticeConfigTeam::updataRoleAr));
  // The leader need not wait for a formation, the column being known already. A member's set-up
  // waits for showStationInfo().
  if (teamLeader_) firstConfig();
}

void UnionPracticeConfigTeam::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    // The false lets a touch this layer claims go on to delegates of lower priority.
    touches->addTargetedDelegate(this, kTouchPriority, false);
  }
}

void UnionPracticeConfigTeam::onExit() {
  // Leaving before a battle gives up the place in the team. Nothing is sent once a battle has
  // begun or the server has disbanded the team. The request names no target, as this screen is
  // going away.
  if (!isStartFight_ && !disbanded_) GameConnection::request("allyTTBoxDel", "", nullptr, {});
  GameConnection::freeRequest(this);
  close_btn_ = nullptr;
  ConfigTeamBase::onExit();
  UnionManager::showButton();
  if (GameUI* hud = GameUI::existing()) hud->openSpecialSystem();
  // Compares first, so that a screen leaving late does not clear the reference to a newer one.
  if (shared() == this) openTeamScreen().reset();
  GameConnection::removePostTarget(this);
}

// The reference is reset first, so code run during the removal already sees no open screen. The
// local reference keeps the object alive until the removal returns, even if the parent held the
// last one.
void UnionPracticeConfigTeam::leave() {
  if (shared() == this) openTeamScreen().reset();
  Ref<UnionPracticeConfigTeam> keep(this);
  removeFromParentAndCleanup(true);
}

bool UnionPracticeConfigTeam::windowOpen() const {
  gameui::Window* windows = gameui::Window::existing();
  return windows && windows->isHasWindow();
}

// ---- Pushes ----

void UnionPracticeConfigTeam::listenTeamInfo(const platform::Notification& note) {
  applyTeamInfo(note.value);
}

void UnionPracticeConfigTeam::listenTeamDisband(const platform::Notification& /*note*/) {
  applyTeamDisband();
}

void UnionPracticeConfigTeam::listenTeamFight(const platform::Notification& note) {
  applyTeamFight(note.value);
}

// A push that is not an object is ignored and the last formation stays. A good one also allows
// endUpdataRoleAr() one more fresh set-up.
void UnionPracticeConfigTeam::applyTeamInfo(const platform::Value& info) {
  if (!info.is_object()) return;
  stationInfo_ = info;
  resetSinceTeamInfo_ = false;
  showStationInfo();
}

void UnionPracticeConfigTeam::applyTeamDisband() {
  // Set before leave(), whose onExit() would otherwise ask the server to leave a team that no
  // longer exists.
  disbanded_ = true;
  if (FightManager::isFighting()) {
    // The battle has the screen; the toast waits for the map.
    PracticeTeamKeeper::shared().disbandAfterFight = true;
    return;
  }
  leave();
  gameui::ShowItem::showItemAct(gameui::localizedText(kTeamScreenDisbandKey));
}

void UnionPracticeConfigTeam::applyTeamFight(const platform::Value& info) {
  // A leader who pressed start is already in the battle and must not be shown its record as well.
  if (isStartFight_) return;
  const std::int32_t recordId = platform::intValue(platform::get(info, "fp_id"));
  // Makes the back button wait, see closebtnCallBack(). isStartFight_ keeps onExit() from sending
  // "allyTTBoxDel".
  isWaitting_ = true;
  isStartFight_ = true;
  FightManager::shared()->playFightRecord(recordId, &PracticeTeamKeeper::shared(),
                                          VX_SEL(PracticeTeamKeeper::fightEnded));
  PlayerSitManager::shared()->stopSit();
}

// ---- The formation ----

void UnionPracticeConfigTeam::showStationInfo() {
  if (!stationInfo_) return;
  // All nine cells are emptied before any is filled, so a figure that moved or left does not
  // remain at its old place.
  for (std::int32_t position = 0; position < 9; ++position) {
    removeFigureAt(position);
    mutableRoleAr().erase(position);
  }
  const platform::Dict& members = platform::dictValue(platform::get(*stationInfo_, "mb"));
  const std::int32_t me = GameConfigure::shared().playerId();
  Placements mine;
  forEachPracticeMember(members, [this, me, &mine](std::int32_t position, const platform::Dict& entry) {
    const std::int32_t roleId = platform::intValue(platform::get(entry, "rid"));
    const std::int32_t owner = platform::intValue(platform::get(entry, "pid"));
    if (owner == me) mine[position] = roleId;
    Ref<gameui::RoleViewerContent> figure = gameui::RoleViewerContent::node();
    figure->setDir(2);
    // Another player's main role needs the entry's "eid" as well to be drawn; the player's own
    // roles and those above kMainRoleMax load by role id alone.
    if (owner == me || roleId > kMainRoleMax) {
      figure->loadTargetRole(roleId);
    } else {
      figure->loadTargetOtherRole(roleId, platform::intValue(platform::get(entry, "eid")));
    }
    figure->setPosition(cellCentre(position));
    addChild(figure.get(), kCellZ, kFigureTag + position);
    mutableRoleAr()[position] = roleId;
  });
  if (popleCountLabel_) popleCountLabel_->setString(fmt::format("{}/{}", takenColumns(members), kMaxMembers));
  // The player's own figures are those the server holds for him, which the
  // battle fights with: the cards' marks and the count of them placed agree
  // with the grid (a set-up still to come places them afresh).
  if (!isRunFirstConfig_) takeOwnPlacements(std::move(mine));
  // Reached on a member's first formation, and again after a refused move has set the flag.
  if (isRunFirstConfig_) {
    const std::int32_t column = firstFreeColumn(members);
    setOwnColId(column);
    setColId(column);
    firstConfig();
  }
}

// Places the player's main role on the first cell of the own column and sends it. The flag is
// cleared first, so later formations only update the placements.
void UnionPracticeConfigTeam::firstConfig() {
  isRunFirstConfig_ = false;
  creatArrangment(columnPositions(ownColId_));
  std::optional<std::int32_t> main;
  for (const platform::Value& role : GameConfigure::shared().getPlayerRoleList()) {
    const std::int32_t roleId = platform::intValue(platform::get(role, "rid"));
    // Main roles are those with ids up to and including kMainRoleMax; the first in the list is
    // taken. If there is none, nothing is placed or sent.
    if (roleId < kMainRoleMax + 1) {
      main = roleId;
      break;
    }
  }
  if (!main) return;
  const std::int32_t position = columnPositions(ownColId_)[0];
  // A figure may already stand here from the formation, and a second with the same tag would be
  // out of reach of one removal by tag.
  removeFigureAt(position);
  Ref<gameui::RoleViewerContent> figure = gameui::RoleViewerContent::node();
  figure->setDir(2);
  figure->loadTargetRole(*main);
  figure->setPosition(cellCentre(position));
  addChild(figure.get(), kCellZ, kFigureTag + position);
  setRoleAndMeValue(*main, position);
  updataRoleAr();
}

// Sends the player's whole placement, not just the change, as position text to role id. With {0:
// 5, 3: -1} the request carries both entries, and the clean-up afterwards leaves {0: 5}; cleaning
// first would hide the emptied cell from the server.
void UnionPracticeConfigTeam::updataRoleAr() {
  platform::Dict positions;
  for (const auto& [position, roleId] : roleArMe()) positions[std::to_string(position)] = roleId;
  GameConnection::request("allyTTBoxMove", platform::Dict{{"pos", std::move(positions)}}, this,
                          VX_SEL(UnionPracticeConfigTeam::endUpdataRoleAr));
  cleanupRoleAr();
}

void UnionPracticeConfigTeam::endUpdataRoleAr(const platform::Value& reply, const platform::Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) == 1) return;
  // The placements are dropped and set up again from the last formation;
  // once per formation, so that a server that keeps refusing does not make
  // the screen ask again and again: after that the next formation sets up.
  isRunFirstConfig_ = true;
  mutableRoleArMe().clear();
  mutableRoleAr().clear();
  // A first refusal goes on to set up and send again; a second without a new formation stops here.
  // The set-up flag stays on, so the next "TeamInfo" starts over.
  if (resetSinceTeamInfo_) return;
  resetSinceTeamInfo_ = true;
  showStationInfo();
}

void UnionPracticeConfigTeam::cleanupRoleAr() {
  Placements& mine = mutableRoleArMe();
  for (auto it = mine.begin(); it != mine.end();) {
    // erase() already returns the following entry, so the iterator is advanced only when the entry
    // is kept.
    it = it->second == -1 ? mine.erase(it) : std::next(it);
  }
}

// ---- The monster and its drop ----

void UnionPracticeConfigTeam::creatBossViewer() {
  const bool pad = gameui::onPad();
  const platform::Value row = GameDB::shared()->getMonsterInfo(mid());
  const float offset = platform::floatValue(platform::get(row, "offset"));
  Ref<AnimationMonster> figure = AnimationMonster::node();
  figure->showAnimationByMonsterId(mid(), 2);
  // On its feet on the battlefield's far edge: the phones' field lies lower
  // in the picture than half the pad's.
  figure->setPosition(pad ? CGPoint{200, 500 - offset} : CGPoint{100, kPhoneMonsterY - offset / 2});
  figure->setScale(isLargeMonster(mid()) ? 2.0f : 1.0f);
  addChild(figure.get(), 1);
  monster_ = figure;
  // Repeated rather than done once, because the figure's size is not known until its frames have
  // arrived.
  schedule(VX_SEL(UnionPracticeConfigTeam::keepMonsterOnScreen), kMonsterCheckInterval);

  // The button is a child of the screen, so a strong reference in its callback would make the two
  // own each other and neither would be freed.
  platform::WeakRef<UnionPracticeConfigTeam> weak(this);
  Ref<VxSimpleButton> tap = VxSimpleButton::spriteWithSize(pad ? CGSize{200, 200} : CGSize{100, 100}, [weak] {
    if (Ref<UnionPracticeConfigTeam> screen = weak.lock()) screen->showReward();
  });
  tap->setPosition(pad ? CGPoint{200, 500} : CGPoint{100, kPhoneMonsterY});
  addChild(tap.get(), 1);
}

// Finds the highest top edge of the figure and its visible direct children in world coordinates,
// and lowers the figure if that passes the limit. It never raises it again.
void UnionPracticeConfigTeam::keepMonsterOnScreen(float /*dt*/) {
  if (!monster_) return;
  // The figure stands on its feet and its frames arrive after it is made;
  // a tall one is lowered until its head is inside the screen.
  float top = monster_->convertToWorldSpace(CGPoint{0, monster_->contentSize().height}).y;
  if (VxArray* parts = monster_->children()) {
    for (std::uint32_t i = 0; i < parts->count(); ++i) {
      auto* part = dynamic_cast<VxNode*>(parts->objectAtIndex(i));
      if (part && part->visible()) {
        top = std::max(top, part->convertToWorldSpace(CGPoint{0, part->contentSize().height}).y);
      }
    }
  }
  const float limit = convertToWorldSpace(CGPoint{0, contentSize().height}).y - 2;
  if (top <= limit) return;
  const CGPoint at = monster_->position();
  // The excess is in world points and is divided by the layer's scale. With top 330 and limit 318,
  // y 195 becomes 183 at scale 1 and 171 at scale 0.5. The lower bounds avoid a division by zero
  // and a y below 0.
  monster_->setPosition(CGPoint{at.x, std::max(0.0f, at.y - (top - limit) / std::max(scale(), 0.01f))});
}

// Replaces a tip that is still shown, so taps do not stack them. The next touch that reaches
// vxTouchBegan() takes it away.
void UnionPracticeConfigTeam::showReward() {
  if (windowOpen()) return;
  if (rewardbg_) rewardbg_->removeFromParentAndCleanup(true);
  const bool pad = gameui::onPad();
  Ref<VxSprite> box =
      StretchingImg::stretchingImg(kTipImage, pad ? 350 : 175, pad ? 70 : 35, pad ? 8 : 4, pad ? 8 : 4);
  // Under the monster's feet, clear of them and of the grid's figures.
  box->setPosition(pad ? CGPoint{200, 400} : CGPoint{100, kPhoneMonsterY - 45});
  addChild(box.get(), 1);
  rewardbg_ = box;

  const platform::Value monster = GameDB::shared()->getMonsterInfo(mid());
  const platform::Value reward = GameDB::shared()->getRewardInfo(rewardid());
  // The quality's colour lifted well toward white: the name's thin strokes
  // blend into the tip's dark wood.
  const _vxColor3B quality = gameui::colorFromHexString(
      teamScreenQualityColor(platform::intValue(platform::get(monster, "quality"))));
  // The colour is passed on as bare hex digits, like the "ffffff" of the drop line, so the first
  // character is cut off.
  const std::string color = gameui::hexStringFromColor(liftedTowardWhite(quality, 60)).substr(1);
  const int fontSize = pad ? 16 : 18;
  const int rowHeight = pad ? 18 : 22;
  Ref<gameui::StringSprite> name = gameui::StringSprite::create(
      gameui::markupEscape(platform::stringValue(platform::get(monster, "name"))), kTeamScreenFont, color,
      CGSize{100, 22}, fontSize, rowHeight, true);
  if (name) {
    name->setAnchorPoint(CGPoint{0, 0});
    name->setPosition(pad ? CGPoint{10, 30} : CGPoint{5, 15});
    box->addChild(name.get());
  }
  Ref<gameui::StringSprite> drop = gameui::StringSprite::create(
      gameui::localizedFormat(kTeamScreenDropKey, {platform::stringValue(platform::get(reward, "info"))}),
      kTeamScreenFont, std::string("ffffff"), CGSize{370, 22}, fontSize, rowHeight, true);
  if (drop) {
    drop->setAnchorPoint(CGPoint{0, 0});
    drop->setPosition(pad ? CGPoint{10, 10} : CGPoint{5, 5});
    box->addChild(drop.get());
  }
}

// ---- Buttons ----

void UnionPracticeConfigTeam::startfightbtnPressed(platform::Object* /*button*/) { startfightbtnCallBack(); }
void UnionPracticeConfigTeam::invitebtnPressed(platform::Object* /*button*/) { invitebtnCallBack(); }
void UnionPracticeConfigTeam::closebtnPressed(platform::Object* /*button*/) { closebtnCallBack(); }

void UnionPracticeConfigTeam::startfightbtnCallBack() {
  if (windowOpen() || !teamLeader_ || isStartFight_) return;
  // Set before the battle starts: a second press does nothing, a "TeamFight" push is ignored and
  // onExit() does not delete the team.
  isStartFight_ = true;
  PracticeTeamKeeper& keeper = PracticeTeamKeeper::shared();
  // Both callbacks go to the keeper, not to this screen, which may be gone by then. fightResult
  // reports the outcome and fightEnded goes back to the map.
  FightManager::shared()->startFightById(fightid(), teamId_, &keeper, VX_SEL(PracticeTeamKeeper::fightEnded),
                                         VX_SEL(PracticeTeamKeeper::fightResult));
  PlayerSitManager::shared()->stopSit();
}

void UnionPracticeConfigTeam::invitebtnCallBack() {
  if (windowOpen() || !invitebtn_ || !invitebtn_->visible()) return;
  // The text carries the team id and the box id, the same two values that open() needs.
  const std::string text = gameui::localizedFormat(
      kTeamScreenInviteKey, {teamScreenQualityColor(kTeamScreenInviteQuality),
                             static_cast<long long>(teamId_), static_cast<long long>(tbid_)});
  ChatPanelBase::sendInviteUnionTeam(text);
  // Hidden until kInviteDelay has passed, which limits how often the chat gets an invitation; the
  // check above ignores a hidden button.
  invitebtn_->setVisible(false);
  scheduleOnce(VX_SEL(UnionPracticeConfigTeam::showInvitebtn), kInviteDelay);
}

void UnionPracticeConfigTeam::showInvitebtn(float /*dt*/) {
  if (invitebtn_) invitebtn_->setVisible(true);
}

// After a battle record was started the first press only begins a delay of kClosingDelay, and
// further presses do not add timers. Once openClosing() has run, the next press closes the screen.
void UnionPracticeConfigTeam::closebtnCallBack() {
  if (windowOpen()) return;
  if (isWaitting_) {
    if (!closingArmed_) {
      closingArmed_ = true;
      scheduleOnce(VX_SEL(UnionPracticeConfigTeam::openClosing), kClosingDelay);
    }
    return;
  }
  leave();
  // Comes after leave() and undoes the hide() of open(). The other ways out do not do this.
  PlayerSit::show();
  if (TaskPattern* tracker = TaskPattern::shared()) tracker->checkStatus();
}

// Clears the armed mark too, so that a later wait can start its own timer.
void UnionPracticeConfigTeam::openClosing(float /*dt*/) {
  isWaitting_ = false;
  closingArmed_ = false;
}

// With a window open the touch is not claimed. Otherwise it closes the drop tip and still goes on
// to the grid, so one touch can do both.
bool UnionPracticeConfigTeam::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  if (windowOpen()) return false;
  if (rewardbg_) {
    rewardbg_->removeFromParentAndCleanup(true);
    rewardbg_ = nullptr;
  }
  return ConfigTeamBase::vxTouchBegan(touch, event);
}
