/*
 * Builds a drop-down filter from one menu and a few plain sprites, and keeps its layout fitted to
 * what it holds. onEnter makes the menu and then the elements through addFilterItem, which ends in
 * initPosition, where positions, stretching and the content size are worked out. Touches are
 * offered to the menu first, and a finished tap comes back through tapped, which toggles the list
 * or passes a quality to the target. The visibility of the list background is the open or closed
 * state, and setDownItemsVisible keeps the registration with the touch dispatcher in step with it.
 */
#include "items/Filter.h"

#include <algorithm>
#include <utility>

#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelTTF.h"
#include "items/CardLayer.h"
#include "items/PackagePanel.h"
#include "ui/uiDevice.h"

namespace {

constexpr int kFilterListBackZ = 0;
constexpr int kFilterDropDownZ = 0;
constexpr int kFilterLabelZ = 2;
constexpr int kFilterChoiceZ = 1;
constexpr int kFilterMenuZ = 2;
constexpr int kFilterFirstIndex = 0;

// The dispatcher asks handlers with smaller numbers first, so "ahead" is a less-than here. A
// change to either constant that turned the order round would stop the build.
static_assert(Filter::kOpenListPriority < CardLayer::kTouchPriority, "the open list goes ahead of the cards");

bool filterIsChoice(int index) { return index >= Filter::kFirstChoice && index <= Filter::kLastChoice; }
// The two predicates below split the indexes by parent: the menu holds 2 and 4 to 8, the filter
// itself 1 and 3. An index such as 0 or 9 matches neither, which is how the methods taking an
// index come to ignore it.
bool filterIsMenuElement(int index) { return index == Filter::kDropDownTag || filterIsChoice(index); }
bool filterIsOwnElement(int index) { return index == Filter::kListBackTag || index == Filter::kLabelTag; }

Ref<VxLabelTTF> filterLabel(const std::string& text, const _vxColor3B& color) {
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, Filter::getFontName(), Filter::getFontSize());
  // A label that could not be made is returned as null, and the callers test for it.
  if (label) label->setColor(color);
  return label;
}

}  // namespace

std::string Filter::getFontName() { return "Verdana-Bold"; }

// The phone's letters are a little larger than its pictures' half of the
// pad's: the bag is shown shrunk beside the older character panel, where 10
// points read smaller than a player can.
float Filter::getFontSize() { return gameui::onPad() ? 18.0f : 11.0f; }

_vxColor3B Filter::getFontColor(int index) {
  switch (index) {
    case 5:
      return {255, 0, 255};
    case 6:
      return {0, 0, 255};
    case 7:
      return {0, 255, 0};
    case 8:
      return {255, 150, 150};
    default:
      return {255, 255, 255};
  }
}

std::optional<std::string> Filter::getStringName(int index) {
  switch (index) {
    case 4:
      return "全 部";
    case 5:
      return "紫 色";
    case 6:
      return "蓝 色";
    case 7:
      return "绿 色";
    case 8:
      return "橙 色";
    default:
      return std::nullopt;
  }
}

// The quality numbers do not follow the order of the choices: 5 sends 3, 6 sends 2, 7 sends 1 and
// 8 sends 4. Choice 4 really sends -1, so a tag without a choice is told apart by an empty
// optional and not by a negative number.
std::optional<std::int32_t> Filter::qualityOfChoice(int index) {
  switch (index) {
    case 4:
      return -1;
    case 5:
      return 3;
    case 6:
      return 2;
    case 7:
      return 1;
    case 8:
      return 4;
    default:
      return std::nullopt;
  }
}

void Filter::onEnter() {
  VxSprite::onEnter();
  if (filterMenu_) {
    // A filter that enters again keeps its elements, and an open list its touches.
    takeListTouches(isListOpen());
    return;
  }
  filterMenu_ = VxMenu::node();
  if (!filterMenu_) return;
  // The owner forwards the touches: the menu does not take them itself.
  filterMenu_->setTouchEnabled(false);
  filterMenu_->setPosition(CGPoint{0, 0});
  addChild(filterMenu_, kFilterMenuZ);
  // Index 0 belongs to no element and is passed over. Each real one lays out again, so the pass
  // after choice 8 sees them all.
  for (int index = kFilterFirstIndex; index <= kLastChoice; ++index) addFilterItem(index);
  // The elements have just been made visible, so the list is closed explicitly.
  setDownItemsVisible(false);
}

void Filter::onExit() {
  // Only the registration ends here. The background keeps its visibility, which is what lets
  // onEnter take the touches again for a list left open.
  takeListTouches(false);
  VxSprite::onExit();
}

void Filter::takeListTouches(bool take) {
  VxTouchDispatcher* touches = gameui::touchDispatcher();
  // Asking twice for the same state does nothing, so the filter is not registered twice. A list
  // opened while the filter is off the stage leaves the flag false, and onEnter then asks again
  // once the filter is running.
  if (take == takesListTouches_ || !touches || (take && !isRunning())) return;
  takesListTouches_ = take;
  if (!take) {
    touches->removeDelegate(this);
    return;
  }
  // The last argument swallows: a touch claimed by vxTouchBegan goes to no later handler.
  touches->addTargetedDelegate(this, kOpenListPriority, true);
}

VxNode* Filter::filterItem(int index) const {
  if (filterIsMenuElement(index)) return filterMenu_ ? filterMenu_->getChildByTag(index) : nullptr;
  if (filterIsOwnElement(index)) return getChildByTag(index);
  return nullptr;
}

// There is no flag for the open list; the background sprite is asked instead, and a missing one
// counts as closed.
bool Filter::isListOpen() const {
  const VxNode* back = filterItem(kListBackTag);
  return back && back->visible();
}

void Filter::setTXTString(const std::string& text, const _vxColor3B& color) {
  auto* label = dynamic_cast<VxLabelTTF*>(getChildByTag(kLabelTag));
  if (!label) return;
  label->setString(text);
  label->setColor(color);
}

void Filter::setDownItemsVisible(bool visible) {
  if (VxNode* back = filterItem(kListBackTag)) back->setVisible(visible);
  for (int index = kFirstChoice; index <= kLastChoice; ++index) {
    if (VxNode* choice = filterItem(index)) choice->setVisible(visible);
  }
  takeListTouches(visible);
}

Ref<VxMenuItem> Filter::addDownButton(int index) {
  const std::optional<std::string> text = getStringName(index);
  if (!text) return nullptr;
  const _vxColor3B color = getFontColor(index);
  // Two labels carry the same text because a node has one parent: this one is the normal look, the
  // other goes onto the pressed picture.
  Ref<VxLabelTTF> normal = filterLabel(*text, color);
  Ref<VxNode> pressed = VxSprite::spriteWithFile(kChoiceImage);
  if (!pressed) {
    // Without the picture the pressed look is the label alone.
    pressed = VxNode::node();
    // The bare node has no size of its own. With the label's size the half-height below still
    // centres the text: 14 points high puts it at 7.
    if (normal) pressed->setContentSize(normal->contentSize());
  }
  if (Ref<VxLabelTTF> onPicture = filterLabel(*text, color)) {
    onPicture->setAnchorPoint(CGPoint{0, 0.5f});
    onPicture->setPosition(CGPoint{0, pressed->contentSize().height / 2});
    pressed->addChild(onPicture);
  }
  return VxMenuItemImage::itemWithNormalSprite(normal, pressed, this, VX_SEL(Filter::tapped));
}

// The old element goes before the new one is made, so a tag stays unique in its parent. If the new
// one cannot be made its place stays empty and the others are still laid out.
void Filter::addFilterItem(int index) {
  if (index == kListBackTag) {
    removeChildByTag(kListBackTag, true);
    if (Ref<VxSprite> back = VxSprite::spriteWithFile(kListBackImage))
      addChild(back, kFilterListBackZ, index);
  } else if (index == kDropDownTag) {
    if (!filterMenu_) return;
    filterMenu_->removeChildByTag(kDropDownTag, true);
    if (Ref<VxMenuItemImage> button =
            VxMenuItemImage::itemWithNormalImage(kDropDownImage, "", this, VX_SEL(Filter::tapped))) {
      filterMenu_->addChild(button, kFilterDropDownZ, index);
    }
  } else if (index == kLabelTag) {
    removeChildByTag(kLabelTag, true);
    // Choice 4 has a text in getStringName, so the optional dereferenced here is not empty.
    if (Ref<VxLabelTTF> label = filterLabel(*getStringName(kFirstChoice), getFontColor(kFirstChoice))) {
      addChild(label, kFilterLabelZ, index);
    }
  } else if (filterIsChoice(index)) {
    if (!filterMenu_) return;
    filterMenu_->removeChildByTag(index, true);
    if (Ref<VxMenuItem> choice = addDownButton(index)) filterMenu_->addChild(choice, kFilterChoiceZ, index);
  } else {
    return;
  }
  initPosition();
}

// The origin is the button's upper left corner and the rest hangs below it at negative y. Sizes
// are read unscaled and every scale is set anew, so repeated calls do not add up. The indent is a
// third of the font size in whole points: 18 gives 6, 11 gives 3.
void Filter::initPosition() {
  const int third = static_cast<int>(getFontSize()) / 3;
  VxNode* button = filterItem(kDropDownTag);
  VxNode* back = filterItem(kListBackTag);
  VxNode* label = filterItem(kLabelTag);
  // The button holds the current choice's letters: taller than its picture
  // when they are (a phone's letters raised in a shrunk window).
  float buttonHeight = button ? button->contentSize().height : 0;
  if (button) {
    button->setAnchorPoint(CGPoint{0, 1});
    button->setPosition(CGPoint{0, 0});
    const float needed = label ? label->contentSize().height * label->scaleY() : 0;
    // A picture 20 points high under letters of 24 is stretched by 1.2, and the height used from
    // here on is 24. Zero height would divide by zero and keeps scale 1.
    button->setScaleY(buttonHeight > 0 && needed > buttonHeight ? needed / buttonHeight : 1.0f);
    buttonHeight *= button->scaleY();
  }
  if (back) {
    back->setAnchorPoint(CGPoint{0, 1});
    back->setPosition(CGPoint{0, -buttonHeight});
  }
  if (label) {
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(CGPoint{static_cast<float>(third), -buttonHeight / 2});
  }
  // y is the upper edge of the next choice. Under a button of 24, five choices of 14 take it from
  // -24 to -94; an absent choice leaves no gap.
  float y = -buttonHeight;
  for (int index = kFirstChoice; index <= kLastChoice; ++index) {
    VxNode* choice = filterItem(index);
    if (!choice) continue;
    choice->setAnchorPoint(CGPoint{0, 1});
    choice->setPosition(CGPoint{static_cast<float>(third), y});
    y -= choice->contentSize().height;
  }
  // The list's background holds every choice: it grows to them when they
  // need more room than its picture gives.
  if (back) {
    const float height = back->contentSize().height;
    // The room the choices took: with the numbers above, -24 + 94 = 70, so a picture 60 high is
    // stretched by 70/60.
    const float needed = -buttonHeight - y;
    back->setScaleY(height > 0 && needed > height ? needed / height : 1.0f);
  }
  const CGSize backSize =
      back ? CGSize{back->contentSize().width, back->contentSize().height * back->scaleY()} : CGSize{0, 0};
  const CGSize buttonSize = button ? CGSize{button->contentSize().width, buttonHeight} : CGSize{0, 0};
  // The background counts whether it is shown or not, so opening and closing the list does not
  // change the filter's size.
  setContentSize(CGSize{std::max(backSize.width, buttonSize.width), backSize.height + buttonSize.height});
}

void Filter::removeFilterItem(int index) {
  if (filterIsMenuElement(index)) {
    if (filterMenu_) filterMenu_->removeChildByTag(index, true);
  } else if (filterIsOwnElement(index)) {
    removeChildByTag(index, true);
  } else {
    return;
  }
  initPosition();
}

void Filter::showFilterItem(int index) {
  if (VxNode* element = filterItem(index)) element->setVisible(true);
}

void Filter::hideFilterItem(int index) {
  if (VxNode* element = filterItem(index)) element->setVisible(false);
}

// The position holds until the next initPosition, which sets all elements back to their places.
void Filter::changeFilterPosition(CGPoint point, int index) {
  if (VxNode* element = filterItem(index)) element->setPosition(point);
}

void Filter::setFilterItem(int index) {
  if (const std::optional<std::string> text = getStringName(index)) setTXTString(*text, getFontColor(index));
}

bool Filter::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  // Cleared first, so that a touch claimed only by the background is not passed on to the menu
  // when it moves or ends.
  isMenuTouch_ = false;
  if (!touch) return false;
  // An owner that does not pass a cancelled touch on would leave the menu
  // tracking it, deaf to every later touch: a new touch ends the old one.
  if (filterMenu_ && filterMenu_->state() == kVxMenuStateTrackingTouch)
    filterMenu_->vxTouchCancelled(touch, event);
  if (filterMenu_ && filterMenu_->vxTouchBegan(touch, event)) {
    isMenuTouch_ = true;
    return true;
  }
  // Between and beside the choices the open list still covers what lies
  // behind it.
  VxNode* back = filterItem(kListBackTag);
  if (!back || !back->visible()) return false;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  // The box is in the filter's coordinates, like the point, and includes the background's
  // stretching.
  const CGRect box = back->boundingBox();
  return p.x >= box.origin.x && p.y >= box.origin.y && p.x <= box.origin.x + box.size.width &&
         p.y <= box.origin.y + box.size.height;
}

void Filter::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (isMenuTouch_ && filterMenu_) filterMenu_->vxTouchMoved(touch, event);
}

void Filter::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  const Ref<Filter> self(this);  // the target may let go of the filter
  // The flag is cleared before the menu runs its handler, so the touch is over for the filter
  // whatever the handler does.
  const bool menuTouch = std::exchange(isMenuTouch_, false);
  if (menuTouch && filterMenu_) filterMenu_->vxTouchEnded(touch, event);
}

void Filter::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  const bool menuTouch = std::exchange(isMenuTouch_, false);
  if (menuTouch && filterMenu_) filterMenu_->vxTouchCancelled(touch, event);
}

void Filter::tapped(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  const int index = item->tag();
  if (index == kDropDownTag) {
    setDownItemsVisible(!isListOpen());
    return;
  }
  const std::optional<std::int32_t> quality = qualityOfChoice(index);
  // A sender whose tag is neither the button nor a choice changes nothing.
  if (!quality) return;
  setFilterItem(index);
  setDownItemsVisible(false);
  // The weak target is held strongly for the call. If it is gone, or is not a PackagePanel, the
  // choice is still shown and the list still closes.
  if (Ref<platform::Object> owner = target()) {
    if (auto* panel = dynamic_cast<PackagePanel*>(owner.get())) panel->setItemQuality(*quality);
  }
}

void Filter::descendantResized(VxNode* /*node*/) {
  // The current choice's label or a choice grew (a phone raised its letters
  // once the filter's window entered the scene or was shrunk): the button
  // and the list hold them again.
  const CGSize before = contentSize();
  initPosition();
  const CGSize after = contentSize();
  // The new layout can leave the outer size as it was, for example when the letters still fit the
  // button's picture; only a real change is told on.
  if (after.width != before.width || after.height != before.height) vxTellResized(this);
}
