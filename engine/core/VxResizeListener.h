#pragma once
// Sizes that change by themselves. A phone's label raises its letters once
// the scale it is drawn at becomes known (it entered the scene, a node above
// it was scaled or came to rest), which its owner did not ask for: a node
// that lays its children out by their sizes listens, and lays out again when
// told, rather than measuring them while drawing.

class VxNode;

class VxResizeListener {
 public:
  // `node`, a node under this one, changed its size (a boxed label: its
  // letters' size) by itself. A listener whose own size changed by it tells
  // the nodes above in turn (vxTellResized(this)); one that leaves `node`
  // to those above passes it on (vxTellResized(node, this)).
  virtual void descendantResized(VxNode* node) = 0;

 protected:
  VxResizeListener() = default;
  VxResizeListener(const VxResizeListener&) = default;
  VxResizeListener& operator=(const VxResizeListener&) = default;
  ~VxResizeListener() = default;
};

// Tells the nearest node above `from` (by default `node` itself) that is a
// VxResizeListener, if any, that `node` changed its size by itself. The
// caller holds `node`: the listener may lay its children out anew and drop
// it.
void vxTellResized(VxNode* node, VxNode* from = nullptr);

// Called, when set, after the scale of a node in the running scene was set
// (setScale, setScaleY): the labels under it judge the scale they are drawn
// at then, not at their next drawing. One hook for the process, installed by
// the labels; null for none. Main thread only.
using VxRestingScaleHook = void (*)(VxNode* node);
void vxSetRestingScaleHook(VxRestingScaleHook hook);
