#pragma once
// The application's delegate: the launch (local folders, settings, the GL
// view on the window, the director, the navigation controller, the channel
// login wrapper) and the life-cycle events, which become director calls and
// the game scene's class-level events. Each event acts on the director and
// the game only while the director is the visible controller: while a screen
// of the channel SDK is on top, the director keeps running and the game
// hears nothing.
//
// On the desktop there is no idle timer, push service, badge or local
// notification: the launch keeps the screen saver off while the game runs
// (the desktop's idle timer), and asks nothing of the others, so no push
// token ever arrives; the token handler stays for a platform that has one.
//
// Main thread only.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "main/MyNavigationController.h"
#include "platform/app/ApplicationDelegate.h"
#include "platform/foundation/Bytes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {
class GLContext;
}

class AppController : public platform::Object, public platform::ApplicationDelegate {
 public:
  // The folders under the user's library made and kept out of backups at
  // every launch, in this order.
  static constexpr std::string_view kLocalFolders[] = {"GameData", "Caches/_tmp_", "Resources"};
  // The extended attribute that tells desktop backup tools to skip a folder.
  static constexpr const char* kSkipBackupAttribute = "user.xdg.robots.backup";

  AppController();
  ~AppController() override;

  // The window: the GL surface the view draws on (not owned; it must outlive
  // the controller's use of it). Set before the launch.
  platform::GLContext* window() const { return window_; }
  void setWindow(platform::GLContext* window) { window_ = window; }
  // Made by the launch; null before.
  MyNavigationController* navController() const { return navController_.get(); }
  VxDirector* director() const { return director_.get(); }
  VxGLView* glView() const { return glView_.get(); }

  // The launch sequence; answers YES.
  bool applicationDidFinishLaunchingWithOptions(const platform::Dict& launchOptions);
  // Creates the folder when it is not one yet, then marks it to be skipped by
  // backups. Answers whether the marking succeeded.
  static bool addSkipBackupAttributeToItemAtURL(const std::filesystem::path& url);
  // For every entry of "PreferenceSpecifiers" in the bundle's
  // "Settings.bundle/Root.plist" that has a "Key", stores its "DefaultValue"
  // when the user defaults hold nothing for the key; then synchronises.
  // Without the file it does nothing.
  void registerDefaultsFromSettingsBundle();
  // Every orientation but upside-down portrait.
  int applicationSupportedInterfaceOrientationsForWindow(platform::GLContext* window) const;

  // The push token: its description trimmed of "<" and ">" and stripped of
  // spaces goes to DeviceIdentity, then the token to the wrapper's hook.
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::ByteView token);
  void applicationDidFailToRegisterForRemoteNotifications() {}
  void applicationDidReceiveRemoteNotification(const platform::Dict& userInfo);
  // "<0a1b2c3d 4e5f>": the bytes in hexadecimal, grouped by four, in angle
  // brackets.
  static std::string tokenDescription(platform::ByteView token);
  // The description trimmed of "<" and ">" at both ends, without spaces.
  static std::string deviceTokenFromDescription(std::string_view description);

  // Links handed to the application; both answer YES.
  bool applicationOpenURL(const std::string& url, const std::string& sourceApplication);
  bool applicationHandleOpenURL(const std::string& url);
  void applicationSignificantTimeChange();

  // ---- platform::ApplicationDelegate ----
  // Touches and typed text go to the GL view; a resize gives it the new
  // surface size, which the scene is scaled to fit.
  void touches(platform::TouchPhase phase, const std::vector<platform::Touch>& touches) override;
  void textInput(const platform::TextInputEvent& event) override;
  void applicationWillResignActive() override;
  void applicationDidBecomeActive() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void applicationWillTerminate() override;
  void applicationDidReceiveMemoryWarning() override;
  void viewDidResize(int pixelWidth, int pixelHeight) override;

  // Whether the director is the navigation controller's visible controller.
  bool isDirectorVisible() const;

 private:
  platform::GLContext* window_ = nullptr;
  Ref<MyNavigationController> navController_;
  Ref<VxDirector> director_;
  Ref<VxGLView> glView_;
};
