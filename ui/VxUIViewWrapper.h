#pragma once
// Lets a view (VxUIView) sit in the scene as if it were a node: while the
// wrapper is on the running scene its view lies over the director's GL view,
// and the view's frame, transform, visibility and transparency follow the
// node's. The view's transform is the node's own place on the screen: a
// point of the view lands where the node draws the same point of its content
// rectangle, through the node's whole transform and its parents'.
//
// The GL view's height in that transform is the main screen's width when the
// wrapper is in landscape (the default), its height otherwise, the main
// screen being taken upright (its width the shorter side of the window).

#include "engine/nodes/VxSprite.h"
#include "ui/VxUIView.h"

class VxUIViewWrapper : public VxSprite {
 public:
  static Ref<VxUIViewWrapper> wrapperForUIView(const Ref<VxUIView>& view);
  // An empty sprite in landscape holding the view.
  bool initForUIView(const Ref<VxUIView>& view);

  // The view goes over the director's GL view, in step with the node.
  void onEnter() override;
  // The view leaves the GL view.
  void onExit() override;

  // The view is hidden while the node is not visible.
  void setVisible(bool visible) override;
  // The view's alpha is opacity / 255.
  void setOpacity(GLubyte opacity) override;
  // The view's frame and bounds become (0, 0, width, height).
  void setContentSize(const CGSize& size) override;
  // Each moves the view with the node.
  void setRotation(float degrees) override;
  void setScale(float scale) override;
  void setScaleX(float scale) override;
  void setScaleY(float scale) override;
  void setAnchorPoint(const CGPoint& point) override;
  void setPosition(const CGPoint& position) override;

  // The view's transform from the node's place on the screen.
  void updateUIViewTransform();

  VxUIView* uiItem() const { return uiItem_.get(); }
  // A running wrapper shows the new view in place of the old one.
  void setUiItem(const Ref<VxUIView>& view);
  bool isLandscape() const { return landscape_; }
  void setIsLandscape(bool landscape) { landscape_ = landscape; }

 private:
  Ref<VxUIView> uiItem_;
  bool landscape_ = true;
};
