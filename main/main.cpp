// vexgame: the client executable. It opens the GL surface (a window when a
// display exists, an offscreen framebuffer otherwise) and runs the main loop.

#include <charconv>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include <GLES2/gl2.h>
#include <boost/asio/signal_set.hpp>
#include <fmt/format.h>

#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/FrameSource.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gl/GLContext.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: vexgame [options]\n"
    "  --help                 show this text\n"
    "  --headless             render offscreen even when a display exists\n"
    "  --frames N             stop after N frames\n"
    "  --screenshot FILE.png  save the last frame as PNG\n"
    "  --device NAME          phone (default), phone-retina, phone-tall, phone-tall-retina,\n"
    "                         pad or pad-retina\n"
    "  --size WxH             surface size in pixels (default: the device's screen)\n";

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<long> frames;
  std::string screenshot;
  platform::DeviceProfile device;
  std::optional<std::pair<int, int>> size;
};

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
      if (!profile) return fail("--device needs phone, phone-retina, phone-tall, phone-tall-retina, pad or pad-retina");
      options.device = *profile;
    } else if (arg == "--size") {
      auto v = value();
      auto size = v ? platform::DeviceProfile::parseSize(*v) : std::nullopt;
      if (!size) return fail("--size needs WIDTHxHEIGHT in pixels, each 1 to 8192");
      options.size = size;
    } else {
      return fail(fmt::format("unknown option {}", arg));
    }
  }
  return options;
}

// Until the engine's director stands behind it, a frame is a cleared screen.
void drawFrame(platform::GLContext& gl) {
  glBindFramebuffer(GL_FRAMEBUFFER, gl.defaultFramebuffer());
  glViewport(0, 0, gl.pixelWidth(), gl.pixelHeight());
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Ends the loop when the window closes.
class Shell final : public platform::ApplicationDelegate {
 public:
  Shell(platform::GLContext& gl, platform::RunLoop& loop) : gl_(gl), loop_(loop) {}
  void applicationWillTerminate() override { loop_.stop(); }
  void viewDidResize(int width, int height) override { gl_.resize(width, height); }

 private:
  platform::GLContext& gl_;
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

  const bool headless = options->headless || !platform::GLContext::displayAvailable();
  platform::GLContext::Config config;
  config.width = options->size ? options->size->first : options->device.pixelWidth();
  config.height = options->size ? options->size->second : options->device.pixelHeight();
  config.headless = headless;
  config.title = "vexgame";
  std::string error;
  auto gl = platform::GLContext::create(config, &error);
  if (!gl) {
    fmt::print(stderr, "vexgame: cannot open the {} GL surface: {}\n", headless ? "headless" : "window", error);
    return 1;
  }

  platform::RunLoop& loop = platform::RunLoop::main();
  platform::Application& app = platform::Application::shared();
  Shell shell(*gl, loop);
  app.setDelegate(&shell);
  app.setWindow(gl->window());
  app.setViewSize(static_cast<float>(options->device.pointWidth()), static_cast<float>(options->device.pointHeight()));
  app.setWindowSize(gl->pixelWidth(), gl->pixelHeight());
  loop.addSource(&app, platform::Application::kStage);

  boost::asio::signal_set signals(loop.io(), SIGINT, SIGTERM);
  signals.async_wait([&loop](const boost::system::error_code& ec, int) {
    if (!ec) loop.stop();
  });

  long drawn = 0;
  bool saved = false;
  bool screenshotFailed = false;
  auto save = [&] {
    saved = true;
    if (!gl->saveScreenshot(options->screenshot)) {
      screenshotFailed = true;
      fmt::print(stderr, "vexgame: cannot write the screenshot {}\n", options->screenshot);
    }
  };

  platform::FrameSource frames;
  frames.setCallback([&](double) {
    drawFrame(*gl);
    ++drawn;
    const bool last = options->frames && drawn >= *options->frames;
    if (last && !options->screenshot.empty()) save();  // before present: a window's back buffer is gone after it
    gl->present();
    if (last) loop.stop();
  });
  loop.addSource(&frames, platform::FrameSource::kStage);
  frames.start();

  loop.run();

  frames.stop();
  loop.removeSource(&frames);
  loop.removeSource(&app);
  app.setDelegate(nullptr);
  signals.cancel();

  if (!options->screenshot.empty() && !saved) {
    // Stopped by a signal or the window: the offscreen framebuffer still holds
    // the last frame; a window's must be drawn again.
    if (!headless || drawn == 0) drawFrame(*gl);
    save();
  }
  fmt::print("vexgame: {} frames drawn\n", drawn);
  if (!options->screenshot.empty() && !screenshotFailed) fmt::print("vexgame: screenshot saved to {}\n", options->screenshot);
  return screenshotFailed ? 1 : 0;
}
