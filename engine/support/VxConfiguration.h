#pragma once
// What the device and its OpenGL ES implementation can do: the system
// version, the kind of device, texture limits and the GL extensions. The GL
// values are read once, the first time one of them is asked for while a GL
// context is current; asked earlier, they answer their defaults and are read
// at the next question.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/support/vxTypes.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Object.h"

class VxConfiguration : public platform::Object {
 public:
  // The system version the client reports for the device it stands for.
  static constexpr std::string_view kSystemVersion = "7.0";

  VxConfiguration() = default;

  // The single instance, made on first use.
  static VxConfiguration* sharedConfiguration();

  // OSVersion from kSystemVersion; nothing else.
  virtual bool init();
  // OSVersion from `version` ("6.1.3": one byte per component from the top).
  bool initWithSystemVersion(std::string_view version);

  // The device the client stands for (a plain phone at scale 1 until set);
  // the client sets it from its command line before the director starts.
  platform::DeviceProfile deviceProfile() const;
  void setDeviceProfile(const platform::DeviceProfile& profile);

  // Reads the GL values once, when a GL context is current; does nothing
  // without one, so that a later call reads them.
  void getOpenGLvariables();

  GLint maxTextureSize();
  GLint maxTextureUnits();
  bool supportsNPOT();
  bool supportsPVRTC();
  bool supportsBGRA8888();
  bool supportsDiscardFramebuffer();
  bool supportsShareableVAO();
  std::uint32_t OSVersion() const { return OSVersion_; }

  // Whether the extension list read from the GL holds exactly this name.
  bool checkForGLExtension(std::string_view name);

  // The kind of device (kVxDevice...): the profile's idiom and screen, and
  // retina when the director's content scale is 2.
  int runningDevice() const;

  // Does nothing.
  void dumpInfo() const {}

 private:
  void readGLValuesLocked();
  bool hasExtensionLocked(std::string_view name) const;

  mutable std::mutex mutex_;
  bool openGLInitialized_ = false;
  GLint maxTextureSize_ = 0;
  bool supportsPVRTC_ = false;
  bool supportsNPOT_ = false;
  bool supportsBGRA8888_ = false;
  bool supportsDiscardFramebuffer_ = false;
  bool supportsShareableVAO_ = false;
  GLint maxSamplesAllowed_ = 0;
  GLint maxTextureUnits_ = 0;
  std::uint32_t OSVersion_ = 0;
  std::string glExtensions_;
  platform::DeviceProfile profile_;
};

// The smallest power of two not below x, for 1 to 2^31; 0 for 0 and for
// anything above 2^31.
constexpr std::uint32_t vxNextPowerOfTwo(std::uint32_t x) {
  x = x - 1;
  x = x | (x >> 1);
  x = x | (x >> 2);
  x = x | (x >> 4);
  x = x | (x >> 8);
  x = x | (x >> 16);
  return x + 1;
}
