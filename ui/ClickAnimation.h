#pragma once
// ClickAnimation: short effects. A numbered frame folder played once or in a
// loop at a point of a layer (bursts, sparks, the fate-quality glows, the
// marker where the player taps the map), and sprites that move from one
// point to another while they fade (flying hint texts and icons). A one-shot
// animation or moving sprite removes itself when it ends; looping ones stay
// until their owner removes them.
//
// A folder without frames makes nothing: the frame-animation makers answer
// none and add no node.

#include <string>

#include "ui/AnimationPlayer.h"

class VxNode;

namespace gameui {

class ClickAnimation : public AnimationPlayer {
 public:
  // The z of the makers that take none.
  static constexpr int kDefaultZ = 999;
  // The tap marker's frames.
  static constexpr const char* kTapMarkerPath = "images/animations/uicursorclick/";

  static Ref<ClickAnimation> node() { return makeNode<ClickAnimation>(); }

  // ---- Frame animations: the new animation, or none (no layer, or no
  // frames in the folder).

  // Loads the folder's frames and plays them on a new animation at 0.125 s
  // per frame followed by `call` (looping or once), scaled, added to the
  // layer at z with the tag, at the point.
  static Ref<ClickAnimation> showInLayer(VxNode* layer, int z, int tag, const Ref<VxFiniteTimeAction>& call,
                                         CGPoint point, float scaleX, float scaleY, const std::string& path,
                                         bool loop);
  // The same without scale.
  static Ref<ClickAnimation> showInLayer(VxNode* layer, int z, int tag, const Ref<VxFiniteTimeAction>& call,
                                         CGPoint point, const std::string& path, bool loop);
  // The same at z 999.
  static Ref<ClickAnimation> showInLayer(VxNode* layer, int tag, const Ref<VxFiniteTimeAction>& call,
                                         CGPoint point, const std::string& path, bool loop);
  // At z 999 without tag and action: looping for ever, or once and removed.
  static Ref<ClickAnimation> showInLayer(VxNode* layer, CGPoint point, const std::string& path, bool loop);
  // The tap marker, once, at a point of the map's content.
  static Ref<ClickAnimation> show(CGPoint point);

  // ---- Moving sprites: the sprite, or none.

  // Puts the sprite at `start` and moves it: looping, for ever a wait of 1 s,
  // 1 s to the start, 1 s to the end and `call`; once, a wait of 1 s, then
  // together 1 s to the end and a fade out of 2 s, then `call`, then the
  // sprite leaves its parent.
  static Ref<VxSprite> getSpriteWithSprite(const Ref<VxSprite>& sprite, const Ref<VxFiniteTimeAction>& call,
                                           CGPoint start, CGPoint end, bool loop);
  // The same on a new sprite of the image file; none when it does not load.
  static Ref<VxSprite> getSpriteWithCall(const Ref<VxFiniteTimeAction>& call, CGPoint start, CGPoint end,
                                         const std::string& path, bool loop);
  // The moving sprite added to the layer at z (with the tag).
  static Ref<VxSprite> showSpriteInLayer(VxNode* layer, int z, const Ref<VxFiniteTimeAction>& call,
                                         CGPoint start, CGPoint end, const Ref<VxSprite>& sprite, bool loop);
  static Ref<VxSprite> showSpriteInLayer(VxNode* layer, int z, int tag, const Ref<VxFiniteTimeAction>& call,
                                         CGPoint start, CGPoint end, const Ref<VxSprite>& sprite, bool loop);
  static Ref<VxSprite> showSpriteInLayer(VxNode* layer, int z, const Ref<VxFiniteTimeAction>& call,
                                         CGPoint start, CGPoint end, const std::string& path, bool loop);
  static Ref<VxSprite> showSpriteInLayer(VxNode* layer, int z, int tag, const Ref<VxFiniteTimeAction>& call,
                                         CGPoint start, CGPoint end, const std::string& path, bool loop);

  // Nothing for an empty list; shows the first frame and stops the node's
  // actions; with two or more frames: looped, for ever the frames then
  // `call`; otherwise the frames, `call` and the node's removal.
  using AnimationPlayer::playAnimation;
  void playAnimation(const Frames& frames, float delay, const Ref<VxFiniteTimeAction>& call) override;

  bool looped() const { return looped_; }
  void setLooped(bool looped) { looped_ = looped; }

  // The receiver leaves its parent (with clean-up).
  void touchSprBackCall(VxNode* sender);
  // The node leaves its parent (with clean-up).
  static void removeSprBackCall(VxNode* node);

 private:
  static Ref<ClickAnimation> make(VxNode* layer, int z, int tag, bool tagged,
                                  const Ref<VxFiniteTimeAction>& call, CGPoint point, float scaleX,
                                  float scaleY, const std::string& path, bool loop);
  static Ref<VxSprite> addSprite(VxNode* layer, int z, int tag, bool tagged, const Ref<VxSprite>& sprite);

  bool looped_ = false;
};

}  // namespace gameui
