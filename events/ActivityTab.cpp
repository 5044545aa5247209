/*
 * Draws one tab as two stacked pictures, normal and selected, of which setIsSelected shows one.
 * Each picture carries its own labels for the name and the tips in colours that suit it, so
 * switching pictures switches the text as well. setName and setTips go through setLine, which
 * rebuilds the label on both pictures and has placeLines arrange what is there. Selecting the tab
 * also reports its activity id to the target given to create.
 */
#include "events/ActivityTab.h"

#include "engine/core/VxTouch.h"
#include "engine/nodes/VxLabelTTF.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kTabFont = "Verdana-Bold";
constexpr _vxColor3B kNameNormal{47, 19, 8};
constexpr _vxColor3B kNameSelected{253, 243, 111};
// The tips' cream reads on the selected tab's red; on the light normal tab
// they take a deep brown, dark enough that their thin strokes, blended at
// their edges with the tab under them, still stand out from it.
constexpr _vxColor3B kTipsSelected{237, 228, 207};
constexpr _vxColor3B kTipsNormal{58, 30, 12};

float tabByDevice(float pad, float phone) { return gameui::onPad() ? pad : phone; }

}  // namespace

Ref<ActivityTab> ActivityTab::create(platform::Object* target, const Call& call) {
  Ref<ActivityTab> tab = makeNode<ActivityTab>();
  // A tab whose build fails is released here, so callers get either a finished tab or null. A
  // missing picture does not count as failure.
  return tab && tab->build(target, call) ? tab : nullptr;
}

bool ActivityTab::build(platform::Object* target, const Call& call) {
  if (!init()) return false;
  // Held weakly: the tab does not keep its target alive, and setIsSelected checks that it still
  // exists.
  target_ = target;
  call_ = call;
  spriteNormal_ = VxSprite::spriteWithFile(kNormalImage);
  spriteSelect_ = VxSprite::spriteWithFile(kSelectImage);
  if (spriteSelect_) {
    if (Ref<VxSprite> marker = VxSprite::spriteWithFile(kMarkerImage)) {
      const CGSize select = spriteSelect_->contentSize();
      // As a child of the selected picture the marker appears and disappears with it. It stands
      // just past the right edge: for a picture 200 wide, at x = 210 on a pad and 204 on a phone.
      marker->setPosition(CGPoint{select.width + tabByDevice(10, 4), select.height / 2});
      spriteSelect_->addChild(marker, 0, kMarkerTag);
    }
  }
  const CGSize picture = spriteNormal_ ? spriteNormal_->contentSize() : CGSize{};
  const float scale = gameui::onPad() ? 1.0f : kPhoneScale;
  setScale(scale);
  setContentSize(CGSize{picture.width * scale, picture.height * scale});
  // Taken from the content size, which therefore has to be set first.
  const CGPoint middle{contentSize().width / 2, contentSize().height / 2};
  for (const Ref<VxSprite>& sprite : {spriteNormal_, spriteSelect_}) {
    if (!sprite) continue;
    sprite->setPosition(middle);
    addChild(sprite);
  }
  return true;
}

void ActivityTab::setName(const std::string& name) {
  name_ = name;
  setLine(kNameTag, name_);
}

void ActivityTab::setTips(const std::string& tips) {
  tips_ = tips;
  setLine(kTipsTag, tips_);
}

void ActivityTab::setLine(int tag, const std::string& text) {
  const bool isName = tag == kNameTag;
  const float size = isName ? tabByDevice(20, 10) : tabByDevice(16, 8);
  for (VxSprite* picture : {spriteNormal_.get(), spriteSelect_.get()}) {
    if (!picture) continue;
    // The old label goes first, so a new text replaces it and an empty text simply removes the
    // line.
    picture->removeChildByTag(tag, true);
    if (text.empty()) continue;
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kTabFont, size);
    if (!label) continue;
    const bool selected = picture == spriteSelect_.get();
    label->setColor(isName ? (selected ? kNameSelected : kNameNormal)
                           : (selected ? kTipsSelected : kTipsNormal));
    picture->addChild(label, 2, tag);
  }
  // The other line may have to move as well: when the tips are emptied, the name goes back to the
  // middle.
  placeLines(tag);
}

// A single line sits in the middle; two lines sit above and below it, the
// name's height setting the split (the tips' own height when the name was
// written after them).
void ActivityTab::placeLines(int laterLine) {
  // The selected picture's width centres the lines on both pictures, so the text does not jump
  // sideways when the selection changes.
  const float w = spriteSelect_ ? spriteSelect_->contentSize().width : contentSize().width;
  const float h = contentSize().height;
  for (VxSprite* picture : {spriteNormal_.get(), spriteSelect_.get()}) {
    if (!picture) continue;
    VxNode* name = picture->getChildByTag(kNameTag);
    VxNode* tips = picture->getChildByTag(kTipsTag);
    if (!name || !tips) {
      if (VxNode* only = name ? name : tips) only->setPosition(CGPoint{w / 2, h / 2});
      continue;
    }
    const float n = name->contentSize().height;
    name->setPosition(CGPoint{w / 2, h / 2 + n / 2});
    // With h = 60, a name 20 high and tips 16 high, the name sits at y = 40. The tips sit at 30 -
    // 10 = 20 when they were written last, and at 30 - 8 = 22 when the name was.
    const float split = laterLine == kTipsTag ? n : tips->contentSize().height;
    tips->setPosition(CGPoint{w / 2, h / 2 - split / 2});
  }
}

void ActivityTab::setIsSelected(bool selected) {
  isSelected_ = selected;
  if (spriteNormal_) spriteNormal_->setVisible(!selected);
  if (spriteSelect_) spriteSelect_->setVisible(selected);
  // Deselecting reports nothing. Selecting reports each time, even if the tab was selected
  // already, so the receiver has to cope with repeats, as ActivityPanel::doSelectMenu does.
  if (!selected || !call_) return;
  // The locked reference keeps the target alive until the call returns, even if the call makes its
  // owner let go of it.
  if (Ref<platform::Object> target = target_.lock()) call_(target.get(), activityId_);
}

bool ActivityTab::checkTouch(VxTouch* touch) { return isTouchInSite(touch); }

bool ActivityTab::isTouchInSite(VxTouch* touch) {
  if (!touch) return false;
  const CGPoint at = convertTouchToNodeSpaceAR(touch);
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPoint();
  // The touch is measured from the anchor point, so the limits depend on it: a tab of 200 x 50
  // anchored at its centre accepts x from -100 to 100 and y from -25 to 25, edges included.
  return at.x >= -size.width * anchor.x && at.x <= size.width * (1 - anchor.x) &&
         at.y >= -size.height * anchor.y && at.y <= size.height * (1 - anchor.y);
}

void ActivityTab::onExit() {
  // Only the stored strings are emptied; the labels already on the pictures stay as they are.
  name_.clear();
  tips_.clear();
  VxSprite::onExit();
}
