#pragma once
// An older page indicator: a row of small dots 30 points apart, the current
// page's dot drawn with a larger image. Its position places its middle.
//
// The dots are built when the row enters the scene; a row that enters again
// builds them afresh instead of adding a second set.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxSpriteFrame.h"

namespace gameui {

class PageConsole : public VxLayer {
 public:
  static constexpr const char* kDotImage = "images/ui/button/timebox/dot.png";
  static constexpr const char* kCurrentImage = "images/ui/button/timebox/dot_select.png";

  PageConsole() = default;

  // A row for `count` pages, page 0 current.
  static Ref<PageConsole> pageConsoleWithCount(std::int32_t count);
  virtual bool initPageCount(std::int32_t count);

  // Builds the dots (tag i for page i), centred on the parent's width at
  // y 0, then shows the current page.
  void onEnter() override;
  // Shows `page` as the current one on the dots.
  void changPage(std::int32_t page);

  std::int32_t pageCount() const { return pageCount_; }
  std::int32_t currenPage() const { return currenPage_; }
  // Stores only: the dots change at the next changPage.
  void setCurrenPage(std::int32_t page) { currenPage_ = page; }

 private:
  void makeFrames();

  std::int32_t pageCount_ = 0;
  std::int32_t currenPage_ = 0;
  Ref<VxSpriteFrame> sf1_;
  Ref<VxSpriteFrame> sf2_;
};

}  // namespace gameui
