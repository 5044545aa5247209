/*
 * Opens and closes OpenAL devices and contexts, on the system's default output or on OpenAL Soft's
 * loopback device. A mutex-guarded State holds the format wanted for new devices and a map from
 * each registered loopback device to its own format. openDevice fills the map, createContext and
 * renderLoopback look the device up in it, and closeDevice takes it out, so a later useLoopback
 * leaves open devices as they were. The guard class at the end makes a context current for a scope
 * and then restores the previous one.
 */
#include "platform/audio/AudioDevice.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include <AL/alext.h>

namespace platform::audio {
namespace {

struct LoopbackFunctions {
  LPALCLOOPBACKOPENDEVICESOFT openDevice = nullptr;
  LPALCISRENDERFORMATSUPPORTEDSOFT isRenderFormatSupported = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

// The extension's entry points, looked up once.
const LoopbackFunctions* loopbackFunctions() {
  // The initializer runs once even when several threads arrive together, and a failed lookup is
  // kept as well: later calls answer null without asking again.
  static const LoopbackFunctions functions = [] {
    LoopbackFunctions f;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return f;
    f.openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    f.isRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    f.renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return f;
  }();
  // All three or nothing, so callers test one pointer and may then use any of the entry points.
  if (!functions.openDevice || !functions.isRenderFormatSupported || !functions.renderSamples) return nullptr;
  return &functions;
}

// 0 marks a channel count without a layout, such as 3 or 5; openDevice then gives up before it
// opens anything.
ALCenum channelLayout(int channels) {
  switch (channels) {
    case 1:
      return ALC_MONO_SOFT;
    case 2:
      return ALC_STEREO_SOFT;
    case 4:
      return ALC_QUAD_SOFT;
    case 6:
      return ALC_5POINT1_SOFT;
    case 7:
      return ALC_6POINT1_SOFT;
    case 8:
      return ALC_7POINT1_SOFT;
    default:
      return 0;
  }
}

struct State {
  std::mutex mutex;
  std::optional<LoopbackFormat> loopback;
  // Loopback devices from openDevice that are still open, with their format.
  std::map<ALCdevice*, LoopbackFormat> loopbackDevices;
};

State& state() {
  static State* s = new State;  // used until exit, also by static destructors
  return *s;
}

// Hands out a copy, which stays valid after the lock is released even if the entry is erased
// meanwhile.
std::optional<LoopbackFormat> loopbackFormatOf(ALCdevice* device) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const auto found = s.loopbackDevices.find(device);
  if (found == s.loopbackDevices.end()) return std::nullopt;
  return found->second;
}

}  // namespace

namespace {

// The ALSA library's error handler: its messages are dropped.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietLibraryLogging() {
  ::setenv("ALSOFT_LOGLEVEL", "0", 0);  // a level the user set stays
  static std::once_flag alsa;
  std::call_once(alsa, [] {
    // Kept loaded for good: OpenAL's ALSA backend shares this copy of the
    // library, and with it the handler.
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler"));
    if (set) set(&dropAlsaMessage);
  });
}

void useLoopback(std::optional<LoopbackFormat> format) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.loopback = format;
}

ALCdevice* openDevice() {
  State& s = state();
  std::optional<LoopbackFormat> format;
  {
    // Held just long enough to copy the format. The mutex is not recursive and is locked again
    // further down, so this lock has to end first.
    std::lock_guard lock(s.mutex);
    format = s.loopback;
  }
  if (!format) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device) {
      // The address of a loopback device closed without closeDevice may come back.
      std::lock_guard lock(s.mutex);
      // A leftover entry would make createContext ask for loopback attributes on a default device.
      s.loopbackDevices.erase(device);
    }
    return device;
  }
  const LoopbackFunctions* loopback = loopbackFunctions();
  const ALCenum layout = channelLayout(format->channels);
  if (!loopback || layout == 0 || format->sampleRate <= 0) return nullptr;
  ALCdevice* device = loopback->openDevice(nullptr);
  if (!device) return nullptr;
  if (!loopback->isRenderFormatSupported(device, format->sampleRate, layout, ALC_FLOAT_SOFT)) {
    // Closed directly, because the device has not been entered in the map yet.
    alcCloseDevice(device);
    return nullptr;
  }
  std::lock_guard lock(s.mutex);
  s.loopbackDevices[device] = *format;
  return device;
}

ALCcontext* createContext(ALCdevice* device) {
  if (!device) return nullptr;
  const std::optional<LoopbackFormat> format = loopbackFormatOf(device);
  if (!format) return alcCreateContext(device, nullptr);
  // Plain float output with nothing that would colour the samples: no
  // head-related filtering, no output limiter.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               channelLayout(format->channels),
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               format->sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,
                               0};
  return alcCreateContext(device, attributes);
}

void closeDevice(ALCdevice* device) {
  if (!device) return;
  {
    // Forgotten before it is closed: after the close another thread could open a device at the
    // same address, and erasing then would remove the new device's entry.
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.loopbackDevices.erase(device);
  }
  alcCloseDevice(device);
}

std::vector<float> renderLoopback(ALCdevice* device, int frames) {
  const std::optional<LoopbackFormat> format = loopbackFormatOf(device);
  const LoopbackFunctions* loopback = loopbackFunctions();
  if (!format || !loopback || frames <= 0 || frames > kMaxLoopbackFrames) return {};
  // 1024 frames in stereo need 2048 floats. At the largest accepted size, 4194304 frames of 8
  // channels, it is 33554432 floats.
  std::vector<float> samples(static_cast<std::size_t>(frames) * format->channels);
  loopback->renderSamples(device, samples.data(), frames);
  return samples;
}

bool isLoopback(ALCdevice* device) { return device && loopbackFormatOf(device).has_value(); }

// A context that is already current gives ok_ without switched_, so guards on the same context can
// be nested: the inner ones change nothing and the outermost one restores.
ScopedCurrentContext::ScopedCurrentContext(ALCcontext* context) {
  if (!context) return;
  previous_ = alcGetCurrentContext();
  if (previous_ == context) {
    ok_ = true;
    return;
  }
  ok_ = alcMakeContextCurrent(context) == ALC_TRUE;
  switched_ = ok_;
}

ScopedCurrentContext::~ScopedCurrentContext() {
  // previous_ may be null, in which case no context is current afterwards, just as before.
  if (switched_) alcMakeContextCurrent(previous_);
}

}  // namespace platform::audio
