#pragma once
// A label menu item whose label is a system-font label (VxLabelTTF) in the
// item's font name and size. New items take the class-wide defaults (32-point
// "Marker Felt" unless changed).

#include <cstdint>
#include <string>
#include <utility>

#include "engine/input/VxMenuItemLabel.h"

class VxMenuItemFont : public VxMenuItemLabel {
 public:
  VxMenuItemFont() = default;

  // The class-wide font size and name of new items.
  static void setDefaultFontSize(std::uint32_t size);
  static std::uint32_t defaultFontSize();
  static void setDefaultFontName(const std::string& name);
  static std::string defaultFontName();

  // No target: activation sends nothing.
  static Ref<VxMenuItemFont> itemWithString(const std::string& string);
  static Ref<VxMenuItemFont> itemWithString(const std::string& string, platform::Object* target,
                                            const Action& selector);
  static Ref<VxMenuItemFont> itemWithString(const std::string& string, Block block);

  virtual bool initWithString(const std::string& string, platform::Object* target, const Action& selector);
  // Null when the label cannot be made.
  virtual bool initWithString(const std::string& string, Block block);

  // Older names of itemWithString and initWithString.
  static Ref<VxMenuItemFont> itemFromString(const std::string& string) { return itemWithString(string); }
  static Ref<VxMenuItemFont> itemFromString(const std::string& string, platform::Object* target,
                                            const Action& selector) {
    return itemWithString(string, target, selector);
  }
  static Ref<VxMenuItemFont> itemFromString(const std::string& string, Block block) {
    return itemWithString(string, std::move(block));
  }
  bool initFromString(const std::string& string, platform::Object* target, const Action& selector) {
    return initWithString(string, target, selector);
  }
  bool initFromString(const std::string& string, Block block) {
    return initWithString(string, std::move(block));
  }

  // A new label of the current string in the item's font name and size.
  void recreateLabel();
  // Store the value and recreate the label.
  void setFontSize(std::uint32_t size);
  std::uint32_t fontSize() const { return fontSize_; }
  void setFontName(const std::string& name);
  const std::string& fontName() const { return fontName_; }

 protected:
  std::uint32_t fontSize_ = 0;
  std::string fontName_;
};
