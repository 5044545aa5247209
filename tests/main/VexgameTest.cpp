// The client executable run as a child process: options, headless frames and
// screenshots of the game's scene, signals, and the window under a virtual
// display when one can be had. Each run keeps its files in its own home.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Bytes.h"
#include "platform/image/PngCodec.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace vxtest::buildpaths {
// The client program of this build tree (tests/main/CMakeLists.txt, vx_build_paths).
extern const char* const kVexgameProgram;
}  // namespace vxtest::buildpaths

namespace {

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class Child {
 public:
  // Starts `program` with `args`, its output going to files in `dir`.
  Child(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& dir,
        const std::vector<std::string>& extraEnv = {})
      : out_(dir / "stdout.txt"), err_(dir / "stderr.txt") {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    // The parent's environment, less the names that `extraEnv` sets.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry(*e);
      const std::string name = entry.substr(0, entry.find('=') + 1);
      const auto overrides = [&name](const std::string& set) { return set.starts_with(name); };
      if (std::none_of(extraEnv.begin(), extraEnv.end(), overrides)) env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&pid_, program.c_str(), &actions, nullptr, cargv.data(), cenv.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }

  bool started() const { return pid_ > 0; }
  void signal(int sig) const { ::kill(pid_, sig); }

  // Waits up to `timeout` until the child catches `sig` (its handler is in
  // place, as /proc/<pid>/status shows); false when it does not in time.
  bool waitUntilCatching(int sig, std::chrono::seconds timeout = std::chrono::seconds(60)) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const std::uint64_t bit = std::uint64_t{1} << (sig - 1);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:") && (std::stoull(line.substr(7), nullptr, 16) & bit) != 0) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Waits up to `timeout` for the child; kills it when it does not end.
  Result wait(std::chrono::seconds timeout = std::chrono::seconds(60)) {
    Result result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        result.err = "timed out";
        return result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = vxtest::readFile(out_);
    result.err = vxtest::readFile(err_);
    return result;
  }

 private:
  pid_t pid_ = -1;
  std::filesystem::path out_;
  std::filesystem::path err_;
};

// The environment of a run whose user files go to `dir`.
std::vector<std::string> homeIn(const vxtest::TempDir& dir) {
  return {"VEXGAME_HOME=" + (dir / "home").string()};
}

Result runVexgame(const std::vector<std::string>& args, const vxtest::TempDir& dir) {
  Child child(vxtest::buildpaths::kVexgameProgram, args, dir.path(), homeIn(dir));
  EXPECT_TRUE(child.started());
  return child.wait();
}

std::optional<platform::PngImage> readPng(const std::filesystem::path& file) {
  auto bytes = vxtest::readFile(file);
  return platform::decodePng(platform::asView(bytes));
}

// Checks that `file` is a PNG picture of `width` x `height` pixels.
void expectPngOfSize(const std::filesystem::path& file, unsigned width, unsigned height) {
  auto image = readPng(file);
  ASSERT_TRUE(image.has_value()) << file;
  EXPECT_EQ(image->width, width);
  EXPECT_EQ(image->height, height);
}

TEST(Vexgame, HelpListsTheOptions) {
  vxtest::TempDir dir;
  auto result = runVexgame({"--help"}, dir);
  EXPECT_EQ(result.exitCode, 0);
  for (const char* option : {"--headless", "--frames", "--screenshot", "--device", "--size", "--settings"}) {
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  }
}

TEST(Vexgame, WrongOptionsAreRefusedWithAReason) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "0"},
      {"--frames", "3x"},
      {"--frames"},
      {"--size", "0x10"},
      {"--size", "640*480"},
      {"--size", "9000x10"},
      {"--device", "watch"},
      {"--screenshot"},
      {"--no-such-option"},
      {"--settings"},
      {"--settings", "missing.json"},
      {"--settings", "list.json"},
  };
  for (const auto& args : cases) {
    vxtest::TempDir dir;
    std::ofstream(dir.path() / "list.json") << "[1, 2]";
    auto result = runVexgame(args, dir);
    EXPECT_EQ(result.exitCode, 2) << args[0];
    EXPECT_NE(result.err.find("vexgame: "), std::string::npos) << args[0];
    EXPECT_NE(result.err.find("Usage"), std::string::npos) << args[0];
  }
}

// The lines a run wrote to a stream.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The reasons a settings file cannot be used are named, each on its own.
TEST(Vexgame, AnUnusableSettingsFileIsRefusedWithItsReason) {
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.json", "there is no such file"},
      {"folder.json", "it is a folder"},
      {"huge.json", "it is larger than 1024 KB"},
      {"broken.json", "it is not JSON"},
      {"list.json", "it is not a JSON object"},
  };
  for (const auto& c : cases) {
    vxtest::TempDir dir;
    std::filesystem::create_directory(dir / "folder.json");
    std::ofstream(dir / "huge.json") << "{\"a\": \"" << std::string(1 << 20, 'x') << "\"}";
    std::ofstream(dir / "broken.json") << "{\"GameWebServer\": ";
    std::ofstream(dir / "list.json") << "[1, 2]";
    const std::string file = (dir / c.file).string();
    auto result = runVexgame({"--settings", file}, dir);
    EXPECT_EQ(result.exitCode, 2) << c.file;
    EXPECT_NE(result.err.find("vexgame: cannot read the settings file " + file + ": " + c.reason + "\n"),
              std::string::npos)
        << result.err;
  }
}

// A setting of the wrong kind is not taken: one line names it and what it
// must be, and the run goes on with the default.
TEST(Vexgame, SettingsOfTheWrongKindAreDroppedWithALineEach) {
  vxtest::TempDir dir;
  std::ofstream(dir / "settings.json") << R"({"GameWebServer": 42, "qy_music_bg": {"on": true},
      "GameMaxBodyLength": 1e400, "ChannelCpId": null, "ChannelGameId": 2.5, "ChannelServerId": 3.0,
      "GameReplyKey": "a good key text", "NotABundleSetting": [1]})";
  auto result = runVexgame({"--headless", "--frames", "1", "--size", "32x32", "--settings",
                            (dir / "settings.json").string()},
                           dir);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> lines;
  for (const auto& line : linesOf(result.err)) {
    if (line.find("vexgame: the setting ") == 0) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "vexgame: the setting ChannelCpId must be a whole number; its default is used",
                       "vexgame: the setting ChannelGameId must be a whole number; its default is used",
                       "vexgame: the setting GameMaxBodyLength must be a whole number; its default is used",
                       "vexgame: the setting GameWebServer must be a text; its default is used",
                       "vexgame: the setting qy_music_bg must be true or false; its default is used",
                   }));
}

// A run that cannot be the game stops at once, non-zero, with one line on the
// standard error stream that says why, and nothing else.
TEST(Vexgame, ARunThatCannotStartSaysWhyInOneLine) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string bundle;  // VEXGAME_BUNDLE; "" keeps the repository's
    std::string expected;
  };
  vxtest::TempDir shared;
  std::filesystem::create_directory(shared / "empty");
  const std::string empty = (shared / "empty").string();
  const std::vector<Case> cases = {
      {"a phone without retina display", {"--device", "phone"}, "", "远航"},
      {"a tall phone without retina display", {"--device", "phone-tall"}, "", "远航"},
      {"no bundle", {}, "/nonexistent", "/nonexistent"},
      {"an empty bundle", {}, empty, empty},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vxtest::TempDir dir;
    std::vector<std::string> args{"--headless", "--frames", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string> env = homeIn(dir);
    if (!c.bundle.empty()) env.push_back("VEXGAME_BUNDLE=" + c.bundle);
    Child child(vxtest::buildpaths::kVexgameProgram, args, dir.path(), env);
    ASSERT_TRUE(child.started());
    auto result = child.wait();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    const auto lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_TRUE(lines[0].starts_with("vexgame: ")) << lines[0];
    EXPECT_NE(lines[0].find(c.expected), std::string::npos) << lines[0];
  }
}

TEST(Vexgame, HeadlessFramesWriteAScreenshotOfTheRequestedSize) {
  struct Case {
    std::vector<std::string> sizeArgs;
    int width, height;
  };
  const std::vector<Case> cases = {
      {{"--size", "64x48"}, 64, 48},
      {{"--device", "phone-retina"}, 960, 640},
      {{"--device", "phone-tall-retina"}, 1136, 640},
      {{"--device", "pad"}, 1024, 768},
      {{"--device", "pad-retina"}, 2048, 1536},
      {{}, 1024, 768},  // a pad, whose pictures the bundle has at their true size
  };
  for (const auto& c : cases) {
    vxtest::TempDir dir;
    const auto shot = dir / "out.png";
    std::vector<std::string> args{"--headless", "--frames", "3", "--screenshot", shot.string()};
    args.insert(args.end(), c.sizeArgs.begin(), c.sizeArgs.end());
    auto result = runVexgame(args, dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("3 frames drawn"), std::string::npos) << result.out;
    expectPngOfSize(shot, c.width, c.height);
    // The game's scene runs from the first frames: its loading screen is up,
    // so the picture is not one flat colour.
    auto image = readPng(shot);
    ASSERT_TRUE(image.has_value());
    const auto& rgba = image->rgba;
    bool varied = false;
    for (std::size_t i = 4; i < rgba.size() && !varied; i += 4) {
      varied = !std::equal(rgba.begin() + i, rgba.begin() + i + 4, rgba.begin());
    }
    EXPECT_TRUE(varied) << "a flat picture";
  }
}

// A surface of another shape shows the whole scene, scaled to fit and
// centred: the pad's 1024 x 768 points fill 1440 x 1080 pixels between bars of
// 240 columns, which keep the clear colour.
TEST(Vexgame, ASurfaceOfAnotherShapeShowsTheWholeSceneBetweenBars) {
  vxtest::TempDir dir;
  const auto shot = dir / "wide.png";
  auto result = runVexgame({"--headless", "--frames", "3", "--size", "1920x1080", "--screenshot", shot.string()},
                           dir);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  auto image = readPng(shot);
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(image->width, 1920);
  ASSERT_EQ(image->height, 1080);
  const auto& rgba = image->rgba;
  const auto pixel = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * image->width + x) * 4;
    return std::vector<std::uint8_t>(rgba.begin() + i, rgba.begin() + i + 4);
  };
  const auto bar = pixel(0, 0);
  std::size_t barPixels = 0;
  std::size_t scenePixels = 0;
  for (int y = 0; y < 1080; y += 7) {
    for (int x = 0; x < 1920; x += 5) {
      const bool inBar = x < 240 || x >= 1680;
      if (pixel(x, y) != bar) {
        ASSERT_FALSE(inBar) << "scene drawn into the bar at " << x << "," << y;
        ++scenePixels;
      } else if (inBar) {
        ++barPixels;
      }
    }
  }
  EXPECT_GT(barPixels, 0u);
  // The scene covers its part: the loading screen's picture reaches every
  // edge of it.
  for (auto [x, y] : {std::pair{240, 540}, std::pair{1679, 540}, std::pair{960, 0}, std::pair{960, 1079}}) {
    EXPECT_NE(pixel(x, y), bar) << x << "," << y;
  }
  EXPECT_GT(scenePixels, 0u);
}

// The launch leaves its marks in the user's folders: the local folders and
// the version shown to players. (A first launch wipes the caches once the game
// scene starts, folders included; from the second launch of a version on they
// stay.)
TEST(Vexgame, TheLaunchPreparesTheUsersFolders) {
  vxtest::TempDir dir;
  for (int launch = 0; launch < 2; ++launch) {
    auto result = runVexgame({"--headless", "--frames", "2", "--size", "32x32"}, dir);
    ASSERT_EQ(result.exitCode, 0) << result.err;
  }
  const auto library = dir / "home" / "Library";
  for (const char* folder : {"GameData", "Caches/_tmp_", "Resources"}) {
    EXPECT_TRUE(std::filesystem::is_directory(library / folder)) << folder;
  }
  EXPECT_NE(vxtest::readFile(library / "Preferences" / "defaults.json").find("\"qy_version\":\"1.0.0\""),
            std::string::npos);
}

TEST(Vexgame, AnUnwritableScreenshotFailsTheRun) {
  vxtest::TempDir dir;
  auto result = runVexgame(
      {"--headless", "--frames", "1", "--screenshot", (dir / "no/such/folder/x.png").string()}, dir);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("cannot write the screenshot"), std::string::npos);
}

TEST(Vexgame, TerminationSignalsEndTheLoopCleanly) {
  for (int sig : {SIGINT, SIGTERM}) {
    vxtest::TempDir dir;
    const auto shot = dir / "last.png";
    Child child(vxtest::buildpaths::kVexgameProgram,
                {"--headless", "--size", "32x32", "--screenshot", shot.string()}, dir.path(), homeIn(dir));
    ASSERT_TRUE(child.started());
    // The signal comes once the client handles it (a slow start must not
    // meet the default action).
    ASSERT_TRUE(child.waitUntilCatching(sig));
    child.signal(sig);
    auto result = child.wait();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    expectPngOfSize(shot, 32, 32);
  }
}

// A display that is named but cannot be opened: the client says so in one
// line and stops, rather than running on unseen; --headless draws without it,
// leaving nothing of the desktop libraries behind.
TEST(Vexgame, ADisplayThatCannotBeOpenedIsSaidUnlessHeadlessIsAsked) {
  vxtest::TempDir dir;
  const std::vector<std::string> env = {"DISPLAY=:65000", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", homeIn(dir)[0]};
  {
    Child child(vxtest::buildpaths::kVexgameProgram, {"--frames", "2", "--size", "40x30"}, dir.path(), env);
    ASSERT_TRUE(child.started());
    auto result = child.wait();
    EXPECT_EQ(result.exitCode, 1) << result.err;
    const auto lines = linesOf(result.err);
    ASSERT_EQ(lines.size(), 1u) << result.err;
    EXPECT_TRUE(lines[0].starts_with("vexgame: cannot open the display \":65000\": ")) << lines[0];
  }
  const auto shot = dir / "headless.png";
  Child child(vxtest::buildpaths::kVexgameProgram,
              {"--headless", "--frames", "2", "--size", "40x30", "--screenshot", shot.string()}, dir.path(), env);
  ASSERT_TRUE(child.started());
  auto result = child.wait();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectPngOfSize(shot, 40, 30);
}

TEST(Vexgame, WindowUnderAVirtualDisplay) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  vxtest::TempDir dir;
  const auto shot = dir / "window.png";
  // The virtual display's GL driver is loaded and unloaded at run time, and
  // the leak checker of a sanitizer build cannot name (nor suppress) what it
  // keeps; the client's own leaks are checked by every other test.
  const char* asan = std::getenv("ASAN_OPTIONS");
  Child child("xvfb-run",
              {"-a", "-s", "-screen 0 1024x768x24", vxtest::buildpaths::kVexgameProgram, "--frames", "3",
               "--size", "200x100", "--screenshot", shot.string()},
              dir.path(),
              {std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0", homeIn(dir)[0]});
  ASSERT_TRUE(child.started());
  auto result = child.wait();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectPngOfSize(shot, 200, 100);
}

}  // namespace
