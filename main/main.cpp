// vexgame: the client executable. It opens the GL surface (a window when a
// display exists, an offscreen framebuffer otherwise), launches the
// application on it (AppController: the director, the channel login, the
// game's scene at the first reshape) and runs the main loop.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/signal_set.hpp>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/support/VxConfiguration.h"
#include "main/AppController.h"
#include "main/installGame.h"
#include "main/olderScreens.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioDevice.h"
#include "platform/app/Device.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/FrameSource.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/gl/GLContext.h"
#include "world/Game.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: vexgame [options]\n"
    "  --help                 show this text\n"
    "  --headless             render offscreen even when a display exists\n"
    "  --frames N             stop after N frames\n"
    "  --screenshot FILE.png  save the last frame as PNG\n"
    "  --device NAME          pad (default), pad-retina, phone-retina, phone-tall-retina,\n"
    "                         phone or phone-tall (the game does not start on a phone\n"
    "                         without retina display)\n"
    "  --size WxH             surface size in pixels (default: the device's screen); the\n"
    "                         scene is scaled to fit it, aspect kept and centred\n"
    "  --settings FILE.json   settings for this run (a JSON object of setting keys and\n"
    "                         values) over the bundle's defaults; ./run.sh points the\n"
    "                         client at the stand-in servers with it\n"
    "  --older-screens        once the character is in the town, show the older\n"
    "                         character panel and the older bag window side by side\n";

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<long> frames;
  std::string screenshot;
  // The game runs on retina phones and on pads.
  platform::DeviceProfile device{platform::DeviceProfile::Idiom::Pad, 1, false};
  std::optional<std::pair<int, int>> size;
  platform::Dict settings;
  bool olderScreens = false;
};

constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// The settings in a JSON file, or why they cannot be read.
std::variant<platform::Dict, std::string> readSettings(std::string_view file) {
  std::error_code error;
  std::optional<std::string> text = platform::readFileLimited(std::string(file), kMaxSettingsBytes, &error);
  if (!text) {
    std::string why = error.message();
    if (error == std::errc::no_such_file_or_directory) {
      why = "there is no such file";
    } else if (error == std::errc::is_a_directory) {
      why = "it is a folder";
    } else if (error == std::errc::file_too_large) {
      why = fmt::format("it is larger than {} KB", kMaxSettingsBytes / 1024);
    }
    return fmt::format("cannot read the settings file {}: {}", file, why);
  }
  std::optional<platform::Value> value = platform::parseJson(*text);
  if (!value) return fmt::format("cannot read the settings file {}: it is not JSON", file);
  if (!value->is_object()) return fmt::format("cannot read the settings file {}: it is not a JSON object", file);
  return std::move(value->as_object());
}

// What a setting whose default is `model` must be, for the log line.
std::string_view expectedKind(const platform::Value& model) {
  if (model.is_bool()) return "true or false";
  if (model.is_string()) return "a text";
  if (model.is_int64() || model.is_uint64()) return "a whole number";
  if (model.is_double()) return "a number";
  if (model.is_array()) return "a list";
  return "an object";
}

// Whether `value` can stand where the default `model` stands: the same kind,
// and for numbers a finite one (a whole one where the default is whole).
bool fitsKind(const platform::Value& value, const platform::Value& model) {
  if (model.is_int64() || model.is_uint64() || model.is_double()) {
    if (value.is_int64() || value.is_uint64()) return true;
    if (!value.is_double() || !std::isfinite(value.get_double())) return false;
    return model.is_double() || (std::trunc(value.get_double()) == value.get_double() &&
                                 std::fabs(value.get_double()) < 9.2e18);
  }
  return value.kind() == model.kind();
}

// Drops each setting whose value is not of the kind of its default in the
// bundle (`defaults`), with one line saying what it must be; the default holds.
// Settings without a default stay as they are.
void dropSettingsOfTheWrongKind(platform::Dict& settings, const platform::Dict& defaults) {
  std::vector<std::string> wrong;
  for (const auto& [key, value] : settings) {
    const auto model = defaults.find(key);
    if (model == defaults.end() || fitsKind(value, model->value())) continue;
    fmt::print(stderr, "vexgame: the setting {} must be {}; its default is used\n", std::string_view(key),
               expectedKind(model->value()));
    wrong.emplace_back(key);
  }
  for (const auto& key : wrong) settings.erase(key);
}

// The bundle's settings defaults; empty when it has none that can be read (the
// defaults' own reader says why).
platform::Dict bundleSettingsDefaults(const std::filesystem::path& bundle) {
  auto text =
      platform::readFileLimited(bundle / platform::UserDefaults::kBundleDefaultsFile, kMaxSettingsBytes);
  auto value = text ? platform::parseJson(*text) : std::nullopt;
  return value && value->is_object() ? std::move(value->as_object()) : platform::Dict{};
}

// Why the application bundle cannot serve, or nothing when it can: it must be
// a folder holding the bundle's facts and its texts.
std::optional<std::string> bundleProblem(const std::filesystem::path& bundle) {
  std::error_code error;
  if (!std::filesystem::is_directory(bundle, error)) {
    return fmt::format("the application bundle {} is not a folder", bundle.string());
  }
  const std::filesystem::path strings = bundle /
                                        (std::string(platform::LocalizedStrings::kLocalization) + ".lproj") /
                                        "Localizable.strings";
  for (const std::filesystem::path& file : {bundle / platform::Device::kBundleInfoFile, strings}) {
    if (!std::filesystem::is_regular_file(file, error)) {
      return fmt::format("the application bundle {} lacks {}", bundle.string(),
                         std::filesystem::relative(file, bundle).string());
    }
  }
  return std::nullopt;
}

// Parses the command line; answers nothing, after printing why, when it is wrong.
std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  auto fail = [](const std::string& why) -> std::optional<Options> {
    fmt::print(stderr, "vexgame: {}\n{}", why, kUsage);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string_view(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--older-screens") {
      options.olderScreens = true;
    } else if (arg == "--frames") {
      auto v = value();
      long n = 0;
      auto parsed = v ? std::from_chars(v->data(), v->data() + v->size(), n) : std::from_chars_result{};
      if (!v || parsed.ec != std::errc() || parsed.ptr != v->data() + v->size() || n < 1) {
        return fail("--frames needs a whole number of at least 1");
      }
      options.frames = n;
    } else if (arg == "--screenshot") {
      auto v = value();
      if (!v || v->empty()) return fail("--screenshot needs a file name");
      options.screenshot = std::string(*v);
    } else if (arg == "--device") {
      auto v = value();
      auto profile = v ? platform::DeviceProfile::fromName(*v) : std::nullopt;
      if (!profile)
        return fail("--device needs phone, phone-retina, phone-tall, phone-tall-retina, pad or pad-retina");
      options.device = *profile;
    } else if (arg == "--size") {
      auto v = value();
      auto size = v ? platform::DeviceProfile::parseSize(*v) : std::nullopt;
      if (!size) return fail("--size needs WIDTHxHEIGHT in pixels, each 1 to 8192");
      options.size = size;
    } else if (arg == "--settings") {
      auto v = value();
      if (!v || v->empty()) return fail("--settings needs a file name");
      auto read = readSettings(*v);
      if (auto* why = std::get_if<std::string>(&read)) return fail(*why);
      options.settings = std::move(std::get<platform::Dict>(read));
    } else {
      return fail(fmt::format("unknown option {}", arg));
    }
  }
  return options;
}

// Hands the event pump's reports to the application's delegate; the window
// closing ends the loop, and the delegate hears of the termination once the
// last frame is taken.
class Shell final : public platform::ApplicationDelegate {
 public:
  Shell(AppController& controller, platform::RunLoop& loop) : controller_(controller), loop_(loop) {}
  void touches(platform::TouchPhase phase, const std::vector<platform::Touch>& touches) override {
    controller_.touches(phase, touches);
  }
  void applicationWillResignActive() override { controller_.applicationWillResignActive(); }
  void applicationDidBecomeActive() override { controller_.applicationDidBecomeActive(); }
  void applicationDidEnterBackground() override { controller_.applicationDidEnterBackground(); }
  void applicationWillEnterForeground() override { controller_.applicationWillEnterForeground(); }
  void textInput(const platform::TextInputEvent& event) override { controller_.textInput(event); }
  void applicationWillTerminate() override { loop_.stop(); }
  void applicationDidReceiveMemoryWarning() override { controller_.applicationDidReceiveMemoryWarning(); }
  void viewDidResize(int width, int height) override { controller_.viewDidResize(width, height); }

 private:
  AppController& controller_;
  platform::RunLoop& loop_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::audio::quietLibraryLogging();
  auto options = parseOptions(argc, argv);
  if (!options) return 2;
  if (options->help) {
    fmt::print("{}", kUsage);
    return 0;
  }
  // Without its bundle the game has no texts, settings or pictures to run on.
  const std::filesystem::path bundle = platform::FileLocations::shared().bundleRoot();
  if (auto problem = bundleProblem(bundle)) {
    fmt::print(stderr, "vexgame: {}; VEXGAME_BUNDLE names the folder to use\n", *problem);
    return 1;
  }
  // Registered over the bundle's defaults: they hold for this run, and the
  // user's own stored values still come first.
  dropSettingsOfTheWrongKind(options->settings, bundleSettingsDefaults(bundle));
  if (!options->settings.empty()) platform::UserDefaults::standard().registerDefaults(options->settings);

  // Without a display the client draws offscreen; a display that is named
  // but does not answer is the user's to mend, not to be drawn around unseen.
  bool headless = options->headless;
  if (!headless) {
    const platform::GLContext::DisplayStatus display = platform::GLContext::displayStatus();
    if (!display.named.empty() && !display.usable) {
      fmt::print(stderr, "vexgame: cannot open the display \"{}\": {}; --headless draws without one\n",
                 display.named, display.problem);
      return 1;
    }
    headless = !display.usable;
  }
  platform::GLContext::Config config;
  config.width = options->size ? options->size->first : options->device.pixelWidth();
  config.height = options->size ? options->size->second : options->device.pixelHeight();
  config.headless = headless;
  config.title = "vexgame";
  std::string error;
  auto gl = platform::GLContext::create(config, &error);
  if (!gl) {
    fmt::print(stderr, "vexgame: cannot open the {} GL surface: {}\n", headless ? "headless" : "window",
               error);
    return 1;
  }

  platform::RunLoop& loop = platform::RunLoop::main();
  const platform::DeviceProfile& device = options->device;
  VxConfiguration::sharedConfiguration()->setDeviceProfile(device);

  // The game's parts give the UI toolkit their hooks and window makers.
  installGameServices();
  if (options->olderScreens) installOlderScreens();

  Ref<AppController> controller = make<AppController>();
  controller->setWindow(gl.get());
  controller->applicationDidFinishLaunchingWithOptions(platform::Dict{});
  VxDirector* director = controller->director();
  if (!controller->glView()) {
    fmt::print(stderr, "vexgame: cannot set up the GL view\n");
    return 1;
  }
  // The game refuses a phone without retina display; the run ends with its
  // reason rather than a loading screen that never goes on.
  if (!Game::checkDeviceTypeIsCanRun()) {
    fmt::print(stderr, "vexgame: {}\n", Game::deviceRefusal());
    controller->applicationWillTerminate();
    return 1;
  }

  platform::Application& app = platform::Application::shared();
  Shell shell(*controller, loop);
  app.setDelegate(&shell);
  app.setWindow(gl->window());
  const CGSize points = controller->glView()->bounds().size;
  app.setViewSize(points.width, points.height);
  app.setWindowSize(gl->pixelWidth(), gl->pixelHeight());
  loop.addSource(&app, platform::Application::kStage);

  boost::asio::signal_set signals(loop.io(), SIGINT, SIGTERM);
  signals.async_wait([&loop](const boost::system::error_code& ec, int) {
    if (!ec) loop.stop();
  });

  // Counts presented frames; the screenshot is taken before the last one is
  // presented, while a window's back buffer still holds it.
  long drawn = 0;
  bool captureNext = false;
  bool saved = false;
  bool screenshotFailed = false;
  auto save = [&] {
    saved = true;
    if (!gl->saveScreenshot(options->screenshot)) {
      screenshotFailed = true;
      fmt::print(stderr, "vexgame: cannot write the screenshot {}\n", options->screenshot);
    }
  };
  gl->setBeforePresent([&] {
    ++drawn;
    const bool last = options->frames && drawn >= *options->frames;
    if ((last || captureNext) && !options->screenshot.empty() && !saved) save();
    if (last) loop.stop();
  });

  director->startAnimation();  // the view is on screen from the start
  loop.run();

  if (!options->screenshot.empty() && !saved) {
    // Stopped by a signal or the window. The offscreen framebuffer still holds
    // the last frame; a window's back buffer does not, so draw one more.
    if (headless && drawn > 0) {
      save();
    } else {
      captureNext = true;
      director->drawScene();
    }
  }
  gl->setBeforePresent(nullptr);
  controller->applicationWillTerminate();
  loop.removeSource(&app);
  app.setDelegate(nullptr);
  signals.cancel();

  fmt::print("vexgame: {} frames drawn\n", drawn);
  if (saved && !screenshotFailed) fmt::print("vexgame: screenshot saved to {}\n", options->screenshot);
  return screenshotFailed ? 1 : 0;
}
