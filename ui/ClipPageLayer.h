#pragma once
// The window of a paged panel: a clip layer whose content is a strip of equal
// pages, each as wide as the view. On release the strip snaps to a page with
// a small overshoot, then the page target hears of it.
//
// The page target is not held: it is referred to weakly and checked before
// the call.

#include <cstdint>

#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"
#include "ui/ClipLayer.h"

namespace gameui {

class ClipPageLayer : public ClipLayer {
 public:
  using Call = platform::Selector<>;

  ClipPageLayer() = default;

  static Ref<ClipPageLayer> node();

  // The view's width (horizontal) or height.
  float getPageDimension(bool horizontal) const;
  // Whole pages in the content across (or down); -1 without content, 0 for a
  // view of no size.
  std::int32_t getPageCount(bool horizontal) const;
  // The page the content's x is on (across only): |trunc(x / page width)|; 0
  // down, without content or for a view of no width.
  std::int32_t getCurrentPageCount(bool horizontal) const;
  // The content at the point, except that content not wider than the view is
  // centred across and content not taller is centred down.
  void updateContentPositionWithPage(CGPoint point);
  // The snap after a drag towards the previous page (1) or the next (2): a
  // drag of more than a third of a page turns it, a shorter one springs
  // back, and the strip never rests beyond its first or last page. Other
  // directions, and no content, do nothing.
  void pageTurning(std::int32_t direction);

  platform::Object* page_target() const { return pageTarget_.lock().get(); }
  void setPage_target(platform::Object* target) { pageTarget_ = target; }
  const Call& page_call() const { return pageCall_; }
  void setPage_call(const Call& call) { pageCall_ = call; }

 private:
  platform::WeakRef<platform::Object> pageTarget_;
  Call pageCall_;
};

}  // namespace gameui
