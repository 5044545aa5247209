/*
 * Builds and drives one side of a battle on the battle layer: its characters, its head icon with
 * buff buttons, and the box that a buff button opens. FightRecord parses a team text; loadIndex
 * takes the ids from it, while setGroupTeam stores the buffs, draws the icon and then creates the
 * characters. Which half of the screen the side uses is worked out by isCurrentUser from those ids
 * and the target group, so both have to be set before the icon is drawn. The icon and the box are
 * kept in no field but found again on the layer by tags derived from groupId_, which must
 * therefore not change while they are shown.
 */
#include "battle/FightGroup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>

#include "battle/FightAnimation.h"
#include "battle/FightCharacter.h"
#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "battle/FightRecord.h"
#include "data/GameConfigure.h"
#include "engine/actions/VxHide.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/MonsterIconViewerContent.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/StretchingImg.h"
#include "ui/TaskIconViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace {

bool fightGroupOnPad() { return gameui::BaseLoaderViewerContent::isPad(); }

// Gives a zero size when there is no director, so callers can do their arithmetic without a check
// of their own.
CGSize fightGroupWinSize() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->winSize() : CGSize{};
}

// The attribute texts a buff key is matched against, in this order.
constexpr const char* kFightBuffAttributes[] = {
    "config_property_str", "config_property_dex",   "config_property_vit",    "config_property_int",
    "config_property_hp",  "config_property_mp",    "config_property_atk",    "config_property_stk",
    "config_property_def", "config_property_spd",   "config_property_mps",    "config_property_mpr",
    "config_property_hit", "config_property_mis",   "config_property_bok",    "config_property_cot",
    "config_property_cri", "config_property_cpr",   "config_property_pen",    "config_property_tuf",
    "config_property_cob", "config_property_hurt_p", "config_property_addHp", "config_property_addHp_p",
};

std::string fightGroupUpper(std::string text) {
  // The cast to unsigned char is required: toupper is undefined for negative values, which bytes
  // of non-ASCII text have where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The display name of the first attribute text whose key part equals `key`
// without regard to case; nothing when none does.
std::optional<std::string> fightBuffDisplayName(const std::string& key) {
  const std::string wanted = fightGroupUpper(key);
  for (const char* attribute : kFightBuffAttributes) {
    const std::string text = gameui::localizedText(attribute);
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) continue;
    if (fightGroupUpper(text.substr(0, bar)) != wanted) continue;
    // For a text such as "atk|Attack|x", bar is 3 and end is 10, so the 6 characters from index 4
    // are taken. Without a second bar the name runs to the end of the text.
    const std::size_t end = text.find('|', bar + 1);
    return text.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
  }
  return std::nullopt;
}

}  // namespace

FightGroup::FightGroup() = default;

// The characters are children of the layer as well as entries of groups_, so dropping the vector
// alone would leave them standing on the layer.
FightGroup::~FightGroup() { removeCharacters(); }

// ---- Pure rules

CGPoint FightGroup::iconPosition(bool isCurrentUser, float w, float h, bool pad) {
  // The user's side gets the bottom right corner and the rival the top left, with y growing
  // upwards. The pad values are twice the others.
  if (isCurrentUser) return pad ? CGPoint{w - 70, 15} : CGPoint{w - 35, 7.5f};
  return pad ? CGPoint{70, h - 130} : CGPoint{35, h - 65};
}

// Takes the middle of the box around all positions, not their average, and lowers it by the
// offset, where 0 stands for 50. Positions (100, 200), (100, 300) and (180, 260) with offset 0
// give x = 140 and y = 250 - 50 = 200.
CGPoint FightGroup::effectPoint(const std::vector<CGPoint>& positions, std::int32_t offset) {
  if (positions.empty()) return CGPoint{0, static_cast<float>(-(offset == 0 ? 50 : offset))};
  float minX = positions.front().x, maxX = minX, minY = positions.front().y, maxY = minY;
  for (const CGPoint& p : positions) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return CGPoint{(minX + maxX) / 2, (minY + maxY) / 2 - static_cast<float>(offset == 0 ? 50 : offset)};
}

// Two passes keep the plain bonuses above the percentages. A key is tried whole in the first pass
// and cut at "_P" in the second, so one that matches a text both ways yields two rows. Keys that
// match no attribute text are left out.
std::vector<std::pair<std::string, std::string>> FightGroup::buffRows(const platform::Dict& buff) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& item : buff) {
    const std::string key(item.key());
    if (auto name = fightBuffDisplayName(key)) {
      rows.emplace_back(fmt::format("{} :", *name), fmt::format("+{}", platform::intValue(item.value())));
    }
  }
  for (const auto& item : buff) {
    const std::string upper = fightGroupUpper(std::string(item.key()));
    // The search runs on the upper-case key, so "atk_p" is found too and looked up as "ATK"; a
    // value of 5 then reads "+5%".
    const std::size_t at = upper.find("_P");
    if (at == std::string::npos) continue;
    if (auto name = fightBuffDisplayName(upper.substr(0, at))) {
      rows.emplace_back(fmt::format("{} :", *name), fmt::format("+{}%", platform::intValue(item.value())));
    }
  }
  return rows;
}

// ---- Team text

void FightGroup::setGroupInfo(const std::string& teamText) {
  // A text that can't be read leaves the ids as they were.
  if (auto team = FightRecord::readTeamText(teamText)) loadIndex(*team);
}

void FightGroup::loadIndex(const FightTeamText& team) {
  groupId_ = team.classIndex;
  playerId_ = team.playerId;
  playerIds_ = team.playerIds;
}

// Takes only buffs, icon data and members from the text, not the ids, so setGroupInfo or loadIndex
// has to run first. The buffs are stored before the icon is drawn because its buttons refer to
// them by index.
void FightGroup::setGroupTeam(const std::string& teamText) {
  auto team = FightRecord::readTeamText(teamText);
  if (!team) return;
  buffs_ = team->buffs;
  showTeamIcon(*team);
  loadTeam(team->members);
}

// Replaces the side's characters. Each one is put on the layer and told its group before show gets
// the member text, so both are in place when show runs.
void FightGroup::loadTeam(const std::vector<std::string>& members) {
  removeCharacters();
  for (const std::string& member : members) {
    Ref<FightCharacter> character = FightCharacter::node();
    groups_.push_back(character);
    if (player_) player_->addChild(character, 0);
    character->setGroup(this);
    character->show(member);
  }
}

void FightGroup::removeCharacters() {
  for (const auto& character : groups_) {
    // A character created while no layer was set has no parent to be removed from.
    if (character->parent()) character->removeFromParentAndCleanup(true);
  }
  groups_.clear();
}

// ---- Sides

bool FightGroup::checkPlayerInGroup(std::int32_t playerId) const {
  // Nobody signed in (or a team of monsters) is nobody's player.
  if (playerId < 1) return false;
  if (playerId == playerId_) return true;
  return std::find(playerIds_.begin(), playerIds_.end(), playerId) != playerIds_.end();
}

bool FightGroup::checkPlayerInGroup() const { return checkPlayerInGroup(GameConfigure::shared().playerId()); }

// The signed-in player's own side comes first, then the opposite side's claim. When neither holds
// the player, as when watching others fight, the class index decides: 0 is the rival's side and
// any other index the user's, so sides numbered 0 and 1 still take different halves.
bool FightGroup::isCurrentUser() const {
  const std::int32_t me = GameConfigure::shared().playerId();
  if (checkPlayerInGroup(me)) return true;
  if (targetGroup_ && targetGroup_->checkPlayerInGroup(me)) return false;
  return groupId_ != 0;
}

// Returns null when no character has the index, and the first in loading order if several share
// it. The pointer stays owned by groups_.
FightCharacter* FightGroup::getCharacterByIndex(std::int32_t index) const {
  for (const auto& character : groups_) {
    if (character->index() == index) return character.get();
  }
  return nullptr;
}

std::int32_t FightGroup::getLiveCount() const {
  return static_cast<std::int32_t>(
      std::count_if(groups_.begin(), groups_.end(), [](const auto& character) { return !character->isDie(); }));
}

void FightGroup::hideInfo() {
  for (const auto& character : groups_) character->hideInfo();
}

void FightGroup::updateSpeed() {
  for (const auto& character : groups_) character->updateSpeed();
}

// ---- Whole-side effect

void FightGroup::showEffect(std::int32_t effectId, std::int32_t offset) {
  std::vector<CGPoint> positions;
  for (const auto& character : groups_) positions.push_back(character->position());
  // The point is computed from where the characters stand at this moment; the effect does not
  // follow them afterwards.
  const CGPoint at = effectPoint(positions, offset);
  if (player_) {
    Ref<FightAnimation> upper = FightAnimation::node();
    upper->setAnchorPoint(CGPoint{0.5f, 0});
    upper->setPosition(at);
    // The depth falls as y rises, so an effect lower on the screen is drawn in front: y = 200
    // gives 4800 and y = 400 gives 4600. The lower half below goes to -1, behind the characters,
    // which are added at 0.
    player_->addChild(upper, static_cast<int>(5000 - at.y));
    // Only "{}" is filled in here. The "%d" stays in the path for the frame number, so id 3 gives
    // "images/fight/eff/effects/3/u/%d.png".
    upper->showEffect(fmt::format("images/fight/eff/effects/{}/u/%d.png", effectId));
    Ref<FightAnimation> lower = FightAnimation::node();
    lower->setAnchorPoint(CGPoint{0.5f, 0.5f});
    lower->setPosition(at);
    player_->addChild(lower, -1);
    lower->showEffect(fmt::format("images/fight/eff/effects/{}/d/%d.png", effectId));
  }
  // Stands outside the layer check and does not wait for the animations, so the playback goes on
  // even when nothing could be drawn.
  FightCharacter::handBackOf(this);
}

// ---- Head icon

CGPoint FightGroup::getIconPosition() const {
  // Starts from the fixed corner point and corrects y by the real picture sizes; a picture that
  // can't be loaded leaves y alone. On a pad with a window 768 high and a frame 136 high, the
  // rival's y of 638 becomes 632.
  const CGSize win = fightGroupWinSize();
  CGPoint at = iconPosition(isCurrentUser(), win.width, win.height, fightGroupOnPad());
  // The frame stands on the point and reaches up by its height: the rival's
  // would cross the window's top edge, so it stands just inside it.
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(kIconFrame)) {
    at.y = std::min(at.y, win.height - frame->contentSize().height);
  }
  // The level bar is centred on the point and hangs half its height below
  // the frame: the user's stands on the window's bottom edge, as the rival's
  // frame stands on the top one, with no strip of the field under it.
  if (isCurrentUser()) {
    if (Ref<VxSprite> bar = VxSprite::spriteWithFile(kLevelBar)) at.y = bar->contentSize().height / 2;
  }
  return at;
}

CGPoint FightGroup::roleHeadPoint(CGPoint at, CGSize head, CGSize frame, bool isCurrentUser) {
  // The picture is centred on the loader's origin, which stands half the
  // loader's width left of the point: it covers [x - w, x] on the user's
  // side and, mirrored, [x, x + w] on the rival's.
  const float ring = frame.width * kIconFrameRing;
  const float low = isCurrentUser ? ring + head.width : ring;
  const float high = isCurrentUser ? frame.width - ring : frame.width - ring - head.width;
  // std::clamp needs low <= high, so a picture wider than the space inside the ring keeps its x.
  // With a frame of 136 (ring 6) and a head 100 wide, the user's range is 106 to 130 and x = 136
  // becomes 130; the rival's range is 6 to 30 and x = 0 becomes 6.
  if (low <= high) at.x = std::clamp(at.x, low, high);
  const float top = frame.height - ring - head.height;
  if (ring <= top) at.y = std::clamp(at.y, ring, top);
  return at;
}

// The head icon's tag on the layer: the side's class index past kHeadIconTag,
// wrapping for indexes a record's text puts near the int range's ends (each
// index still gets a tag of its own).
int FightGroup::headIconTag() const {
  return static_cast<int>(static_cast<std::uint32_t>(kHeadIconTag) + static_cast<std::uint32_t>(groupId_));
}

VxNode* FightGroup::headIcon() const { return player_ ? player_->getChildByTag(headIconTag()) : nullptr; }

VxNode* FightGroup::buffBox() const { return player_ ? player_->getChildByTag(kBuffBoxTag + groupId_) : nullptr; }

std::string FightGroup::levelPlate(std::int32_t level, std::int32_t classIndex, std::int32_t fightType) {
  constexpr std::int32_t kRebirthFrom = 50;
  // Level 53 on such a side shows 3 rebirths, while level 50 still reads "Lv50" because the
  // comparison is strict.
  if (classIndex == 0 && fightType == 6 && level > kRebirthFrom) {
    return gameui::localizedFormat("fight_metempsychosis", {static_cast<long long>(level) - kRebirthFrom});
  }
  return fmt::format("Lv{}", level);
}

void FightGroup::showTeamIcon(const FightTeamText& team) {
  if (!player_) return;
  const bool pad = fightGroupOnPad();
  const bool user = isCurrentUser();
  Ref<VxNode> icon = VxNode::node();
  // The node's origin is the point that getIconPosition returns. Frame, bar and label all stand on
  // it, stacked by their depths 0, 1 and 2.
  icon->setAnchorPoint(CGPoint{0.5f, 0});
  if (auto bar = VxSprite::spriteWithFile(kLevelBar)) icon->addChild(bar, 1);
  const std::string level = levelPlate(team.level, groupId_, FightManager::getFightType());
  if (auto label = VxLabelTTF::labelWithString(level, "Verdana-Bold", 14)) {
    label->setAnchorPoint(CGPoint{0.5f, 0.5f});
    label->setColor(_vxColor3B{0, 0, 0});
    if (!pad) label->setScale(0.5f);
    icon->addChild(label, 2);
  }
  if (auto frame = VxSprite::spriteWithFile(kIconFrame)) {
    frame->setAnchorPoint(CGPoint{0.5f, 0});
    icon->addChild(frame, 0);
    const float width = frame->contentSize().width;
    Ref<VxNode> head;
    CGPoint at{width / 2, 0};
    switch (team.icon_type) {
      case 1:
        head = gameui::RoleIconViewerContent::create(team.icon, 1);
        // Starts at the frame's outer edge on the side's own half; roleHeadPoint moves it inside
        // the ring once the head's size is known. The other kinds stay centred, and an unknown
        // kind leaves the frame empty.
        at = user ? CGPoint{width, 0} : CGPoint{0, 0};
        break;
      case 2:
        head = gameui::MonsterIconViewerContent::create(team.icon);
        break;
      case 3:
        head = gameui::TaskIconViewerContent::create(fmt::format("{}", team.icon));
        break;
      default:
        break;
    }
    if (head) {
      head->setAnchorPoint(CGPoint{0.5f, 0});
      if (team.icon_type == 1) at = roleHeadPoint(at, head->contentSize(), frame->contentSize(), user);
      head->setPosition(at);
      // Mirrors the rival's head to face the other way. roleHeadPoint's range for the rival counts
      // on this flip.
      if (!user) head->setScaleX(-1);
      frame->addChild(head, 1);
    }
  }
  int w = 0;
  for (std::size_t i = 0; i < team.buffs.size(); ++i) {
    const std::int32_t type = platform::intValue(platform::get(team.buffs[i], "type"));
    if (type < 1 || type > 3) continue;
    // Counts places, not buttons: a buff of type 1 or 3 on the rival's side takes a place but
    // shows nothing. On a pad the first place is 90 from the icon and the second 140, so a rival
    // with types 1 and 2 has its one button at 140.
    ++w;
    const char* image = nullptr;
    if (type == 2) {
      image = kBuffIconAll;
    } else if (user) {
      image = kBuffIconUser;
    }
    if (!image) continue;
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(image);
    if (!button) continue;
    button->setTarget(this);
    button->setCall(VX_SEL(FightGroup::doShowBuff));
    const float step = pad ? 50.0f : 25.0f;
    const float first = pad ? 40.0f : 20.0f;
    const float x = step * static_cast<float>(w) + first;
    button->setPosition(user ? CGPoint{-x, pad ? 15.0f : 7.0f} : CGPoint{x, pad ? 100.0f : 50.0f});
    // The tag is the index in the team's buff list, not the place, because doShowBuff uses it to
    // look up buffs_.
    icon->addChild(button, 3, static_cast<int>(i));
  }
  icon->setPosition(getIconPosition());
  // Removing the old icon first keeps a single icon under the tag when the side is drawn again.
  player_->removeChildByTag(headIconTag(), true);
  player_->addChild(icon, kHeadIconZ, headIconTag());
  isShowHeadIcon_ = true;
}

void FightGroup::closeHeadIcon() {
  if (!isShowHeadIcon_) return;
  isShowHeadIcon_ = false;
  hideBuff();
  VxNode* icon = headIcon();
  if (!icon) return;
  const bool pad = fightGroupOnPad();
  const CGPoint home = getIconPosition();
  // Slides the icon out through its own corner: right and down for the user, left and up for the
  // rival.
  const CGPoint shift = isCurrentUser() ? (pad ? CGPoint{200, -200} : CGPoint{100, -100})
                                        : (pad ? CGPoint{-200, 200} : CGPoint{-100, 100});
  icon->stopAllActions();
  // The target is reckoned from the icon's home, not from where it is now, so a slide cut short
  // adds no drift. VxHide runs only after the move has ended.
  icon->runAction(VxSequence::actions(VxMoveTo::actionWithDuration(kSlideTime, CGPoint{home.x + shift.x, home.y + shift.y}),
                                      VxHide::action()));
}

void FightGroup::openHeadIcon() {
  if (isShowHeadIcon_) return;
  isShowHeadIcon_ = true;
  VxNode* icon = headIcon();
  if (!icon) return;
  // Undoes the hiding that ends closeHeadIcon. If that slide is still running, stopping the
  // actions also drops its pending hide.
  icon->setVisible(true);
  icon->stopAllActions();
  icon->runAction(VxMoveTo::actionWithDuration(kSlideTime, getIconPosition()));
}

// ---- Buff box

void FightGroup::doShowBuff(platform::Object* sender) {
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  const std::int32_t i = button->tag();
  // A negative tag would turn into a huge index in the cast below.
  if (i < 0) return;
  showBuff(platform::get(platform::get(buffs_, static_cast<std::size_t>(i)), "d"), i);
}

void FightGroup::showBuff(const platform::Value& buff, std::int32_t index) {
  // An open box goes whichever button was tapped; the same index then stops here and another one
  // goes on to open its own. The index is compared only while a box exists, so after hideBuff the
  // same button opens it again.
  if (VxNode* box = buffBox()) {
    box->removeFromParentAndCleanup(true);
    if (index == selectIndex_) return;
  }
  if (!buff.is_object() || !player_) return;
  selectIndex_ = index;
  const bool pad = fightGroupOnPad();
  Ref<VxNode> rowsNode = VxNode::node();
  if (auto title = VxLabelTTF::labelWithString(gameui::localizedText("fight_strong"), "Verdana-Bold", 16)) {
    title->setAnchorPoint(CGPointZero);
    rowsNode->addChild(title);
  }
  const auto rows = buffRows(buff.as_object());
  int r = 0;
  for (const auto& [name, value] : rows) {
    ++r;
    const float y = -20.0f * static_cast<float>(r);
    auto nameLabel = VxLabelTTF::labelWithString(name, "Verdana-Bold", 16);
    float x = 0;
    if (nameLabel) {
      nameLabel->setAnchorPoint(CGPointZero);
      nameLabel->setPosition(CGPoint{0, y});
      rowsNode->addChild(nameLabel);
      // The value follows the name at a gap of 5, or starts at 0 if the name label could not be
      // made.
      x = nameLabel->contentSize().width + 5;
    }
    if (auto valueLabel = VxLabelTTF::labelWithString(value, "Verdana-Bold", 16)) {
      valueLabel->setAnchorPoint(CGPointZero);
      valueLabel->setColor(_vxColor3B{0, 255, 0});
      valueLabel->setPosition(CGPoint{x, y});
      rowsNode->addChild(valueLabel);
    }
  }
  // Counts the title as a line. Two rows give n = 3, a pad box 84 high and a title at y = 52,
  // which puts the last row at 52 - 40 = 12; that bottom margin is the same for any number of
  // rows.
  const int n = static_cast<int>(rows.size()) + 1;
  Ref<VxSprite> frame = pad ? StretchingImg::stretchingImg(kBuffFrame, 170, 20 * n + 24, 8, 8)
                            : StretchingImg::stretchingImg(kBuffFrame, 85, (20 * n + 24) / 2, 4, 4);
  if (!frame) return;
  if (pad) {
    rowsNode->setPosition(CGPoint{12, static_cast<float>(20 * n - 8)});
  } else {
    // Off the pad the rows are laid out at full size and scaled by half, to match the halved
    // frame.
    rowsNode->setScale(0.5f);
    rowsNode->setPosition(CGPoint{6, static_cast<float>(20 * n - 8) / 2});
  }
  frame->addChild(rowsNode);
  const CGSize win = fightGroupWinSize();
  if (isCurrentUser()) {
    // The user's box stands on its bottom edge and grows upwards, the rival's hangs from its top
    // edge and grows downwards, so longer lists extend into the window.
    frame->setAnchorPoint(CGPoint{0.5f, 0});
    frame->setPosition(pad ? CGPoint{win.width - 200, 100} : CGPoint{win.width - 100, 50});
  } else {
    frame->setAnchorPoint(CGPoint{0.5f, 1});
    frame->setPosition(pad ? CGPoint{200, win.height - 100} : CGPoint{100, win.height - 50});
  }
  player_->addChild(frame, kBuffBoxZ, kBuffBoxTag + groupId_);
}

void FightGroup::hideBuff() {
  if (VxNode* box = buffBox()) box->removeFromParentAndCleanup(true);
}
