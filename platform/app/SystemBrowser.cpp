#include "platform/app/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace platform {

namespace {

std::mutex& launcherMutex() {
  static std::mutex mutex;
  return mutex;
}

SystemBrowser::Launcher& currentLauncher() {
  static SystemBrowser::Launcher launcher;
  return launcher;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool SystemBrowser::isOpenable(std::string_view url) {
  std::size_t rest = 0;
  if (startsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (startsWithNoCase(url, "https://")) {
    rest = 8;
  } else {
    return false;
  }
  if (url.size() <= rest) return false;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool SystemBrowser::openURL(std::string_view url) {
  if (!isOpenable(url)) return false;
  Launcher launcher;
  {
    std::lock_guard lock(launcherMutex());
    launcher = currentLauncher();
  }
  const std::string address(url);
  return launcher ? launcher(address) : defaultLauncher(address);
}

SystemBrowser::Launcher SystemBrowser::setLauncher(Launcher launcher) {
  std::lock_guard lock(launcherMutex());
  return std::exchange(currentLauncher(), std::move(launcher));
}

bool SystemBrowser::defaultLauncher(const std::string& url) {
  // The address is one argument of the program; "--" is not understood by
  // xdg-open, but the address cannot start with "-" (it starts with http).
  std::string program = "xdg-open";
  std::string argument = url;
  std::vector<char*> argv{program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reaped on a thread of its own so that no zombie is left behind.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace platform
