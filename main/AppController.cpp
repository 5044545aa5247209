#include "main/AppController.h"

#include <sys/xattr.h>

#include <SDL.h>

#include <system_error>

#include "app/SNSHelper.h"
#include "data/DeviceIdentity.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxConfiguration.h"
#include "engine/support/VxFileUtils.h"
#include "platform/app/Device.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/gl/GLContext.h"
#include "world/Game.h"

AppController::AppController() = default;

AppController::~AppController() {
  if (director_ && director_->delegate() == navController_.get()) director_->setDelegate(nullptr);
}

// ---- Launch ----

bool AppController::applicationDidFinishLaunchingWithOptions(const platform::Dict& launchOptions) {
  // The device's identity, before anything else.
  DeviceIdentity::current().updateInfo();

  // The settings' defaults, which say (with the stored version) whether the
  // caches go; they go before their folders are made.
  registerDefaultsFromSettingsBundle();
  Game::wipeStaleCaches();

  // The local folders; failures are ignored.
  const std::filesystem::path library = platform::FileLocations::shared().libraryDir();
  for (std::string_view folder : kLocalFolders) addSkipBackupAttributeToItemAtURL(library / folder);

  // The version shown to players.
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.setString("qy_version", platform::Device::current().bundleShortVersion());
  defaults.synchronize();

  // No idle timer on the desktop: the screen saver stays off while the game
  // runs. There is no push service, badge or local notification to set up.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_DisableScreenSaver();

  // The GL view keeps the device's screen in points, whatever the window's
  // size: the scene is scaled to fit the window, aspect kept and centred.
  const platform::DeviceProfile device = VxConfiguration::sharedConfiguration()->deviceProfile();
  const CGRect bounds{{0, 0},
                      {static_cast<float>(device.pointWidth()), static_cast<float>(device.pointHeight())}};
  glView_ = window_ ? VxGLView::viewFittedToSurface(bounds, kEAGLColorFormatRGB565, window_)
                    : VxGLView::viewWithFrame(bounds, kEAGLColorFormatRGB565, 0, false, nullptr, false, 0);

  // The director, drawing in two dimensions in points.
  director_ = VxDirector::sharedDirector();
  director_->setAnimationInterval(1.0 / 60);
  if (glView_) director_->setView(glView_);
  director_->setProjection(kVxProjectionOrtho);
  VxTexture2D::setDefaultAlphaPixelFormat(kVxPixelRGBA8888);

  // The device's files: retina pictures on a phone carry no suffix; a pad
  // reads its own.
  VxFileUtils* files = VxFileUtils::sharedFileUtils();
  files->setEnableFallbackSuffixes(false);
  if (Game::iPhoneRuningOnGame()) {
    if (director_->enableRetinaDisplay(true)) Game::isRetinaDisplay(true);
    files->setiPhoneRetinaDisplaySuffix("");
  } else {
    files->setiPadSuffix("-ipad");
    files->setiPadRetinaDisplaySuffix("-ipadhd");
  }

  // Compressed pictures come with their alpha premultiplied.
  VxTexture2D::PVRImagesHavePremultipliedAlpha(true);

  // The navigation controller over the director.
  navController_ = make<MyNavigationController>(director_.get());
  navController_->setNavigationBarHidden(true);
  director_->setDelegate(navController_.get());

  // The channel login wrapper.
  SNSHelper::initSNS(launchOptions);

  // The window shows: its view is laid out, and the director's reshape runs
  // the game's scene.
  if (glView_) glView_->layoutSubviews();
  return true;
}

bool AppController::addSkipBackupAttributeToItemAtURL(const std::filesystem::path& url) {
  std::error_code error;
  if (!std::filesystem::is_directory(url, error)) {
    if (!platform::FileLocations::createDirectories(url)) return false;
  }
  static constexpr char kNo[] = "false";
  return ::setxattr(url.c_str(), kSkipBackupAttribute, kNo, sizeof kNo - 1, 0) == 0;
}

void AppController::registerDefaultsFromSettingsBundle() {
  const std::filesystem::path file =
      platform::FileLocations::shared().bundleRoot() / "Settings.bundle" / "Root.plist";
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  const std::optional<platform::Value> settings = platform::readPropertyList(file);
  if (!settings) return;
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  for (const platform::Value& entry : platform::listValue(platform::get(*settings, "PreferenceSpecifiers"))) {
    const platform::Value& key = platform::get(entry, "Key");
    if (!key.is_string() || key.get_string().empty()) continue;
    const std::string name(key.get_string());
    if (!defaults.objectForKey(name).is_null()) continue;
    const platform::Value& value = platform::get(entry, "DefaultValue");
    if (!value.is_null()) defaults.setObject(name, value);
  }
  defaults.synchronize();
}

int AppController::applicationSupportedInterfaceOrientationsForWindow(platform::GLContext* window) const {
  (void)window;
  return UIInterfaceOrientationMaskAllButUpsideDown;
}

// ---- Notifications and links ----

std::string AppController::tokenDescription(platform::ByteView token) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "<";
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (i > 0 && i % 4 == 0) text += ' ';
    text += kHex[token[i] >> 4];
    text += kHex[token[i] & 15];
  }
  text += '>';
  return text;
}

std::string AppController::deviceTokenFromDescription(std::string_view description) {
  while (!description.empty() && (description.front() == '<' || description.front() == '>')) {
    description.remove_prefix(1);
  }
  while (!description.empty() && (description.back() == '<' || description.back() == '>')) {
    description.remove_suffix(1);
  }
  std::string token;
  for (char c : description) {
    if (c != ' ') token += c;
  }
  return token;
}

void AppController::applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::ByteView token) {
  DeviceIdentity::current().setDeviceToken(deviceTokenFromDescription(tokenDescription(token)));
  SNSHelper::applicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
}

void AppController::applicationDidReceiveRemoteNotification(const platform::Dict& userInfo) {
  SNSHelper::applicationDidReceiveRemoteNotification(userInfo);
}

bool AppController::applicationOpenURL(const std::string& url, const std::string& sourceApplication) {
  SNSHelper::applicationOpenURL(url, sourceApplication);
  return true;
}

bool AppController::applicationHandleOpenURL(const std::string& url) {
  (void)url;
  return true;
}

void AppController::applicationSignificantTimeChange() {
  if (director_) director_->setNextDeltaTimeZero(true);
}

// ---- Life cycle ----

bool AppController::isDirectorVisible() const {
  return director_ && navController_ && navController_->visibleViewController() == director_.get();
}

void AppController::touches(platform::TouchPhase phase, const std::vector<platform::Touch>& touches) {
  if (glView_) glView_->touches(phase, touches);
}

void AppController::textInput(const platform::TextInputEvent& event) {
  if (glView_) glView_->textInput(event);
}

void AppController::viewDidResize(int pixelWidth, int pixelHeight) {
  if (glView_) glView_->setSurfaceSize(pixelWidth, pixelHeight);
}

void AppController::applicationWillResignActive() {
  if (!isDirectorVisible()) return;
  director_->pause();
  Game::resignActive();
}

void AppController::applicationDidBecomeActive() {
  SNSHelper::applicationDidBecomeActive();
  if (director_) director_->setNextDeltaTimeZero(true);
  if (!isDirectorVisible()) return;
  director_->resume();
  Game::becomeActive();
}

void AppController::applicationDidEnterBackground() {
  platform::UserDefaults::standard().synchronize();
  if (!isDirectorVisible()) return;
  director_->stopAnimation();
  Game::enterBackground();
}

void AppController::applicationWillEnterForeground() {
  if (isDirectorVisible()) {
    director_->startAnimation();
    Game::enterForeground();
  }
  SNSHelper::shared()->pause();
}

void AppController::applicationWillTerminate() {
  // A game in progress ends here, as leaving it does, while the scene, the
  // link and the run loop that its shared managers reach are all still
  // there: not in the exit handlers, in whatever order those run.
  if (Game* scene = Game::existing(); scene && scene->isInGameing()) scene->endAll();
  if (director_) director_->end();
}

void AppController::applicationDidReceiveMemoryWarning() {
  Game::receiveMemoryWarning();
  if (director_) director_->purgeCachedData();
}
