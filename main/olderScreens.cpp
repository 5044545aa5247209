#include "main/olderScreens.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/VxNode.h"
#include "engine/support/VxArray.h"
#include "heroes/CharactersPanel.h"
#include "items/PackagePanel.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

namespace {

constexpr int kOlderCharacterType = PackagePanel::kCharacterWindowType;  // 2
constexpr int kOlderBagType = PackagePanel::kWindowType;                 // 3
// The character panel stands over the bag where they meet.
constexpr std::int32_t kOlderCharacterZ = 11;
constexpr std::int32_t kOlderBagZ = 10;
// Map type of the town.
constexpr std::int32_t kOlderScreensTownType = 1;

// Whether a window other than the two older screens is open on the host.
bool otherWindowOpen(gameui::Window& host) {
  const VxArray* children = host.children();
  if (!children) return false;
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    auto* child = static_cast<VxNode*>(children->objectAtIndex(i));
    const int tag = child->tag();
    if (tag < gameui::Window::kFirstType || tag > gameui::Window::kLastType) continue;
    if (tag == kOlderCharacterType && dynamic_cast<CharactersPanel*>(child)) continue;
    if (tag == kOlderBagType && dynamic_cast<PackagePanel*>(child)) continue;
    return true;
  }
  return false;
}

// The HUD's role head ends this far under the window's top on a pad (half as
// far on a phone): the level plate and the silver count above that line.
constexpr float kOlderRoleHeadBand = 132;
// The width of the HUD's right column of buttons on a phone.
constexpr float kOlderPhoneRightColumn = 68;

// Side by side, the character panel on the left and the bag on the right,
// both centred in height, one scale for both so that together they fit the
// window between the role head's band and as much again at the bottom (the
// level and the silver count show whole above them, the chat button below).
// The panel is laid out in the pad's points: it is measured at the device's
// measure of them, as the bag is.
void placeOlderScreens(VxNode& character, VxNode& bag) {
  const CGSize window = gameui::windowSize();
  const float measure = CharactersPanel::measureScale();
  const CGSize left{character.contentSize().width * measure, character.contentSize().height * measure};
  const CGSize right = bag.contentSize();
  const float wide = left.width + right.width;
  const float high = std::max(left.height, right.height);
  if (wide <= 0 || high <= 0) return;
  const float band = kOlderRoleHeadBand * (gameui::onPad() ? 1.0f : 0.5f);
  const float room = window.height > 2 * band ? window.height - 2 * band : window.height;
  const float scale = std::min({1.0f, window.width / wide, room / high});
  auto place = [&](VxNode& node, float nodeScale, float x) {
    node.setScale(nodeScale);
    // Moves the node so that its scaled box starts at (x, centred y).
    const CGRect box = node.boundingBox();
    const CGPoint at = node.position();
    node.setPosition(CGPoint{at.x + x - box.origin.x, at.y + (window.height - box.size.height) / 2 - box.origin.y});
  };
  place(character, scale * measure, 0);
  // On a phone with room for both left of the HUD's right column, the bag
  // ends at the column, clear of its buttons; else at the window's edge.
  const float column = gameui::onPad() ? 0.0f : kOlderPhoneRightColumn;
  const float bagRight = std::min(window.width, std::max(wide * scale, window.width - column));
  place(bag, scale, bagRight - right.width * scale);
}

}  // namespace

bool showOlderScreens() {
  gameui::Window* host = gameui::Window::shared();
  if (!host || otherWindowOpen(*host)) return false;
  const bool hadAny = host->isHasWindowByType(kOlderCharacterType) || host->isHasWindowByType(kOlderBagType);
  if (!hadAny) {
    // The host's own opening of the pair: the walk stops, the alert on
    // screen waits, the map takes no touches, equipment may be set up.
    host->showWindow(kOlderBagType, true);
  }
  if (!host->isHasWindowByType(kOlderCharacterType)) {
    if (Ref<CharactersPanel> panel = CharactersPanel::create()) host->addChild(panel, kOlderCharacterZ, kOlderCharacterType);
  }
  if (!host->isHasWindowByType(kOlderBagType)) {
    if (Ref<PackagePanel> bag = PackagePanel::node()) host->addChild(bag, kOlderBagZ, kOlderBagType);
  }
  VxNode* character = host->getChildByTag(kOlderCharacterType);
  VxNode* bag = host->getChildByTag(kOlderBagType);
  if (!character || !bag) return false;
  host->setIsSetupEq(true);
  placeOlderScreens(*character, *bag);
  return true;
}

void installOlderScreens() {
  gameworld::worldHooks().mapShown = [] {
    const MapManager* map = MapManager::existing();
    if (map && map->mapType() == kOlderScreensTownType) showOlderScreens();
  };
}
