#pragma once
// Opens addresses with the desktop's opener. Only http, https and mailto
// addresses are ever opened; the opener is started with an argument vector
// (no shell reads the address). The launcher is replaceable, so that tests
// see what would be opened without starting anything.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SystemBrowser {
 public:
  // Receives an address already checked; answers whether it was handed on.
  using Launcher = std::function<bool(const std::string& url)>;

  // Whether the address is one we open: a scheme of "http" or "https" (any
  // case) followed by "://" and at least one more character, or "mailto:"
  // followed by at least one character, and no control characters or blanks
  // anywhere.
  static bool isOpenable(std::string_view url);

  // The address to open for a link text, or nothing: control characters are
  // taken out; a text with no scheme gets "http://" in front; a text whose
  // scheme is not http, https or mailto is refused, as is an empty one or a
  // result isOpenable refuses. A scheme is letters, digits, "+", "-" and "."
  // after a first letter, then ":"; a colon followed by digits up to the end
  // or the first "/", "?" or "#" is a port ("host:8080/path"), not a scheme.
  static std::optional<std::string> addressForLink(std::string_view text);

  // Opens the address when it is openable; false (nothing launched) when it
  // is not or the launcher failed.
  static bool openURL(std::string_view url);
  // The same; and when the default opener was started but ends in failure
  // (it found no browser: a non-zero exit), `failed` is called, on a thread
  // of its own. A launcher set with setLauncher reports only through its
  // answer.
  static bool openURL(std::string_view url, std::function<void()> failed);

  // The launcher in use; the default starts "xdg-open <url>" with
  // posix_spawnp and does not wait for it. An empty launcher puts the default
  // back. Returns the previous one.
  static Launcher setLauncher(Launcher launcher);
  static bool defaultLauncher(const std::string& url);
  // The default launcher, calling `failed` (when set) on the reaping thread
  // when the opener exits with a failure.
  static bool defaultLauncher(const std::string& url, std::function<void()> failed);
  // The argument vector the default launcher starts: the opener's name, then
  // the address as one argument, unchanged.
  static std::vector<std::string> openerArguments(const std::string& url);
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
