#include "events/ActivityEDcheckCell.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <fmt/format.h>

#include "data/GameDB.h"
#include "engine/nodes/VxSprite.h"
#include "heroes/PowerSprite.h"
#include "ui/IconViewerContent.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kEdCheckCellImage = "images/ui/activity/cell{}.png";
constexpr const char* kEdCheckClaimImage = "images/ui/button/bts_get_1.png";
constexpr const char* kEdCheckClaimOffImage = "images/ui/activity/getbtn0.png";
constexpr const char* kEdCheckStampImage = "images/ui/activity/geted.png";
constexpr const char* kEdCheckDigitStrip = "images/ui/num/num-2.png";
constexpr const char* kEdCheckHeroImage = "images/ui/panel/t{}.png";
constexpr const char* kEdCheckPlainRewardImage = "images/ui/panel/t31.png";
constexpr const char* kEdCheckFont = "Verdana-Bold";

// pad ? b : a, both devices' sizes side by side.
float edCheckSize(float phone, float pad) { return gameui::onPad() ? pad : phone; }

bool edCheckWhole(std::string_view text, std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::string edCheckSetting(std::string_view key) {
  Ref<GameDB> db = GameDB::shared();
  GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return settings ? platform::stringValue(platform::get(*settings, key)) : std::string();
}

}  // namespace

Ref<ActivityEDcheckCell> ActivityEDcheckCell::Cell(std::int32_t day, std::int32_t status) {
  Ref<ActivityEDcheckCell> cell = node();
  if (!cell) return cell;
  cell->day_ = day;
  cell->status_ = status;
  cell->setIgnoreAnchorPointForPosition(false);
  cell->setAnchorPoint(CGPoint{0, 0});
  cell->setContentSize(cellSize());
  return cell;
}

CGSize ActivityEDcheckCell::cellSize() { return gameui::onPad() ? CGSize{309, 60} : CGSize{154.5f, 30}; }

std::map<std::int32_t, std::int64_t> ActivityEDcheckCell::dayRewardIds(std::string_view text) {
  std::map<std::int32_t, std::int64_t> ids;
  while (!text.empty()) {
    const auto bar = text.find('|');
    const std::string_view pair = text.substr(0, bar);
    text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
    const auto colon = pair.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view rid = pair.substr(colon + 1);
    // Parts beyond the second are not read.
    rid = rid.substr(0, rid.find(':'));
    std::int64_t day = 0;
    std::int64_t id = 0;
    if (!edCheckWhole(pair.substr(0, colon), day) || !edCheckWhole(rid, id)) continue;
    if (day < 1 || day > 1000) continue;
    ids.emplace(static_cast<std::int32_t>(day), id);
  }
  return ids;
}

std::string ActivityEDcheckCell::backgroundImage(std::int32_t day) {
  if (day == kLastDay) return fmt::format(kEdCheckCellImage, 2);
  return fmt::format(kEdCheckCellImage, (day + 1) % 3 == 0 ? 1 : 0);
}

std::optional<ActivityEDcheckCell::RewardPicture> ActivityEDcheckCell::rewardPicture(
    const platform::Value& rewards) {
  std::optional<RewardPicture> picture;
  if (!rewards.is_array()) return picture;
  for (const platform::Value& entry : rewards.as_array()) {
    const std::string kind = platform::stringValue(platform::get(entry, "t"));
    const std::int32_t id = platform::intValue(platform::get(entry, "i"));
    if (kind == "i" || kind == "e") {
      picture = RewardPicture{kind[0], id, 0};
    } else if (kind == "f") {
      picture = RewardPicture{'f', id, platform::intValue(platform::get(entry, "q"))};
    } else if (kind == "c") {
      picture = id >= 1 && id <= 100 ? std::optional<RewardPicture>(RewardPicture{'c', id, 0}) : std::nullopt;
    } else if (kind == "r") {
      picture = id >= 1 && id <= 25000 ? std::optional<RewardPicture>(RewardPicture{'r', id, 0}) : std::nullopt;
    }
  }
  return picture;
}

Ref<VxNode> ActivityEDcheckCell::rewardNode(const RewardPicture& picture) {
  switch (picture.kind) {
    case 'i':
      if (picture.id < 1) return VxSprite::node();
      return gameui::ItemIconViewerContent::create(picture.id);
    case 'e':
      return gameui::EquipmentIconViewerContent::create(picture.id);
    case 'f':
      return gameui::FateIconViewerContent::create(picture.id, picture.quality);
    case 'r':
      if (Ref<VxSprite> hero = VxSprite::spriteWithFile(fmt::format(kEdCheckHeroImage, picture.id))) return hero;
      return VxSprite::spriteWithFile(kEdCheckPlainRewardImage);
    case 'c':
      return VxSprite::spriteWithFile(kEdCheckPlainRewardImage);
    default:
      return nullptr;
  }
}

void ActivityEDcheckCell::setTarget(platform::Object* target, Call selector) {
  target_ = target;
  selector_ = std::move(selector);
}

void ActivityEDcheckCell::onEnter() {
  VxLayer::onEnter();
  if (!built_) {
    built_ = true;
    build();
  }
}

void ActivityEDcheckCell::build() {
  const CGSize size = contentSize();
  const std::int32_t number = day_ + 1;

  platform::Value row;
  const auto ids = dayRewardIds(edCheckSetting("daySignDay2Rid"));
  if (const auto found = ids.find(number); found != ids.end()) {
    if (Ref<GameDB> db = GameDB::shared()) row = db->getRewardInfo(found->second);
  }
  platform::Value rewards;
  if (std::optional<platform::Value> parsed = platform::parseJson(platform::stringValue(platform::get(row, "reward"))))
    rewards = std::move(*parsed);

  Ref<VxSprite> background = VxSprite::spriteWithFile(backgroundImage(day_));
  VxNode* holder = this;
  if (background) {
    // The picture is stretched over the cell.
    const CGSize own = background->contentSize();
    if (own.width > 0 && own.height > 0) {
      background->setScaleX(size.width / own.width);
      background->setScaleY(size.height / own.height);
    }
    background->setAnchorPoint(CGPoint{0, 0});
    addChild(background, 0, kBackgroundTag);
  }

  // Parts on the background stand in cell points: they go on a layer of the
  // cell's size above it, so the stretch does not bend them.
  Ref<VxNode> front = VxNode::node();
  front->setContentSize(size);
  addChild(front, 1);
  holder = front.get();

  Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(kEdCheckClaimImage, kEdCheckClaimImage,
                                                              kEdCheckClaimOffImage, this,
                                                              VX_SEL(ActivityEDcheckCell::CallBackEDcheckCell));
  if (button) {
    button->setAnchorPoint(CGPoint{1, 0.5f});
    button->setPosition(CGPoint{size.width - edCheckSize(5, 10), edCheckSize(15, 30)});
    holder->addChild(button, 2, kButtonTag);
  }

  // The digits fill a box of their own width: right-aligned in it.
  if (Ref<VxSprite> digits = makePowerDigits(kEdCheckDigitStrip, number, 25)) {
    digits->setAnchorPoint(CGPoint{0.5f, 0.5f});
  digits->setPosition(CGPoint{edCheckSize(20, 40), edCheckSize(15.5f, 31)});
    holder->addChild(digits, 1, kNumberTag);
  }

  const std::string info = platform::stringValue(platform::get(row, "info"));
  if (!info.empty()) {
    // From after the picture to the button. The rich text takes pad sizes
    // and halves them on a phone: 22 there, so that its letters stay at 9
    // points, the least a phone reads, in the window drawn at 0.85 on the
    // smaller phone. There a name and its count ("银两×640") pass the room
    // left: the count goes whole to a second line, and the lines stand
    // without a gap so that both stay inside the cell.
    const float left = edCheckSize(64, 128);
    const float right = button ? button->position().x - button->contentSize().width * button->scaleX()
                               : size.width - edCheckSize(5, 10);
    const float room = std::max(right - left - edCheckSize(2, 4), 1.0f) * (gameui::onPad() ? 1.0f : 2.0f);
    Ref<gameui::StringSprite> text = gameui::StringSprite::node();
    if (text) {
      text->setIsDouble(true);
      text->setViewSize(CGSize{room, 22});
      text->setRowHeight(22);
      text->setFontSize(gameui::onPad() ? 14 : 22);
      text->setColorStr(std::string("ffffff"));
      text->setContentStr(info);
      text->setFontName(std::string(kEdCheckFont));
      if (!gameui::onPad()) text->setGapping(0);
      text->parse();
      text->setAnchorPoint(CGPoint{0, 0.5f});
      // Two lines fill the cell but for a point above and below; the count's
      // digits leave their descent clear under them, so the pair stands a
      // point low to look centred.
      const bool twoLines = !gameui::onPad() && text->layout().wrapped;
      text->setPosition(CGPoint{left, twoLines ? 14.0f : edCheckSize(15, 30)});
      holder->addChild(text, 1, kDescriptionTag);
    }
  }

  if (const std::optional<RewardPicture> picture = rewardPicture(rewards)) {
    if (Ref<VxNode> icon = rewardNode(*picture)) {
      icon->setScale(0.6f);
      icon->setPosition(CGPoint{edCheckSize(50, 100), edCheckSize(15, 30)});
      addChild(icon, 2, kPictureTag);
    }
  }

  if (status_ == kSigned) {
    if (button) button->setVisible(false);
    if (Ref<VxSprite> stamp = VxSprite::spriteWithFile(kEdCheckStampImage)) {
      stamp->setPosition(CGPoint{edCheckSize(130, 260), edCheckSize(15, 30)});
      holder->addChild(stamp, 3, kStampTag);
    }
  } else if (status_ != kCanSign && button) {
    button->setInvalid(true);
    // Without its disabled look the button would still react.
    button->setIsEnabled(false);
  }
}

bool ActivityEDcheckCell::checkTouchValid() const {
  for (VxNode* up = parent(); up; up = up->parent()) {
    if (auto* panel = dynamic_cast<VxPanel*>(up)) return panel->isTouchValid();
  }
  return true;
}

void ActivityEDcheckCell::CallBackEDcheckCell(platform::Object* sender) {
  if (!checkTouchValid()) return;
  if (Ref<platform::Object> target = target_.lock()) selector_(target.get(), sender);
}
