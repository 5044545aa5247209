/*
 * Wraps a hero's card in a tall frame and lists its condition lines below. init prepares the
 * frames and the layout offsets, setRecruitRoleInfo places the card and queues its lines, and the
 * first visit while visible turns the queue into labels and ticks. Selection swaps the frames and
 * is passed on to the wrapped card.
 */
#include "heroes/RecruitHideRoleInfo.h"

#include "engine/nodes/VxLabelTTF.h"
#include "heroes/recruitRules.h"
#include "ui/uiDevice.h"

bool RecruitHideRoleInfo::init() {
  if (!VxLayerColor::init()) return false;
  const bool pad = gameui::onPad();
  bg_ = VxSprite::spriteWithFile("images/ui/panel/recruit_hideboss_bg.png");
  currentBg_ = VxSprite::spriteWithFile("images/ui/panel/recruit_hideboss_bg2.png");
  setContentSize(bg_ ? bg_->contentSize() : (pad ? CGSize{136, 380} : CGSize{70, 195}));
  for (const Ref<VxSprite>& face : {bg_, currentBg_}) {
    if (!face) continue;
    face->setAnchorPoint(CGPoint{0, 0});
    // The stretch grows from the bottom left corner and is not part of contentSize, so later width
    // sums multiply by scaleX themselves.
    if (!pad) {
      face->setScaleX(1.05f);
      face->setScaleY(1.2f);
    }
    addChild(face);
  }
  if (currentBg_) currentBg_->setVisible(false);
  iconX_ = pad ? 18 : 7;
  labelX_ = pad ? 30 : 11;
  startY_ = pad ? 170 : 110;
  offsetY_ = pad ? 3 : 1;
  return true;
}

void RecruitHideRoleInfo::setRecruitRoleInfo(const Ref<RecruitRoleInfo>& card) {
  if (!card) return;
  if (recruitRoleInfo_) recruitRoleInfo_->removeFromParentAndCleanup(true);
  recruitRoleInfo_ = card;
  currentRoleId_ = card->currentRoleId();
  const bool pad = gameui::onPad();
  card->setPosition(pad ? CGPoint{10, 180} : CGPoint{7, 127});
  if (!pad && bg_) {
    // With a picture 70 wide, the scaled frame is 73.5, the rim 5.775 and the room 61.95; a card
    // 80 wide is then scaled by about 0.77.
    const float rim = kPhoneRim * bg_->scaleX();
    const float frameWidth = bg_->contentSize().width * bg_->scaleX();
    const float room = frameWidth - 2 * rim;
    const CGRect was = card->boundingBox();
    if (room > 0 && was.size.width > room) {
      card->setScale(card->scale() * room / was.size.width);
      const CGRect now = card->boundingBox();
      const CGPoint at = card->position();
      // Scaling may move the box's edges, so the shift is measured from the new box: equal margins
      // left and right, and the old top edge restored.
      card->setPosition(CGPoint{at.x + (frameWidth - now.size.width) / 2 - now.origin.x,
                                at.y + (was.origin.y + was.size.height) - (now.origin.y + now.size.height)});
    }
  }
  addChild(card);
  pendingLines_ = card->conditionStatusArray();
}

void RecruitHideRoleInfo::visit() {
  if (visible()) showLines();
  VxLayerColor::visit();
}

void RecruitHideRoleInfo::showLines() {
  if (pendingLines_.empty()) return;
  const std::vector<std::string> lines = std::move(pendingLines_);
  // A moved-from vector has no guaranteed content; clearing it ensures the lines are built once.
  pendingLines_.clear();
  const bool pad = gameui::onPad();
  float y = startY_;
  bool first = true;
  for (const std::string& line : lines) {
    // A hero's or a quest's name may hold ":" itself: the flag follows the
    // last one.
    const auto [text, met] = recruit::splitConditionLine(line);
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, "Verdana-Bold", 11);
    if (!label) continue;
    label->setColor(_vxColor3B{236, 226, 202});
    label->setAnchorPoint(CGPoint{0, 1});
    if (!pad) label->setScale(0.7f);
    // The gap goes only between lines. On the pad, after a first label 14 high at 170, the next
    // starts at 170 - 14 - 3 = 153. A label that could not be made takes no room.
    if (!first) y -= offsetY_;
    label->setPosition(CGPoint{labelX_, y});
    addChild(label);
    if (met) {
      if (Ref<VxSprite> tick = VxSprite::spriteWithFile(kTickImage)) {
        tick->setPosition(CGPoint{iconX_, y - (pad ? 8.0f : 5.0f)});
        addChild(tick);
      }
    }
    y -= label->contentSize().height;
    first = false;
  }
}

void RecruitHideRoleInfo::select(bool selected) {
  if (bg_) bg_->setVisible(!selected);
  if (currentBg_) currentBg_->setVisible(selected);
  if (recruitRoleInfo_) recruitRoleInfo_->select(selected);
  isSelected_ = selected;
}
