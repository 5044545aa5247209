/*
 * Keeps a row of page dots, a marker over one of them and a stretchable background as tagged
 * children of one node. The children are found again by tag rather than held in fields, so the
 * tags and dotCount_ are the only link between the methods. setDotCount lays the dots out, and
 * setIndex then copies a dot's position to the marker, which exists once the row has entered the
 * scene.
 */
#include "ui/PageDot.h"

#include <cmath>

namespace gameui {

Ref<PageDot> PageDot::node() { return makeNode<PageDot>(); }

void PageDot::onEnter() {
  VxSprite::onEnter();
  if (!getChildByTag(kBackTag)) {
    if (auto back = VxSprite::spriteWithFile(kBackImage)) {
      back->setPosition(CGPoint{0, 0});
      addChild(back, kBackZ, kBackTag);
    }
  }
  if (!getChildByTag(kMarkerTag)) {
    if (auto marker = VxSprite::spriteWithFile(kMarkerImage)) {
      marker->setPosition(CGPoint{0, 0});
      addChild(marker, kMarkerZ, kMarkerTag);
    }
  }
}

void PageDot::setDotCount(std::uint32_t count) {
  // The old dots go by the old count, so this has to run before dotCount_ changes.
  for (std::uint32_t i = 0; i < dotCount_; ++i) removeChildByTag(kFirstDotTag + static_cast<int>(i), true);
  dotCount_ = count;
  auto probe = VxSprite::spriteWithFile(kDotImage);
  const auto spacing = static_cast<std::int64_t>(std::trunc(2 * (probe ? probe->contentSize().width : 0)));
  const auto n = static_cast<std::int64_t>(count);
  std::int64_t first = -spacing * (n / 2);
  // An even count has no middle dot, so the row shifts by half a step: with spacing 20, 5 dots
  // start at -40 and 4 dots at -30.
  if (n % 2 == 0) first += spacing / 2;
  if (VxNode* marker = getChildByTag(kMarkerTag)) marker->setPosition(CGPoint{static_cast<float>(first), 0});
  for (std::int64_t i = 0; i < n; ++i) {
    auto dot = VxSprite::spriteWithFile(kDotImage);
    if (!dot) break;
    dot->setPosition(CGPoint{static_cast<float>(first + i * spacing), 0});
    addChild(dot, kDotZ, kFirstDotTag + static_cast<int>(i));
  }
}

void PageDot::setIndex(std::uint32_t index) {
  if (index >= dotCount_) return;
  VxNode* dot = getChildByTag(kFirstDotTag + static_cast<int>(index));
  VxNode* marker = getChildByTag(kMarkerTag);
  if (dot && marker) marker->setPosition(dot->position());
}

Ref<VxSprite> PageDot::newBackground() {
  removeChildByTag(kBackTag, true);
  auto back = VxSprite::spriteWithFile(kBackImage);
  // The callers divide by the image's size, so an empty image counts as not loaded.
  if (!back || back->contentSize().width <= 0 || back->contentSize().height <= 0) return nullptr;
  addChild(back, kBackZ, kBackTag);
  return back;
}

void PageDot::setSize(float width, float height) {
  auto back = newBackground();
  if (!back) return;
  const CGSize image = back->contentSize();
  const float sx = width / image.width;
  const float sy = height / image.height;
  back->setScaleX(sx);
  back->setScaleY(sy);
  back->setContentSize(CGSize{width, height});
  // The anchor offset comes from the stretched content size and is scaled again; the position
  // makes up for that. An image 50 wide stretched to 100 has sx 2 and x 50, and a middle anchor
  // moves it back by 100, so it spans -50 to 50.
  back->setPosition(CGPoint{-width * (1 - sx) / 2, -height * (1 - sy) / 2});
}

void PageDot::setSizeWithScale(float scaleX, float scaleY) {
  auto back = newBackground();
  if (!back) return;
  const CGSize image = back->contentSize();
  const float width = image.width * scaleX;
  const float height = image.height * scaleY;
  back->setScaleX(scaleX);
  back->setScaleY(scaleY);
  back->setContentSize(CGSize{width, height});
  back->setPosition(CGPoint{-width * (1 - scaleX) / 2, -height * (1 - scaleY) / 2});
}

CGSize PageDot::contentSize() const {
  if (VxNode* back = getChildByTag(kBackTag)) return back->contentSize();
  return VxSprite::contentSize();
}

}  // namespace gameui
