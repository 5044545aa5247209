/*
 * Runs the single director: its scene stack, the work of one frame, the view and the statistics
 * labels. pushScene and replaceScene only note the wanted scene in nextScene_; drawFrame makes the
 * switch through setNextScene, after the scheduler and before anything is visited. The frame's
 * time step dt_ comes from calculateDeltaTime, which has to run before drawFrame. Timer,
 * projection and conversion methods are empty or answer fixed values at this level, and
 * sharedDirector makes a VxDirectorDisplayLink. end takes down scenes, view and caches but keeps
 * the scheduler and action manager.
 */
#include "engine/core/VxDirector.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/core/VxActionManager.h"
#include "engine/core/VxDirectorDisplayLink.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/core/vxFpsImages.h"
#include "engine/nodes/VxLabelAtlas.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxGLStateCache.h"
#include "platform/foundation/Clock.h"
#include "platform/gl/GLContext.h"
#include "platform/gl/GLError.h"
#include "platform/image/ImageDecoder.h"
#include "platform/math/MatrixStack.h"

float vxContentScaleFactor = 1.0f;
// Shown by the draws label and set back to zero at the end of showStats.
unsigned int vxDrawCallCount = 0;

// A plain pointer for lookups; the owning reference is the one in sharedHold.
VxDirector* VxDirector::shared_ = nullptr;

namespace {

// The class-level hold on the single director.
Ref<VxDirector>& sharedHold() {
  // Built on the first call, so it is ready even if another static initialiser asks for the
  // director.
  static Ref<VxDirector> hold;
  return hold;
}

double timeOfDay() { return platform::Clock::shared().timeOfDay(); }

// The texture cache's key for the counter image.
constexpr const char* kFPSImagesKey = "vx_fps_images";

// The statistics labels are cells of 12 x 32 points from "." onwards.
constexpr std::uint32_t kStatsItemWidth = 12;
constexpr std::uint32_t kStatsItemHeight = 32;
// Counting from '.' (46), '/' is cell 1 and '0' (48) is cell 2.
constexpr std::uint32_t kStatsStartChar = '.';

// The label texts are updated once more than this has gone by (seconds).
constexpr float kStatsInterval = 0.1f;

// The list is allocated once and not deleted, so hooks can be registered during static
// initialisation and remain until the process ends.
std::vector<VxDirector::PurgeHook>& purgeHooks() {
  static auto* hooks = new std::vector<VxDirector::PurgeHook>();
  return *hooks;
}

void purgeFilePaths() { VxFileUtils::sharedFileUtils()->purgeCachedEntries(); }

// Runs the purges by rank, those of one rank in the order given. The list is
// a copy: a purge may make a cache that registers its hook again.
void runPurges(std::vector<VxDirector::PurgeHook> purges) {
  using Hook = VxDirector::PurgeHook;
  std::stable_sort(purges.begin(), purges.end(), [](const Hook& a, const Hook& b) { return a.rank < b.rank; });
  for (const auto& hook : purges) {
    if (hook.purge) hook.purge();
  }
}

// What the render folder asks of the director above it: the running time of
// the shaders' time uniforms and the view's context for the texture loader.
void installRenderHooks() {
  // The initialiser of a static runs once, so a later director's init does not install the sources
  // again.
  static const bool installed = [] {
    VxGLProgram::setTimeSource([] {
      const VxDirector* director = VxDirector::sharedDirector();
      // Counted from frames, not read from a clock: 120 frames at 1/60 s give 2 s. A change of
      // interval rescales the whole count.
      return director ? static_cast<float>(director->totalFrames() * director->animationInterval()) : 0.0f;
    });
    VxTextureCache::setViewContextSource([]() -> platform::GLContext* {
      VxDirector* director = VxDirector::sharedDirector();
      VxGLView* view = director ? director->view() : nullptr;
      return view ? view->context() : nullptr;
    });
    return true;
  }();
  (void)installed;
}

}  // namespace

void VxDirector::registerPurgeHook(PurgeHook hook) {
  auto& hooks = purgeHooks();
  // Hooks are told apart by name. Registering a name again replaces the earlier hook in its place,
  // so its purge does not run twice.
  auto same = std::find_if(hooks.begin(), hooks.end(),
                           [&hook](const PurgeHook& registered) { return registered.name == hook.name; });
  if (same != hooks.end()) {
    *same = std::move(hook);
  } else {
    hooks.push_back(std::move(hook));
  }
}

// ---- The single director ----

VxDirector* VxDirector::sharedDirector() {
  // The result is null when the new director's init fails; the next call then tries again.
  if (!shared_) adoptShared(make<VxDirectorDisplayLink>());
  return shared_;
}

void VxDirector::adoptShared(Ref<VxDirector> director) {
  // Set before init runs, so that code reached from init finds this director instead of making a
  // second one. A failed init withdraws both references.
  shared_ = director.get();
  sharedHold() = director;
  if (!director->init()) {
    shared_ = nullptr;
    sharedHold().reset();
  }
}

void VxDirector::purgeSharedDirector() {
  // Moved out first: the director's destruction clears shared_.
  Ref<VxDirector> hold = std::move(sharedHold());
  // Another holder, such as the reference in drawFrame, delays the destruction, and shared_ stays
  // set until then.
  hold.reset();
}

VxDirector::VxDirector() = default;

VxDirector::~VxDirector() {
  // A director that is not the shared one must leave the pointer alone.
  if (shared_ == this) shared_ = nullptr;
}

bool VxDirector::init() {
  runningScene_.reset();
  nextScene_.reset();
  notificationNode_.reset();
  animationInterval_ = oldAnimationInterval_ = 1.0 / 60;
  scenesStack_.clear();
  scenesStack_.reserve(10);
  projection_ = kVxProjectionPerspective;
  delegate_ = nullptr;
  displayStats_ = false;
  frames_ = totalFrames_ = 0;
  isPaused_ = false;
  runningThread_ = nullptr;
  installRenderHooks();

  auto scheduler = make<VxScheduler>();
  auto actionManager = make<VxActionManager>();
  // The members are assigned only when both inits succeed, so a failure here leaves them as they
  // were.
  if (!scheduler->init() || !actionManager->init()) return false;
  scheduler_ = scheduler;
  actionManager_ = actionManager;
  // This is how actions advance: drawFrame updates the scheduler, which in turn updates the action
  // manager.
  scheduler_->scheduleUpdateForTarget(actionManager_.get(), kVxSystemPriority, false);

  winSizeInPoints_ = winSizeInPixels_ = CGSizeZero;
  return true;
}

std::string VxDirector::description() const {
  return fmt::format("<{} = {} | Size: {:.0f} x {:.0f}, view = {}>", className(), static_cast<const void*>(this),
                     winSizeInPoints_.width, winSizeInPoints_.height, view_ ? view_->description() : "(null)");
}

// ---- Scenes ----

void VxDirector::runWithScene(const Ref<VxScene>& scene) {
  if (!canRunWithScene(scene)) return;
  pushScene(scene);
  startAnimation();
}

void VxDirector::pushScene(const Ref<VxScene>& scene) {
  if (!scene) return;
  // The covered scene stays on the stack and may come back, so it gets its exit messages but no
  // cleanup.
  sendCleanupToScene_ = false;
  scenesStack_.push_back(scene);
  nextScene_ = scene;
}

void VxDirector::replaceScene(const Ref<VxScene>& scene) {
  if (!scene || scenesStack_.empty()) return;
  sendCleanupToScene_ = true;
  // Only the top slot changes, so the depth stays the same. If the replaced scene is running,
  // runningScene_ keeps it alive until the switch.
  scenesStack_.back() = scene;
  nextScene_ = scene;
}

void VxDirector::popScene() {
  if (scenesStack_.empty()) return;
  scenesStack_.pop_back();
  if (scenesStack_.empty()) {
    // Popping the last scene ends the director at once instead of waiting for the next frame.
    end();
  } else {
    // The popped scene has left the stack, so it is cleaned up at the switch.
    sendCleanupToScene_ = true;
    nextScene_ = scenesStack_.back();
  }
}

void VxDirector::popToRootScene() { popToSceneStackLevel(1); }

// The level is the number of scenes to keep: with five on the stack, level 2 pops three and the
// second from the bottom comes next. Level 0 ends the director.
void VxDirector::popToSceneStackLevel(unsigned int level) {
  if (level == 0) {
    end();
    return;
  }
  // Nothing lies above such a level, so stack and nextScene_ stay as they are.
  if (level >= scenesStack_.size()) return;
  while (scenesStack_.size() > level) {
    Ref<VxScene> current = scenesStack_.back();
    bool isRunningScene = current == runningScene_;
    if (!(isRunningScene && runningSceneExited_)) {
      // A scene already covered by another has had its exit messages and only needs the cleanup.
      if (current->isRunning()) {
        current->onExitTransitionDidStart();
        current->onExit();
      }
      current->cleanup();
    }
    // The running scene stays the running scene until the next frame's
    // switch, which must not send it its exit messages again.
    if (isRunningScene) runningSceneExited_ = true;
    scenesStack_.pop_back();
  }
  nextScene_ = scenesStack_.back();
  // The popped scenes got their cleanup in the loop, so the switch must not ask for it.
  sendCleanupToScene_ = false;
}

void VxDirector::exitRunningScene(bool cleanup) {
  // The flag is set when popToSceneStackLevel has already sent these messages; sending them again
  // would exit the scene twice.
  if (!runningScene_ || runningSceneExited_) return;
  runningScene_->onExitTransitionDidStart();
  runningScene_->onExit();
  if (cleanup) runningScene_->cleanup();
}

void VxDirector::setNextScene() {
  if (!nextScene_) return;
  // Keeps the outgoing scene alive until the switch is complete.
  Ref<VxScene> previous = runningScene_;
  bool runningIsTransition = previous && previous->isTransition();
  bool newIsTransition = nextScene_->isTransition();

  // A transition sends the outgoing scene its exit messages itself.
  if (!newIsTransition) exitRunningScene(sendCleanupToScene_);

  runningScene_ = nextScene_;
  // Cleared before the entry messages, so that a scene asked for from within onEnter is kept for
  // the next frame and not wiped out.
  nextScene_.reset();
  runningSceneExited_ = false;

  // An outgoing transition has sent the new scene its entry messages.
  if (!runningIsTransition) {
    // onEnter may end the director and so reset runningScene_; with this hold the second message
    // still reaches the same live scene.
    Ref<VxScene> scene = runningScene_;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
  }
}

void VxDirector::end() {
  exitRunningScene(true);
  runningScene_.reset();
  nextScene_.reset();
  runningSceneExited_ = false;

  // The stack object stays, so that runWithScene may follow.
  scenesStack_.clear();

  stopAnimation();

  // The labels draw from a cached texture, so they are let go before the texture purge below.
  FPSLabel_.reset();
  SPFLabel_.reset();
  drawsLabel_.reset();
  delegate_ = nullptr;

  // With a null view this sets both window sizes to zero and makes no labels.
  setView(nullptr);

  // The engine's caches, by rank: bitmap-font configurations, the drawing
  // primitives' program, animations, sprite frames, textures, shader programs
  // and resolved file paths. Those of the nodes folder come as hooks.
  std::vector<PurgeHook> purges = purgeHooks();
  // The rank decides when each purge runs, not the order of these lines; within a rank, the
  // registered hooks come first.
  purges.push_back({kVxPurgeRankDrawingPrimitives, "drawing primitives", &vxPrimRelease});
  purges.push_back({kVxPurgeRankTextures, "textures", &VxTextureCache::purgeSharedTextureCache});
  purges.push_back({kVxPurgeRankShaders, "shaders", &VxShaderCache::purgeSharedShaderCache});
  purges.push_back({kVxPurgeRankFilePaths, "file paths", &purgeFilePaths});
  runPurges(std::move(purges));

  vxGLStateCacheReset();

  platform::checkGLError("-[VxDirector end]", __LINE__);
}

// ---- Frame timing ----

void VxDirector::startAnimation() { nextDeltaTimeZero_ = true; }

void VxDirector::stopAnimation() {}

// The interval is ignored at this level, so animationInterval_ keeps its value even when pause
// asks for 1/4.
void VxDirector::setAnimationInterval(double interval) { (void)interval; }

void VxDirector::pause() {
  // A second pause would save the slow interval as the one for resume to bring back.
  if (isPaused_) return;
  oldAnimationInterval_ = animationInterval_;
  // Frames go on at 4 per second, without the scheduler.
  setAnimationInterval(1.0 / 4);
  isPaused_ = true;
}

void VxDirector::resume() {
  if (!isPaused_) return;
  setAnimationInterval(oldAnimationInterval_);
  // The next delta is measured from here, so the time spent paused does not reach the scheduler as
  // one large step.
  lastUpdate_ = timeOfDay();
  isPaused_ = false;
  dt_ = 0;
}

void VxDirector::drawScene() {}

void VxDirector::calculateDeltaTime() {
  double now = timeOfDay();
  if (nextDeltaTimeZero_) {
    dt_ = 0;
    nextDeltaTimeZero_ = false;
  } else {
    dt_ = static_cast<float>(now - lastUpdate_);
    // Time of day can jump back when the system clock is set; such a frame counts as zero seconds.
    if (dt_ < 0) dt_ = 0;
  }
  // Also the mark from which calculateMPF measures the frame.
  lastUpdate_ = now;
}

void VxDirector::drawFrame() {
  // Whatever the callbacks do (even ending the director), this frame runs to
  // its end on live objects.
  Ref<VxDirector> keep(this);

  // The GL calls that follow act on whichever context is current.
  if (view_ && view_->context()) view_->context()->makeCurrent();

  // A paused director skips only the scheduler; the scene is still drawn.
  if (!isPaused_ && scheduler_) scheduler_->update(dt_);

  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Placed between update and visit, so a scene requested by a scheduled callback is drawn in this
  // same frame.
  if (nextScene_) setNextScene();

  // Paired with the pop below, so that the matrix changes of this frame do not carry over into the
  // next.
  vxMatrixPush();
  if (Ref<VxScene> scene = runningScene_) scene->visit();
  if (Ref<VxNode> node = notificationNode_) node->visit();
  // Drawn last, so that the figures lie over the scene and the notification node.
  if (displayStats_) showStats();
  vxMatrixPop();

  totalFrames_++;

  if (Ref<VxGLView> view = view_) view->swapBuffers();

  // Taken after the swap, so the measured time includes it; the figure appears at a later label
  // refresh.
  if (displayStats_) calculateMPF();
}

// ---- Projection, sizes and conversions (the base has no view of its own) ----

void VxDirector::setProjection(int projection) { (void)projection; }

void VxDirector::setViewport() {}

// Dividing by the scale makes the distance independent of resolution: 640 pixels at scale 2 and
// 320 at scale 1 both give about 276.7.
float VxDirector::getZEye() const { return winSizeInPixels_.height / 1.1566f / vxContentScaleFactor; }

void VxDirector::reshapeProjection(const CGSize& size) {
  winSizeInPoints_ = winSizeInPixels_ = size;
  setProjection(projection_);
}

float VxDirector::contentScaleFactor() const { return 1.0f; }

void VxDirector::setContentScaleFactor(float scale) { (void)scale; }

void VxDirector::updateContentScaleFactor() {}

bool VxDirector::enableRetinaDisplay(bool enabled) {
  (void)enabled;
  return false;
}

void VxDirector::setAlphaBlending(bool on) {
  if (on) {
    // Suits colours already multiplied by their alpha: half-transparent red (0.5, 0, 0, 0.5) over
    // white gives (1, 0.5, 0.5).
    vxGLStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    // The source replaces what was there, which has the effect of no blending.
    vxGLStateSetBlend(GL_ONE, GL_ZERO);
  }
}

void VxDirector::setDepthTest(bool on) {
  if (on) {
    glClearDepthf(1.0f);
    glEnable(GL_DEPTH_TEST);
    // A fragment of equal depth passes, so of two nodes at the same depth the later one drawn
    // shows on top.
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
}

void VxDirector::setGLDefaultValues() {
  setAlphaBlending(true);
  // The depth test is turned on only when there is a view with a depth format.
  setDepthTest(view_ && view_->depthFormat() != 0);
  setProjection(projection_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

CGPoint VxDirector::convertToGL(const CGPoint& uiPoint) const {
  (void)uiPoint;
  // No view geometry is used at this level, so every point answers the origin.
  return CGPointZero;
}

CGPoint VxDirector::convertToUI(const CGPoint& glPoint) const {
  (void)glPoint;
  return CGPointZero;
}

CGPoint VxDirector::convertTouchToGL(const VxTouch* touch) const {
  (void)touch;
  return CGPointZero;
}

void VxDirector::setView(const Ref<VxGLView>& view) {
  // Setting the same view again must not rebuild the labels or reset the GL state.
  if (view == view_) return;
  view_ = view;
  CGSize size = view_ ? view_->bounds().size : CGSizeZero;
  winSizeInPoints_ = winSizeInPixels_ = size;
  if (view_) {
    createStatsLabel();
    setGLDefaultValues();
  }
  VxConfiguration::sharedConfiguration()->dumpInfo();
}

// ---- Collaborators ----

void VxDirector::setScheduler(const Ref<VxScheduler>& scheduler) { scheduler_ = scheduler; }

void VxDirector::setActionManager(const Ref<VxActionManager>& manager) { actionManager_ = manager; }

void VxDirector::setNotificationNode(const Ref<VxNode>& node) { notificationNode_ = node; }

VxTouchDispatcher* VxDirector::touchDispatcher() const { return nullptr; }

void VxDirector::setTouchDispatcher(const Ref<VxTouchDispatcher>& dispatcher) { (void)dispatcher; }

// ---- Statistics ----

void VxDirector::showStats() {
  frames_++;
  accumDt_ += dt_;
  if (displayStats_) {
    // At 0.03 s a frame the sum passes 0.1 at the fourth frame (0.12 s), and the rate shown is 4 /
    // 0.12 = 33.3.
    if (accumDt_ > kStatsInterval) {
      if (SPFLabel_) SPFLabel_->setString(fmt::format("{:.3f}", static_cast<double>(secondsPerFrame_)));
      frameRate_ = static_cast<float>(frames_) / accumDt_;
      frames_ = 0;
      accumDt_ = 0;
      if (FPSLabel_) FPSLabel_->setString(fmt::format("{:.1f}", static_cast<double>(frameRate_)));
      if (drawsLabel_) drawsLabel_->setString(fmt::format("{:4}", vxDrawCallCount));
    }
    // Held for the draw: a node visited may end the director.
    Ref<VxLabelAtlas> draws = drawsLabel_, fps = FPSLabel_, spf = SPFLabel_;
    if (draws) draws->visit();
    if (fps) fps->visit();
    if (spf) spf->visit();
  }
  // Zeroed after the labels are drawn, so their own draw calls are left out of the next count.
  vxDrawCallCount = 0;
}

// Measures the work since calculateDeltaTime, not the spacing between frames.
void VxDirector::calculateMPF() { secondsPerFrame_ = static_cast<float>(timeOfDay() - lastUpdate_); }

void VxDirector::createStatsLabel() {
  VxTextureCache* cache = VxTextureCache::sharedTextureCache();
  if (FPSLabel_ && SPFLabel_) {
    FPSLabel_.reset();
    SPFLabel_.reset();
    drawsLabel_.reset();
    // The image of another resolution may be needed now.
    cache->removeTextureForKey(kFPSImagesKey);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  // The default format is shared by all textures, so it is saved here and put back below, whether
  // or not the image could be decoded.
  const vxTexture2DPixelFormat currentFormat = VxTexture2D::defaultAlphaPixelFormat();
  VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelRGBA4444);

  const unsigned char* data = nullptr;
  unsigned int length = 0;
  getFPSImageData(&data, &length);
  std::optional<platform::DecodedImage> image;
  if (data && length > 0) image = platform::decodeImage(platform::ByteView(data, length));
  Ref<VxTexture2D> texture = image ? cache->addCGImage(&*image, std::string(kFPSImagesKey)) : nullptr;

  // Without a texture no labels are made; showStats skips those that are null.
  if (texture) {
    auto makeLabel = [&texture](const std::string& text) -> Ref<VxLabelAtlas> {
      auto label = make<VxLabelAtlas>();
      bool made = label->initWithString(text, texture, kStatsItemWidth, kStatsItemHeight, kStatsStartChar);
      return made ? label : nullptr;
    };
    FPSLabel_ = makeLabel("00.0");
    SPFLabel_ = makeLabel("0.000");
    drawsLabel_ = makeLabel("000");
  }

  VxTexture2D::setDefaultAlphaPixelFormat(currentFormat);

  // The labels stack upwards from the origin: frame rate at 0, seconds per frame at 17, draw calls
  // at 34.
  if (drawsLabel_) drawsLabel_->setPosition(CGPoint{0, 34});
  if (SPFLabel_) SPFLabel_->setPosition(CGPoint{0, 17});
  if (FPSLabel_) FPSLabel_->setPosition(CGPoint{0, 0});
}

// Either pointer may be null when the caller wants just the other value.
void VxDirector::getFPSImageData(const unsigned char** datapointer, unsigned int* length) {
  if (datapointer) *datapointer = vxFpsImages();
  if (length) *length = vxFpsAtlasSize();
}

// ---- Caches ----

void VxDirector::purgeCachedData() { purgeCaches(true); }

void VxDirector::purgeCachedDataKeepingFilePaths() { purgeCaches(false); }

void VxDirector::purgeCaches(bool filePaths) {
  std::vector<PurgeHook> purges;
  for (const PurgeHook& hook : purgeHooks()) {
    // Only hooks marked for memory warnings take part here, whereas end runs them all.
    if (hook.onMemoryWarning) purges.push_back(hook);
  }
  purges.push_back({kVxPurgeRankTextures, "unused textures", [] {
                      // Tested when the purge runs. Reading shared_ directly avoids making a
                      // director just to empty its caches.
                      if (!shared_ || !shared_->view()) return;
                      VxTextureCache::sharedTextureCache()->removeUnusedTextures();
                    }});
  if (filePaths) purges.push_back({kVxPurgeRankFilePaths, "file paths", &purgeFilePaths});
  runPurges(std::move(purges));
}

// ---- View-controller events: the view controller's own handling ----

bool VxDirector::shouldAutorotateToInterfaceOrientation(int orientation) {
  (void)orientation;
  return true;
}

// The appearance, loading and memory-warning events do nothing at this level; the last one purges
// no cache by itself.
void VxDirector::viewWillAppear(bool animated) { (void)animated; }
void VxDirector::viewDidAppear(bool animated) { (void)animated; }
void VxDirector::viewWillDisappear(bool animated) { (void)animated; }
void VxDirector::viewDidDisappear(bool animated) { (void)animated; }
void VxDirector::viewDidLoad() {}
void VxDirector::viewDidUnload() {}
void VxDirector::didReceiveMemoryWarning() {}
