#include "heroes/PhalanxInfoMenu.h"

#include <string>

#include "engine/support/VxFileUtils.h"
#include "ui/LineFitting.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

Ref<PhalanxInfoMenu> PhalanxInfoMenu::menuWithPhalanxId(std::int32_t formationId) {
  Ref<PhalanxInfoMenu> menu = make<PhalanxInfoMenu>();
  return menu->initWithPhalanxId(formationId) ? menu : nullptr;
}

namespace {

// A phone's plate (70x54) keeps, from the top: the "in use" label, the name,
// the level and the learn or level-up mark, each line at this size at half
// scale so that its letters stay readable once the list and the window are
// scaled on the screen.
constexpr float kPhoneFontSize = 18;
// The lines' middles down from the plate's top, their boxes a line apart:
// the letters keep a few points clear of the top rim and of the mark under
// them. Without the "in use" line the two others stand a point higher, clear
// of the learn mark (the taller picture); with it, the mark is the level-up
// one and they stand lower, clear of the "in use" line.
constexpr float kPhoneUseY = 9.5f;
constexpr float kPhoneLinePitch = 11;
constexpr float kPhoneTitleY = 19;
constexpr float kPhoneTitleUnderUseY = kPhoneUseY + 10.5f;
constexpr float kPhoneLineX = 34;
// Right of kPhoneLineX, inside the plate's border.
constexpr float kPhoneLineRoom = 33;
// A pad's line starts here and ends clear of the plate's rim (5 points
// wide, the plate drawn a little narrower than the item).
constexpr float kPadLineX = 68;
constexpr float kPadLineEndInset = 8;
// The plate's gold rim ends this share of its width in from its edge (2.5
// points of the phone's 70).
constexpr float kPlateRimShare = 2.5f / 70;
// The "in use" mark: a light green that reads on the current plate's dark
// brown.
constexpr _vxColor3B kUseColour{170, 230, 90};

}  // namespace

bool PhalanxInfoMenu::initWithPhalanxId(std::int32_t formationId) {
  if (!VxListItem::init()) return false;
  const bool pad = gameui::onPad();
  pad_ = pad;
  setTag(formationId);
  itemBg_ = VxSprite::spriteWithFile(kBackgroundImage);
  currentItemBg_ = VxSprite::spriteWithFile(kCurrentBackgroundImage);
  setContentSize(itemBg_ ? itemBg_->contentSize() : (pad ? CGSize{141, 80} : CGSize{70, 54}));
  const CGSize size = contentSize();
  for (const Ref<VxSprite>& background : {itemBg_, currentItemBg_}) {
    if (!background) continue;
    background->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(background);
  }
  if (currentItemBg_) currentItemBg_->setVisible(false);
  icon_ = VxSprite::spriteWithFile("images/ui/phalanx_icon/phalanx_" + std::to_string(formationId < 1 ? 1 : formationId) +
                                   ".png");
  if (!icon_ && formationId != 1) icon_ = VxSprite::spriteWithFile("images/ui/phalanx_icon/phalanx_1.png");
  if (icon_) {
    icon_->setPosition(pad ? CGPoint{33, 39} : CGPoint{16.5f, size.height / 2});
    addChild(icon_);
  }
  study_ = VxSprite::spriteWithFile(kStudyImage);
  levelup_ = VxSprite::spriteWithFile(kLevelupImage);
  for (const Ref<VxSprite>& mark : {study_, levelup_}) {
    if (!mark) continue;
    mark->setVisible(false);
    if (!pad) mark->setScale(1.1f);
    // In the plate's lower right corner, standing on its rim's inner edges
    // (lower, it ran over the bottom rim).
    const float rim = size.width * kPlateRimShare;
    const CGSize drawn{mark->contentSize().width * mark->scaleX(), mark->contentSize().height * mark->scaleY()};
    mark->setPosition(CGPoint{size.width - rim - drawn.width / 2, rim + drawn.height / 2});
    addChild(mark);
  }
  const float fontSize = pad ? 13 : kPhoneFontSize;
  use_ = VxLabelTTF::labelWithString(gameui::localizedText("phalanx_use"), "Helvetica-Bold", fontSize);
  if (use_) {
    use_->setColor(kUseColour);
    use_->setAnchorPoint(CGPoint{0, 0.5f});
    use_->setVisible(false);
    use_->setPosition(pad ? CGPoint{68, 61} : CGPoint{kPhoneLineX, size.height - kPhoneUseY});
    if (!pad) use_->setScale(0.5f);
    addChild(use_);
  }
  title_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", fontSize);
  if (title_) {
    title_->setColor(kColor);
    title_->setAnchorPoint(CGPoint{0, 0.5f});
    // On a pad 44 points up, clear above the mark in the lower right corner.
    if (pad) title_->setPosition(CGPoint{kPadLineX, 44});
    if (!pad) title_->setScale(0.5f);
    addChild(title_);
  }
  if (!pad) {
    level_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", fontSize);
    if (level_) {
      level_->setColor(kColor);
      level_->setAnchorPoint(CGPoint{0, 0.5f});
      level_->setScale(0.5f);
      addChild(level_);
    }
  }
  if (!pad) placePhoneLines(false);
  isActive_ = false;
  isSelected_ = false;
  return true;
}

void PhalanxInfoMenu::placePhoneLines(bool useShown) {
  const float title = contentSize().height - (useShown ? kPhoneTitleUnderUseY : kPhoneTitleY);
  if (title_) title_->setPosition(CGPoint{kPhoneLineX, title});
  if (level_) level_->setPosition(CGPoint{kPhoneLineX, title - kPhoneLinePitch});
}

void PhalanxInfoMenu::setTitle(const std::string& name, std::int32_t level) {
  if (!title_) return;
  if (!level_) {
    title_->setString(gameui::localizedFormat("phalanx_level", {name, static_cast<long long>(level)}));
    fitLine(title_.get(), contentSize().width - kPadLineEndInset - kPadLineX);
    return;
  }
  title_->setString(name);
  level_->setString(gameui::localizedFormat("phalanx_level_only", {static_cast<long long>(level)}));
  fitLine(title_.get(), kPhoneLineRoom);
  fitLine(level_.get(), kPhoneLineRoom);
}

void PhalanxInfoMenu::fitLine(VxLabelTTF* line, float room) const { gameui::narrowToRoom(*line, room); }

void PhalanxInfoMenu::showHighlight(bool on) {
  if (itemBg_) itemBg_->setVisible(!on);
  if (currentItemBg_) currentItemBg_->setVisible(on);
  for (const Ref<VxLabelTTF>& line : {title_, level_}) {
    if (line) line->setColor(on ? kCurrentColor : kColor);
  }
}

void PhalanxInfoMenu::setIsActive(bool active) {
  if (use_) use_->setVisible(active);
  if (!pad_) placePhoneLines(active);
  showHighlight(active);
  isActive_ = active;
}

void PhalanxInfoMenu::setIsSelected(bool selected) {
  isSelected_ = selected;
  if (isActive_) return;
  showHighlight(selected);
}

void PhalanxInfoMenu::setStudyShown(bool shown) {
  studyShown_ = shown;
  if (study_) study_->setVisible(shown);
}

void PhalanxInfoMenu::setLevelupShown(bool shown) {
  levelupShown_ = shown;
  if (levelup_) levelup_->setVisible(shown);
}
