#include "guild/UnionMemberItem.h"

#include <fmt/format.h>

#include "ui/uiDevice.h"

namespace {

constexpr const char* kUnionMemberItemFont = "Verdana-Bold";

// The labels' x on a pad and on a phone: name, level, duty, rank,
// contribution, state. On a phone the row's room is shared out so that, in
// the small phone's shrunk window, a six-letter name stays off the plate's
// rounded left end and the widest texts of each column keep 4 points apart.
constexpr float kUnionMemberItemPadX[] = {61, 142, 188, 275, 372, 454};
constexpr float kUnionMemberItemPhoneX[] = {39, 84.5f, 113.5f, 154, 201, 250.5f};

}  // namespace

Ref<UnionMemberItem> UnionMemberItem::itemWithName(const std::string& name, std::int32_t level,
                                                   const std::string& job, std::int32_t rank,
                                                   std::int32_t contrib, const std::string& status,
                                                   std::int32_t pid) {
  Ref<UnionMemberItem> item = node();
  if (!item || !item->initWithName(name, level, job, rank, contrib, status, pid)) return nullptr;
  return item;
}

bool UnionMemberItem::initWithName(const std::string& name, std::int32_t level, const std::string& job,
                                   std::int32_t rank, std::int32_t contrib, const std::string& status,
                                   std::int32_t pid) {
  if (!init()) return false;
  const bool pad = gameui::onPad();
  const CGSize size = pad ? CGSize{502, 35} : CGSize{277, 17.5f};
  setContentSize(size);
  setAnchorPoint(CGPoint{0, 0});
  name_ = name;
  pid_ = pid;
  isSelected_ = false;
  isMainUser_ = false;

  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kBackground)) {
    const CGSize picture = back->contentSize();
    if (picture.width > 0 && picture.height > 0) {
      back->setScaleX(size.width / picture.width);
      back->setScaleY(size.height / picture.height);
    }
    back->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(back, 0);
  }

  const std::string texts[] = {
      name, fmt::format("{}", level), job, fmt::format("{}", rank), fmt::format("{}", contrib), status};
  Ref<VxLabelTTF>* labels[] = {&nameLabel_, &levelLabel_,   &jobLabel_,
                               &rankLabel_, &contribLabel_, &statusLabel_};
  for (int column = 0; column < 6; ++column) {
    Ref<VxLabelTTF> label =
        VxLabelTTF::labelWithString(texts[column], kUnionMemberItemFont, pad ? 16.0f : 8.0f);
    *labels[column] = label;
    if (!label) continue;
    label->setColor(kNormalColor);
    label->setPosition(
        CGPoint{pad ? kUnionMemberItemPadX[column] : kUnionMemberItemPhoneX[column], size.height / 2});
    addChild(label, 1);
  }

  // The whole row answers a tap; the list it scrolls in sees the touch first
  // and still lets it through (the button swallows nothing).
  const platform::WeakRef<UnionMemberItem> self(this);
  tapButton_ = VxSimpleButton::spriteWithSize(pad ? CGSize{500, 38} : CGSize{276, 19}, [self] {
    if (Ref<UnionMemberItem> row = self.lock()) row->tapped();
  });
  if (tapButton_) {
    tapButton_->setAnchorPoint(CGPoint{0, 0});
    tapButton_->setPosition(CGPoint{0, 0});
    tapButton_->setSwallows(false);
    tapButton_->setTouchScale(1.0f);
    if (!pad) tapButton_->setPriority(-100);
    addChild(tapButton_, 2);
  }
  return true;
}

void UnionMemberItem::setIsMainUser(bool mainUser) {
  isMainUser_ = mainUser;
  if (mainUser && nameLabel_) nameLabel_->setColor(kMainUserColor);
}

void UnionMemberItem::setIsSelected(bool selected) {
  if (selected == isSelected_) return;
  isSelected_ = selected;
  const _vxColor3B colour = selected ? kSelectedColor : kNormalColor;
  for (VxLabelTTF* label :
       {levelLabel_.get(), jobLabel_.get(), rankLabel_.get(), contribLabel_.get(), statusLabel_.get()}) {
    if (label) label->setColor(colour);
  }
  if (!isMainUser_ && nameLabel_) nameLabel_->setColor(colour);
}

void UnionMemberItem::tapped() {
  if (tapHandler_) tapHandler_(this);
}
