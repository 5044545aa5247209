#pragma once
// The director: the one object that runs the engine. It keeps the stack of
// scenes and decides when scenes enter, exit and are cleaned up; once per frame
// it computes the time step, runs the scheduler, clears the screen, switches to
// a pending scene, draws the running scene and the notification node and
// presents the frame through its GL view. It owns the scheduler, the action
// manager and the projection, and knows the window size in points and pixels.
//
// VxDirector is the base; VxDirectorIOS (view, projection, content scale,
// conversions, touch dispatcher) and VxDirectorDisplayLink (the frame loop
// driven by the display refresh) complete it. The single director is made by
// the class-level sharedDirector.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxActionManager;
class VxDirector;
class VxGLView;
class VxLabelAtlas;
class VxNode;
class VxScene;
class VxScheduler;
class VxTouch;
class VxTouchDispatcher;

namespace platform {
class RunLoop;
}  // namespace platform

// What the director asks and tells its delegate. Every operation is optional;
// the defaults stand for a delegate that does not implement it.
class VxDirectorDelegate {
 public:
  virtual ~VxDirectorDelegate() = default;
  // Asked to set up the matrices when the projection is kVxProjectionByDelegate.
  virtual void updateProjection() {}
  // The view controller's rotation question; YES when not answered.
  virtual bool shouldAutorotateToInterfaceOrientation(int orientation) {
    (void)orientation;
    return true;
  }
  // Told after every reshape of the projection.
  virtual void directorDidReshapeProjection(VxDirector* director) { (void)director; }

 protected:
  VxDirectorDelegate() = default;
  VxDirectorDelegate(const VxDirectorDelegate&) = default;
  VxDirectorDelegate& operator=(const VxDirectorDelegate&) = default;
};

// Where a cache is emptied among the others when the director ends: lowest
// first, with room between the steps.
enum VxPurgeRank : int {
  kVxPurgeRankFontConfigurations = 100,  // bitmap-font configurations
  kVxPurgeRankDrawingPrimitives = 200,   // the drawing primitives' program
  kVxPurgeRankAnimations = 300,          // the animation cache
  kVxPurgeRankSpriteFrames = 400,        // the sprite-frame cache
  kVxPurgeRankTextures = 500,            // the texture cache
  kVxPurgeRankShaders = 600,             // the shader cache
  kVxPurgeRankFilePaths = 700,           // the file utilities' resolved paths
};

class VxDirector : public platform::Object {
 public:
  // How a cache of a folder above the director is emptied: the director does
  // not know such caches, so each registers its hook when it is made (on the
  // director's thread).
  struct PurgeHook {
    int rank = 0;  // a VxPurgeRank
    // A hook registered again under the same name replaces the earlier one.
    std::string name;
    std::function<void()> purge;
    // Also run by purgeCachedData, not only by end.
    bool onMemoryWarning = false;
  };
  static void registerPurgeHook(PurgeHook hook);

  // The single director, made on first use (a VxDirectorDisplayLink); null
  // only when its initialiser fails.
  static VxDirector* sharedDirector();
  // Drops the class-level hold on the single director. It is destroyed once
  // nothing else holds it (an animating director is held by its display
  // link); the next sharedDirector then makes a new one.
  static void purgeSharedDirector();

  VxDirector();
  ~VxDirector() override;

  // No scenes, intervals 1/60 s, perspective projection, a new scheduler and
  // action manager (the manager updated first of all at kVxSystemPriority),
  // window sizes 0 x 0.
  virtual bool init();

  // "<VxDirectorDisplayLink = 0x... | Size: 480 x 320, view = ...>".
  std::string description() const override;

  // ---- Scenes ----
  // Every change takes effect at the next frame, through the next scene; a
  // null scene, and a stack operation on an empty stack, are ignored.

  // pushScene, then startAnimation. Ignored while a scene runs or waits.
  virtual void runWithScene(const Ref<VxScene>& scene);
  void pushScene(const Ref<VxScene>& scene);
  // Replaces the top of the stack; the replaced scene is cleaned up.
  void replaceScene(const Ref<VxScene>& scene);
  // Removes the top scene; ends the director when it was the last.
  void popScene();
  void popToRootScene();
  // Exits and cleans up at once every scene above `level`; 0 ends the
  // director, a level not below the stack size does nothing.
  void popToSceneStackLevel(unsigned int level);
  // Leaves the running scene, empties the stack, stops the animation, lets go
  // of the view and purges the engine's caches: the registered hooks and its
  // own purges of the drawing primitives, textures, shaders and file paths,
  // by rank.
  virtual void end();
  // The scene switch the frame makes when a next scene is set.
  void setNextScene();

  // ---- Frame timing ----

  virtual void startAnimation();
  virtual void stopAnimation();
  virtual void setAnimationInterval(double interval);
  double animationInterval() const { return animationInterval_; }
  // Paused frames are drawn at 4 per second without running the scheduler.
  void pause();
  void resume();
  bool isPaused() const { return isPaused_; }
  // Older name of isPaused.
  bool getIsPaused() const { return isPaused(); }
  bool nextDeltaTimeZero() const { return nextDeltaTimeZero_; }
  void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }
  // One frame; nothing in the base.
  virtual void drawScene();
  // The time step of the frame, from the time of day in the base.
  virtual void calculateDeltaTime();

  // ---- Projection, sizes and conversions ----

  int projection() const { return projection_; }
  // Nothing in the base; VxDirectorIOS builds the matrices.
  virtual void setProjection(int projection);
  virtual void setViewport();
  // Eye distance of the 3D projection.
  float getZEye() const;
  // Both sizes become `size` (the base); VxDirectorIOS reads its view.
  virtual void reshapeProjection(const CGSize& size);
  // Window size in points and in pixels.
  CGSize winSize() const { return winSizeInPoints_; }
  CGSize winSizeInPixels() const { return winSizeInPixels_; }
  // The base has no content scale: 1, and the operations do nothing.
  virtual float contentScaleFactor() const;
  virtual void setContentScaleFactor(float scale);
  virtual void updateContentScaleFactor();
  virtual bool enableRetinaDisplay(bool enabled);
  void setAlphaBlending(bool on);
  void setDepthTest(bool on);
  void setGLDefaultValues();
  // View coordinates (points, origin upper-left) to GL coordinates (points,
  // origin lower-left) and back; the zero point in the base.
  virtual CGPoint convertToGL(const CGPoint& uiPoint) const;
  virtual CGPoint convertToUI(const CGPoint& glPoint) const;
  virtual CGPoint convertTouchToGL(const VxTouch* touch) const;

  VxGLView* view() const { return view_.get(); }
  virtual void setView(const Ref<VxGLView>& view);
  // Older names of view and setView.
  VxGLView* openGLView() const { return view_.get(); }
  void setOpenGLView(const Ref<VxGLView>& view) { setView(view); }

  // ---- Collaborators ----

  // Not retained.
  VxDirectorDelegate* delegate() const { return delegate_; }
  void setDelegate(VxDirectorDelegate* delegate) { delegate_ = delegate; }
  VxScheduler* scheduler() const { return scheduler_.get(); }
  void setScheduler(const Ref<VxScheduler>& scheduler);
  VxActionManager* actionManager() const { return actionManager_.get(); }
  void setActionManager(const Ref<VxActionManager>& manager);
  // Drawn after the running scene every frame.
  VxNode* notificationNode() const { return notificationNode_.get(); }
  void setNotificationNode(const Ref<VxNode>& node);
  // Null in the base; VxDirectorIOS owns one.
  virtual VxTouchDispatcher* touchDispatcher() const;
  virtual void setTouchDispatcher(const Ref<VxTouchDispatcher>& dispatcher);

  // ---- Read-only state ----

  VxScene* runningScene() const { return runningScene_.get(); }
  // The run loop of the thread that drives the director.
  platform::RunLoop* runningThread() const { return runningThread_; }
  bool sendCleanupToScene() const { return sendCleanupToScene_; }
  bool isAnimating() const { return isAnimating_; }
  std::uint32_t totalFrames() const { return totalFrames_; }
  float secondsPerFrame() const { return secondsPerFrame_; }

  // ---- Statistics ----
  // Three labels in the lower-left corner: frames per second (bottom),
  // seconds per frame and draw calls per frame (top), updated at most every
  // 0.1 s and drawn every frame while the switch is on.

  bool displayStats() const { return displayStats_; }
  void setDisplayStats(bool display) { displayStats_ = display; }
  // Older name of setDisplayStats.
  void setDisplayFPS(bool display) { setDisplayStats(display); }
  // Counts the frame and its step; while the switch is on, updates the label
  // texts once more than 0.1 s has gone by and draws the labels. Resets
  // vxDrawCallCount.
  void showStats();
  // The time from the frame's time step to now, after the frame is presented.
  void calculateMPF();
  // (Re)makes the three labels over the counter image, cached in the texture
  // cache under "vx_fps_images".
  void createStatsLabel();
  // The PNG bytes of the counter image and their length: the standard image
  // in the base.
  virtual void getFPSImageData(const unsigned char** datapointer, unsigned int* length);

  // Empties the engine's caches of data that can be made again: the hooks
  // registered for memory warnings, the unused textures (with a view) and the
  // resolved file paths, by rank.
  void purgeCachedData();
  // The same without the resolved file paths: a clean-up between scenes,
  // which frees memory while no file has changed. The paths take little
  // memory, and each one forgotten costs a search of the disk when it is
  // next shown (the file utilities forget their misses themselves when a
  // download or an unpacking ends).
  void purgeCachedDataKeepingFilePaths();
  // No effect.
  void setInterfaceOrientationDelegate(platform::Object* delegate) { (void)delegate; }

  // ---- View-controller events ----

  virtual bool shouldAutorotateToInterfaceOrientation(int orientation);
  virtual void viewWillAppear(bool animated);
  virtual void viewDidAppear(bool animated);
  virtual void viewWillDisappear(bool animated);
  virtual void viewDidDisappear(bool animated);
  virtual void viewDidLoad();
  virtual void viewDidUnload();
  virtual void didReceiveMemoryWarning();

 protected:
  // The single director of class T, made (and initialised) when there is none;
  // null when the single director is of another class.
  template <class T>
  static T* sharedDirectorOfClass() {
    if (!shared_) adoptShared(make<T>());
    return dynamic_cast<T*>(shared_);
  }

  // Whether runWithScene may start with `scene`: one is given, and no scene
  // runs or waits on the stack.
  bool canRunWithScene(const Ref<VxScene>& scene) const {
    return scene && !runningScene_ && scenesStack_.empty();
  }
  void setProjectionKind(int projection) { projection_ = projection; }
  float dt() const { return dt_; }
  void setDt(float dt) { dt_ = dt; }
  double lastUpdate() const { return lastUpdate_; }
  void setLastUpdate(double timeOfDay) { lastUpdate_ = timeOfDay; }
  void setAnimating(bool animating) { isAnimating_ = animating; }
  void setWinSizes(const CGSize& points, const CGSize& pixels) {
    winSizeInPoints_ = points;
    winSizeInPixels_ = pixels;
  }
  void setRunningThread(platform::RunLoop* loop) { runningThread_ = loop; }
  // The statistics labels; null until a view is attached.
  VxLabelAtlas* FPSLabel() const { return FPSLabel_.get(); }
  VxLabelAtlas* SPFLabel() const { return SPFLabel_.get(); }
  VxLabelAtlas* drawsLabel() const { return drawsLabel_.get(); }

  // The director's frame (shared by the frame-loop classes): scheduler,
  // clear, scene switch, visit, present.
  void drawFrame();

  double animationInterval_ = 1.0 / 60;
  double oldAnimationInterval_ = 1.0 / 60;

 private:
  static void adoptShared(Ref<VxDirector> director);
  static VxDirector* shared_;

  // The purges of a memory warning, with the resolved file paths or without.
  void purgeCaches(bool filePaths);

  // Sends the running scene its exit messages unless popToSceneStackLevel has
  // sent them already.
  void exitRunningScene(bool cleanup);

  bool displayStats_ = false;
  std::uint32_t frames_ = 0;
  std::uint32_t totalFrames_ = 0;
  float secondsPerFrame_ = 0;
  float accumDt_ = 0;
  float frameRate_ = 0;
  Ref<VxLabelAtlas> FPSLabel_;
  Ref<VxLabelAtlas> SPFLabel_;
  Ref<VxLabelAtlas> drawsLabel_;
  bool isPaused_ = false;
  bool isAnimating_ = false;
  Ref<VxScene> runningScene_;
  Ref<VxNode> notificationNode_;
  Ref<VxScene> nextScene_;
  bool sendCleanupToScene_ = false;
  // The running scene left the stack through popToSceneStackLevel and has had
  // its exit messages.
  bool runningSceneExited_ = false;
  std::vector<Ref<VxScene>> scenesStack_;
  double lastUpdate_ = 0;  // time of day, seconds
  float dt_ = 0;
  bool nextDeltaTimeZero_ = false;
  int projection_ = kVxProjectionPerspective;
  VxDirectorDelegate* delegate_ = nullptr;  // not retained
  CGSize winSizeInPoints_{};
  CGSize winSizeInPixels_{};
  platform::RunLoop* runningThread_ = nullptr;  // not owned
  Ref<VxScheduler> scheduler_;
  Ref<VxActionManager> actionManager_;
  Ref<VxGLView> view_;
};
