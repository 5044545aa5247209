#pragma once
// The touch protocols. VxTouchDelegate is what the GL view forwards its
// touches to (the touch dispatcher). Targeted delegates (VxTouchOneByOneDelegate)
// are offered touches one at a time and may claim them; standard delegates
// (VxTouchAllAtOnceDelegate) get the set of touches left over.
//
// The optional callbacks do nothing by default. Each delegate protocol also
// says which callbacks the delegate implements, as touch selector bits; the
// handler reads that once at registration and the dispatcher calls only those.

class VxTouch;
class VxTouchSet;
class VxEvent;

// Touch phases as the dispatcher numbers them.
inline constexpr int kVxTouchBegan = 0;
inline constexpr int kVxTouchMoved = 1;
inline constexpr int kVxTouchEnded = 2;
inline constexpr int kVxTouchCancelled = 3;
inline constexpr int kVxTouchMax = 4;

// One bit per phase's callback.
inline constexpr int kVxTouchSelectorBeganBit = 1 << 0;
inline constexpr int kVxTouchSelectorMovedBit = 1 << 1;
inline constexpr int kVxTouchSelectorEndedBit = 1 << 2;
inline constexpr int kVxTouchSelectorCancelledBit = 1 << 3;
inline constexpr int kVxTouchSelectorAllBits = kVxTouchSelectorBeganBit | kVxTouchSelectorMovedBit |
                                               kVxTouchSelectorEndedBit | kVxTouchSelectorCancelledBit;

class VxTouchDelegate {
 public:
  virtual ~VxTouchDelegate() = default;
  virtual void touchesBegan(VxTouchSet* touches, VxEvent* event) = 0;
  virtual void touchesEnded(VxTouchSet* touches, VxEvent* event) = 0;
  virtual void touchesMoved(VxTouchSet* touches, VxEvent* event) = 0;
  virtual void touchesCancelled(VxTouchSet* touches, VxEvent* event) = 0;
};

class VxTouchOneByOneDelegate {
 public:
  virtual ~VxTouchOneByOneDelegate() = default;
  // YES claims the touch: its later phases then come to this delegate.
  virtual bool vxTouchBegan(VxTouch* touch, VxEvent* event) = 0;
  virtual void vxTouchMoved(VxTouch* /*touch*/, VxEvent* /*event*/) {}
  virtual void vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {}
  virtual void vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {}
  // The callbacks implemented; all by default, which is always safe since the
  // defaults do nothing. A delegate may answer fewer to be spared the calls.
  virtual int vxTouchImplementedSelectors() const { return kVxTouchSelectorAllBits; }
};

class VxTouchAllAtOnceDelegate {
 public:
  virtual ~VxTouchAllAtOnceDelegate() = default;
  virtual void vxTouchesBegan(VxTouchSet* /*touches*/, VxEvent* /*event*/) {}
  virtual void vxTouchesMoved(VxTouchSet* /*touches*/, VxEvent* /*event*/) {}
  virtual void vxTouchesEnded(VxTouchSet* /*touches*/, VxEvent* /*event*/) {}
  virtual void vxTouchesCancelled(VxTouchSet* /*touches*/, VxEvent* /*event*/) {}
  // As for targeted delegates.
  virtual int vxTouchesImplementedSelectors() const { return kVxTouchSelectorAllBits; }
};
