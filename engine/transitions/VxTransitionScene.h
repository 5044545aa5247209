#pragma once
// A scene that stands for a given duration between the running scene (the
// out-scene) and the next one (the in-scene). The director runs it like any
// scene; while it runs it draws both scenes, animates them, keeps touches
// from every handler, and at the end has the director replace it by the
// in-scene.
//
// The two scenes are not children of the transition: it forwards the life
// cycle to them itself. Over the whole transition the out-scene receives
// onExitTransitionDidStart when the transition enters and onExit (and, after
// a replace, cleanup) when it leaves; the in-scene receives onEnter when the
// transition enters and onEnterTransitionDidFinish when it leaves. Children
// of the transition are drawn over both scenes.
//
// Subclasses set up their scenes and actions in onEnter, after this class's
// onEnter, and end their action sequence with a call of finish.

#include "engine/actions/VxActionInterval.h"
#include "engine/core/VxScene.h"

// The tag of the colour layer that the fade transitions add to themselves.
inline constexpr int kVxTransitionFadeLayerTag = static_cast<int>(0xFADEFADEu);

class VxTransitionScene : public VxScene {
 public:
  VxTransitionScene() = default;

  // A transition of `duration` seconds to `scene`. Null for a null scene, for
  // the director's running scene, which cannot take over from itself, and for
  // a duration that is not a finite number.
  static Ref<VxTransitionScene> transitionWithDuration(float duration, const Ref<VxScene>& scene);
  // The scene's init; the out-scene is the director's running scene (none
  // when nothing runs yet); then sceneOrder. False for the scenes refused
  // above.
  virtual bool initWithDuration(float duration, const Ref<VxScene>& scene);

  bool isTransition() const override { return true; }

  // Sets the draw order; the in-scene is on top here.
  virtual void sceneOrder();

  // The scene in the back, then the one in front.
  void draw() override;
  // Touches off; the out-scene is told its exit starts, the in-scene enters.
  void onEnter() override;
  // Touches on; the out-scene exits, the in-scene's entry is complete.
  void onExit() override;
  // The out-scene is cleaned up too when the transition came through a
  // replace.
  void cleanup() override;

  // Puts both scenes back to position (0, 0), scale 1, rotation 0 and a reset
  // camera, the in-scene visible and the out-scene hidden, and hands over at
  // the next scheduler tick.
  void finish();
  // Has the director replace this transition by the in-scene.
  void setNewScene(float dt);
  // The in-scene becomes visible, the out-scene invisible.
  void hideOutShowIn();

  VxScene* inScene() const { return inScene_.get(); }
  VxScene* outScene() const { return outScene_.get(); }
  float duration() const { return duration_; }
  bool isInSceneOnTop() const { return inSceneOnTop_; }

 protected:
  // Makes a T with initWithDuration(duration, scene, args...).
  template <class T, class... Args>
  static Ref<T> transitionOfClass(float duration, const Ref<VxScene>& scene, Args... args) {
    auto transition = make<T>();
    return transition->initWithDuration(duration, scene, args...) ? transition : nullptr;
  }
  // The director's window size in points.
  static CGSize winSize();
  // An action that calls finish on this transition.
  Ref<VxFiniteTimeAction> finishAction();
  // Runs `sequence` (which ends by finishing the transition) on the
  // out-scene. Without an out-scene (a transition into the first scene) the
  // transition waits as long itself and then finishes.
  void runFinishingOnOutScene(const Ref<VxFiniteTimeAction>& sequence);
  // Where a transition cannot make its effect: the scenes are swapped when
  // the duration has passed, so that the transition still ends.
  void finishAfterDuration();

  Ref<VxScene> inScene_;
  Ref<VxScene> outScene_;
  float duration_ = 0.0f;
  bool inSceneOnTop_ = true;
  bool sendCleanupToScene_ = false;
};
