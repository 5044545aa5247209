// Particle descriptions from outside: reading one never fails unsafely, the
// system never holds more particles than its records, a texture name never
// leaves its folder, and an embedded image is either refused or whole.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/particles/VxParticleSystem.h"
#include "platform/foundation/PropertyList.h"
#include "platform/image/ImageDecoder.h"

namespace {

// A system schedules its own updates with the engine's scheduler, which holds
// it until the system is cleaned up: each input's system is cleaned up before
// the input ends, so that an input leaves nothing behind and libFuzzer can
// hold every input to its leak check.
struct CleanedUp {
  VxParticleSystem* system;
  ~CleanedUp() { system->cleanup(); }
};

}  // namespace

// The engine's shared objects (the scheduler among them) are made here, once,
// rather than during the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  auto system = make<VxParticleSystem>();
  if (system->initWithTotalParticles(1)) system->cleanup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value || !value->is_object()) return 0;
  const platform::Dict& description = value->as_object();

  // The emission parameters and a few frames, without GL (the base system
  // draws nothing).
  auto system = make<VxParticleSystem>();
  const CleanedUp cleanedUp{system.get()};
  if (!system->initWithTotalParticles(vxParticleCountFromDictionary(description))) return 0;
  system->configureWithDictionary(description);
  if (system->totalParticles() > kVxParticleMaxTotal) std::abort();
  for (int frame = 0; frame < 3; ++frame) {
    system->update(1.0f / 60);
    if (system->particleCount() > system->totalParticles()) std::abort();
  }

  // The texture's name and embedded picture.
  const std::string name = platform::stringValue(platform::get(description, "textureFileName"));
  if (auto path = vxParticleTextureName(name, "fx")) {
    const std::filesystem::path resolved(*path);
    if (resolved.is_absolute()) std::abort();
    for (const auto& part : resolved) {
      if (part == "..") std::abort();
    }
  }
  const std::string embedded = platform::stringValue(platform::get(description, "textureImageData"));
  if (auto image = vxParticleEmbeddedImage(embedded)) {
    if (image->width <= 0 || image->height <= 0) std::abort();
    if (image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) std::abort();
  }
  return 0;
}
