/*
 * Offers makers and initialisers for a menu item that shows text through a character map, with a
 * target and selector or with a closure as the callback. The makers return null on failure, while
 * the initialisers report it as false. Calls under the older names are forwarded inline, so both
 * sets of names give the same result. Text and callback can be changed afterwards through the
 * methods inherited from the label item and the base item.
 */
#pragma once
// A label menu item whose label is a character-map label (VxLabelAtlas).

#include <cstdint>
#include <string>
#include <utility>

#include "engine/input/VxMenuItemLabel.h"

class VxMenuItemAtlasFont : public VxMenuItemLabel {
 public:
  VxMenuItemAtlasFont() = default;

  // Null when the character map does not load.
  static Ref<VxMenuItemAtlasFont> itemWithString(const std::string& string, const std::string& charMapFile,
                                                 std::uint32_t itemWidth, std::uint32_t itemHeight,
                                                 char startCharMap);
  // The target is referred to weakly, so the caller must keep it alive for as long as the callback
  // is wanted. A null target still gives a valid item, one without a callback.
  static Ref<VxMenuItemAtlasFont> itemWithString(const std::string& string, const std::string& charMapFile,
                                                 std::uint32_t itemWidth, std::uint32_t itemHeight,
                                                 char startCharMap, platform::Object* target,
                                                 const Action& selector);
  // An empty closure is allowed and gives the same item as the form without a callback.
  static Ref<VxMenuItemAtlasFont> itemWithString(const std::string& string, const std::string& charMapFile,
                                                 std::uint32_t itemWidth, std::uint32_t itemHeight,
                                                 char startCharMap, Block block);

  // Wraps the target and selector in a closure and calls the other overload, so a subclass that
  // overrides the closure form changes this path as well.
  virtual bool initWithString(const std::string& string, const std::string& charMapFile,
                              std::uint32_t itemWidth, std::uint32_t itemHeight, char startCharMap,
                              platform::Object* target, const Action& selector);
  // A false result can come before the base class has been initialised, so the item must then be
  // discarded.
  virtual bool initWithString(const std::string& string, const std::string& charMapFile,
                              std::uint32_t itemWidth, std::uint32_t itemHeight, char startCharMap,
                              Block block);

  // Older names of itemWithString and initWithString.
  static Ref<VxMenuItemAtlasFont> itemFromString(const std::string& string, const std::string& charMapFile,
                                                 std::uint32_t itemWidth, std::uint32_t itemHeight,
                                                 char startCharMap) {
    return itemWithString(string, charMapFile, itemWidth, itemHeight, startCharMap);
  }
  static Ref<VxMenuItemAtlasFont> itemFromString(const std::string& string, const std::string& charMapFile,
                                                 std::uint32_t itemWidth, std::uint32_t itemHeight,
                                                 char startCharMap, platform::Object* target,
                                                 const Action& selector) {
    return itemWithString(string, charMapFile, itemWidth, itemHeight, startCharMap, target, selector);
  }
  static Ref<VxMenuItemAtlasFont> itemFromString(const std::string& string, const std::string& charMapFile,
                                                 std::uint32_t itemWidth, std::uint32_t itemHeight,
                                                 char startCharMap, Block block) {
    return itemWithString(string, charMapFile, itemWidth, itemHeight, startCharMap, std::move(block));
  }
  // Not virtual: it reaches a subclass's behaviour through initWithString, which is the one to
  // override.
  bool initFromString(const std::string& string, const std::string& charMapFile, std::uint32_t itemWidth,
                      std::uint32_t itemHeight, char startCharMap, platform::Object* target,
                      const Action& selector) {
    return initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap, target, selector);
  }
  bool initFromString(const std::string& string, const std::string& charMapFile, std::uint32_t itemWidth,
                      std::uint32_t itemHeight, char startCharMap, Block block) {
    return initWithString(string, charMapFile, itemWidth, itemHeight, startCharMap, std::move(block));
  }
};
