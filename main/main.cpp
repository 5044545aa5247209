// vexgame: the client executable. It opens the GL surface (a window when a
// display exists, an offscreen framebuffer otherwise), puts the engine's
// director on it and runs the main loop.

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

#include <boost/asio/signal_set.hpp>
#include <fmt/format.h>

#include "engine/core/VxDirector.h"
#include "engine/core/VxGLView.h"
#include "engine/core/VxScene.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxLayerGradient.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxConfiguration.h"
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
    "  --device NAME          phone (default), phone-retina, phone-tall, phone-tall-retina,\n"
    "                         pad or pad-retina\n"
    "  --size WxH             surface size in pixels (default: the device's screen)\n"
    "  --settings FILE.json   settings for this run (a JSON object of setting keys and\n"
    "                         values) over the bundle's defaults; ./run.sh points the\n"
    "                         client at the stand-in servers with it\n";

struct Options {
  bool help = false;
  bool headless = false;
  std::optional<long> frames;
  std::string screenshot;
  platform::DeviceProfile device;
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
      if (!profile) return fail("--device needs phone, phone-retina, phone-tall, phone-tall-retina, pad or pad-retina");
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

// A 16 x 16 picture of a disc, made in code so that the scene needs no files.
Ref<VxTexture2D> makeDiscTexture() {
  constexpr int kSide = 16;
  std::vector<std::uint8_t> pixels(kSide * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
      if (dx * dx + dy * dy > (kSide / 2.0f) * (kSide / 2.0f)) continue;
      std::uint8_t* p = &pixels[(y * kSide + x) * 4];
      p[0] = 240;
      p[1] = static_cast<std::uint8_t>(200 - y * 8);
      p[2] = 80;
      p[3] = 255;
    }
  }
  return VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, kSide, kSide, CGSize{kSide, kSide});
}

// Until the game stands behind it, the client shows a scene of its own: a
// background and a gradient band (layers), a shadowed label in two scripts and
// a row of sprites drawn by one batch node.
Ref<VxScene> makeScene() {
  auto scene = VxScene::node();
  scene->addChild(VxLayerColor::layerWithColor(_vxColor4B{24, 28, 48, 255}));
  const CGSize size = VxDirector::sharedDirector()->winSize();
  auto band = VxLayerGradient::layerWithColor(_vxColor4B{200, 60, 40, 255}, _vxColor4B{40, 60, 200, 255},
                                              CGPoint{1, 0});
  band->setContentSize(CGSize{size.width, size.height / 3});
  band->setPosition(CGPoint{0, size.height / 3});
  scene->addChild(band, 1);

  if (auto label = VxLabelFX::labelWithString("中文 Label", "STHeitiTC-Medium", size.height / 10,
                                              CGSize{1, -1}, 2, _vxColor4B{0, 0, 0, 160},
                                              _vxColor4B{255, 255, 255, 255})) {
    label->setPosition(CGPoint{size.width / 2, size.height * 5 / 6});
    scene->addChild(label, 2);
  }

  if (auto disc = makeDiscTexture()) {
    auto batch = VxSpriteBatchNode::batchNodeWithTexture(disc);
    const float step = size.height / 12;
    const int count = static_cast<int>((size.width - 4 * step) / step);
    for (int i = 0; i < count; ++i) {
      auto sprite = VxSprite::spriteWithTexture(disc);
      sprite->setScale(step / 20);
      sprite->setPosition(CGPoint{2 * step + (i + 0.5f) * step, size.height / 6});
      sprite->setOpacity(static_cast<GLubyte>(128 + 127 * i / std::max(count - 1, 1)));
      batch->addChild(sprite);
    }
    scene->addChild(batch, 2);
  }
  return scene;
}

// Forwards the event pump's reports to the engine and ends the loop when the
// window closes.
class Shell final : public platform::ApplicationDelegate {
 public:
  Shell(VxGLView& view, platform::RunLoop& loop) : view_(view), loop_(loop) {}
  void touches(platform::TouchPhase phase, const std::vector<platform::Touch>& touches) override {
    view_.touches(phase, touches);
  }
  void textInput(const platform::TextInputEvent& event) override { view_.textInput(event); }
  void applicationWillTerminate() override { loop_.stop(); }
  void viewDidResize(int width, int height) override {
    const float scale = VxDirector::sharedDirector()->contentScaleFactor();
    view_.setFrame(CGRect{{0, 0}, {width / scale, height / scale}});
  }

 private:
  VxGLView& view_;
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
    fmt::print(stderr, "vexgame: cannot open the {} GL surface: {}\n", headless ? "headless" : "window", error);
    return 1;
  }

  platform::RunLoop& loop = platform::RunLoop::main();
  const platform::DeviceProfile& device = options->device;
  VxConfiguration::sharedConfiguration()->setDeviceProfile(device);

  // The view covers the surface; its size in points follows the device's scale.
  const float scale = static_cast<float>(device.scale());
  const CGRect frame{{0, 0}, {gl->pixelWidth() / scale, gl->pixelHeight() / scale}};
  auto view = VxGLView::viewWithFrame(frame, kEAGLColorFormatRGBA8, 0, false, gl.get(), false, 0);
  if (!view) {
    fmt::print(stderr, "vexgame: cannot set up the GL view\n");
    return 1;
  }
  VxDirector* director = VxDirector::sharedDirector();
  director->setAnimationInterval(1.0 / 60);
  director->setView(view);
  if (device.scale() == 2) director->enableRetinaDisplay(true);

  // The game's parts give the UI toolkit their hooks and window makers.
  installGameServices();

  platform::Application& app = platform::Application::shared();
  Shell shell(*view, loop);
  app.setDelegate(&shell);
  app.setWindow(gl->window());
  app.setViewSize(frame.size.width, frame.size.height);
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

  director->runWithScene(makeScene());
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
  director->end();
  loop.removeSource(&app);
  app.setDelegate(nullptr);
  signals.cancel();

  fmt::print("vexgame: {} frames drawn\n", drawn);
  if (saved && !screenshotFailed) fmt::print("vexgame: screenshot saved to {}\n", options->screenshot);
  return screenshotFailed ? 1 : 0;
}
