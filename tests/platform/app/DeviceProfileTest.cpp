/*
 * Checks how a device profile is built from a name or from idiom, scale and tallness, and how a
 * "WxH" text becomes a size. Both parsers answer with an optional, so a refused text yields no
 * value rather than a default. The constructor takes another course: it turns odd combinations
 * into an existing profile, which is why its results are compared with profiles looked up by name.
 */
#include "platform/app/DeviceProfile.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Idiom = DeviceProfile::Idiom;

TEST(DeviceProfileTest, NamedProfilesHaveTheirSizesAndNameBack) {
  struct Case {
    const char* name;
    Idiom idiom;
    int scale;
    bool tall;
    int points[2];
    int pixels[2];
  };
  // Sizes are landscape, width first. Pixels are points times scale: "phone-tall-retina" has 568 x
  // 320 points at scale 2, so 1136 x 640 pixels.
  const Case cases[] = {
      {"phone", Idiom::Phone, 1, false, {480, 320}, {480, 320}},
      {"phone-retina", Idiom::Phone, 2, false, {480, 320}, {960, 640}},
      {"phone-tall", Idiom::Phone, 1, true, {568, 320}, {568, 320}},
      {"phone-tall-retina", Idiom::Phone, 2, true, {568, 320}, {1136, 640}},
      {"pad", Idiom::Pad, 1, false, {1024, 768}, {1024, 768}},
      {"pad-retina", Idiom::Pad, 2, false, {1024, 768}, {2048, 1536}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto profile = DeviceProfile::fromName(c.name);
    // An assertion, because the lines below dereference the optional.
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->idiom(), c.idiom);
    EXPECT_EQ(profile->scale(), c.scale);
    EXPECT_EQ(profile->isTall(), c.tall);
    EXPECT_EQ(profile->pointWidth(), c.points[0]);
    EXPECT_EQ(profile->pointHeight(), c.points[1]);
    EXPECT_EQ(profile->pixelWidth(), c.pixels[0]);
    EXPECT_EQ(profile->pixelHeight(), c.pixels[1]);
    EXPECT_EQ(profile->name(), c.name);
  }
}

TEST(DeviceProfileTest, AnIdiomPrintsAsItsName) {
  // So that a failed test over the idioms names its device.
  EXPECT_EQ(::testing::PrintToString(Idiom::Phone), "phone");
  EXPECT_EQ(::testing::PrintToString(Idiom::Pad), "pad");
}

TEST(DeviceProfileTest, UnknownNamesAreRefused) {
  // Matching is exact: a capital, a stray space, a missing idiom or suffixes in another order each
  // make the name unknown.
  for (const char* name : {"", "Phone", "phone ", " pad", "pad-tall", "tablet", "phone-retina-tall", "retina"}) {
    EXPECT_FALSE(DeviceProfile::fromName(name)) << '"' << name << '"';
  }
}

TEST(DeviceProfileTest, ConstructorKeepsOnlyCombinationsThatExist) {
  // A scale other than 2 is 1, and a pad is never tall.
  EXPECT_EQ(DeviceProfile(Idiom::Phone, 3, false), *DeviceProfile::fromName("phone"));
  EXPECT_EQ(DeviceProfile(Idiom::Phone, 0, true), *DeviceProfile::fromName("phone-tall"));
  EXPECT_EQ(DeviceProfile(Idiom::Pad, 2, true), *DeviceProfile::fromName("pad-retina"));
  EXPECT_EQ(DeviceProfile(Idiom::Pad, 2, true).name(), "pad-retina");
  EXPECT_EQ(DeviceProfile().name(), "phone");
}

TEST(DeviceProfileTest, ParseSizeAcceptsWidthByHeight) {
  struct Case {
    const char* text;
    int width;
    int height;
  };
  // 1 and 8192 are the ends of the accepted range. Leading zeros are read as decimal, so "0640" is
  // 640.
  const Case cases[] = {
      {"960x640", 960, 640}, {"1x1", 1, 1}, {"8192x8192", 8192, 8192}, {"0640x0480", 640, 480}};
  for (const auto& c : cases) {
    auto size = DeviceProfile::parseSize(c.text);
    ASSERT_TRUE(size) << c.text;
    EXPECT_EQ(size->first, c.width) << c.text;
    EXPECT_EQ(size->second, c.height) << c.text;
  }
}

TEST(DeviceProfileTest, ParseSizeRefusesZeroNegativeAbsurdAndMalformed) {
  // 8193 is one past the upper limit, and 99999999999 does not fit a 32-bit int, so overflow must
  // be refused and not wrapped into range.
  const char* cases[] = {
      "",          "x",          "960",        "960x",      "x640",        "0x640",      "960x0",
      "-960x640",  "960x-640",   "+960x640",   "8193x640",  "960x8193",    "99999999999x1",
      "960 x 640", " 960x640",   "960x640 ",   "960X640",   "960x640x480", "9.5x640",    "0x0",
      "960*640",   "1e3x640",    "0x10x10",
  };
  for (const char* text : cases) {
    EXPECT_FALSE(DeviceProfile::parseSize(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace platform
