/*
 * Decides which addresses may be opened and hands those to a launcher, either one installed by the
 * caller or the default that starts a separate opener process. Link text goes through
 * addressForLink first, which cleans it and completes it to an address; openURL takes a finished
 * address and checks it again. The installed launcher is shared by the whole process and guarded
 * by one mutex. The default launcher returns as soon as the process has started, and a detached
 * thread waits for its exit.
 */
#include "platform/app/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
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

// An empty function stands for the default launcher. Callers hold launcherMutex() while they use
// the reference.
SystemBrowser::Launcher& currentLauncher() {
  static SystemBrowser::Launcher launcher;
  return launcher;
}

// Only `text` is lowered, so `prefix` must already be in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// The scheme of a link text in lower case, empty when it has none.
std::string linkScheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return {};
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    scheme.push_back(static_cast<char>(std::tolower(c)));
  }
  // "host:8080", "host:8080/path": a port, not a scheme.
  std::size_t end = colon + 1;
  while (end < text.size() && text[end] != '/' && text[end] != '?' && text[end] != '#') ++end;
  const std::string_view afterColon = text.substr(colon + 1, end - colon - 1);
  const bool port = !afterColon.empty() && std::all_of(afterColon.begin(), afterColon.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
  });
  return port ? std::string() : scheme;
}

}  // namespace

std::optional<std::string> SystemBrowser::addressForLink(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (char c : text) {
    // Control characters go before the scheme is read, so one placed inside a scheme name cannot
    // hide it from the check below.
    if (!isControl(static_cast<unsigned char>(c))) cleaned.push_back(c);
  }
  if (cleaned.empty()) return std::nullopt;
  const std::string scheme = linkScheme(cleaned);
  std::string address;
  if (scheme.empty()) {
    address = "http://" + cleaned;
  } else if (scheme == "http" || scheme == "https" || scheme == "mailto") {
    address = std::move(cleaned);
  } else {
    return std::nullopt;
  }
  if (!isOpenable(address)) return std::nullopt;
  return address;
}

bool SystemBrowser::isOpenable(std::string_view url) {
  std::size_t rest = 0;
  if (startsWithNoCase(url, "http://")) {
    rest = 7;
  } else if (startsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (startsWithNoCase(url, "mailto:")) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() <= rest) return false;
  for (char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ' || isControl(byte)) return false;
  }
  return true;
}

bool SystemBrowser::openURL(std::string_view url) { return openURL(url, nullptr); }

bool SystemBrowser::openURL(std::string_view url, std::function<void()> failed) {
  if (!isOpenable(url)) return false;
  Launcher launcher;
  {
    std::lock_guard lock(launcherMutex());
    // Copied under the lock and called after it is released, so a launcher may itself call
    // setLauncher without a deadlock.
    launcher = currentLauncher();
  }
  const std::string address(url);
  return launcher ? launcher(address) : defaultLauncher(address, std::move(failed));
}

SystemBrowser::Launcher SystemBrowser::setLauncher(Launcher launcher) {
  std::lock_guard lock(launcherMutex());
  return std::exchange(currentLauncher(), std::move(launcher));
}

std::vector<std::string> SystemBrowser::openerArguments(const std::string& url) { return {"xdg-open", url}; }

bool SystemBrowser::defaultLauncher(const std::string& url) { return defaultLauncher(url, nullptr); }

bool SystemBrowser::defaultLauncher(const std::string& url, std::function<void()> failed) {
  // The address is one argument of the program; "--" is not understood by
  // xdg-open, but the address cannot start with "-" (it starts with its
  // scheme).
  if (!isOpenable(url)) return false;
  // argv points into these strings, so the vector must stay alive and unchanged until the spawn
  // call returns; the null pointer marks the end of the list.
  std::vector<std::string> arguments = openerArguments(url);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A failure here is told by the return value alone; `failed` is only for an opener that did
  // start.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Reaped on a thread of its own so that no zombie is left behind; an
  // opener that found no browser exits with a failure.
  std::thread([pid, failed = std::move(failed)] {
    int status = 0;
    pid_t reaped = -1;
    // A signal can interrupt the wait before the child has ended, so the wait is repeated.
    while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // An opener killed by a signal, or a wait that itself failed, counts as a failure just like a
    // non-zero exit.
    const bool succeeded = reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!succeeded && failed) failed();
  }).detach();
  return true;
}

}  // namespace platform
