/*
 * Puts a still icon chosen by fate id over a looping glow chosen by quality. The icon waits until
 * the loader has a parent, whereas setQuality adds the glow at once. The create without a quality
 * adds no glow, so its caller has to call setQuality for one.
 */
#include "ui/FateIconViewerContent.h"

#include <fmt/format.h>

#include "ui/ClickAnimation.h"
#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<FateIconViewerContent> FateIconViewerContent::create(std::int32_t fateId) {
  auto loader = node();
  if (!loader) return nullptr;
  loader->setFateId(fateId);
  loader->loadTargetFateIcon(fateId);
  return loader;
}

Ref<FateIconViewerContent> FateIconViewerContent::create(std::int32_t fateId, std::int32_t quality) {
  auto loader = node();
  if (!loader) return nullptr;
  // The id has to be stored before setQuality, which looks up the fate's own quality when it is
  // given 0.
  loader->setFateId(fateId);
  loader->setQuality(quality);
  loader->loadTargetFateIcon(fateId);
  return loader;
}

void FateIconViewerContent::loadTargetFateIcon(std::int32_t fateId) {
  fateId_ = fateId;
  setContentSize(sized(kSmallIcon, kSmallIcon));
  showFateIcon();
}

void FateIconViewerContent::onEnter() {
  BaseLoaderViewerContent::onEnter();
  showFateIcon();
}

void FateIconViewerContent::showFateIcon() {
  if (!parent()) return;
  removeChildByTag(kPlaceholderTag, true);
  showStill({kFateType, fmt::format("soul{}.png", fateId_), VX_SEL(FateIconViewerContent::showFateIcon)});
}

std::string FateIconViewerContent::glowPath(std::int32_t quality) {
  switch (quality) {
    case 2:
      return "images/animations/fate/blue/";
    case 3:
      return "images/animations/fate/purple/";
    default:
      return "images/animations/fate/green/";
  }
}

void FateIconViewerContent::setQuality(std::int32_t quality) {
  quality_ = quality;
  // Quality 0 with fate 12 reads row 12 of "fate", and the number found replaces the 0, so
  // quality() returns the resolved value. A later change of the fate id does not resolve it again;
  // setQuality(0) must be called anew.
  if (quality_ == 0 && fateId_ >= 1) {
    quality_ = platform::intValue(platform::get(gameHooks().staticRow("fate", fateId_), "quality"));
  }
  // One glow at a time: a new quality replaces the glow shown before.
  removeChildByTag(kGlowTag, true);
  const float at = isPad() ? 30 : 15;
  ClickAnimation::showInLayer(this, kGlowZ, kGlowTag, nullptr, CGPoint{at, at}, glowPath(quality_), true);
}

}  // namespace gameui
