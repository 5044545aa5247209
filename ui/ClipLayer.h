#pragma once
// The window of a scrolling panel: a layer of the view's size that holds one
// content node (its child with tag 32767), places it, and clips the drawing of
// everything inside it to its own rectangle.
//
// The content is placed by its lower-left corner (a node with anchor point
// (0, 0), or a layer that ignores its anchor point for its position) and its
// extent is its content size. Positions below are the content's position in
// the clip layer; the content is at the top when its top edge meets the top of
// the view, at y = view height - content height. Content shorter than the view
// sits at the top of the view with `aligning` 1 and in its middle otherwise;
// content narrower than the view is centred across.
//
// The clip goes through the engine's scissor stack, so a clip layer inside
// another one draws inside both rectangles and leaves the outer clip in force
// when it is done.

#include <cstdint>

#include "engine/input/VxLayerColor.h"

namespace gameui {

class ClipLayer : public VxLayerColor {
 public:
  static constexpr int kContentTag = 32767;
  static constexpr int kContentZ = 32767;

  ClipLayer() = default;

  // Transparent, window-sized.
  static Ref<ClipLayer> node();

  // Replaces everything the layer holds by the node (cleaned up) and puts it
  // at its resting place; a null node changes nothing.
  void addContent(const Ref<VxNode>& node);
  // The content node, or null.
  VxNode* getContent() const;
  // The content's position, or (0, 0) without content.
  CGPoint getContentPosition() const;
  // Where the content comes to rest: inside the view's range on both axes,
  // short or narrow content placed as above; (0, 0) without content.
  CGPoint getBasePoint() const;
  // Puts the content at its resting place at once.
  void updateContent();
  // Puts the content at the point, except that content not wider than the
  // view is centred across and content not taller than the view is placed as
  // `aligning` says. Long content is not held inside its range.
  virtual void updateContentPosition(CGPoint point);
  // The content's top at the view's top, left edge at the left: at
  // (0, view height - content height), or `offset` higher.
  void setContentToTop();
  void setContentToTop(float offset);
  // The content's bottom at the view's bottom; short or narrow content is
  // centred (whatever `aligning` says).
  void setContentToBottom();
  // Stops the content's moves (a coast or a return under way stays where it
  // is).
  void stopSwipe();
  // Runs the elastic return to the resting place: 1 s with an elastic
  // overshoot (period 0.8).
  void revisionSwipe();

  // Clips to the layer's rectangle in the window while the layer and its
  // children draw.
  void visit() override;

  std::int32_t aligning() const { return aligning_; }
  void setAligning(std::int32_t aligning) { aligning_ = aligning; }

 protected:
  // The view's size: the layer's content size.
  CGSize viewSize() const { return contentSize(); }

 private:
  std::int32_t aligning_ = 0;
};

}  // namespace gameui
