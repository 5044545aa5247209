/*
 * Draws the guild's open practice teams as rows in a scrolling panel and sends the request to join
 * one. On first entry the layer builds its frame and asks for the list; the reply runs through
 * didRequest and showTeams to addTeamRow, which hangs a ticket with the ids on each join button. A
 * tap and a chat link both end in sendPracticeJoin, whose answer goes to a static desk object and
 * from there to joinTeamCallBack. The desk's joining flag is shared by both routes and must be
 * down before a join is sent.
 */
#include "guild/UnionPracticeCreatJoin.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/FightManager.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "guild/UnionPractice.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "net/GameConnection.h"
#include "ui/MonsterIconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/ScreenCover.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/emptyListNote.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kPracticeListFont = "Verdana-Bold";

// Both figures are written out because the phone's is not always half the pad's: fonts go 18 to 11
// and 22 to 12, the member step 67 to 33.
float practiceListSize(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// A join button's team.
class PracticeTeamTicket : public platform::Object {
 public:
  PracticeTeamTicket(std::int32_t team, std::int32_t box) : teamId(team), boxId(box) {}
  const std::int32_t teamId;
  const std::int32_t boxId;
};

// The class's handler of joins: one waits at a time, from the list or from a
// chat link.
class PracticeJoinDesk : public platform::Object {
 public:
  // Raised by sendPracticeJoin and lowered by the reply or by stopAll; while it is up, both ways
  // of joining return without sending.
  bool joining = false;
  void joined(const platform::Value& reply, const platform::Value& arg) {
    joining = false;
    UnionPracticeCreatJoin::joinTeamCallBack(reply, arg);
  }
};

// Built on first use and kept until the program ends, so the target of a join request outlives any
// list.
PracticeJoinDesk& practiceJoinDesk() {
  static Ref<PracticeJoinDesk> desk = make<PracticeJoinDesk>();
  return *desk;
}

// Gives the hex digits without a leading "#", which is why the fallback drops its first character;
// callers that write markup add the "#" themselves. The fallback serves when the configured
// colours hold none for the quality.
std::string practiceListColor(std::int32_t quality) {
  Ref<GameDB> db = GameDB::shared();
  GameRecord setting = db ? db->getGlobalConfig() : nullptr;
  const std::string qcolors =
      setting ? platform::stringValue(platform::get(*setting, "qcolors")) : std::string();
  return gameui::markupQualityColorHex(qcolors, quality).value_or(itemQualityHexString(quality).substr(1));
}

Ref<gameui::StringSprite> practiceListText(const std::string& markup, CGSize view) {
  return gameui::StringSprite::create(markup, std::string(kPracticeListFont), std::string("ffffff"), view, 18,
                                      22, true);
}

// Sends the join of a team for the list or a chat link.
void sendPracticeJoin(std::int32_t teamId, std::int32_t boxId, bool fromLink) {
  PracticeJoinDesk& desk = practiceJoinDesk();
  desk.joining = true;
  // A formation pushed before the answer is kept for the screen it opens.
  UnionPracticeConfigTeam::holdTeamInfo();
  // The ids come back untouched with the reply as its argument: box 7 leaves here as "7" and
  // joinTeamCallBack reads it as 7 again.
  platform::Dict arg{{"tbid", std::to_string(boxId)}, {"tid", std::to_string(teamId)}};
  // joinTeamCallBack tests only whether this key is present, so a join from the list must leave it
  // out.
  if (fromLink) arg["link"] = "1";
  // The target is the desk, not the list, so the freeRequest in the list's onExit leaves a waiting
  // join alone.
  GameConnection::request("allyTTBoxAdd", "tid::" + std::to_string(teamId), &desk,
                          VX_SEL(PracticeJoinDesk::joined), std::move(arg));
}

}  // namespace

UnionPracticeCreatJoin::~UnionPracticeCreatJoin() = default;

void UnionPracticeCreatJoin::statr() {
  gameui::Window* host = gameui::Window::shared();
  if (!host || shown()) return;
  // The other entry window gives way: the two take turns under one tag.
  host->removeChildByTag(kTag, true);
  Ref<UnionPracticeCreatJoin> list = node();
  if (list) host->addChild(list, kZ, kTag);
}

// Box selection can sit under the same tag; the cast turns it into null, so statr then goes on to
// remove it and add the list.
UnionPracticeCreatJoin* UnionPracticeCreatJoin::shown() {
  gameui::Window* host = gameui::Window::existing();
  return host ? dynamic_cast<UnionPracticeCreatJoin*>(host->getChildByTag(kTag)) : nullptr;
}

bool UnionPracticeCreatJoin::isJoining() { return practiceJoinDesk().joining; }

// sendPracticeJoin checks nothing itself, so the guards belong here; a new caller must at least
// test isJoining first.
void UnionPracticeCreatJoin::joinTeam(std::int32_t teamId, std::int32_t boxId) {
  if (!UnionPractice::checkCanJoinTeam()) return;
  if (!UnionPractice::checkCanJoinTeamWithMap()) return;
  if (UnionPracticeConfigTeam::isOpen() || isJoining()) return;
  sendPracticeJoin(teamId, boxId, true);
}

// Works from the request's argument and not from currenTid_ and currenTbid_, because a link's join
// has no list and the list may have closed since.
void UnionPracticeCreatJoin::joinTeamCallBack(const platform::Value& reply, const platform::Value& arg) {
  const bool fromLink = !platform::get(arg, "link").is_null();
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    // A refused join from the list shows nothing; a chat link's shows why.
    UnionPracticeConfigTeam::dropHeldTeamInfo();
    if (fromLink) gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  if (UnionPracticeCreatJoin* list = shown()) list->removeFromParentAndCleanup(true);
  // Box first, team second, the reverse of sendPracticeJoin; both are plain integers, so a swap
  // would compile unnoticed.
  UnionPracticeConfigTeam::startWithMosterId(platform::intValue(platform::get(arg, "tbid")),
                                             platform::intValue(platform::get(arg, "tid")));
}

void UnionPracticeCreatJoin::stopAll() {
  // Lowered by hand, since a freed request no longer reaches joined to do it and the flag would
  // block later joins.
  practiceJoinDesk().joining = false;
  GameConnection::freeRequest(&practiceJoinDesk());
  if (UnionPracticeCreatJoin* list = shown()) list->removeFromParentAndCleanup(true);
}

void UnionPracticeCreatJoin::onEnter() {
  VxLayer::onEnter();
  // Entering again keeps the frame and rows already made and sends no second request.
  if (built_) return;
  built_ = true;
  buildFrame();
  GameConnection::request("allyTTBoxList", "", this, VX_SEL(UnionPracticeCreatJoin::didRequest));
}

void UnionPracticeCreatJoin::onExit() {
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

void UnionPracticeCreatJoin::buildFrame() {
  bg_ = VxSprite::spriteWithFile(kBackground);
  if (!bg_) return;
  const gameui::DialogPlace place = gameui::dialogPlace(bg_->contentSize());
  bg_->setScale(place.scale);
  // The place's centre is converted because the background is positioned in this layer's own
  // space.
  bg_->setPosition(convertToNodeSpace(place.centre));
  addChild(bg_);
  bg_->addChild(gameui::HudShade::node());
  const float w = bg_->contentSize().width, h = bg_->contentSize().height;
  if (Ref<VxSimpleButton> close = VxSimpleButton::spriteWithFile(
          kCloseButton, "", this, VX_SEL(UnionPracticeCreatJoin::closebtnCallBack))) {
    const CGSize c = close->contentSize();
    // The centre lies two thirds of the button's size in from the corner: a button 60 wide sits 40
    // in, which leaves 10 between its edge and the window's.
    close->setPosition(CGPoint{w - c.width / 1.5f, h - c.height / 1.5f});
    bg_->addChild(close);
  }
  if (Ref<VxSprite> title = VxSprite::spriteWithFile(kTitle)) {
    title->setPosition(CGPoint{
        w / 2, gameui::dialogCaptionY(place, h, h - practiceListSize(10, 5), title->contentSize().height)});
    bg_->addChild(title);
  }
  // Made before the list's frame, whose bottom is measured from this button's top, but added after
  // it so that it draws over the frame.
  createButton_ = VxSimpleButton::spriteWithFile(
      kCreateButton, "", this, VX_SEL(UnionPracticeCreatJoin::creatbtnCallBack), kCreateButtonPriority);
  if (createButton_) createButton_->setPosition(CGPoint{w / 2, practiceListSize(40, 20)});
  // The list's frame ends over the create button under it, clear of it.
  const float frameTop = h / 2 - practiceListSize(30, 15) + practiceListSize(490, 245) / 2;
  // With a background 640 high on the pad, the top is 320 - 30 + 245 = 535 and the bottom 45.
  float frameBottom = frameTop - practiceListSize(490, 245);
  if (createButton_) {
    const float buttonTop = createButton_->position().y + createButton_->contentSize().height / 2;
    // Only the bottom edge moves. In the same example a button 60 high tops out at 40 + 30 = 70,
    // so the bottom rises from 45 to 74 and the frame is 461 high.
    frameBottom = std::max(frameBottom, buttonTop + practiceListSize(4, 2));
  }
  // It spans the parchment between the inner gold rim the window's picture
  // draws 26 to 29 of its 760 texels in from either side.
  listFrame_ = StretchingImg::stretchingImg(kFrame, static_cast<int>(w - w * 60 / 760),
                                            static_cast<int>(frameTop - frameBottom), 1, 1);
  if (listFrame_) {
    listFrame_->setPosition(CGPoint{w / 2, (frameTop + frameBottom) / 2});
    bg_->addChild(listFrame_);
  }
  if (createButton_) bg_->addChild(createButton_);
}

void UnionPracticeCreatJoin::didRequest(const platform::Value& reply, const platform::Value& arg) {
  (void)arg;
  // A refused or foreign reply leaves the bare frame, without even the empty note, which stands
  // for a list known to be empty.
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  if (platform::stringValue(platform::get(reply, "f")) != "allyTTBoxList") return;
  showTeams(platform::listValue(platform::get(reply, "d")));
}

// May run again on a built window: the old panel goes first, and the rows and buttons kept for it
// are dropped with it.
void UnionPracticeCreatJoin::showTeams(const platform::List& teams) {
  if (!bg_) return;
  if (panel_) panel_->removeFromParentAndCleanup(true);
  panel_ = nullptr;
  rows_.clear();
  joinButtons_.clear();
  // A row and the gap above it, where its monster's picture stands out over
  // its top edge.
  const float pitch = practiceListSize(215, 107.5f);
  const float gap = practiceListSize(15, 7.5f);
  // The view and the least height: two rows whole, at either end of a
  // longer list; the last row ends at the content's bottom.
  const float least = 2 * pitch;
  const auto n = static_cast<float>(teams.size());
  // Three teams on the pad make 3 * 215 = 645, with row tops at 630, 415 and 200. A single team
  // still gets 430, so its row hangs at the top (415) instead of the bottom.
  const float height = std::max(n * pitch, least);
  const float top = height - gap;
  Ref<VxLayer> content = VxLayer::node();
  if (!content) return;
  content->setContentSize(CGSize{practiceListSize(512, 256), height});
  for (std::size_t i = 0; i < teams.size(); ++i) {
    addTeamRow(content.get(), platform::dictValue(teams[i]), top - static_cast<float>(i) * pitch);
  }
  // The view shows the frame's inside; a longer list scrolls.
  const CGSize view{practiceListSize(512, 256), std::min(height, least)};
  const CGPoint viewOrigin{practiceListSize(40, 20), practiceListSize(80, 40)};
  // A guild without an open team says so in the middle of the empty frame
  // (the frame is centred on the window, the view starts at its left).
  emptyNote_ = nullptr;
  if (teams.empty()) {
    emptyNote_ = gameui::emptyListNote(kPracticeListFont, practiceListSize(22, 12));
    if (emptyNote_) {
      // With no teams the content is exactly as high as the view, so half the view's height is
      // also the content's middle.
      emptyNote_->setPosition(CGPoint{bg_->contentSize().width / 2 - viewOrigin.x, view.height / 2});
      content->addChild(emptyNote_);
    }
  }
  panel_ = VxPanel::panelWithContent(content, view);
  if (!panel_) return;
  panel_->setPosition(viewOrigin);
  bg_->addChild(panel_);
  // Heights count up from the content's bottom, so the first team is at the far end and has to be
  // brought into view.
  panel_->updateContentToTop();
}

void UnionPracticeCreatJoin::addTeamRow(VxNode* content, const platform::Dict& team, float top) {
  Ref<VxSprite> row = VxSprite::spriteWithFile(kRowBackground);
  if (!row) return;
  // Anchored at its top left corner, so the top handed in is the row's upper edge.
  row->setAnchorPoint(CGPoint{0, 1});
  row->setPosition(CGPoint{0, top});
  content->addChild(row);
  rows_.push_back(row);
  const std::int32_t teamId = platform::intValue(platform::get(team, "tid"));
  const std::int32_t boxId = platform::intValue(platform::get(team, "tbid"));
  const platform::List& members = platform::listValue(platform::get(team, "mb"));
  const float slot = practiceListSize(67, 33);
  const std::string nameColor = practiceListColor(2);
  // Runs over the slots, not the members: entries past the third are ignored, and a slot without a
  // member becomes a join button. Member pictures on the pad sit at heights 169, 102 and 35.
  for (std::size_t j = 0; j < kTeamSize; ++j) {
    const float shift = static_cast<float>(j) * slot;
    if (j < members.size()) {
      const platform::Value& member = members[j];
      if (Ref<gameui::RoleIconViewerContent> icon =
              gameui::RoleIconViewerContent::create(platform::intValue(platform::get(member, "rid")), 2)) {
        icon->setPosition(CGPoint{practiceListSize(310, 155), practiceListSize(169, 84.5f) - shift});
        row->addChild(icon);
      }
      // The leader is known only by being first in the server's list, so the order of the members
      // must be kept.
      const std::string role = gameui::localizedText(j == 0 ? "union_par_teamleader" : "union_par_teamember");
      // Names and localized words are escaped so that their characters are not taken for markup;
      // the bar and the "#" before the colour stay outside the escaping because they are markup.
      const std::string name = gameui::markupEscape(role) + " : |" +
                               gameui::markupEscape(platform::stringValue(platform::get(member, "n"))) + "#" +
                               nameColor;
      if (Ref<gameui::StringSprite> line = practiceListText(name, CGSize{200, 20})) {
        line->setAnchorPoint(CGPoint{0, 0.5f});
        line->setPosition(CGPoint{practiceListSize(360, 180), practiceListSize(180, 90) - shift});
        row->addChild(line);
      }
      const std::string level = gameui::markupEscape(gameui::localizedText("union_par_teamlevel")) + " : " +
                                gameui::markupEscape(platform::stringValue(platform::get(member, "lv")));
      if (Ref<gameui::StringSprite> line = practiceListText(level, CGSize{130, 20})) {
        line->setAnchorPoint(CGPoint{0, 0.5f});
        line->setPosition(CGPoint{practiceListSize(360, 180), practiceListSize(155, 77.5f) - shift});
        row->addChild(line);
      }
      continue;
    }
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(gameui::localizedText("union_par_teamjoin"),
                                                        kPracticeListFont, practiceListSize(18, 11));
    Ref<VxSimpleButton> join = label ? VxSimpleButton::spriteWithNode(label) : nullptr;
    if (!join) continue;
    join->setTarget(this);
    join->setCall(VX_SEL(UnionPracticeCreatJoin::joinbtnCallBack));
    // The empty slots of a row carry equal tickets: the slot tapped is not sent, only the team.
    join->setUserObject(make<PracticeTeamTicket>(teamId, boxId));
    join->setPosition(
        CGPoint{practiceListSize(430, 215),
                practiceListSize(163, 81.5f) - static_cast<float>(j) * practiceListSize(60, 30)});
    row->addChild(join);
    joinButtons_.push_back(join);
  }
  // The box: its monster, name and drop.
  Ref<GameDB> db = GameDB::shared();
  // Without the database this and the two records below are null values, and the row still stands
  // with its members.
  const platform::Value box = db ? db->getTimeBoxInfo(boxId) : platform::Value();
  const std::int32_t monsterId = platform::intValue(platform::get(box, "tmid"));
  if (Ref<gameui::MonsterIconViewerContent> icon = gameui::MonsterIconViewerContent::create(monsterId)) {
    icon->setPosition(CGPoint{practiceListSize(116, 58), practiceListSize(156, 78)});
    row->addChild(icon);
  }
  const platform::Value monster = db ? db->getMonsterInfo(monsterId) : platform::Value();
  // The quality's colour lifted off the row's dark wood.
  const _vxColor3B quality =
      gameui::colorFromHexString(practiceListColor(platform::intValue(platform::get(monster, "quality"))));
  // The colour text is appended as it is, whereas member names add a "#" by hand to the bare
  // digits of practiceListColor.
  const std::string monsterName = gameui::markupEscape(platform::stringValue(platform::get(monster, "name"))) +
                                  colorHexString(packItemColor(onDarkBoard(quality)));
  if (Ref<gameui::StringSprite> name = practiceListText(monsterName, CGSize{100, 10})) {
    name->setPosition(CGPoint{practiceListSize(116, 58), practiceListSize(50, 25)});
    row->addChild(name);
  }
  const platform::Value reward =
      db ? db->getRewardInfo(platform::intValue(platform::get(box, "trid"))) : platform::Value();
  // The drop text is not escaped, so markup written in the reward record takes effect.
  if (Ref<gameui::StringSprite> drop =
          practiceListText(platform::stringValue(platform::get(reward, "info")), CGSize{400, 10})) {
    // A little right of the monster, clear of the row's left rim.
    drop->setPosition(CGPoint{practiceListSize(122, 61), practiceListSize(30, 15)});
    row->addChild(drop);
  }
}

void UnionPracticeCreatJoin::joinbtnCallBack(platform::Object* sender) {
  auto* button = dynamic_cast<VxNode*>(sender);
  auto* ticket = button ? dynamic_cast<PracticeTeamTicket*>(button->userObject()) : nullptr;
  if (!ticket || isJoining()) return;
  // The buttons lie inside the scrolling panel, so a tap it does not count as valid is dropped
  // before anything is sent.
  if (panel_ && !panel_->isTouchValid()) return;
  currenTid_ = ticket->teamId;
  currenTbid_ = ticket->boxId;
  sendPracticeJoin(currenTid_, currenTbid_, false);
}

void UnionPracticeCreatJoin::creatbtnCallBack(platform::Object* sender) {
  (void)sender;
  // Removal can release the last reference to the list while this method still runs. It comes
  // before statr because both windows use the same tag.
  Ref<UnionPracticeCreatJoin> keep(this);
  removeFromParentAndCleanup(true);
  UnionPractice::statr();
}

void UnionPracticeCreatJoin::closebtnCallBack(platform::Object* sender) {
  (void)sender;
  // Nothing of this object is used after the removal, so no reference is held here.
  if (gameui::Window* host = gameui::Window::existing()) host->removeChildByTag(kTag, true);
}

// The pointers are borrowed from joinButtons_ and last only until showTeams runs again or the list
// is destroyed.
std::vector<VxSimpleButton*> UnionPracticeCreatJoin::joinButtons() const {
  std::vector<VxSimpleButton*> out;
  for (const auto& button : joinButtons_) out.push_back(button.get());
  return out;
}

std::vector<VxSprite*> UnionPracticeCreatJoin::rows() const {
  std::vector<VxSprite*> out;
  for (const auto& row : rows_) out.push_back(row.get());
  return out;
}
