// The soak program's main: its own options (taps, minutes, seed), then
// GoogleTest's. A sanitizer report or a crash prints the seed and the last
// taps before the process ends, so that the run can be replayed.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/soak/SoakOptions.h"

// The death callback exists only in a process with a sanitizer's runtime.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VX_SOAK_DEATH_CALLBACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VX_SOAK_DEATH_CALLBACK 1
#endif
#endif
#ifdef VX_SOAK_DEATH_CALLBACK
#include <sanitizer/common_interface_defs.h>
#endif

namespace vxsoak {

// The options are built on first use and shared by reference: main fills them before the tests
// run, and TapLog::add reads them for each line.
SoakOptions& soakOptions() {
  static SoakOptions options;
  return options;
}

TapLog& currentTapLog() {
  static TapLog log;
  return log;
}

// Also zeroes the tap count, so a print before the first setMade reports tap 1.
void TapLog::begin(const std::string& device, std::uint64_t seed) {
  device_ = device;
  seed_ = seed;
  count_ = 0;
  made_ = 0;
  lines_.clear();
}

void TapLog::add(std::string line) {
  ++count_;
  // Numbering runs on when old lines are dropped: after 101 adds the log holds #2 to #101.
  line = "#" + std::to_string(count_) + " " + line;
  if (soakOptions().verbose) std::fprintf(stderr, "soak: %s\n", line.c_str());
  lines_.push_back(std::move(line));
  while (lines_.size() > kKept) lines_.pop_front();
}

void TapLog::print(const char* why) const {
  std::fprintf(stderr, "soak: %s on %s, seed %llu, at tap %ld; the last %zu lines:\n", why, device_.c_str(),
               static_cast<unsigned long long>(seed_), made_ + 1, lines_.size());
  for (const std::string& line : lines_) std::fprintf(stderr, "  %s\n", line.c_str());
  // made_ counts finished taps, so one more covers the tap under way: with 41 made, the replay
  // asks for 42.
  std::fprintf(stderr, "soak: replay with --seed=%llu --taps=%ld --gtest_filter='*%s'\n",
               static_cast<unsigned long long>(seed_), made_ + 1, device_.c_str());
}

}  // namespace vxsoak

namespace {

// Timers on the main run loop outlive a fixture and would fire in the next test. OnTestEnd comes
// after the fixture's teardown; GoogleTest owns the appended listener.
class SoakTimersEndWithTheirTest final : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { platform::RunLoop::main().cancelAllTimers(); }
};

#ifdef VX_SOAK_DEATH_CALLBACK
void soakDied() { vxsoak::currentTapLog().print("the process is ending on a sanitizer report or a crash"); }
#endif

// The whole text must be a number: "12x" stops before the end, an empty text or an overflow is an
// error, and "-5" parses but fails the sign check. Zero passes.
bool soakNumber(std::string_view text, long& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && out >= 0;
}

// Takes the full unsigned 64-bit range; from_chars reads no minus sign for an unsigned type, so
// "-1" fails.
bool soakSeed(std::string_view text, std::uint64_t& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// The default is read from fresh options, as the shared ones may already be changed: "--taps=5
// --oops" still shows 120.
int soakUsage() {
  std::fprintf(stderr,
               "usage: client_soak [--taps=N | --minutes=M] [--seed=S] [--verbose] [GoogleTest options]\n"
               "  --taps=N     taps and drags per device profile (default %ld)\n"
               "  --minutes=M  run each profile for M minutes of wall time instead\n"
               "  --seed=S     the seed of every profile (default: one from the system, printed)\n",
               vxsoak::SoakOptions{}.taps);
  return 2;
}

}  // namespace

// GoogleTest strips its own options from argv first, so whatever the loop doesn't know is an
// error.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  vxsoak::SoakOptions& options = vxsoak::soakOptions();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Yields the text after the prefix: "50" for "--taps=50". A bare "--taps=" yields an empty
    // view, which the number check refuses.
    const auto value = [&](std::string_view name) -> std::optional<std::string_view> {
      if (arg.substr(0, name.size()) != name) return std::nullopt;
      return arg.substr(name.size());
    };
    if (auto taps = value("--taps=")) {
      if (!soakNumber(*taps, options.taps)) return soakUsage();
    } else if (auto minutes = value("--minutes=")) {
      long whole = 0;
      // Zero is refused because it is the field's default, meaning a run counted in taps.
      if (!soakNumber(*minutes, whole) || whole == 0) return soakUsage();
      options.minutes = static_cast<double>(whole);
    } else if (auto seed = value("--seed=")) {
      if (!soakSeed(*seed, options.seed)) return soakUsage();
      // A separate flag, so that --seed=0 counts as a given seed.
      options.seedGiven = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else {
      return soakUsage();
    }
  }
#ifdef VX_SOAK_DEATH_CALLBACK
  __sanitizer_set_death_callback(soakDied);
#endif
  ::testing::UnitTest::GetInstance()->listeners().Append(new SoakTimersEndWithTheirTest);
  return RUN_ALL_TESTS();
}
