/*
 * Builds one hero card from the hero's database row and the player's records, and works out
 * whether that hero can be recruited. build decides how much of the hero is revealed, tests the
 * conditions and ends in updateByStatus, which sets badge and status text and can be called again
 * when the status changes. The name waits in pendingName_ until the card is drawn or the label is
 * asked for. unlock_ and the lacking conditions also serve the detail panel, which builds a card
 * without showing it. One flag shared by all cards limits the tutorial's marker to one showing
 * until clearIntroMarker resets it.
 */
#include "heroes/RecruitRoleInfo.h"

#include <fmt/format.h>

#include <climits>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "heroes/recruitRules.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Value.h"
#include "ui/RoleThumbViewerContent.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

using platform::Value;

constexpr const char* kRecruitCardFont = "Verdana-Bold";
constexpr _vxColor3B kRecruitCardInk{47, 19, 8};

// Whether a card has shown the tutorial's marker since the window opened.
bool& recruitIntroMarkerShown() {
  static bool shown = false;
  return shown;
}

std::int32_t recruitCardInt(const Value& row, const char* key) {
  return platform::intValue(platform::get(row, key));
}

std::string recruitCardText(const Value& row, const char* key) {
  return platform::stringValue(platform::get(row, key));
}

float recruitCardPadOr(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// "recruitType": type numbers and texts, "1:text|2:text".
std::map<std::string, std::string> recruitTypes() {
  std::map<std::string, std::string> out;
  Ref<GameDB> db = GameDB::shared();
  const GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  if (!settings) return out;
  for (const std::string& pair : platform::split(recruitCardText(Value(*settings), "recruitType"), '|')) {
    const std::size_t colon = pair.find(':');
    // A piece without a colon is skipped. The first colon divides, so "1:a:b" gives type 1 the
    // text "a:b", and a number that comes twice keeps its last text.
    if (colon == std::string::npos) continue;
    out[pair.substr(0, colon)] = pair.substr(colon + 1);
  }
  return out;
}

}  // namespace

Ref<RecruitRoleInfo> RecruitRoleInfo::initWithRoleId(std::int32_t roleId) {
  Ref<RecruitRoleInfo> card = node();
  if (card) card->build(roleId);
  return card;
}

void RecruitRoleInfo::clearIntroMarker() { recruitIntroMarkerShown() = false; }

// Counts heroes who have left the team as well, since the status is not looked at. The id compared
// is the hero's, not that of the player's record.
bool RecruitRoleInfo::isExistRole(std::int32_t roleId) {
  for (const Value& hero : GameConfigure::shared().getPlayerRoleList()) {
    if (recruitCardInt(hero, "rid") == roleId) return true;
  }
  return false;
}

// Runs once per card, straight after node(). The content size must be set early, as the name, the
// badge and the status text are placed by it.
void RecruitRoleInfo::build(std::int32_t roleId) {
  currentRoleId_ = roleId;
  isSelected_ = false;
  recruitTypeDict_ = recruitTypes();
  Ref<GameDB> db = GameDB::shared();
  const Value row = db ? db->getRoleInfo(roleId) : Value();

  const std::int32_t quality = recruitCardInt(row, "quality");
  // Qualities 2 to 4 have frames of their own; 1, a missing value or 5 falls back to frame 1.
  const std::int32_t frame = quality >= 2 && quality <= 4 ? quality : 1;
  bg_ = VxSprite::spriteWithFile(fmt::format("images/ui/panel/recruit_itembg_{}_1.png", frame));
  currentBg_ = VxSprite::spriteWithFile(fmt::format("images/ui/panel/recruit_itembg_{}_2.png", frame));
  // The card takes the size of its picture; the fixed sizes stand in when the picture cannot be
  // loaded, so the layout still holds.
  const CGSize size = bg_ ? bg_->contentSize() : CGSize{recruitCardPadOr(116, 58), recruitCardPadOr(172, 86)};
  setContentSize(size);
  for (const Ref<VxSprite>& face : {bg_, currentBg_}) {
    if (!face) continue;
    face->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(face);
  }
  // Both faces lie on the same spot, and select shows one or the other.
  if (currentBg_) currentBg_->setVisible(false);

  const GameConfigure& store = GameConfigure::shared();
  const Value player(store.getPlayerInfo());
  const std::int32_t level = recruitCardInt(player, "level");
  const std::int32_t vip = recruitCardInt(player, "vip");
  const std::int32_t revealLevel = recruitCardInt(row, "disLV");
  const bool other = roleId >= recruit::kFirstOtherHeroId;
  const bool revealed = other ? isExistRole(roleId) : level >= revealLevel;

  // The name is a plain label (nothing in it is markup), rendered when the
  // card is first drawn.
  if (nameLabel_) nameLabel_->removeFromParentAndCleanup(true);
  nameLabel_ = nullptr;
  pendingName_ = revealed ? recruitCardText(row, "name") : std::string("???");

  const std::string office = recruitCardText(row, "office");
  // The row stores the job as text, so its number is found by comparing with the eight localized
  // job names. A text that matches none keeps job 1.
  int job = 1;
  for (int n = 1; n <= 8; ++n) {
    if (office == gameui::localizedText(fmt::format("config_job_{}", n))) {
      job = n;
      break;
    }
  }
  Ref<VxSprite> badge = VxSprite::spriteWithFile(fmt::format("images/ui/panel/recruit_job{}.png", job));
  if (!badge) badge = VxSprite::spriteWithFile("images/ui/panel/recruit_job1.png");
  if (badge) {
    badge->setAnchorPoint(CGPoint{0.5f, 1});
    badge->setPosition(CGPoint{recruitCardPadOr(15, 7), recruitCardPadOr(144, 72)});
    addChild(badge, kJobZ);
  }

  if (Ref<gameui::RoleThumbViewerContent> picture =
          gameui::RoleThumbViewerContent::create(roleId, !revealed)) {
    picture->setAnchorPoint(CGPoint{0, 0});
    picture->setPosition(CGPoint{2, 1});
    addChild(picture, kPictureZ);
  }

  unlock_ = false;
  unlockLook_ = level >= revealLevel;
  lackingConditions_.clear();
  // A level not reached, as the level condition's line reads.
  auto lackLevel = [this](std::int32_t needed) {
    lackingConditions_.push_back(
        recruit::splitConditionLine(gameui::localizedFormat("recruit_over_level", {static_cast<long long>(needed), 0LL}))
            .first);
  };
  // The index picks the rule. One that is no multiple of kGroupSize needs a level and perhaps a
  // quest; a multiple other than 0 has a list of conditions in "invs". Index 0 meets neither
  // branch, so that hero stays locked with no reasons given.
  const std::int32_t index = recruitCardInt(row, "index");
  const std::string invs = recruitCardText(row, "invs");
  if (other) {
    unlock_ = unlockLook_ = revealed;
  } else if (index % recruit::kGroupSize != 0) {
    const std::int32_t needed = recruitCardInt(row, "invLV");
    const std::int64_t quest = recruit::ordinaryHeroQuest(invs);
    // Quest 0 means that no quest is asked for.
    const bool questDone = quest == 0 || store.isCompleteTask(quest);
    // Level and quest are tested apart so that both reasons can be named: at level 18 of 20 with
    // the quest open, two lines are added.
    if (level < needed) lackLevel(needed);
    if (!questDone) {
      const std::string name = recruitCardText(store.getTaskInfoById(quest), "name");
      lackingConditions_.push_back(
          recruit::splitConditionLine(gameui::localizedFormat("recruit_done_task", {name, 0LL})).first);
    }
    unlock_ = level >= needed && questDone;
  } else if (index != 0) {
    conditionStatusArray_.clear();
    // Below the reveal level that level is the one reason given, and the hero's other conditions
    // are not tested or named.
    if (level < revealLevel) lackLevel(revealLevel);
    if (level >= revealLevel) {
      recruit::ConditionFacts facts;
      facts.level = level;
      facts.vip = vip;
      facts.ownsHero = [](std::int64_t rid) {
        // The id is checked against the 32-bit range before it is narrowed: 4294967297 would
        // otherwise turn into 1 and match a different hero.
        return rid > 0 && rid <= INT32_MAX && isExistRole(static_cast<std::int32_t>(rid));
      };
      facts.heroName = [db](std::int64_t rid) {
        return db ? recruitCardText(db->getRoleInfo(rid), "name") : std::string();
      };
      facts.questDone = [&store](std::int64_t quest) { return store.isCompleteTask(quest); };
      facts.questName = [&store](std::int64_t quest) {
        return recruitCardText(store.getTaskInfoById(quest), "name");
      };
      recruit::HiddenHeroConditions conditions = recruit::hiddenHeroConditions(invs, facts);
      conditionStatusArray_ = std::move(conditions.lines);
      lackingConditions_ = std::move(conditions.unmet);
      unlock_ = conditions.met;
    }
  }

  // Ownership outranks the conditions: a hero already owned is shown as in the team or as left
  // even when unlock_ is false.
  const Value owned = store.getPlayerRoleFromListById(roleId);
  std::int32_t status = unlock_ ? recruit::kStatusRecruitable : recruit::kStatusLocked;
  if (owned.is_object())
    status = recruitCardInt(owned, "status") != 0 ? recruit::kStatusInTeam : recruit::kStatusLeft;
  // Must be set before updateByStatus, which looks up the status text by it. It is kept as text
  // because the dictionary's keys are text: type 2 becomes "2".
  roleType_ = std::to_string(recruitCardInt(row, "type"));
  updateByStatus(status);
}

void RecruitRoleInfo::makeNameLabel() {
  if (!pendingName_) return;
  const std::string name = std::move(*pendingName_);
  // Emptied before the label is made, so the work is done once for each build even if making the
  // label fails.
  pendingName_.reset();
  nameLabel_ = VxLabelTTF::labelWithString(name, kRecruitCardFont, 13);
  if (!nameLabel_) return;
  nameLabel_->setColor(kRecruitCardInk);
  nameLabel_->setPosition(CGPoint{contentSize().width / 2, recruitCardPadOr(156, 77.5f)});
  if (!gameui::onPad()) nameLabel_->setScale(0.6f);
  addChild(nameLabel_);
}

// Makes a waiting label first, so a caller gets it even before the card was ever drawn.
VxLabelTTF* RecruitRoleInfo::nameLabel() {
  makeNameLabel();
  return nameLabel_.get();
}

void RecruitRoleInfo::visit() {
  // Comes before the base visit so the new label is drawn in this same pass; a hidden card puts
  // the work off.
  if (visible()) makeNameLabel();
  VxLayerColor::visit();
}

void RecruitRoleInfo::updateByStatus(std::int32_t status) {
  // The old badge goes first, so repeated calls do not stack badges. An unknown status leaves the
  // card without one.
  removeChildByTag(kBadgeTag, true);
  const char* image = nullptr;
  switch (status) {
    case recruit::kStatusRecruitable:
      image = "images/ui/panel/recruit_statusbg2.png";
      break;
    case recruit::kStatusLeft:
      image = "images/ui/panel/recruit_statusbg3.png";
      break;
    case recruit::kStatusInTeam:
      image = "images/ui/panel/recruit_statusbg.png";
      break;
    case recruit::kStatusLocked:
      image = "images/ui/panel/recruit_statusbg4.png";
      break;
    default:
      break;
  }
  if (Ref<VxSprite> badge = image ? VxSprite::spriteWithFile(image) : nullptr) {
    const CGSize size = contentSize();
    if (gameui::onPad()) {
      badge->setPosition(CGPoint{size.width / 2, 12.5f});
    } else {
      badge->setScaleY(1.13f);
      badge->setPosition(CGPoint{size.width / 2, 7.25f});
    }
    // The locked badge is added under its tag like the others but is not displayed.
    if (status == recruit::kStatusLocked) badge->setVisible(false);
    addChild(badge, kBadgeZ, kBadgeTag);
  }
  currentRoleStatus_ = status;
  if (status == recruit::kStatusInTeam) {
    // Made when first shown: most cards of a long list never show it.
    const auto type = recruitTypeDict_.find(roleType_);
    // A type missing from the settings shows an empty text.
    const std::string text = type == recruitTypeDict_.end() ? std::string() : type->second;
    if (!statusLabel_) {
      statusLabel_ = VxLabelTTF::labelWithString(text, kRecruitCardFont, 13);
      if (statusLabel_) {
        statusLabel_->setColor(kRecruitCardInk);
        statusLabel_->setPosition(CGPoint{contentSize().width / 2, recruitCardPadOr(12.5f, 6.25f)});
        if (!gameui::onPad()) statusLabel_->setScale(0.5f);
        addChild(statusLabel_, kStatusLabelZ);
      }
    } else {
      statusLabel_->setString(text);
    }
    if (statusLabel_) statusLabel_->setVisible(true);
  } else if (statusLabel_) {
    statusLabel_->setVisible(false);
  }
}

void RecruitRoleInfo::select(bool selected) {
  if (bg_) bg_->setVisible(!selected);
  if (currentBg_) currentBg_->setVisible(selected);
  isSelected_ = selected;
}

// Puts the tutorial's marker on the card of its hero while the recruit step is current. The detail
// panel's helper card never enters a scene, so it cannot use the marker up.
void RecruitRoleInfo::onEnter() {
  VxLayerColor::onEnter();
  if (currentRoleId_ != recruit::kIntroRoleId || recruitIntroMarkerShown()) return;
  if (Intro::readCurrenStep() != recruit::kIntroRecruitStep) return;
  Ref<VxNode> marker = VxNode::node();
  Intro* intro = Intro::share();
  if (!marker || !intro) return;
  const bool pad = gameui::onPad();
  // The marker is an empty node that gives the tutorial an area to point at: centred at y 20 with
  // height 40, it covers the card's lowest 40 points on the pad.
  marker->setContentSize(pad ? CGSize{116, 40} : CGSize{68.44f, 23.6f});
  marker->setAnchorPoint(CGPoint{0.5f, 0.5f});
  marker->setPosition(CGPoint{contentSize().width / 2, pad ? 20.0f : 11.8f});
  addChild(marker);
  intro->runIntroTager(marker.get(), recruit::kIntroRecruitStep);
  // Set last, so an attempt that stopped for want of a marker or of the tutorial can be made again
  // on the next enter.
  recruitIntroMarkerShown() = true;
}

void RecruitRoleInfo::onExit() {
  // Drops just the condition lines; unlock_ and the lacking conditions stay readable.
  conditionStatusArray_.clear();
  VxLayerColor::onExit();
}
