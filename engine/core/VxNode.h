#pragma once
// The element of the scene graph. A node has a transform (position, size,
// anchor point, scale, rotation, skew, depth), an ordered list of children
// with z-order and tag, and a running state that follows its scene's presence
// on screen; it forwards scheduling to its scheduler and actions to its action
// manager. visit draws the tree depth first: children of negative z-order,
// then the node itself, then the other children.
//
// Geometry and conversions are in VxNodeTransform.cpp.

#include <bit>
#include <cstdint>
#include <string>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"

class VxAction;
class VxActionManager;
class VxArray;
class VxCamera;
class VxGLProgram;
class VxNodeGrid;
class VxScheduler;
class VxTextureAtlas;
class VxTouch;
struct vxArray;
struct vxQuadRunPart;

// A quad's corners in its node's own space.
struct VxQuadBox {
  float left = 0, bottom = 0, right = 0, top = 0;
};

// The tag of a new node.
inline constexpr int kVxNoTag = -1;

class VxNode : public platform::Object {
 public:
  VxNode();
  ~VxNode() override;

  // A new node made with init; null when init refuses.
  static Ref<VxNode> node();
  // Makes a T through its init; subclasses' class-level makers use it.
  template <class T>
  static Ref<T> makeNode() {
    auto made = make<T>();
    return made->init() ? made : nullptr;
  }

  // The defaults of a new node; takes the director's action manager and
  // scheduler (making the director when there is none yet).
  virtual bool init();
  // "<VxNode = 0x... | Tag = -1>".
  std::string description() const override;

  // ---- Tree ----

  // Adds `child` with this z-order and tag (see the .cpp). Refused (false,
  // nothing changed) for null, for a child that already has a parent and for
  // this node or one of its ancestors.
  virtual bool addChild(const Ref<VxNode>& child, int z, int tag);
  bool addChild(const Ref<VxNode>& child, int z);
  bool addChild(const Ref<VxNode>& child);
  // The first child in the children's current order with this tag, or null.
  VxNode* getChildByTag(int tag) const;
  // Detaches `child` when it is one of the children; nothing otherwise.
  virtual void removeChild(const Ref<VxNode>& child, bool cleanup);
  void removeChild(const Ref<VxNode>& child);
  // Removes the first child with this tag.
  void removeChildByTag(int tag, bool cleanup);
  void removeChildByTag(int tag);
  void removeFromParentAndCleanup(bool cleanup);
  void removeFromParent();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeAllChildren();
  // Exits (when running), cleans up (when asked) and removes one child.
  virtual void detachChild(const Ref<VxNode>& child, bool cleanup);

  // The children in their current order (drawing order after the first draw);
  // null until the first child is added.
  VxArray* children() const { return children_.get(); }
  VxNode* parent() const { return parent_; }
  // Stores the pointer only.
  void setParent(VxNode* parent) { parent_ = parent; }
  // Makes the children array (capacity 4) when there is none.
  void childrenAlloc();

  // ---- Order ----

  int zOrder() const { return zOrder_; }
  // Stores the value, then has the parent reorder this node.
  virtual void setZOrder(int z);
  // Stores the value only.
  void _setZOrder(int z) { zOrder_ = z; }
  // Appends the child and stores its z-order; marks the children for sorting.
  void insertChild(const Ref<VxNode>& child, int z);
  // Gives the child a new z-order and the next arrival number; marks the
  // children for sorting.
  virtual void reorderChild(const Ref<VxNode>& child, int z);
  // Sorts the children by z-order, then arrival, when they are marked.
  virtual void sortAllChildren();
  std::uint32_t orderOfArrival() const { return orderOfArrival_; }
  void setOrderOfArrival(std::uint32_t order) { orderOfArrival_ = order; }

  // ---- Drawing ----

  // Draws the node and its children inside the node's transform.
  virtual void visit();
  // Draws the node itself; nothing in VxNode.
  virtual void draw();
  // Whether the node's own drawing is one quad that may be drawn together
  // with its neighbours' in one run (vxQuadRun.h), and with what: a node
  // joins a run of its parent's walk only without children, while the node
  // walking its own children (`walking`) may open one with those that follow
  // its own draw. False for nodes that draw otherwise (VxNode's answer).
  virtual bool quadRunPart(vxQuadRunPart* part, bool walking);
  // Multiplies the node's transform (and camera) into the current matrix.
  virtual void transform();
  // Applies every ancestor's transform, root first.
  void transformAncestors();

  bool visible() const { return visible_; }
  // A change tells the parent (childVisibilityChanged).
  virtual void setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    if (parent_) parent_->childVisibilityChanged(this);
  }
  VxNodeGrid* grid() const { return grid_.get(); }
  void setGrid(const Ref<VxNodeGrid>& grid);
  // The node's camera, made on first request.
  VxCamera* camera();
  float vertexZ() const { return vertexZ_; }
  // The depth is part of the transform the node draws with: transformChanged
  // follows.
  virtual void setVertexZ(float z) {
    vertexZ_ = z;
    transformChanged();
  }
  VxGLProgram* shaderProgram() const { return shaderProgram_.get(); }
  void setShaderProgram(const Ref<VxGLProgram>& program);
  int glServerState() const { return glServerState_; }
  void setGlServerState(int state) { glServerState_ = state; }

  // ---- Life cycle ----

  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops the actions and unschedules everything, here and below.
  virtual void cleanup();
  bool isRunning() const { return isRunning_; }

  // ---- Actions ----

  // Runs `action` on this node (paused while the node is not running) and
  // answers it; null when the manager refuses it.
  VxAction* runAction(const Ref<VxAction>& action);
  void stopAllActions();
  void stopAction(VxAction* action);
  void stopActionByTag(int tag);
  VxAction* getActionByTag(int tag) const;
  std::uint32_t numberOfRunningActions() const;
  VxActionManager* actionManager() const { return actionManager_.get(); }
  // When the manager changes, this node's actions are stopped on the old one.
  void setActionManager(const Ref<VxActionManager>& manager);

  // ---- Scheduling ----

  // update: every frame, priority 0.
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  // The selector every frame.
  void schedule(const platform::Selector<float>& selector);
  void schedule(const platform::Selector<float>& selector, float interval);
  void schedule(const platform::Selector<float>& selector, float interval, std::uint32_t repeat, float delay);
  // Once, after `delay` seconds.
  void scheduleOnce(const platform::Selector<float>& selector, float delay);
  // A null selector is ignored.
  void unschedule(const platform::Selector<float>& selector);
  // Every timer and the update of this node.
  void unscheduleAllSelectors();
  void resumeSchedulerAndActions();
  void pauseSchedulerAndActions();
  VxScheduler* scheduler() const { return scheduler_.get(); }
  // When the scheduler changes, everything this node scheduled on the old one
  // is unscheduled.
  void setScheduler(const Ref<VxScheduler>& scheduler);
  // Called every frame once scheduled with scheduleUpdate; nothing in VxNode.
  virtual void update(float dt);

  // ---- Caller data ----

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // Not owned.
  void* userData() const { return userData_; }
  void setUserData(void* data) { userData_ = data; }
  // Retained.
  platform::Object* userObject() const { return userObject_.get(); }
  void setUserObject(const Ref<platform::Object>& object);

  // ---- Transform (VxNodeTransform.cpp) ----

  const CGPoint& position() const { return position_; }
  virtual void setPosition(const CGPoint& position);
  // rotationX; setRotation sets both components.
  float rotation() const { return rotationX_; }
  virtual void setRotation(float degrees);
  float rotationX() const { return rotationX_; }
  virtual void setRotationX(float degrees);
  float rotationY() const { return rotationY_; }
  virtual void setRotationY(float degrees);
  // scaleX; setScale sets both factors.
  float scale() const { return scaleX_; }
  virtual void setScale(float scale);
  float scaleX() const { return scaleX_; }
  virtual void setScaleX(float scale);
  float scaleY() const { return scaleY_; }
  virtual void setScaleY(float scale);
  float skewX() const { return skewX_; }
  virtual void setSkewX(float degrees);
  float skewY() const { return skewY_; }
  virtual void setSkewY(float degrees);
  const CGPoint& anchorPoint() const { return anchorPoint_; }
  virtual void setAnchorPoint(const CGPoint& point);
  // anchorPoint x contentSize.
  const CGPoint& anchorPointInPoints() const { return anchorPointInPoints_; }
  // Virtual: a node whose size follows something else (a render texture's
  // follows its texture) answers that here while its stored size, which
  // places the anchor point, stays its own.
  virtual CGSize contentSize() const { return contentSize_; }
  virtual void setContentSize(const CGSize& size);
  // The position places the lower-left corner instead of the anchor point.
  bool ignoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
  virtual void setIgnoreAnchorPointForPosition(bool ignore);
  // Older names, with the opposite sense: relative = not ignoring the anchor point.
  void setIsRelativeAnchorPoint(bool relative) { setIgnoreAnchorPointForPosition(!relative); }
  bool isRelativeAnchorPoint() const { return !ignoreAnchorPointForPosition(); }

  // Cached node-to-parent transform, recomputed after a change.
  virtual CGAffineTransform nodeToParentTransform();
  // Cached inverse of nodeToParentTransform.
  virtual CGAffineTransform parentToNodeTransform();
  // Up to the root; computed on every call.
  virtual CGAffineTransform nodeToWorldTransform();
  virtual CGAffineTransform worldToNodeTransform();
  CGPoint convertToNodeSpace(const CGPoint& worldPoint);
  CGPoint convertToWorldSpace(const CGPoint& nodePoint);
  // Relative to the anchor point.
  CGPoint convertToNodeSpaceAR(const CGPoint& worldPoint);
  CGPoint convertToWorldSpaceAR(const CGPoint& nodePoint);
  // View coordinates (origin at the upper-left corner) through the director.
  CGPoint convertToWindowSpace(const CGPoint& nodePoint);
  // The touch's location in its view, through the director's convertToGL; the
  // zero point for a null touch.
  CGPoint convertTouchToNodeSpace(const VxTouch* touch);
  CGPoint convertTouchToNodeSpaceAR(const VxTouch* touch);
  // The content rectangle in the parent's space.
  CGRect boundingBox();

 protected:
  // Marks both cached transforms for recomputation, then tells
  // transformChanged.
  void markTransformDirty() {
    isTransformDirty_ = isInverseDirty_ = true;
    transformChanged();
  }
  // nodeToParentTransform computed from the node's fields, without being
  // kept (the cosines and sines of the rotation are); a per-frame walk that
  // uses a transform once calls it instead of touching the cache. Inline for
  // that walk: a node that only moves costs a few multiplications.
  CGAffineTransform computeNodeToParentTransform() {
    // The cosines and sines belong to the rotations' bits: 0 and -0 differ
    // (their sines do), a not-a-number equals itself.
    if (std::bit_cast<std::uint32_t>(rotationX_) != std::bit_cast<std::uint32_t>(trigRotationX_) ||
        std::bit_cast<std::uint32_t>(rotationY_) != std::bit_cast<std::uint32_t>(trigRotationY_)) {
      updateRotationTrig();
    }
    float x = position_.x;
    float y = position_.y;
    const float ax = anchorPointInPoints_.x;
    const float ay = anchorPointInPoints_.y;
    if (ignoreAnchorPointForPosition_) {
      x += ax;
      y += ay;
    }
    const float cx = rotationCosX_, sx = rotationSinX_, cy = rotationCosY_, sy = rotationSinY_;
    CGAffineTransform t{cy * scaleX_, sy * scaleX_, -sx * scaleY_, cx * scaleY_, x, y};
    if (skewX_ != 0 || skewY_ != 0) return skewed(t);
    // Without skew the anchor offset is folded into the translation.
    if (ax != 0 || ay != 0) {
      t.tx += sx * ay * scaleY_ - cy * ax * scaleX_;
      t.ty += -sy * ax * scaleX_ - cx * ay * scaleY_;
    }
    return t;
  }
  // Called after every change of what the node's transform is made of
  // (position, rotation, scale, skew, anchor point, content size, the
  // anchor-point rule, depth), once per setter call; nothing in VxNode.
  // Subclasses that keep something derived from the transform mark it here.
  virtual void transformChanged() {}
  // Called on each ancestor of a node that entered the running tree through
  // addChild, after the node's onEnter, the nearest first; nothing in
  // VxNode. A node that keeps something about what lies under it (the
  // window host) learns here that its subtree grew.
  virtual void descendantEntered(VxNode* /*node*/) {}
  // Called on the parent when a child was shown or hidden (setVisible with
  // the other value); nothing in VxNode.
  virtual void childVisibilityChanged(VxNode* /*child*/) {}

 private:
  // The walk's step at child `i`: the child's visit, or a run of quads it
  // opens (with `self` before it when the node's own draw opens the run),
  // ending before a child of z-order 0 or more when `negativeOnly`. Answers
  // the index after what it drew.
  std::uint32_t visitRunFrom(const vxArray* arr, std::uint32_t i, bool negativeOnly, bool self);

  // The cosines and sines of the present rotation (computeNodeToParentTransform).
  void updateRotationTrig();
  // computeNodeToParentTransform's rotated and scaled transform `t` with
  // the skew and the anchor offset.
  CGAffineTransform skewed(const CGAffineTransform& t) const;

 protected:
  // Fields in the order of the data model, except that what a moving node's
  // transform and a batch's walk read every frame comes first, close
  // together in memory: with the node aligned to a cache line (a sprite is),
  // the first line holds the position, the flags, rotation, scale and skew,
  // the second the rest of the transform's inputs, the cosines and sines and
  // the node's quad in a batch's atlas (see there).
  CGPoint position_{};
  bool isTransformDirty_ = true, isInverseDirty_ = true;
  bool visible_ = true;
  bool ignoreAnchorPointForPosition_ = false;
  // Flags of a subclass's per-frame work (a batched sprite's dirty marks),
  // here so that a setter's transformChanged finds them next to the position.
  std::uint8_t subclassFlags_ = 0;
  float rotationX_ = 0, rotationY_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
  float skewX_ = 0, skewY_ = 0;
  float vertexZ_ = 0;
  CGPoint anchorPointInPoints_{};
  // The cosines and sines nodeToParentTransform last computed, and the
  // rotations (their bits) they belong to: a node that only moves keeps them.
  float rotationCosX_ = 1, rotationSinX_ = 0, rotationCosY_ = 1, rotationSinY_ = 0;
  float trigRotationX_ = 0, trigRotationY_ = 0;
  // A node drawn as one quad of a batch's texture atlas (a batched sprite)
  // keeps here, beside its transform's inputs, the rest of what the batch's
  // walk reads for it every frame: the quad's index in the atlas, its
  // corners in the node's own space and the atlas (not held). Other nodes
  // leave them as they are.
  std::uint32_t atlasQuadIndex_ = 0xFFFFFFFFu;
  VxQuadBox atlasQuadBox_{};
  VxTextureAtlas* atlasQuadAtlas_ = nullptr;
  VxNode* parent_ = nullptr;  // not retained
  CGAffineTransform transform_{};
  CGPoint anchorPoint_{};
  CGSize contentSize_{};
  CGAffineTransform inverse_{};
  Ref<VxCamera> camera_;
  Ref<VxNodeGrid> grid_;
  int zOrder_ = 0;
  Ref<VxArray> children_;
  int tag_ = kVxNoTag;
  void* userData_ = nullptr;  // not owned
  Ref<platform::Object> userObject_;
  Ref<VxGLProgram> shaderProgram_;
  int glServerState_ = 0;
  std::uint32_t orderOfArrival_ = 0;
  Ref<VxScheduler> scheduler_;
  Ref<VxActionManager> actionManager_;
  bool isRunning_ = false;
  bool isReorderChildDirty_ = false;
};
