// BMFont text from outside: parsing never fails unsafely, every kept glyph and
// kerning pair lies within the ranges the label relies on, and the image stays
// beside the .fnt file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/nodes/VxBMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto configuration = make<VxBMFontConfiguration>();
  auto chars = configuration->parseConfigText(text, "fonts/fuzz.fnt");
  if (!chars) return 0;

  const int height = configuration->commonHeight();
  if (height < 0 || height > VxBMFontConfiguration::kMaxPixels) std::abort();
  for (const auto& [code, def] : configuration->fontDefDictionary()) {
    if (code != def.charID) std::abort();
    if (def.rect.origin.x < 0 || def.rect.origin.y < 0 || def.rect.size.width < 0 || def.rect.size.height < 0)
      std::abort();
    if (def.rect.size.width > VxBMFontConfiguration::kMaxPixels) std::abort();
  }
  for (const auto& [key, amount] : configuration->kerningDictionary()) {
    if (amount < -32768 || amount > 32767) std::abort();
  }
  if (chars->size() < configuration->fontDefDictionary().size()) std::abort();
  const std::string& atlas = configuration->atlasName();
  if (!atlas.empty()) {
    if (atlas.rfind("fonts/", 0) != 0) std::abort();
    for (const auto& part : std::filesystem::path(atlas)) {
      if (part == "..") std::abort();
    }
  }
  return 0;
}
