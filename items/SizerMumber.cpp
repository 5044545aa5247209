/*
 * Shows one pressable option and fires a stored selector with its index. init makes the highlight
 * and the node's size, setType makes the label on its first call, and the touch handlers switch
 * both between pressed and normal looks. The child pointers are plain ones, kept alive by the
 * node's own children.
 */
#include "items/SizerMumber.h"

#include "engine/nodes/VxLabelTTF.h"
#include "items/ItemSizer.h"
#include "ui/NodeCentring.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor3B kSizerMumberGrey{200, 200, 200};
constexpr _vxColor3B kSizerMumberWhite{255, 255, 255};

}  // namespace

bool SizerMumber::init() {
  if (!VxSprite::init()) return false;
  if (background_) return true;
  Ref<VxSprite> highlight = VxSprite::spriteWithFile(kHighlightImage);
  // A missing image still counts as success; the option then has no highlight and keeps its
  // earlier size.
  if (!highlight) return true;
  const float scale = gameui::onPad() ? 1.0f : 1.6f;
  highlight->setScale(scale);
  const CGSize image = highlight->contentSize();
  // Scaling doesn't change a node's content size, so it is multiplied here: a 100 x 30 image on
  // the phone gives 160 x 48.
  setContentSize(CGSize{image.width * scale, image.height * scale});
  highlight->setVisible(false);
  gameui::addChildToCenter(*this, highlight, kHighlightZ, kHighlightTag);
  background_ = highlight.get();
  return true;
}

float SizerMumber::getFontSize() { return gameui::onPad() ? 18.0f : 14.0f; }

void SizerMumber::setType(std::int32_t index) {
  type_ = index;
  if (!text_) {
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("", "Verdana-Bold", getFontSize());
    if (!label) return;
    label->setColor(kSizerMumberGrey);
    gameui::addChildToCenter(*this, label, kLabelZ, kLabelTag);
    text_ = label.get();
  }
  // An index outside 1 to 5 is stored, but the label keeps its previous text.
  if (index >= 1 && index <= 5) text_->setString(gameui::localizedText(ItemSizer::nameKey(index)));
}

void SizerMumber::showPressed(bool pressed) {
  if (background_) background_->setVisible(pressed);
  if (text_) text_->setColor(pressed ? kSizerMumberWhite : kSizerMumberGrey);
}

bool SizerMumber::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!isTouchInSite(touch)) return false;
  showPressed(true);
  return true;
}

void SizerMumber::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  showPressed(false);
  if (!isTouchInSite(touch)) return;
  Ref<platform::Object> target = target_.lock();
  if (!target || !call_) return;
  // The call usually closes the drop-down holding this option.
  Ref<SizerMumber> self(this);
  // The copy and the reference above keep selector and option valid while the call runs. Clearing
  // comes afterwards, so a target or selector set during the call is cleared too.
  const Call call = call_;
  call(target.get(), type_);
  target_.reset();
  call_ = Call();
}
