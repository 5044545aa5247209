/*
 * Makes label menu items in a system font and rebuilds the label when an item's font changes. Two
 * shared defaults are copied into an item as it is initialised; from then on the item works from
 * its own fontName_ and fontSize_, and later changes to the defaults do not reach it.
 */
#include "engine/input/VxMenuItemFont.h"

#include <utility>

#include "engine/nodes/VxLabelProtocol.h"
#include "engine/nodes/VxLabelTTF.h"

namespace {

std::uint32_t gFontSize = 32;
// Built on the first call, so static initialisers in other files can use the default name whatever
// the initialisation order.
std::string& fontNameDefault() {
  static std::string name = "Marker Felt";
  return name;
}

}  // namespace

void VxMenuItemFont::setDefaultFontSize(std::uint32_t size) { gFontSize = size; }

std::uint32_t VxMenuItemFont::defaultFontSize() { return gFontSize; }

void VxMenuItemFont::setDefaultFontName(const std::string& name) { fontNameDefault() = name; }

std::string VxMenuItemFont::defaultFontName() { return fontNameDefault(); }

Ref<VxMenuItemFont> VxMenuItemFont::itemWithString(const std::string& string) {
  return itemWithString(string, Block{});
}

Ref<VxMenuItemFont> VxMenuItemFont::itemWithString(const std::string& string, platform::Object* target,
                                                   const Action& selector) {
  auto item = make<VxMenuItemFont>();
  return item->initWithString(string, target, selector) ? item : nullptr;
}

Ref<VxMenuItemFont> VxMenuItemFont::itemWithString(const std::string& string, Block block) {
  auto item = make<VxMenuItemFont>();
  return item->initWithString(string, std::move(block)) ? item : nullptr;
}

bool VxMenuItemFont::initWithString(const std::string& string, platform::Object* target,
                                    const Action& selector) {
  return initWithString(string, targetBlock(target, selector));
}

bool VxMenuItemFont::initWithString(const std::string& string, Block block) {
  fontName_ = fontNameDefault();
  fontSize_ = gFontSize;
  auto label = VxLabelTTF::labelWithString(string, fontName_, static_cast<float>(fontSize_));
  if (!label) return false;
  return initWithLabel(label, std::move(block));
}

void VxMenuItemFont::recreateLabel() {
  std::string string;
  // With no label, or one without the text interface, the cast gives null and the string stays
  // empty.
  if (auto* text = dynamic_cast<VxLabelProtocol*>(label_.get())) string = text->string();
  // Setting the label also updates the item's size and touch rectangle. If no label can be made,
  // the present one stays.
  if (auto label = VxLabelTTF::labelWithString(string, fontName_, static_cast<float>(fontSize_)))
    setLabel(label);
}

void VxMenuItemFont::setFontSize(std::uint32_t size) {
  fontSize_ = size;
  // Each font setter rebuilds at once, so changing both size and name makes two labels.
  recreateLabel();
}

void VxMenuItemFont::setFontName(const std::string& name) {
  fontName_ = name;
  recreateLabel();
}
