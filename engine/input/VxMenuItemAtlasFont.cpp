/*
 * Creates label menu items that draw their text with a character map. The makers with a callback
 * allocate an item, run initWithString and return null if that fails. The target form of
 * initWithString turns its last two arguments into a closure, and the closure form builds the
 * VxLabelAtlas and hands it to initWithLabel.
 */
#include "engine/input/VxMenuItemAtlasFont.h"

#include <utility>

#include "engine/nodes/VxLabelAtlas.h"

Ref<VxMenuItemAtlasFont> VxMenuItemAtlasFont::itemWithString(const std::string& string,
                                                             const std::string& charMapFile,
                                                             std::uint32_t itemWidth,
                                                             std::uint32_t itemHeight, char startCharMap) {
  // The empty Block gives an item without a callback, so activating it calls nothing.
  return itemWithString(string, charMapFile, itemWidth, itemHeight, startCharMap, Block{});
}

Ref<VxMenuItemAtlasFont> VxMenuItemAtlasFont::itemWithString(
    const std::string& string, const std::string& charMapFile, std::uint32_t itemWidth,
    std::uint32_t itemHeight, char startCharMap, platform::Object* target, const Action& selector) {
  auto item = make<VxMenuItemAtlasFont>();
  return item->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap, target, selector)
             ? item
             : nullptr;
}

Ref<VxMenuItemAtlasFont> VxMenuItemAtlasFont::itemWithString(const std::string& string,
                                                             const std::string& charMapFile,
                                                             std::uint32_t itemWidth,
                                                             std::uint32_t itemHeight, char startCharMap,
                                                             Block block) {
  auto item = make<VxMenuItemAtlasFont>();
  // The closure is moved on at each step, so its captures are not copied on the way to the item.
  return item->initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap, std::move(block))
             ? item
             : nullptr;
}

bool VxMenuItemAtlasFont::initWithString(const std::string& string, const std::string& charMapFile,
                                         std::uint32_t itemWidth, std::uint32_t itemHeight, char startCharMap,
                                         platform::Object* target, const Action& selector) {
  return initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap,
                        targetBlock(target, selector));
}

bool VxMenuItemAtlasFont::initWithString(const std::string& string, const std::string& charMapFile,
                                         std::uint32_t itemWidth, std::uint32_t itemHeight, char startCharMap,
                                         Block block) {
  // Plain char may be signed: a start code of 200 would then be held as -56, and the cast turns it
  // back into 200.
  auto label = VxLabelAtlas::labelWithString(string, charMapFile, itemWidth, itemHeight,
                                             static_cast<unsigned char>(startCharMap));
  // Without this check initWithLabel would take the null label and could report success for an
  // item that shows nothing.
  if (!label) return false;
  return initWithLabel(label, std::move(block));
}
