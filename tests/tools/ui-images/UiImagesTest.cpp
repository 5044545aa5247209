// The UI images checked in under resources/ (tools/ui-images draws them): every
// image the UI tests stand in for exists at the same sizes, phone and pad; the
// window captions exist; the 9-slice frame stretches cleanly; the first
// top-up ribbon's words lie on its band; and the chat
// emoticon sheet names its frames "face%i_%i.png" and resolves on both devices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PropertyList.h"
#include "platform/image/JpegCodec.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Contrast.h"
#include "tests/ui/UiImagesFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = vxtest::resourcesDir();

struct Decoded {
  int width = 0;
  int height = 0;
  platform::Bytes rgba;
};

// The image file of `name` in resources/, decoded by its extension's codec
// (a ".jpg" must really be a JPEG); nothing when missing or undecodable.
std::optional<Decoded> decode(const std::string& name) {
  std::ifstream in(kResources / name, std::ios::binary);
  if (!in) return std::nullopt;
  const platform::Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (fs::path(name).extension() == ".jpg") {
    auto jpeg = platform::decodeJpeg(data);
    if (!jpeg) return std::nullopt;
    return Decoded{jpeg->width, jpeg->height, std::move(jpeg->rgba)};
  }
  auto png = platform::decodePng(data);
  if (!png) return std::nullopt;
  return Decoded{png->width, png->height, std::move(png->rgba)};
}

// Whether `name` has the form "face%i_%i.png" (two unsigned decimal numbers).
bool isFaceFrameName(const std::string& name) {
  std::size_t i = 0;
  auto literal = [&](const char* text) {
    const std::string t(text);
    if (name.compare(i, t.size(), t) != 0) return false;
    i += t.size();
    return true;
  };
  auto number = [&] {
    const std::size_t start = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    return i > start;
  };
  return literal("face") && number() && literal("_") && number() && literal(".png") && i == name.size();
}

std::string padName(const std::string& name) {
  const auto dot = name.rfind('.');
  return name.substr(0, dot) + "-ipad" + name.substr(dot);
}

void expectImage(const std::string& name, int width, int height) {
  SCOPED_TRACE(name);
  const auto image = decode(name);
  ASSERT_TRUE(image) << "missing or unreadable";
  EXPECT_EQ(image->width, width);
  EXPECT_EQ(image->height, height);
  // Something is drawn: not every pixel transparent.
  bool visible = false;
  for (std::size_t i = 3; i < image->rgba.size() && !visible; i += 4) visible = image->rgba[i] > 0;
  EXPECT_TRUE(visible);
}

// The phone's pictures are a retina display's: twice their size in points.
constexpr int kPhoneScale = 2;

TEST(UiImages, EveryImageOfTheTestBundleIsInTheResourcesAtItsSizes) {
  for (const auto& image : vxtest::uiImages()) {
    const int scale = image.padOnly ? 1 : kPhoneScale;
    expectImage(image.name, image.phoneWidth * scale, image.phoneHeight * scale);
    if (image.padWidth > 0) expectImage(padName(image.name), image.padWidth, image.padHeight);
  }
}

TEST(UiImages, EveryWindowCaptionExistsOnPhoneAndPad) {
  const char* captions[] = {
      "images/ui/panel/t2.png",    "images/ui/panel/t3.png",        "images/ui/panel/t4.png",
      "images/ui/panel/t5.png",    "images/ui/panel/t6.png",        "images/ui/panel/t7.png",
      "images/ui/panel/t8.png",    "images/ui/panel/t10.png",       "images/ui/panel/t11.png",
      "images/ui/panel/t13.png",   "images/ui/panel/t14.png",       "images/ui/panel/t15.png",
      "images/ui/panel/t16.png",   "images/ui/panel/t17.png",       "images/ui/panel/t18.png",
      "images/ui/panel/t66.png",   "images/ui/panel/t67.png",       "images/ui/panel/t71.png",
      "images/ui/panel/t73.png",   "images/ui/panel/t74.png",       "images/ui/panel/t75.png",
      "images/ui/union/title.png", "images/ui/union/title-cat.png", "images/ui/car/title.png",
  };
  for (const char* caption : captions) {
    expectImage(caption, 100 * kPhoneScale, 26 * kPhoneScale);
    expectImage(padName(caption), 180, 44);
  }
}

// Plates that hold texts or stand over them let nothing through: the unlock
// alert's panel, the boss screens' information and ranking plates (the fire
// and the trees showed through them), the chat's channel list and emoticon
// picker (over the chat's lines), the ticket screens' pane and the sitting
// panel's plate (the map's figures and names showed through it). Each field is
// opaque everywhere inside the rim (its rounded corners aside), on both
// devices.
TEST(UiImages, PlatesOverTextsAreOpaqueInsideTheirRim) {
  for (const std::string name :
       {"images/ui/alert/unlock_bg.png", "images/ui/alert/unlock_bg-ipad.png",
        "images/ui/worldboss/boss_1.png", "images/ui/worldboss/boss_1-ipad.png",
        "images/ui/worldboss/boss_5.png", "images/ui/worldboss/boss_5-ipad.png",
        "images/ui/chat/channelbg.png", "images/ui/chat/channelbg-ipad.png", "images/ui/chat/emobg.png",
        "images/ui/chat/emobg-ipad.png", "images/ui/report/pane.png", "images/ui/report/pane-ipad.png",
        "images/ui/sit/sitBg.png", "images/ui/sit/sitBg-ipad.png"}) {
    SCOPED_TRACE(name);
    const auto image = decode(name);
    ASSERT_TRUE(image);
    const int w = image->width, h = image->height;
    // Inside the rim and clear of the corners' curve.
    const int margin = w / 10;
    int seeThrough = 0;
    for (int y = margin; y < h - margin; ++y) {
      for (int x = margin; x < w - margin; ++x) {
        if (image->rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 255) ++seeThrough;
      }
    }
    EXPECT_EQ(seeThrough, 0);
  }
}

// The frame is stretched as nine slices with corners of 4 points (8 pixels on
// both devices): everything between the corner caps must repeat, or
// stretching it smears the border.
TEST(UiImages, TheNineSliceFrameRepeatsBetweenItsCaps) {
  for (const auto& [name, cap] : std::vector<std::pair<std::string, int>>{{"images/ui/bound.png", 8},
                                                                          {"images/ui/bound-ipad.png", 8}}) {
    SCOPED_TRACE(name);
    const auto image = decode(name);
    ASSERT_TRUE(image);
    const int w = image->width, h = image->height;
    auto px = [&](int x, int y) {
      const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
      return std::vector<std::uint8_t>(image->rgba.begin() + i, image->rgba.begin() + i + 4);
    };
    for (int y = 0; y < h; ++y) {
      for (int x = cap; x < w - cap; ++x) EXPECT_EQ(px(x, y), px(cap, y)) << x << "," << y;
    }
    for (int x = 0; x < w; ++x) {
      for (int y = cap; y < h - cap; ++y) EXPECT_EQ(px(x, y), px(x, cap)) << x << "," << y;
    }
    // The border lies inside the caps: the rim differs from the field.
    EXPECT_NE(px(0, h / 2), px(w / 2, h / 2));
    EXPECT_NE(px(w / 2, 0), px(w / 2, h / 2));
  }
}

// The first top-up's corner ribbon writes its white words on its red band:
// every letter's pixel has the opaque band all round it, none hangs in the
// clear corner beside the band, on both devices.
TEST(UiImages, TheFirstTopUpRibbonsWordsStandOnItsBand) {
  for (const std::string name : {"images/ui/panel/p39.png", "images/ui/panel/p39-ipad.png"}) {
    SCOPED_TRACE(name);
    const auto image = decode(name);
    ASSERT_TRUE(image);
    const int w = image->width, h = image->height;
    const auto at = [&](int x, int y) { return &image->rgba[(static_cast<std::size_t>(y) * w + x) * 4]; };
    bool lettered = false;
    bool clear = true;
    for (int y = 0; y < h && clear; ++y) {
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = at(x, y);
        // A letter's pixel: near white and mostly covered (the gold rim is
        // far from white in blue).
        if (p[3] < 128 || std::min({p[0], p[1], p[2]}) < 200) continue;
        lettered = true;
        bool onBand = true;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            onBand = onBand && nx >= 0 && ny >= 0 && nx < w && ny < h && at(nx, ny)[3] == 255;
          }
        }
        EXPECT_TRUE(onBand) << "a letter's pixel off the band at " << x << "," << y;
        clear = onBand;
        if (!clear) break;
      }
    }
    EXPECT_TRUE(lettered) << "the ribbon shows its words";
  }
}

// The rankings window's corner picture hangs its scroll over the podium: each
// medal's red ribbon ends below the scroll's bottom roller with clear space
// between them, on both devices. Up every column, a run of the ribbon's red
// meets a clear pixel before anything opaque of another colour.
TEST(UiImages, TheRankingMedalsRibbonsStopShortOfTheScroll) {
  for (const std::string name : {"images/ui/panel/p28.png", "images/ui/panel/p28-ipad.png"}) {
    SCOPED_TRACE(name);
    const auto image = decode(name);
    ASSERT_TRUE(image);
    const int w = image->width, h = image->height;
    const auto at = [&](int x, int y) { return &image->rgba[(static_cast<std::size_t>(y) * w + x) * 4]; };
    // The ribbon's red, lit or shaded, wholly covering its pixel.
    const auto ribbon = [](const std::uint8_t* p) {
      return p[3] == 255 && p[0] >= 100 && p[1] < 50 && p[2] < 40;
    };
    int ribbonColumns = 0;
    // The podium and the medals fill the lower third, under the scroll (whose
    // title is written in the same red); the ribbons rise from it.
    const int podiumTop = h * 2 / 3;
    for (int x = 0; x < w; ++x) {
      int y = h - 1;
      while (y >= podiumTop && !ribbon(at(x, y))) --y;
      if (y < podiumTop) continue;
      ++ribbonColumns;
      while (y >= 0 && ribbon(at(x, y))) --y;
      // Past the ribbon's soft top edge, the first pixel that is not part
      // of it must be clear.
      while (y >= 0 && at(x, y)[3] > 0 && at(x, y)[3] < 255) --y;
      ASSERT_GE(y, 0);
      EXPECT_EQ(at(x, y)[3], 0) << "the ribbon touches the scroll at " << x << "," << y;
    }
    EXPECT_GT(ribbonColumns, 0) << "the medals hang on ribbons";
  }
}

// The chat strip's lines name items in their quality colours; they read
// (3:1 at least) over the strip's plate wherever the plate lies, the map
// under it white or black, on both devices.
TEST(UiImages, TheChatStripsPlateLetEveryQualityColourRead) {
  struct Ink {
    const char* what;
    int r, g, b;
  };
  const Ink inks[] = {
      {"common", 0xEE, 0xE4, 0xD0}, {"green", 0x31, 0xB6, 0x52},  {"blue", 0x06, 0x94, 0xD8},
      {"purple", 0xEF, 0x04, 0xDE}, {"orange", 0xF7, 0x49, 0x00}, {"red", 0xF7, 0x00, 0x00},
      {"other", 0xFE, 0xEC, 0x82},  {"system", 0xFF, 0xFC, 0x00}, {"guild", 0x00, 0xEE, 0x00}};
  for (const std::string name : {"images/ui/chat/bg.png", "images/ui/chat/bg-ipad.png"}) {
    SCOPED_TRACE(name);
    const auto image = decode(name);
    ASSERT_TRUE(image);
    const int w = image->width, h = image->height;
    // The field inside the rim (the rounded corners and the hairline aside).
    double worst = 0;
    for (int y = h / 8; y < h - h / 8; ++y) {
      for (int x = w / 16; x < w - w / 16; ++x) {
        const std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        for (const int map : {0, 255}) {
          const auto over = [&](int c) { return (c * p[3] + map * (255 - p[3])) / 255; };
          worst = std::max(worst, vxtest::luminance(over(p[0]), over(p[1]), over(p[2])));
        }
      }
    }
    for (const Ink& ink : inks) {
      const double ratio = (vxtest::luminance(ink.r, ink.g, ink.b) + 0.05) / (worst + 0.05);
      EXPECT_GE(ratio, 3.0) << ink.what;
    }
  }
}

// The abyss's floor banner stretches the time box's reward panel and writes
// on it in light colours (the title #EBE2D0, the floor line yellow): both
// read on its field (3:1 at least), on both devices.
TEST(UiImages, TheAbyssFloorBannersWordsReadOnTheRewardPanel) {
  for (const std::string name :
       {"images/ui/timebox/packup_bg_.png", "images/ui/timebox/packup_bg_-ipad.png"}) {
    SCOPED_TRACE(name);
    const auto image = decode(name);
    ASSERT_TRUE(image);
    const int w = image->width, h = image->height;
    // The middle half of the field, where the words stand.
    double worst = 0;
    for (int y = h / 4; y < h - h / 4; ++y) {
      for (int x = w / 4; x < w - w / 4; ++x) {
        const std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        worst = std::max(worst, vxtest::luminance(p[0], p[1], p[2]));
      }
    }
    EXPECT_GE((vxtest::luminance(0xEB, 0xE2, 0xD0) + 0.05) / (worst + 0.05), 3.0) << "the title";
    EXPECT_GE((vxtest::luminance(0xFF, 0xFF, 0x00) + 0.05) / (worst + 0.05), 3.0) << "the floor";
  }
}

struct Sheet {
  const char* plist;
  const char* texture;
  int face;
};
constexpr Sheet kSheets[] = {{"images/ui/chat/texture.plist", "images/ui/chat/texture.png", 30},
                             {"images/ui/chat/texture-ipad.plist", "images/ui/chat/texture-ipad.png", 30}};

// The frame list as read from the file: name -> pixels of the frame.
std::map<std::string, std::vector<std::uint8_t>> readFrames(const Sheet& sheet) {
  std::map<std::string, std::vector<std::uint8_t>> out;
  const auto list = platform::readPropertyList(kResources / sheet.plist);
  EXPECT_TRUE(list && list->is_object()) << sheet.plist;
  if (!list || !list->is_object()) return out;
  EXPECT_EQ(platform::intValue(platform::get(platform::get(*list, "metadata"), "format")), 0);
  const auto texture = decode(sheet.texture);
  EXPECT_TRUE(texture) << sheet.texture;
  if (!texture) return out;
  std::vector<bool> used(static_cast<std::size_t>(texture->width) * texture->height, false);
  for (const auto& entry : platform::dictValue(platform::get(*list, "frames"))) {
    const std::string name(entry.key());
    SCOPED_TRACE(name);
    EXPECT_TRUE(isFaceFrameName(name));
    const auto& f = entry.value();
    const int x = platform::intValue(platform::get(f, "x")), y = platform::intValue(platform::get(f, "y"));
    const int w = platform::intValue(platform::get(f, "width")),
              h = platform::intValue(platform::get(f, "height"));
    EXPECT_EQ(w, sheet.face);
    EXPECT_EQ(h, sheet.face);
    EXPECT_EQ(platform::intValue(platform::get(f, "originalWidth")), sheet.face);
    EXPECT_EQ(platform::intValue(platform::get(f, "originalHeight")), sheet.face);
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= texture->width && y + h <= texture->height);
    if (!(x >= 0 && y >= 0 && x + w <= texture->width && y + h <= texture->height)) continue;
    std::vector<std::uint8_t> pixels;
    bool overlaps = false;
    for (int row = y; row < y + h; ++row) {
      for (int col = x; col < x + w; ++col) {
        overlaps = overlaps || used[static_cast<std::size_t>(row) * texture->width + col];
        used[static_cast<std::size_t>(row) * texture->width + col] = true;
      }
      const auto* start = texture->rgba.data() + (static_cast<std::size_t>(row) * texture->width + x) * 4;
      pixels.insert(pixels.end(), start, start + static_cast<std::size_t>(w) * 4);
    }
    EXPECT_FALSE(overlaps) << "shares pixels with another frame";
    out[name] = std::move(pixels);
  }
  return out;
}

TEST(UiImages, TheChatSheetHasTwentyAnimatedEmoticonsOnBothDevices) {
  std::set<std::string> names[2];
  for (int s = 0; s < 2; ++s) {
    const Sheet& sheet = kSheets[s];
    SCOPED_TRACE(sheet.plist);
    const auto frames = readFrames(sheet);
    for (const auto& [name, pixels] : frames) names[s].insert(name);
    std::set<std::vector<std::uint8_t>> firstFrames;
    for (int number = 0; number < 20; ++number) {
      SCOPED_TRACE(number);
      // Frames count from 1 without gaps (the layer stops at the first missing one).
      auto frame = [&](int i) {
        return frames.find("face" + std::to_string(number) + "_" + std::to_string(i) + ".png");
      };
      ASSERT_NE(frame(1), frames.end());
      ASSERT_NE(frame(2), frames.end());
      EXPECT_EQ(frame(0), frames.end());
      int count = 0;
      while (frame(count + 1) != frames.end()) ++count;
      for (int i = 2; i <= count; ++i) EXPECT_NE(frame(i)->second, frame(i - 1)->second) << "frame " << i;
      EXPECT_TRUE(firstFrames.insert(frame(1)->second).second) << "looks like another emoticon";
    }
  }
  EXPECT_EQ(names[0], names[1]) << "the phone and pad sheets name the same frames";
}

// Through the engine: the file lookup picks the pad variants on a pad, and the
// sheet's frames come out at the emoticon size of the device.
class UiImagesOnDevice : public vxtest::SpriteFixture {
 protected:
  void useDevice(platform::DeviceProfile::Idiom idiom, float w, float h) {
    // The phone is a retina phone, whose pictures the bundle has.
    HeadlessDirector::attachView(w, h, idiom == platform::DeviceProfile::Idiom::Pad ? 1 : 2, idiom);
    VxFileUtils::sharedFileUtils()->setBundle(kResources);
    VxFileUtils::sharedFileUtils()->buildSearchResolutionsOrder();
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    // Textures are cached under their name without the device suffix.
    VxTextureCache::purgeSharedTextureCache();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
  }
};

TEST_F(UiImagesOnDevice, PhoneAndPadGetTheirOwnSizes) {
  for (bool pad : {false, true}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    useDevice(pad ? platform::DeviceProfile::Idiom::Pad : platform::DeviceProfile::Idiom::Phone,
              pad ? 1024.0f : 480.0f, pad ? 768.0f : 320.0f);
    for (const auto& image : vxtest::uiImages()) {
      SCOPED_TRACE(image.name);
      auto sprite = VxSprite::spriteWithFile(image.name);
      ASSERT_TRUE(sprite);
      const bool padSize = pad && image.padWidth > 0;
      // The plain picture is drawn for the retina phone, or for the pad where
      // only the pad shows it; on the other device it comes out at half or
      // twice the size.
      float scale = 1;
      if (!pad && image.padOnly) scale = 0.5f;
      if (pad && !padSize && !image.padOnly) scale = 2;
      EXPECT_EQ(sprite->contentSize().width, padSize ? image.padWidth : image.phoneWidth * scale);
      EXPECT_EQ(sprite->contentSize().height, padSize ? image.padHeight : image.phoneHeight * scale);
    }
    auto* cache = VxSpriteFrameCache::sharedSpriteFrameCache();
    cache->addSpriteFramesWithFile("images/ui/chat/texture.plist");
    for (int number = 0; number < 20; ++number) {
      VxSpriteFrame* frame = cache->spriteFrameByName("face" + std::to_string(number) + "_1.png");
      ASSERT_NE(frame, nullptr) << number;
      EXPECT_EQ(frame->rect().size.width, pad ? 30 : 15);
      ASSERT_TRUE(frame->texture());
      EXPECT_EQ(frame->texture()->pixelsWide(), 256u);
    }
  }
}

}  // namespace
