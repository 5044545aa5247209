/*
 * Turns link entries into menu items that carry their action text, and turns that text back into a
 * notification when an item is tapped. The clip height is read while items are placed, so it must
 * be set before addMemuItem; changing it later moves nothing already there.
 */
#include "ui/EventLayer.h"

#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Strings.h"

namespace gameui {
Ref<EventLayer> EventLayer::create(CGSize size, int clip) {
  auto layer = makeNode<EventLayer>();
  if (!layer) return nullptr;
  layer->setContentSize(size);
  layer->setClipHeight(static_cast<float>(clip));
  return layer;
}

bool EventLayer::init() {
  if (!VxLayer::init()) return false;
  memu_ = VxMenu::menuWithItems({});
  if (!memu_) return false;
  memu_->setIgnoreAnchorPointForPosition(false);
  addChild(memu_);
  return true;
}

_vxColor4B EventLayer::linkColor(std::string_view text) {
  const _vxColor3B color = colorFromHexString(text);
  return _vxColor4B{color.r, color.g, color.b, 255};
}

void EventLayer::addMemuItem(const std::vector<LinkEntry>& links) {
  for (const LinkEntry& entry : links) {
    // The key "abc::7:::ff0000" gives the action "abc::7" and the colour "ff0000"; an entry
    // without exactly two parts is skipped.
    const auto parts = platform::split(entry.key, ":::");
    if (parts.size() != 2) continue;
    const _vxColor4B color = linkColor(parts[1]);
    const std::string& action = parts[0];
    for (const CGRect& rect : entry.rects) {
      // With clipHeight_ 20, a rectangle at (10, 30) that is 50 wide starts at (12, 10). Its
      // underline is 46 wide, while the tap area keeps the full 50.
      const CGPoint origin{rect.origin.x + 2, rect.origin.y - clipHeight_};
      if (rect.size.width > 4) {
        if (auto underline = VxLayerColor::layerWithColor(color, rect.size.width - 4, 2)) {
          underline->setPosition(origin);
          addChild(underline);
        }
      }
      auto item = VxMenuItem::itemWithTarget(this, VX_SEL(EventLayer::menuCallbackBack));
      if (!item) continue;
      item->setAnchorPoint(CGPoint{0, 0});
      item->setContentSize(rect.size);
      item->setPosition(origin);
      item->setUserObject(make<LinkAction>(action));
      memu_->addChild(item);
    }
  }
}

std::pair<std::string, std::string> EventLayer::notificationFor(const std::string& action) {
  const auto parts = platform::split(action, "::");
  if (parts.size() == 2) return {parts[0], parts[1]};
  // Characters counted as UTF-16 units, never as bytes.
  const std::size_t length = platform::utf16Length(action);
  // An action with more than one "::" also comes here: "a::b::c" splits into three parts, so it
  // posts "a::" with "b::c". Four units are the least that leave something after the three-unit
  // name.
  if (length < 4) return {};
  return {platform::utf16Substring(action, 0, 3), platform::utf16Substring(action, 3, length - 3)};
}

void EventLayer::menuCallbackBack(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  auto* action = dynamic_cast<LinkAction*>(item->userObject());
  if (!action) return;
  auto [name, object] = notificationFor(action->text);
  if (name.empty()) return;
  platform::NotificationCenter::shared().post(name, platform::Value(object));
}

}  // namespace gameui
