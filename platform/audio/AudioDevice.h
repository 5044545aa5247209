#pragma once
// Opening the sound output. The sound engine opens its OpenAL device and
// context through these calls instead of alcOpenDevice / alcCreateContext, so
// that tests can swap the system's default device for OpenAL Soft's loopback
// device (ALC_SOFT_loopback), which mixes only when asked and hands the mixed
// float samples back to the caller.
//
// Headless runs without any sound device simply get no device (openDevice
// answers null) or OpenAL Soft's null backend; nothing fails loudly.

#include <optional>
#include <vector>

#include <AL/alc.h>

namespace platform::audio {

// The output of a loopback device: interleaved 32-bit float samples.
struct LoopbackFormat {
  int sampleRate = 44100;
  int channels = 2;  // 1, 2, 4, 6, 7 or 8
};

// Devices opened from now on are loopback devices of `format`; nullopt goes
// back to the system's default device. Devices already open keep their kind.
void useLoopback(std::optional<LoopbackFormat> format);

// Keeps the sound libraries from printing their own complaints on stderr
// where the machine has no sound device (the client then runs silently):
// OpenAL Soft's log is turned off unless ALSOFT_LOGLEVEL is set, and the ALSA
// library, when installed, gets an error handler that drops its messages.
// Call it at start, before other threads run (it sets an environment
// variable) and before the first device is opened.
void quietLibraryLogging();

// The default device, or a loopback device after useLoopback(format). Null
// when no device can be opened (or the loopback extension is missing).
ALCdevice* openDevice();

// A context on `device`: a plain one on a default device; on a loopback device
// one rendering the loopback format. Null for a null device or when OpenAL
// refuses. The caller makes it current and destroys it with
// alcDestroyContext.
ALCcontext* createContext(ALCdevice* device);

// Closes a device from openDevice (alcCloseDevice) and forgets that it was a
// loopback device. Null is ignored.
void closeDevice(ALCdevice* device);

// Mixes `frames` frames on a loopback device: frames * channels interleaved
// floats. Empty for a device that is not a loopback device from openDevice,
// or for frames <= 0 or above kMaxLoopbackFrames.
std::vector<float> renderLoopback(ALCdevice* device, int frames);
inline constexpr int kMaxLoopbackFrames = 1 << 22;

// Whether `device` is a loopback device from openDevice that is still open.
bool isLoopback(ALCdevice* device);

// Makes `context` current for the life of the guard when it is not, and puts
// the context current before back at the end. ok() is false for a null
// context, or one that cannot be made current (destroyed meanwhile).
class ScopedCurrentContext {
 public:
  explicit ScopedCurrentContext(ALCcontext* context);
  ~ScopedCurrentContext();
  ScopedCurrentContext(const ScopedCurrentContext&) = delete;
  ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;
  bool ok() const { return ok_; }

 private:
  ALCcontext* previous_ = nullptr;
  bool ok_ = false;
  bool switched_ = false;
};

}  // namespace platform::audio
