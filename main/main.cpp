// vexgame: the client executable. It opens the GL surface (a window when a
// display exists, an offscreen framebuffer otherwise), launches the
// application on it (AppController: the director, the channel login, the
// game's scene at the first reshape) and runs the main loop.

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <boost/asio/signal_set.hpp>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/support/VxConfiguration.h"
#include "main/AppController.h"
#include "main/installGame.h"
#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/FrameSource.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/gl/GLContext.h"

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
    "  --size WxH             surface size in pixels (default: the device's screen)\n"
    "  --settings FILE.json   settings for this run (a JSON object of setting keys and\n"
    "                         values) over the bundle's defaults; ./run.sh points the\n"
    "                         client at the stand-in servers with it\n";

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<long> frames;
  std::string screenshot;
  // The game runs on retina phones and on pads.
  platform::DeviceProfile device{platform::DeviceProfile::Idiom::Pad, 1, false};
  std::optional<std::pair<int, int>> size;
  platform::Dict settings;
};

// The settings in a JSON file, or why they cannot be read.
std::variant<platform::Dict, std::string> readSettings(std::string_view file) {
  constexpr std::size_t kMaxBytes = 1 << 20;
  std::optional<std::string> text = platform::readFileLimited(std::string(file), kMaxBytes);
  if (!text) return fmt::format("cannot read the settings file {}", file);
  std::optional<platform::Value> value = platform::parseJson(*text);
  if (!value || !value->is_object()) return fmt::format("the settings file {} is not a JSON object", file);
  return std::move(value->as_object());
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
  auto options = parseOptions(argc, argv);
  if (!options) return 2;
  if (options->help) {
    fmt::print("{}", kUsage);
    return 0;
  }
  // Registered over the bundle's defaults: they hold for this run, and the
  // user's own stored values still come first.
  if (!options->settings.empty()) platform::UserDefaults::standard().registerDefaults(options->settings);

  const bool headless = options->headless || !platform::GLContext::displayAvailable();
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

  Ref<AppController> controller = make<AppController>();
  controller->setWindow(gl.get());
  controller->applicationDidFinishLaunchingWithOptions(platform::Dict{});
  VxDirector* director = controller->director();
  if (!controller->glView()) {
    fmt::print(stderr, "vexgame: cannot set up the GL view\n");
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
