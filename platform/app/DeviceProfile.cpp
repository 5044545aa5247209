/*
 * Translates between profile names, the three settings behind them (idiom, scale, tall) and the
 * screen size in points. One table serves both directions: fromName searches it by name, and name
 * searches it by settings. That works because the constructor reduces its arguments to
 * combinations that have a row. The size parser stands apart and accepts only plain decimal sides.
 */
#include "platform/app/DeviceProfile.h"

#include <charconv>
#include <ostream>

namespace platform {

namespace {

struct NamedProfile {
  std::string_view name;
  DeviceProfile::Idiom idiom;
  int scale;
  bool tall;
};

constexpr NamedProfile kProfiles[] = {
    {"phone", DeviceProfile::Idiom::Phone, 1, false},
    {"phone-retina", DeviceProfile::Idiom::Phone, 2, false},
    {"phone-tall", DeviceProfile::Idiom::Phone, 1, true},
    {"phone-tall-retina", DeviceProfile::Idiom::Phone, 2, true},
    {"pad", DeviceProfile::Idiom::Pad, 1, false},
    {"pad-retina", DeviceProfile::Idiom::Pad, 2, false},
};

// A side of "WxH": decimal digits only, 1 to kMaxPixelSide.
std::optional<int> parseSide(std::string_view text) {
  // Five characters hold the largest side, 8192, and keep the number well inside an int. Leading
  // zeros count towards the five: "00640" gives 640, "000640" is refused.
  if (text.empty() || text.size() > 5) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > DeviceProfile::kMaxPixelSide) return std::nullopt;
  return value;
}

}  // namespace

// A scale of 3 becomes 1 and a tall pad becomes a plain pad, so profiles that behave alike also
// compare equal. A new setting here needs matching rows in kProfiles.
DeviceProfile::DeviceProfile(Idiom idiom, int scale, bool tall)
    : idiom_(idiom), scale_(scale == 2 ? 2 : 1), tall_(idiom == Idiom::Phone && tall) {}

std::optional<DeviceProfile> DeviceProfile::fromName(std::string_view name) {
  for (const auto& profile : kProfiles) {
    if (profile.name == name) return DeviceProfile(profile.idiom, profile.scale, profile.tall);
  }
  return std::nullopt;
}

std::optional<std::pair<int, int>> DeviceProfile::parseSize(std::string_view text) {
  auto separator = text.find('x');
  // The split is at the first 'x', so "640x480x2" leaves "480x2" as the height, which parseSide
  // refuses.
  if (separator == std::string_view::npos) return std::nullopt;
  auto width = parseSide(text.substr(0, separator));
  auto height = parseSide(text.substr(separator + 1));
  if (!width || !height) return std::nullopt;
  return std::pair{*width, *height};
}

int DeviceProfile::pointWidth() const {
  if (idiom_ == Idiom::Pad) return 1024;
  return tall_ ? 568 : 480;
}

int DeviceProfile::pointHeight() const { return idiom_ == Idiom::Pad ? 768 : 320; }

std::string DeviceProfile::name() const {
  for (const auto& profile : kProfiles) {
    if (profile.idiom == idiom_ && profile.scale == scale_ && profile.tall == tall_) {
      return std::string(profile.name);
    }
  }
  return "phone";  // unreachable: the constructor keeps every combination in the table
}

std::ostream& operator<<(std::ostream& out, DeviceProfile::Idiom idiom) {
  return out << (idiom == DeviceProfile::Idiom::Pad ? "pad" : "phone");
}

}  // namespace platform
