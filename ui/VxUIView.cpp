/*
 * Keeps one shared, ordered list that owns the views placed on GL views, while each view refers
 * back to its GL view weakly. A view is in the list at most once, because addToView takes it out
 * before appending it; adding it again therefore brings it to the top.
 */
#include "ui/VxUIView.h"

#include <algorithm>

namespace {

// Every view on a GL view, in the order they were added; held while there.
std::vector<Ref<VxUIView>>& shown() {
  static std::vector<Ref<VxUIView>> views;
  return views;
}

}  // namespace

void VxUIView::addToView(VxGLView* glView) {
  // The list may hold the last reference, and the removal below drops it; this one keeps the view
  // alive until it is listed again.
  Ref<VxUIView> self(this);
  removeFromSuperview();
  if (!glView) return;
  superview_ = glView;
  shown().push_back(self);
}

void VxUIView::removeFromSuperview() {
  superview_.reset();
  auto& views = shown();
  views.erase(
      std::remove_if(views.begin(), views.end(), [this](const Ref<VxUIView>& v) { return v.get() == this; }),
      views.end());
}

VxGLView* VxUIView::superview() const { return superview_.lock().get(); }

CGPoint VxUIView::convertToSuperview(CGPoint point) const {
  const CGPoint placed = platform::affineApply(point, transform_);
  return CGPoint{frame_.origin.x + placed.x, frame_.origin.y + placed.y};
}

std::vector<VxUIView*> VxUIView::subviewsOf(const VxGLView* glView) {
  std::vector<VxUIView*> found;
  if (!glView) return found;
  for (const Ref<VxUIView>& view : shown()) {
    // A view whose GL view is gone has a null superview and so never matches.
    if (view->superview() == glView) found.push_back(view.get());
  }
  return found;
}
