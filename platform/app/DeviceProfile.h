#pragma once
// The device the client pretends to be: phone or pad, content scale 1 or 2, and
// for phones the tall 4-inch screen. It fixes the view size in points and the
// surface size in pixels; `--size WxH` may override the latter.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class DeviceProfile {
 public:
  enum class Idiom { Phone, Pad };

  // A plain phone at scale 1.
  DeviceProfile() = default;
  // Any scale other than 2 means 1; `tall` applies to phones only.
  DeviceProfile(Idiom idiom, int scale, bool tall);

  // "phone", "phone-retina", "phone-tall", "phone-tall-retina", "pad",
  // "pad-retina"; nothing for any other text.
  static std::optional<DeviceProfile> fromName(std::string_view name);
  // "WxH" in pixels, both sides 1 to 8192; nothing for anything else.
  static std::optional<std::pair<int, int>> parseSize(std::string_view text);

  Idiom idiom() const { return idiom_; }
  int scale() const { return scale_; }
  bool isTall() const { return tall_; }

  // Screen size in points, landscape: 480x320, 568x320 (tall) or 1024x768.
  int pointWidth() const;
  int pointHeight() const;
  // Points times the scale.
  int pixelWidth() const { return pointWidth() * scale_; }
  int pixelHeight() const { return pointHeight() * scale_; }

  // The name fromName() accepts for this profile.
  std::string name() const;

  friend bool operator==(const DeviceProfile&, const DeviceProfile&) = default;

  static constexpr int kMaxPixelSide = 8192;

 private:
  Idiom idiom_ = Idiom::Phone;
  int scale_ = 1;
  bool tall_ = false;
};

// "phone" or "pad": how a test or a log line names the idiom.
std::ostream& operator<<(std::ostream& out, DeviceProfile::Idiom idiom);

}  // namespace platform
