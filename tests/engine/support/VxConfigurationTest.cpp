/*
 * Checks how the configuration turns its surroundings into plain values: a version string into a
 * packed integer, the GL context into limits and extension flags, and a device profile with a
 * content scale into a device kind. GL values can only be read on a thread with a current context,
 * so those tests ask for the headless context before they query. The content scale is a global
 * shared with other code, and the test that changes it sets it back to 1.
 */
#include "engine/support/VxConfiguration.h"

#include <thread>

#include <gtest/gtest.h>

#include "tests/support/HeadlessGL.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

TEST(VxConfigurationTest, SystemVersionGivesOneBytePerComponentFromTheTop) {
  struct Case {
    const char* version;
    std::uint32_t expected;
  };
  // For example, 4.3.5 packs to 0x04030500, so versions can be compared as ordinary integers. A
  // component that is not a number counts as 0 but keeps its place: in x.2 the 2 still lands in
  // the second byte.
  const Case cases[] = {
      {"7.0", 7u << 24},
      {"4.3.5", (4u << 24) + (3u << 16) + (5u << 8)},
      {"6.1.3", (6u << 24) + (1u << 16) + (3u << 8)},
      {"1.2.3.4.5", (1u << 24) + (2u << 16) + (3u << 8) + 4u},  // a fifth component counts nothing
      {"5", 5u << 24},
      {"", 0},
      {"x.2", 2u << 16},
  };
  for (const auto& c : cases) {
    auto configuration = make<VxConfiguration>();
    ASSERT_TRUE(configuration->initWithSystemVersion(c.version));
    EXPECT_EQ(configuration->OSVersion(), c.expected) << c.version;
  }
  EXPECT_EQ(VxConfiguration::sharedConfiguration()->OSVersion(), 7u << 24);
}

TEST(VxConfigurationTest, GLValuesWaitForACurrentContext) {
  auto configuration = make<VxConfiguration>();
  ASSERT_TRUE(configuration->init());
  // A thread without a context: nothing is read, and nothing latched.
  GLint withoutContext = -1;
  // A GL context is current per thread, so a new thread has none even if an earlier test made one
  // current here. The variable starts at -1, so the 0 must come from the call.
  std::thread([&] { withoutContext = configuration->maxTextureSize(); }).join();
  EXPECT_EQ(withoutContext, 0);

  ASSERT_NE(vxtest::HeadlessGL::context(), nullptr) << vxtest::HeadlessGL::error();
  GLint expected = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &expected);
  EXPECT_GT(expected, 0);
  // The same object now returns the real limit, which shows that the earlier 0 was not cached.
  EXPECT_EQ(configuration->maxTextureSize(), expected);
  EXPECT_GT(configuration->maxTextureUnits(), 0);
  EXPECT_TRUE(configuration->supportsNPOT());
  EXPECT_FALSE(configuration->supportsPVRTC());  // Mesa has none
}

TEST(VxConfigurationTest, ExtensionsMatchWholeNamesOnly) {
  ASSERT_NE(vxtest::HeadlessGL::context(), nullptr) << vxtest::HeadlessGL::error();
  auto* configuration = VxConfiguration::sharedConfiguration();
  // The full name has to be present first, or the refusals below would prove nothing. They try its
  // beginning, its end and an empty string, all of which a plain substring search would accept.
  ASSERT_TRUE(configuration->checkForGLExtension("GL_OES_standard_derivatives"));
  EXPECT_FALSE(configuration->checkForGLExtension("GL_OES_standard"));
  EXPECT_FALSE(configuration->checkForGLExtension("standard_derivatives"));
  EXPECT_FALSE(configuration->checkForGLExtension(""));
  EXPECT_EQ(configuration->supportsDiscardFramebuffer(),
            configuration->checkForGLExtension("GL_EXT_discard_framebuffer"));
}

TEST(VxConfigurationTest, RunningDeviceFollowsProfileAndContentScale) {
  struct Case {
    Idiom idiom;
    bool tall;
    float contentScale;
    int expected;
  };
  const Case cases[] = {
      {Idiom::Phone, false, 1, kVxDevicePhone},    {Idiom::Phone, false, 2, kVxDevicePhoneRetina},
      {Idiom::Phone, true, 1, kVxDevicePhoneTall}, {Idiom::Phone, true, 2, kVxDevicePhoneTallRetina},
      {Idiom::Pad, false, 1, kVxDevicePad},        {Idiom::Pad, false, 2, kVxDevicePadRetina},
  };
  auto configuration = make<VxConfiguration>();
  // Every profile here has scale 2, so a result without Retina at content scale 1 shows that the
  // global decides.
  for (const auto& c : cases) {
    // The profile's own scale does not count until the director's content scale says so.
    configuration->setDeviceProfile(platform::DeviceProfile(c.idiom, 2, c.tall));
    vxContentScaleFactor = c.contentScale;
    EXPECT_EQ(configuration->runningDevice(), c.expected)
        << configuration->deviceProfile().name() << " at content scale " << c.contentScale;
  }
  // The expectations in the loop do not abort the test, so this reset is reached even when a case
  // fails.
  vxContentScaleFactor = 1.0f;
}

TEST(VxConfigurationTest, NextPowerOfTwo) {
  // Powers of two map to themselves. Above 2^31 the next power would be 2^32, which does not fit
  // in 32 bits, so the result is 0, the same as for an input of 0.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {1, 1}, {3, 4}, {64, 64}, {65, 128}, {0, 0}, {1u << 31, 1u << 31}, {(1u << 31) + 1, 0},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(vxNextPowerOfTwo(in), out) << in;
}

}  // namespace
