/*
 * Builds a row of page dots each time the layer enters the scene and swaps their pictures when the
 * page changes. The count and current page are only stored beforehand; onEnter turns them into
 * sprites tagged by page, and changPage finds the dots again by those tags.
 */
#include "ui/PageConsole.h"

#include "engine/nodes/VxSprite.h"

namespace gameui {

Ref<PageConsole> PageConsole::pageConsoleWithCount(std::int32_t count) {
  auto console = make<PageConsole>();
  return console->initPageCount(count) ? console : nullptr;
}

bool PageConsole::initPageCount(std::int32_t count) {
  if (!VxLayer::init()) return false;
  pageCount_ = count;
  currenPage_ = 0;
  return true;
}

void PageConsole::makeFrames() {
  sf1_ = VxSpriteFrame::frameWithTextureFilename(kDotImage, CGRect{{0, 0}, {10, 8.9f}});
  sf2_ = VxSpriteFrame::frameWithTextureFilename(kCurrentImage, CGRect{{0, 0}, {14, 14}});
}

void PageConsole::onEnter() {
  VxLayer::onEnter();
  removeAllChildrenWithCleanup(true);
  makeFrames();
  // The width runs from the first dot's centre to the last one's: 3 pages give 60, with dots at 0,
  // 30 and 60.
  setContentSize(CGSize{30.0f * static_cast<float>(pageCount_) - 30, 14});
  setIgnoreAnchorPointForPosition(false);
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  setPosition(CGPoint{parent() ? parent()->contentSize().width / 2 : 0, 0});
  for (std::int32_t i = 0; i < pageCount_ && sf1_; ++i) {
    auto dot = VxSprite::spriteWithSpriteFrame(sf1_);
    if (!dot) break;
    dot->setPosition(CGPoint{30.0f * static_cast<float>(i), 10});
    addChild(dot, 0, i);
  }
  changPage(currenPage_);
}

void PageConsole::changPage(std::int32_t page) {
  makeFrames();
  for (std::int32_t i = 0; i < pageCount_; ++i) {
    auto* dot = dynamic_cast<VxSprite*>(getChildByTag(i));
    const Ref<VxSpriteFrame>& frame = i == page ? sf2_ : sf1_;
    if (dot && frame) dot->setDisplayFrame(frame);
  }
}

}  // namespace gameui
