#pragma once
// The parsed form of a BMFont text file (".fnt"): where each character's glyph
// lies in the font image, how it is placed against the pen, the line height
// and the kerning pairs. The file is outside data: values are read by
// position, a missing value reads as 0, and a line whose values do not fit
// (codes outside 16 bits, negative or huge sizes, a page that is not a plain
// file name beside the .fnt file) is skipped with an error line. Parsing needs
// no GL context.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

// One character of the font, in pixels of the font image.
struct _BMFontDef {
  std::uint16_t charID = 0;  // UTF-16 code unit (the .fnt id)
  CGRect rect{};             // glyph rectangle in the image
  std::int16_t xOffset = 0;  // from the pen position
  std::int16_t yOffset = 0;  // of the glyph's top below the line top
  std::int16_t xAdvance = 0;
};

struct _BMFontPadding {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class VxBMFontConfiguration : public platform::Object {
 public:
  // The largest .fnt file read.
  static constexpr std::size_t kMaxFileBytes = 8u << 20;
  // Image coordinates, glyph sizes and the line height lie in 0..this.
  static constexpr std::int64_t kMaxPixels = 65535;

  VxBMFontConfiguration() = default;

  // A configuration parsed from the file; null when it cannot be read.
  static Ref<VxBMFontConfiguration> configurationWithFNTFile(const std::string& fntFile);
  // Parses the file (resolved by the file utilities); false when it cannot be
  // read, with "Vexel: Error parsing FNTfile <name>: <reason>" on standard
  // error.
  virtual bool initWithFNTfile(const std::string& fntFile);

  // The codes that have a definition.
  const std::unordered_set<char16_t>& characterSet() const { return characterSet_; }
  // Path of the font image: the .fnt name's folder joined with the page file.
  const std::string& atlasName() const { return atlasName_; }
  void setAtlasName(const std::string& name) { atlasName_ = name; }
  const std::unordered_map<std::uint32_t, _BMFontDef>& fontDefDictionary() const {
    return fontDefDictionary_;
  }
  // Amounts by (first << 16) | second.
  const std::unordered_map<std::int32_t, std::int32_t>& kerningDictionary() const {
    return kerningDictionary_;
  }
  int commonHeight() const { return commonHeight_; }
  const _BMFontPadding& padding() const { return padding_; }

  // "<VxBMFontConfiguration = 0x... | Glphys:N Kernings:N | Image = path>".
  std::string description() const override;

  // ---- Parsing ----

  // Reads the whole file and parses it; answers the defined characters in
  // file order, or nothing when the file cannot be read (logged).
  std::optional<std::u16string> parseConfigFile(const std::string& controlFile);
  // Parses the text of a .fnt file named `controlFile` (which only places the
  // image); nothing when the text is not UTF-8 (logged).
  std::optional<std::u16string> parseConfigText(std::string_view text, const std::string& controlFile);
  // Each of these takes one line of its kind; false when the line is refused.
  bool parseCommonArguments(std::string_view line);
  bool parseImageFileName(std::string_view line, const std::string& fntFile);
  bool parseCharacterDefinition(std::string_view line, _BMFontDef* charDef);
  bool parseKerningEntry(std::string_view line);
  // Reads the padding (top, right, bottom, left) of an info line; the parser
  // does not call it, so the padding stays zero.
  void parseInfoArguments(std::string_view line);
  void purgeFontDefDictionary() { fontDefDictionary_.clear(); }
  void purgeKerningDictionary() { kerningDictionary_.clear(); }

 private:
  // Writes the error line for the refused line being parsed; answers false.
  bool refuseLine(std::string_view reason) const;

  // Fields in the order of the data model.
  std::unordered_set<char16_t> characterSet_;
  std::string atlasName_;
  std::unordered_map<std::uint32_t, _BMFontDef> fontDefDictionary_;
  int commonHeight_ = 0;
  _BMFontPadding padding_{};
  std::unordered_map<std::int32_t, std::int32_t> kerningDictionary_;

  // The file and line being read, for error lines.
  std::string parsingFile_;
  std::size_t parsingLine_ = 0;
};
