#include "engine/support/VxConfiguration.h"

#include <cstdlib>

namespace {

// The leading decimal number of a version component, as the system reads it
// ("3b" gives 3, "" and "x" give 0).
long componentValue(std::string_view text) {
  std::string component(text);
  return std::strtol(component.c_str(), nullptr, 10);
}

}  // namespace

VxConfiguration* VxConfiguration::sharedConfiguration() {
  static VxConfiguration* const instance = [] {
    auto made = make<VxConfiguration>();
    made->init();
    return made.detach();  // lives as long as the process
  }();
  return instance;
}

bool VxConfiguration::init() { return initWithSystemVersion(kSystemVersion); }

bool VxConfiguration::initWithSystemVersion(std::string_view version) {
  // Each component times a multiplier that starts at 2^24 and drops a byte per
  // component: a fourth component counts once, any further one not at all.
  std::uint32_t result = 0;
  std::uint32_t multiplier = 1u << 24;
  std::size_t start = 0;
  while (true) {
    const auto dot = version.find('.', start);
    const auto component = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
    result += static_cast<std::uint32_t>(componentValue(component)) * multiplier;
    multiplier >>= 8;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  std::lock_guard lock(mutex_);
  OSVersion_ = result;
  return true;
}

platform::DeviceProfile VxConfiguration::deviceProfile() const {
  std::lock_guard lock(mutex_);
  return profile_;
}

void VxConfiguration::setDeviceProfile(const platform::DeviceProfile& profile) {
  std::lock_guard lock(mutex_);
  profile_ = profile;
}

void VxConfiguration::getOpenGLvariables() {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
}

void VxConfiguration::readGLValuesLocked() {
  if (openGLInitialized_) return;
  // Without a current context the GL answers no extension list; the values
  // are then read at the next question instead of being latched wrong.
  const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (extensions == nullptr) return;
  glExtensions_ = extensions;

  constexpr GLenum kMaxSamples = 0x8D57;
  maxSamplesAllowed_ = 0;
  if (OSVersion_ >= (4u << 24)) glGetIntegerv(kMaxSamples, &maxSamplesAllowed_);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &maxTextureUnits_);

  // NPOT textures are always usable: the engine clamps and does not mipmap them.
  supportsNPOT_ = true;
  const auto has = [this](std::string_view name) { return hasExtensionLocked(name); };
  supportsPVRTC_ = has("GL_IMG_texture_compression_pvrtc");
  supportsBGRA8888_ = has("GL_IMG_texture_format_BGRA8888") || has("GL_APPLE_texture_format_BGRA8888");
  supportsDiscardFramebuffer_ = has("GL_EXT_discard_framebuffer");
  supportsShareableVAO_ = has("GL_APPLE_vertex_array_object");
  openGLInitialized_ = true;
}

GLint VxConfiguration::maxTextureSize() {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
  return maxTextureSize_;
}

GLint VxConfiguration::maxTextureUnits() {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
  return maxTextureUnits_;
}

bool VxConfiguration::supportsNPOT() {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
  return supportsNPOT_;
}

bool VxConfiguration::supportsPVRTC() {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
  return supportsPVRTC_;
}

bool VxConfiguration::supportsBGRA8888() {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
  return supportsBGRA8888_;
}

bool VxConfiguration::supportsDiscardFramebuffer() {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
  return supportsDiscardFramebuffer_;
}

bool VxConfiguration::supportsShareableVAO() {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
  return supportsShareableVAO_;
}

bool VxConfiguration::checkForGLExtension(std::string_view name) {
  std::lock_guard lock(mutex_);
  readGLValuesLocked();
  return hasExtensionLocked(name);
}

bool VxConfiguration::hasExtensionLocked(std::string_view name) const {
  if (name.empty()) return false;
  const std::string_view list(glExtensions_);
  std::size_t start = 0;
  while (start < list.size()) {
    auto end = list.find(' ', start);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

int VxConfiguration::runningDevice() const {
  const auto profile = deviceProfile();
  const bool retina = vxContentScaleFactor == 2.0f;
  if (profile.idiom() == platform::DeviceProfile::Idiom::Pad) return retina ? kVxDevicePadRetina : kVxDevicePad;
  // A phone; the tall kind is the one whose screen is 640 x 1136 pixels.
  const int kind = profile.isTall() ? kVxDevicePhoneTall : kVxDevicePhone;
  return retina ? kind + 1 : kind;
}
