/*
 * Shows a window where the player picks a chapter, then one of its boxes, to create a team as
 * leader. The first entry builds the frame and requests "allyTTBoxEnter"; the reply's map of
 * chapters to box ids is kept and turned into a strip of chapter buttons and a row of box buttons.
 * A chapter tap refills the row from the kept map without a new request. A box tap sends
 * "allyTTBoxNew" through a static handler, not the window, so its reply still opens the leader's
 * window after this one is closed. Both list builders need the background and do nothing without
 * it.
 */
#include "guild/UnionPractice.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "battle/FightManager.h"
#include "data/GameDB.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxFileUtils.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "net/GameConnection.h"
#include "quest/TaskTalk.h"
#include "ui/MonsterIconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/ScreenCover.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

constexpr const char* kBoxFont = "Verdana-Bold";
constexpr const char* kChapterNumberKey = "union_par_chapter";

// A chapter or box button's id.
class PracticeBoxTicket : public platform::Object {
 public:
  explicit PracticeBoxTicket(std::int32_t value) : id(value) {}
  const std::int32_t id;
};

// Gives 0 when the sender is no node or carries no ticket.
std::int32_t practiceTicketId(platform::Object* sender) {
  auto* button = dynamic_cast<VxNode*>(sender);
  auto* ticket = button ? dynamic_cast<PracticeBoxTicket*>(button->userObject()) : nullptr;
  return ticket ? ticket->id : 0;
}

// The class's handler of "allyTTBoxNew": one waits at a time.
class PracticeCreateDesk : public platform::Object {
 public:
  // Up from a box tap until the reply or `stopAll`; box taps are ignored meanwhile.
  bool creating = false;
  // The flag falls whatever the reply says, so that after a refusal the player can tap a box
  // again.
  void created(const platform::Value& reply, const platform::Value& arg) {
    creating = false;
    UnionPractice::didRequest(reply, arg);
  }
};

// The static reference keeps the desk alive from its first use on, so a pending request has a
// valid target whether or not a window is open.
PracticeCreateDesk& practiceCreateDesk() {
  static Ref<PracticeCreateDesk> desk = make<PracticeCreateDesk>();
  return *desk;
}

// The colour of a quality as the "qcolors" setting gives it, for a label.
_vxColor3B practiceLabelColor(std::int32_t quality) {
  Ref<GameDB> db = GameDB::shared();
  GameRecord setting = db ? db->getGlobalConfig() : nullptr;
  const std::string qcolors =
      setting ? platform::stringValue(platform::get(*setting, "qcolors")) : std::string();
  // A quality without a colour in the setting, or a missing setting, goes on as an empty hex text,
  // so the colour is then the one colorFromHexString gives for that.
  return gameui::colorFromHexString(gameui::qualityColorHex(qcolors, quality).value_or(""));
}

// A chapter's name on its button: its map's, else its own, else its number
// (a chapter the tables do not name still gets a readable button).
std::string practiceChapterName(GameDB* db, std::int32_t chapter) {
  const platform::Value chapterRow = db ? db->getChapterInfo(chapter) : platform::Value();
  const platform::Value mapRow =
      db ? db->getMapInfo(platform::intValue(platform::get(chapterRow, "mid"))) : platform::Value();
  // The order of this array is the order of preference: the first row with a name that is not
  // empty wins.
  for (const platform::Value* row : {&mapRow, &chapterRow}) {
    std::string name = platform::stringValue(platform::get(*row, "name"));
    if (!name.empty()) return name;
  }
  return gameui::localizedFormat(kChapterNumberKey, {static_cast<long long>(chapter)});
}

// The monster of a box by its row; 0 for a box whose row names none (not
// one to choose: the server would refuse it, and its card would be empty).
std::int32_t practiceBoxMonster(GameDB* db, std::int32_t boxId) {
  // A negative "tmid" is raised to 0 too, so callers need only test for more than 0.
  const platform::Value box = db ? db->getTimeBoxInfo(boxId) : platform::Value();
  return std::max(platform::intValue(platform::get(box, "tmid")), 0);
}

// One box with a monster is enough; an empty list gives false. It uses the same monster test as
// `creatMonsterList`, so the strip and the box row agree on what can be shown.
bool practiceChapterHasBoxes(GameDB* db, const platform::Value& boxIds) {
  const platform::List list = platform::listValue(boxIds);
  return std::any_of(list.begin(), list.end(), [db](const platform::Value& id) {
    return practiceBoxMonster(db, platform::intValue(id)) > 0;
  });
}

// The markup of a box's drop: a plain list of rewards ("银两×500 经验×100")
// one reward a row, so that a line never breaks inside a reward; a drop
// written as markup stays as it is.
std::string practiceDropRows(const std::string& info) {
  // One of these four characters anywhere marks the whole text as markup.
  if (info.find_first_of("*|#^") != std::string::npos) return info;
  std::string rows;
  std::size_t at = 0;
  while (at < info.size()) {
    // Runs of spaces count as one break and trailing spaces add no row: "a  b " gives "a", then
    // "b" from index 3, then no further start, so the result is "a*b".
    const std::size_t start = info.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    // After the last reward `find` returns npos, which `min` turns into the text's end.
    const std::size_t end = std::min(info.find(' ', start), info.size());
    if (!rows.empty()) rows += '*';
    rows.append(info, start, end - start);
    at = end;
  }
  return rows;
}

}  // namespace

UnionPractice::~UnionPractice() = default;

void UnionPractice::statr() {
  gameui::Window* host = gameui::Window::shared();
  // This test must come before the removal below, which would otherwise take down an open window
  // of this class and lose its state.
  if (!host || shown()) return;
  // The other entry window gives way: the two take turns under one tag.
  host->removeChildByTag(kTag, true);
  Ref<UnionPractice> window = node();
  if (window) host->addChild(window, kZ, kTag);
}

UnionPractice* UnionPractice::shown() {
  gameui::Window* host = gameui::Window::existing();
  // The tag is shared with another window, so the cast is what tells them apart: the other one
  // under this tag gives null.
  return host ? dynamic_cast<UnionPractice*>(host->getChildByTag(kTag)) : nullptr;
}

// More than a question: the player's walk and task are stopped first, even when the answer turns
// out to be false.
bool UnionPractice::checkCanJoinTeam() {
  RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) player->stopMoveAndTask();
  return FightManager::isFighting() == nullptr && !TaskTalk::isTalking();
}

bool UnionPractice::checkCanJoinTeamWithMap() {
  MapManager* maps = MapManager::existing();
  const std::int32_t type = maps ? maps->mapType() : 0;
  // Map types 8 and 9 refuse, and the message is shown here, so a caller need not show one.
  // Without a map manager the type is 0 and joining is allowed.
  if (type != 8 && type != 9) return true;
  gameui::ShowItem::showItemAct(gameui::localizedText("error_map_type_"));
  return false;
}

bool UnionPractice::isCreating() { return practiceCreateDesk().creating; }

void UnionPractice::didRequest(const platform::Value& reply, const platform::Value& arg) {
  // Any status but 1 shows the reply's message and leaves the window open for another choice.
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  // The window may have been closed while the request was under way; the leader's window is opened
  // all the same. The box id comes from the argument sent along with the request, the team id from
  // the reply.
  if (UnionPractice* window = shown()) window->removeFromParentAndCleanup(true);
  UnionPracticeConfigTeam::startLeaderWithMosterId(
      platform::intValue(platform::get(arg, "tbid")),
      platform::intValue(platform::get(platform::get(reply, "d"), "tid")));
}

void UnionPractice::stopAll() {
  // The flag must be cleared by hand here: once the request is dropped, no reply comes to clear
  // it, and later box taps would be ignored.
  practiceCreateDesk().creating = false;
  GameConnection::freeRequest(&practiceCreateDesk());
  if (UnionPractice* window = shown()) window->removeFromParentAndCleanup(true);
}

void UnionPractice::onEnter() {
  VxLayer::onEnter();
  // A node can enter the scene more than once; without this a second entry would lay another frame
  // over the first.
  if (built_) return;
  built_ = true;
  // The frame goes first because the reply's handler returns at once while there is no background.
  buildFrame();
  GameConnection::request("allyTTBoxEnter", "", this, VX_SEL(UnionPractice::didGameConnection));
}

void UnionPractice::onExit() {
  // Drops only the window's own request. A team being created belongs to the desk and goes on.
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}

void UnionPractice::buildFrame() {
  const bool pad = gameui::onPad();
  bg_ = VxSprite::spriteWithFile(pad ? kPadBackground : kPhoneBackground);
  if (!bg_) return;
  const CGSize layer = contentSize();
  bg_->setPosition(CGPoint{layer.width / 2, layer.height / 2});
  addChild(bg_);
  bg_->addChild(gameui::HudShade::node());
  const float w = bg_->contentSize().width, h = bg_->contentSize().height;
  if (Ref<VxSprite> title = VxSprite::spriteWithFile(kTitle)) {
    title->setPosition(CGPoint{w / 2, h - (pad ? 10.0f : 18.0f)});
    bg_->addChild(title);
  }
  // On a pad the frame leaves 20 points of the background free on either side.
  const CGSize frameSize = pad ? CGSize{w - 40, 420} : CGSize{480, 275};
  if (Ref<VxSprite> frame = StretchingImg::stretchingImg(kFrame, static_cast<int>(frameSize.width),
                                                         static_cast<int>(frameSize.height), 1, 1)) {
    frame->setPosition(CGPoint{w / 2, h / 2 - (pad ? 30.0f : 10.0f)});
    bg_->addChild(frame);
  }
  Ref<VxSimpleButton> close =
      VxSimpleButton::spriteWithFile(kCloseButton, "", this, VX_SEL(UnionPractice::closebtnCallBack));
  if (!close) return;
  const CGSize c = close->contentSize();
  if (pad) {
    // The centre lies two thirds of the button's size in from the corner: a button 60 points wide
    // has its centre 40 points in and so a margin of 10.
    close->setPosition(CGPoint{w - c.width / 1.5f, h - c.height / 1.5f});
  } else {
    // Placed by the screen's right edge: the background is as wide as the
    // 4-inch screen and centred on narrower ones.
    const float e = gameui::onTallPhone() ? 0.0f : 44.0f;
    close->setPriority(kPhoneClosePriority);
    close->setScale(1.19f);
    close->setPosition(CGPoint{layer.width - c.width / 2 + e - 2, layer.height - c.height / 2 - 2.5f});
  }
  bg_->addChild(close);
}

void UnionPractice::didGameConnection(const platform::Value& reply, const platform::Value& arg) {
  (void)arg;
  // A reply without "bids" comes through as an empty dictionary and leads to an empty strip and no
  // boxes.
  creatCityNameListAndMosterList(platform::dictValue(platform::get(platform::get(reply, "d"), "bids")));
}

void UnionPractice::creatCityNameListAndMosterList(const platform::Dict& bids) {
  if (!bg_) return;
  // Kept whole, chapters without a button included, for `changeCity` to look up box lists later.
  bidsData_ = bids;
  Ref<GameDB> db = GameDB::shared();
  // A chapter none of whose boxes could be shown gets no button.
  std::vector<std::pair<std::int32_t, std::string>> chapters;
  for (const auto& entry : bids) {
    const std::string key(entry.key());
    if (practiceChapterHasBoxes(db.get(), entry.value()))
      chapters.emplace_back(platform::intValueOfText(key), key);
  }
  // Sorted by number, since as text "10" would stand before "9". The original key travels along to
  // find the chapter's list again. The order also decides which chapter opens first, see the end
  // of this method.
  std::stable_sort(chapters.begin(), chapters.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const bool pad = gameui::onPad();
  Ref<VxNode> strip = VxNode::node();
  chapterButtons_.clear();
  float x = 0, height = 0;
  for (const auto& [chapter, key] : chapters) {
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(kChapterButton, kChapterButtonSelected, this,
                                                                VX_SEL(UnionPractice::changeCity));
    // Skipping before `x` grows leaves no hole in the strip.
    if (!button) continue;
    button->setUserObject(make<PracticeBoxTicket>(chapter));
    // With the anchor in the lower left corner, `x` is the button's left edge and not its centre.
    button->setAnchorPoint(CGPoint{0, 0});
    button->setPosition(CGPoint{x, 0});
    const CGSize b = button->contentSize();
    // Dark red on the light tab needs no outline: at a phone's ten points
    // the black outline's copies smear the strokes into a blur.
    if (Ref<gameui::StringSprite> name = gameui::StringSprite::create(
            gameui::markupEscape(practiceChapterName(db.get(), chapter)), std::string(kBoxFont),
            std::string("880000"), CGSize{120, 40}, pad ? 18 : 20, pad ? 20 : 22, pad)) {
      name->setPosition(CGPoint{b.width / 2, b.height / 2});
      button->addChild(name);
    }
    strip->addChild(button);
    chapterButtons_.push_back(button);
    // The gap is added after the last button too: three buttons 65 points wide end at x = 225, not
    // 215.
    x += b.width + 10;
    height = b.height;
  }
  strip->setContentSize(CGSize{x, height});
  // The old strip must go before the new one is added under the same tag, or `chapterStrip` could
  // find the old one.
  if (VxNode* old = bg_->getChildByTag(kChapterStripTag)) old->removeFromParentAndCleanup(true);
  // Four whole tabs and the gaps between them.
  const CGSize view = pad ? CGSize{550, 80} : CGSize{290, 40};
  Ref<VxPanel> panel = VxPanel::panelWithContent(strip, view);
  if (panel) {
    panel->setSwipeDir(2);
    const float w = bg_->contentSize().width, h = bg_->contentSize().height;
    panel->setPosition(pad ? CGPoint{160, 360} : CGPoint{(w - view.width) / 2, h - 70});
    bg_->addChild(panel, 1, kChapterStripTag);
    panel->updateContentToTop();
  }
  if (x > (pad ? 550.0f : 275.0f)) {
    const CGPoint left = pad ? CGPoint{100, 400} : CGPoint{120, 270};
    const CGPoint right = pad ? CGPoint{760, 400} : CGPoint{450, 270};
    if (Ref<VxSprite> arrow = VxSprite::spriteWithFile(kArrow)) {
      arrow->setPosition(left);
      bg_->addChild(arrow, 1);
    }
    if (Ref<VxSprite> arrow = VxSprite::spriteWithFile(kArrow)) {
      // The same picture, mirrored to point the other way.
      arrow->setScaleX(-1);
      arrow->setPosition(right);
      bg_->addChild(arrow, 1);
    }
  }
  // Opens on the chapter with the highest number, the last after the sort. Without chapters the
  // empty list still clears the box row.
  creatMonsterList(chapters.empty() ? platform::List()
                                    : platform::listValue(platform::get(bidsData_, chapters.back().second)));
}

void UnionPractice::creatMonsterList(const platform::List& boxIds) {
  if (!bg_) return;
  // Clears every slot, not just those about to be filled: a chapter with two boxes shown after one
  // with more would otherwise keep the surplus ones.
  for (int i = 0; i < kMaxBoxes; ++i) bg_->removeChildByTag(kFirstBoxTag + i, true);
  const bool pad = gameui::onPad();
  Ref<GameDB> db = GameDB::shared();
  // The boxes shown so far: the first kMaxBoxes that can be shown.
  std::size_t i = 0;
  for (const platform::Value& listed : boxIds) {
    if (i >= static_cast<std::size_t>(kMaxBoxes)) break;
    const std::int32_t boxId = platform::intValue(listed);
    const platform::Value box = db ? db->getTimeBoxInfo(boxId) : platform::Value();
    const std::int32_t monsterId = practiceBoxMonster(db.get(), boxId);
    // A skipped box takes no slot: of the ids 11, 12 and 13, where 12 has no monster, 11 takes
    // slot 0 and 13 slot 1.
    if (monsterId <= 0) continue;
    char picture[96];
    std::snprintf(picture, sizeof picture, kMonsterPicture, monsterId);
    // A box whose monster has no picture shows the monster's icon.
    const bool pictured = VxFileUtils::sharedFileUtils()->fullPathForFilename(picture).has_value();
    Ref<VxSimpleButton> button =
        pictured
            ? VxSimpleButton::spriteWithFile(picture, picture, this, VX_SEL(UnionPractice::openPraConfigTeam))
            : nullptr;
    if (!button) {
      // The icon, which may still be on its way, stands in a box of the
      // pictures' size, so that the boxes keep their places.
      const CGSize size = pad ? CGSize{128, 176} : CGSize{64, 88};
      Ref<VxNode> face = StretchingImg::stretchingImg(kFrame, static_cast<int>(size.width),
                                                      static_cast<int>(size.height), 1, 1);
      if (!face) face = VxNode::node();
      face->setContentSize(size);
      if (Ref<gameui::MonsterIconViewerContent> icon = gameui::MonsterIconViewerContent::create(monsterId)) {
        icon->setPosition(CGPoint{face->contentSize().width / 2, face->contentSize().height / 2});
        face->addChild(icon);
      }
      button = VxSimpleButton::spriteWithNode(face);
      if (!button) continue;
      // A button made from a node gets no target when it is created; without these two calls a tap
      // on an icon box would not reach `openPraConfigTeam`.
      button->setTarget(this);
      button->setCall(VX_SEL(UnionPractice::openPraConfigTeam));
    }
    if (!pad) button->setScale(1.22f);
    // The ticket holds the box id because the slot number does not lead back to it once boxes have
    // been skipped.
    button->setUserObject(make<PracticeBoxTicket>(boxId));
    const CGSize b = button->contentSize();
    const auto index = static_cast<float>(i);
    // The step uses the unscaled width, so the phone's scale eats into the gap. A 64-point box is
    // drawn about 78 wide at centres 103, 187 and 271, which leaves some 6 points between boxes;
    // on a pad the full 20 remain.
    button->setPosition(pad ? CGPoint{105 + (b.width + 20) * index, 190}
                            : CGPoint{103 + (b.width + 20) * index, 150});
    bg_->addChild(button, 1, kFirstBoxTag + static_cast<int>(i));
    // Counted only once the button is in place, so the tags in use run on without gaps.
    ++i;
    const platform::Value monster = db ? db->getMonsterInfo(monsterId) : platform::Value();
    if (Ref<VxLabelTTF> name = VxLabelTTF::labelWithString(
            platform::stringValue(platform::get(monster, "name")), kBoxFont, pad ? 18 : 12)) {
      name->setColor(practiceLabelColor(platform::intValue(platform::get(monster, "quality"))));
      name->setPosition(CGPoint{b.width / 2, b.height - (pad ? 15.0f : 7.5f)});
      button->addChild(name);
    }
    const platform::Value reward =
        db ? db->getRewardInfo(platform::intValue(platform::get(box, "trid"))) : platform::Value();
    // One reward a row, wrapped to the box's width less a margin (pad
    // points: the text halves them on a phone), standing on the box's
    // bottom edge so that three rows stay on the box.
    const float dropWidth = pad ? b.width - 20 : b.width * 2 - 8;
    // For a 64-point phone box the width is 64 * 2 - 8 = 120, halved to 60 on screen, which leaves
    // 2 points on either side; a 128-point pad box gives 108 and leaves 10.
    if (Ref<gameui::StringSprite> drop = gameui::StringSprite::create(
            practiceDropRows(platform::stringValue(platform::get(reward, "info"))), std::string(kBoxFont),
            std::string("ffffff"), CGSize{dropWidth, 10}, pad ? 18 : 20, pad ? 20 : 22, true)) {
      // Anchored at its bottom middle, the text grows upwards with each further row.
      drop->setAnchorPoint(CGPoint{0.5f, 0});
      drop->setPosition(CGPoint{b.width / 2, pad ? 8.0f : 3.0f});
      button->addChild(drop);
    }
  }
}

void UnionPractice::changeCity(platform::Object* sender) {
  VxPanel* strip = chapterStrip();
  // The buttons lie in a strip that can be swiped, so the panel decides whether the touch counts
  // as a tap.
  if (strip && !strip->isTouchValid()) return;
  const std::int32_t chapter = practiceTicketId(sender);
  // The key is rebuilt from the number, 7 giving "7". A key that is not in the map yields an empty
  // list, which clears the row.
  creatMonsterList(platform::listValue(platform::get(bidsData_, std::to_string(chapter))));
}

void UnionPractice::openPraConfigTeam(platform::Object* sender) {
  if (isCreating()) return;
  const std::int32_t boxId = practiceTicketId(sender);
  midArg_ = boxId;
  // Raised before the request goes out, so that even a reply handled at once would find the flag
  // up and clear it last.
  practiceCreateDesk().creating = true;
  // The desk is the target, so closing the window does not drop the request. The dictionary hands
  // the box id back to `didRequest`, which passes it on to the leader's window.
  GameConnection::request("allyTTBoxNew", "tbid::" + std::to_string(boxId), &practiceCreateDesk(),
                          VX_SEL(PracticeCreateDesk::created),
                          platform::Dict{{"tbid", std::to_string(boxId)}});
}

void UnionPractice::closebtnCallBack(platform::Object* sender) {
  (void)sender;
  // Leaves a pending team creation alone; `stopAll` is the call that ends both.
  if (gameui::Window* host = gameui::Window::existing()) host->removeChildByTag(kTag, true);
}

VxPanel* UnionPractice::chapterStrip() const {
  // Null until the reply has built the strip.
  return bg_ ? dynamic_cast<VxPanel*>(bg_->getChildByTag(kChapterStripTag)) : nullptr;
}

// In the strip's order, so by rising chapter number.
std::vector<std::int32_t> UnionPractice::chapterIds() const {
  std::vector<std::int32_t> out;
  for (const auto& button : chapterButtons_) out.push_back(practiceTicketId(button.get()));
  return out;
}

// The pointers are borrowed; a new chapter list replaces the buttons behind them.
std::vector<VxSimpleButton*> UnionPractice::chapterButtons() const {
  std::vector<VxSimpleButton*> out;
  for (const auto& button : chapterButtons_) out.push_back(button.get());
  return out;
}

std::vector<VxSimpleButton*> UnionPractice::boxButtons() const {
  std::vector<VxSimpleButton*> out;
  // Reads the slots from the background itself, so the result matches the boxes on screen, from
  // left to right. Without a background the loop does not start and the list is empty.
  for (int i = 0; bg_ && i < kMaxBoxes; ++i) {
    if (auto* button = dynamic_cast<VxSimpleButton*>(bg_->getChildByTag(kFirstBoxTag + i)))
      out.push_back(button);
  }
  return out;
}

std::vector<std::int32_t> UnionPractice::shownBoxIds() const {
  std::vector<std::int32_t> out;
  for (VxSimpleButton* button : boxButtons()) out.push_back(practiceTicketId(button));
  return out;
}
