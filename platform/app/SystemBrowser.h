#pragma once
// Opens web addresses in the system browser. Only http and https addresses
// are ever opened; the browser is started with an argument vector (no shell
// reads the address). The launcher is replaceable, so that tests see what
// would be opened without starting a browser.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

class SystemBrowser {
 public:
  // Receives an address already checked; answers whether it was handed on.
  using Launcher = std::function<bool(const std::string& url)>;

  // Whether the address is one we open: a scheme of "http" or "https" (any
  // case) followed by "://" and at least one more character, and no control
  // characters or blanks anywhere.
  static bool isOpenable(std::string_view url);

  // Opens the address when it is openable; false (nothing launched) when it
  // is not or the launcher failed.
  static bool openURL(std::string_view url);

  // The launcher in use; the default starts "xdg-open <url>" with
  // posix_spawnp and does not wait for it. An empty launcher puts the default
  // back. Returns the previous one.
  static Launcher setLauncher(Launcher launcher);
  static bool defaultLauncher(const std::string& url);
};

// Replaces the launcher for its lifetime and puts the previous one back.
class ScopedBrowserLauncher {
 public:
  explicit ScopedBrowserLauncher(SystemBrowser::Launcher launcher)
      : saved_(SystemBrowser::setLauncher(std::move(launcher))) {}
  ~ScopedBrowserLauncher() { SystemBrowser::setLauncher(std::move(saved_)); }
  ScopedBrowserLauncher(const ScopedBrowserLauncher&) = delete;
  ScopedBrowserLauncher& operator=(const ScopedBrowserLauncher&) = delete;

 private:
  SystemBrowser::Launcher saved_;
};

}  // namespace platform
