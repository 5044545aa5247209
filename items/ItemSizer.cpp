/*
 * Runs a filter button whose drop-down list reports one choice to its owner. A tap ending in
 * vxTouchEnded opens or closes the list; an option leads to updateBySizer, which closes it and
 * hands the index to setSelectIndex. That method updates the label and fires the callback held in
 * target_ and call_, which must both be set before each choice that the owner wants to hear of.
 */
#include "items/ItemSizer.h"

#include "engine/nodes/VxLabelTTF.h"
#include "items/SizerMumber.h"
#include "ui/NodeCentring.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor3B kItemSizerLabelGrey{200, 200, 200};
constexpr std::int32_t kItemSizerOptionCount = 5;

float itemSizerImageScale() { return gameui::onPad() ? 1.0f : 1.6f; }

}  // namespace

std::string ItemSizer::nameKey(std::int32_t index) {
  switch (index) {
    case 1:
      return "item_sizer_all";
    case 2:
      return "item_sizer_equip";
    case 3:
      return "item_sizer_expendable";
    case 4:
      return "item_sizer_fate";
    case 5:
      return "item_sizer_material";
    case 6:
      return "item_sizer_jewel";
    default:
      return {};
  }
}

bool ItemSizer::init() {
  if (!CSizer::init()) return false;
  addFace();
  return true;
}

void ItemSizer::addFace() {
  // The flag records the attempt, so the calls from init and onEnter add one face at most.
  if (hasFace_) return;
  hasFace_ = true;
  Ref<VxSprite> face = VxSprite::spriteWithFile(kFaceImage);
  if (!face) return;
  const float scale = itemSizerImageScale();
  face->setScale(scale);
  const CGSize image = face->contentSize();
  // Scaling a node leaves its content size alone, so it is multiplied by hand: a 100 x 30 picture
  // at 1.6 gives 160 x 48. It must be set before the face is centred in it.
  setContentSize(CGSize{image.width * scale, image.height * scale});
  gameui::addChildToCenter(*this, face, kFaceZ);
}

void ItemSizer::onEnter() {
  CSizer::onEnter();
  addFace();
}

void ItemSizer::onExit() { CSizer::onExit(); }

VxNode* ItemSizer::dropDown() const { return getChildByTag(kDropDownTag); }

void ItemSizer::showSelectArray() {
  if (dropDown()) return;
  Ref<VxNode> holder;
  Ref<VxSprite> back = VxSprite::spriteWithFile(kDropDownImage);
  // Without the picture a bare sprite still carries the options.
  if (!back) back = VxSprite::node();
  if (gameui::onPad()) {
    back->setAnchorPoint(CGPoint{0.5f, 1});
    back->setPosition(CGPoint{contentSize().width / 2, -1});
    holder = back;
  } else {
    const float scale = itemSizerImageScale();
    back->setScale(scale);
    const CGSize image = back->contentSize();
    // The scaled picture sits in a plain layer, so the options added to the layer are not enlarged
    // with it.
    Ref<VxNode> layer = VxNode::node();
    layer->setContentSize(CGSize{image.width * scale, image.height * scale});
    gameui::addChildToCenter(*layer, back);
    layer->setPosition(CGPoint{0, -layer->contentSize().height});
    holder = layer;
  }
  const CGSize room = holder->contentSize();
  float top = room.height - 2;
  for (std::int32_t index = 1; index <= kItemSizerOptionCount; ++index) {
    Ref<SizerMumber> option = SizerMumber::node();
    if (!option) continue;
    option->setTarget(this);
    option->setCall(VX_SEL(ItemSizer::updateBySizer));
    option->setAnchorPoint(CGPoint{0.5f, 1});
    option->setType(index);
    option->setPosition(CGPoint{room.width / 2, top});
    // Each option hangs from the bottom of the one before: in a room 102 high with options of 20,
    // the tops are 100, 80, 60, 40 and 20.
    top -= option->contentSize().height;
    holder->addChild(option);
  }
  addChild(holder, kDropDownZ, kDropDownTag);
}

void ItemSizer::updateBySizer(std::int32_t index) {
  // The list closes first, even when the chosen index is already shown and setSelectIndex returns
  // without calling the owner.
  removeChildByTag(kDropDownTag, true);
  setSelectIndex(index);
}

void ItemSizer::setSelectIndex(std::int32_t index) {
  if (index == selectIndex_) return;
  selectIndex_ = index;
  if (!text_) {
    const bool pad = gameui::onPad();
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("", "Verdana-Bold", pad ? 14.0f : 10.0f);
    if (label) {
      label->setColor(kItemSizerLabelGrey);
      label->setAnchorPoint(CGPoint{0, 0.5f});
      // Clear of the gold rim along the picture's left side (at 5 points on
      // the pad the letters stood a point from it).
      label->setPosition(CGPoint{pad ? 8.0f : 10.0f, contentSize().height / 2});
      addChild(label, kLabelZ);
      text_ = label.get();
    }
  }
  // An index outside 1 to 6 keeps the old text but is still stored and reported.
  if (text_ && index >= 1 && index <= 6) text_->setString(gameui::localizedText(nameKey(index)));
  // The strong reference keeps the owner alive through the call.
  Ref<platform::Object> target = target_.lock();
  if (!target || !call_) return;
  const Call call = call_;
  // Cleared before the call, since clearing afterwards would wipe out what the owner arms inside
  // its callback.
  target_.reset();
  call_ = Call();
  call(target.get(), index);
}

void ItemSizer::finishDelay(float /*dt*/) { isDelay_ = false; }

bool ItemSizer::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) { return isTouchInSite(touch); }

void ItemSizer::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (isDelay_) return;
  // The guard starts even when the finger is lifted off the button, before the position is tested.
  isDelay_ = true;
  unschedule(VX_SEL(ItemSizer::finishDelay));
  scheduleOnce(VX_SEL(ItemSizer::finishDelay), kGuardSeconds);
  if (!isTouchInSite(touch)) return;
  if (VxNode* open = dropDown()) {
    removeChild(Ref<VxNode>(open), true);
  } else {
    showSelectArray();
  }
}
