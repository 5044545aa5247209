/*
 * Loads a BMFont text file into lookup tables for glyphs and kerning, plus the line height and
 * image path. initWithFNTfile empties the tables, then parseConfigFile resolves and reads the file
 * and parseConfigText splits it into lines, handing them by prefix to the line parsers. Those pick
 * values by counting "=" signs, check them as 64-bit integers and narrow them once they fit. A
 * line that fails goes to refuseLine, which reports it using the shared parsingFile_ and
 * parsingLine_, and parsing carries on with the next line.
 */
#include "engine/nodes/VxBMFontConfiguration.h"

#include <fmt/format.h>

#include <cstdio>
#include <limits>
#include <system_error>

#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/Strings.h"

namespace {

// The limits are 64-bit so that parsed values are compared before being cast to 16-bit fields,
// where an oversized number would wrap unnoticed.
constexpr std::int64_t kMaxCode = 0xFFFF;
constexpr std::int64_t kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();

// The text after the n-th "=" of the line (n from 1), up to the next "=" or the
// end of the line; nothing when the line has fewer "=".
std::optional<std::string_view> piece(std::string_view line, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t eq = line.find('=', start);
    if (eq == std::string_view::npos) return std::nullopt;
    start = eq + 1;
  }
  // For "char id=65 x=10 y=20", piece 1 is "65 x" and piece 2 is "10 y". The trailing key name
  // does no harm to numbers, because integerPrefix stops at the first character that is not a
  // digit.
  const std::size_t end = line.find('=', start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// The integer at the start of `text`: leading blanks skipped, an optional
// sign, decimal digits; 0 without digits. Held within +-2^62 so that callers
// can check ranges without overflow.
std::int64_t integerPrefix(std::string_view text) {
  constexpr std::int64_t kLimit = std::int64_t{1} << 62;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The test guarantees that value * 10 + 9 stays within kLimit. Once value reaches kLimit it
    // fails the test for any further digit, so a very long number stays there and is later refused
    // by the range checks.
    value = value <= (kLimit - 9) / 10 ? value * 10 + (text[i] - '0') : kLimit;
  }
  return negative ? -value : value;
}

// The integer of the n-th value of the line; 0 when the line has no such value.
std::int64_t value(std::string_view line, int n) {
  auto p = piece(line, n);
  return p ? integerPrefix(*p) : 0;
}

bool inRange(std::int64_t v, std::int64_t low, std::int64_t high) { return v >= low && v <= high; }

}  // namespace

Ref<VxBMFontConfiguration> VxBMFontConfiguration::configurationWithFNTFile(const std::string& fntFile) {
  auto configuration = make<VxBMFontConfiguration>();
  return configuration->initWithFNTfile(fntFile) ? configuration : nullptr;
}

bool VxBMFontConfiguration::initWithFNTfile(const std::string& fntFile) {
  // Clearing first keeps entries of an earlier file from mixing with the new ones when the object
  // is initialized again. After a failed read the character set and both dictionaries are
  // therefore empty.
  purgeKerningDictionary();
  purgeFontDefDictionary();
  characterSet_.clear();
  auto validChars = parseConfigFile(fntFile);
  if (!validChars) return false;
  // characterSet_ is filled here and not by the parser, so calling parseConfigText directly
  // updates the dictionaries but leaves the set as it was.
  characterSet_.insert(validChars->begin(), validChars->end());
  return true;
}

std::string VxBMFontConfiguration::description() const {
  return fmt::format("<{} = {} | Glphys:{} Kernings:{} | Image = {}>", className(),
                     static_cast<const void*>(this), fontDefDictionary_.size(), kerningDictionary_.size(),
                     atlasName_);
}

std::optional<std::u16string> VxBMFontConfiguration::parseConfigFile(const std::string& controlFile) {
  std::error_code error;
  std::optional<std::string> contents;
  if (auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(controlFile)) {
    contents = platform::readFileLimited(*path, kMaxFileBytes, &error);
  } else {
    // No read took place, so the error is set by hand to give the message below a reason.
    error = std::make_error_code(std::errc::no_such_file_or_directory);
  }
  if (!contents) {
    std::fprintf(stderr, "Vexel: Error parsing FNTfile %s: %s\n", controlFile.c_str(),
                 error.message().c_str());
    return std::nullopt;
  }
  return parseConfigText(*contents, controlFile);
}

std::optional<std::u16string> VxBMFontConfiguration::parseConfigText(std::string_view text,
                                                                     const std::string& controlFile) {
  // Checked before any line is parsed, so text that is not UTF-8 changes none of the stored font
  // data.
  if (!platform::isValidUtf8(text)) {
    std::fprintf(stderr, "Vexel: Error parsing FNTfile %s: the file is not UTF-8 text\n",
                 controlFile.c_str());
    return std::nullopt;
  }
  parsingFile_ = controlFile;
  parsingLine_ = 0;

  std::u16string validChars;
  validChars.reserve(512);
  std::size_t start = 0;
  // The comparison is <= so that text after the last newline, even if empty, gets its own pass.
  // That pass sets start to size + 1, which ends the loop, and substr at exactly size() is valid
  // and gives an empty line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    ++parsingLine_;

    // Classified by how the line starts, in this order.
    if (platform::hasPrefix(line, "info face")) {
      // The padding stays zero.
    } else if (platform::hasPrefix(line, "common lineHeight")) {
      parseCommonArguments(line);
    } else if (platform::hasPrefix(line, "page id")) {
      parseImageFileName(line, controlFile);
    } else if (platform::hasPrefix(line, "chars c")) {
      // The count is not needed.
    } else if (platform::hasPrefix(line, "char")) {
      // The "chars c" test has to come before this one: a "chars count=" line also begins with
      // "char" and would otherwise be read as a glyph.
      _BMFontDef def;
      if (parseCharacterDefinition(line, &def)) {
        // A repeated id replaces the earlier definition. It then appears twice in validChars, but
        // the set built from that string holds it once.
        fontDefDictionary_[def.charID] = def;
        validChars.push_back(static_cast<char16_t>(def.charID));
      }
    } else if (platform::hasPrefix(line, "kerning first")) {
      parseKerningEntry(line);
    }
    start = end + 1;
  }
  parsingFile_.clear();
  return validChars;
}

bool VxBMFontConfiguration::refuseLine(std::string_view reason) const {
  // The reason is a string_view without a guaranteed terminator, so its length is passed as the
  // precision. Answering false lets a parser report and refuse in one return statement.
  std::fprintf(stderr, "Vexel: Error parsing FNTfile %s: line %zu skipped: %.*s\n", parsingFile_.c_str(),
               parsingLine_, static_cast<int>(reason.size()), reason.data());
  return false;
}

bool VxBMFontConfiguration::parseCommonArguments(std::string_view line) {
  const std::int64_t height = value(line, 1);
  // A refused line leaves the previous commonHeight_ in place.
  if (!inRange(height, 0, kMaxPixels)) return refuseLine("line height out of range");
  commonHeight_ = static_cast<int>(height);
  return true;
}

bool VxBMFontConfiguration::parseImageFileName(std::string_view line, const std::string& fntFile) {
  if (!inRange(value(line, 1), 0, kMaxCode)) return refuseLine("page id out of range");
  // The quoted file value: the second part of the piece cut at double quotes.
  std::string_view name;
  if (auto p = piece(line, 2)) {
    const std::size_t open = p->find('"');
    // For page id=0 file="font.png" the name becomes font.png. Without a closing quote it runs to
    // the end of the piece; without an opening quote it stays empty and is refused below.
    if (open != std::string_view::npos) {
      const std::size_t close = p->find('"', open + 1);
      name = p->substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    }
  }
  // The image must lie beside the .fnt file or below it.
  if (name.empty()) return refuseLine("page without a file name");
  if (!platform::isAcceptableRelativeName(name)) return refuseLine("page file name refused");
  // With fntFile "fonts/a.fnt" and page file "a.png" the result is "fonts/a.png". There is one
  // atlasName_, so the last accepted page line wins.
  atlasName_ = platform::appendingPathComponent(platform::deletingLastPathComponent(fntFile), name);
  return true;
}

bool VxBMFontConfiguration::parseCharacterDefinition(std::string_view line, _BMFontDef* charDef) {
  if (!charDef) return false;
  // The id value ends at the first blank.
  std::int64_t id = 0;
  // Because the piece is cut at its first blank, an id written with a space after "=" becomes
  // empty text and reads as 0, unlike the other values, whose leading blanks are skipped.
  if (auto p = piece(line, 1)) id = integerPrefix(p->substr(0, p->find(' ')));
  const std::int64_t x = value(line, 2), y = value(line, 3);
  const std::int64_t width = value(line, 4), height = value(line, 5);
  const std::int64_t xOffset = value(line, 6), yOffset = value(line, 7), xAdvance = value(line, 8);

  if (!inRange(id, 0, kMaxCode)) return refuseLine("character id out of range");
  if (!inRange(x, 0, kMaxPixels) || !inRange(y, 0, kMaxPixels) || !inRange(width, 0, kMaxPixels) ||
      !inRange(height, 0, kMaxPixels)) {
    return refuseLine("glyph rectangle out of range");
  }
  if (!inRange(xOffset, kInt16Min, kInt16Max) || !inRange(yOffset, kInt16Min, kInt16Max) ||
      !inRange(xAdvance, kInt16Min, kInt16Max)) {
    return refuseLine("glyph offset or advance out of range");
  }
  // charDef is written after all checks have passed, so a refused line leaves the caller's struct
  // untouched.
  charDef->charID = static_cast<std::uint16_t>(id);
  charDef->rect = CGRect{{static_cast<float>(x), static_cast<float>(y)},
                         {static_cast<float>(width), static_cast<float>(height)}};
  charDef->xOffset = static_cast<std::int16_t>(xOffset);
  charDef->yOffset = static_cast<std::int16_t>(yOffset);
  charDef->xAdvance = static_cast<std::int16_t>(xAdvance);
  return true;
}

bool VxBMFontConfiguration::parseKerningEntry(std::string_view line) {
  const std::int64_t first = value(line, 1), second = value(line, 2), amount = value(line, 3);
  if (!inRange(first, 0, kMaxCode) || !inRange(second, 0, kMaxCode))
    return refuseLine("kerning code out of range");
  if (!inRange(amount, kInt16Min, kInt16Max)) return refuseLine("kerning amount out of range");
  // Shifting as unsigned avoids signed overflow for first codes of 0x8000 and above, whose keys
  // come out negative. Lookups must build the key the same way: first 65 and second 86 give 65 *
  // 65536 + 86 = 4259926.
  const auto key = static_cast<std::int32_t>((static_cast<std::uint32_t>(first) << 16) |
                                             (static_cast<std::uint32_t>(second) & 0xFFFF));
  kerningDictionary_[key] = static_cast<std::int32_t>(amount);
  return true;
}

void VxBMFontConfiguration::parseInfoArguments(std::string_view line) {
  // "padding=top,right,bottom,left" is the tenth value.
  auto p = piece(line, 10);
  // A line with fewer than ten values keeps the current padding.
  if (!p) return;
  int values[4] = {0, 0, 0, 0};
  std::string_view rest = *p;
  for (int& v : values) {
    const std::int64_t n = integerPrefix(rest);
    // A number outside the 16-bit range counts as 0 and does not stop the remaining sides from
    // being read.
    v = static_cast<int>(inRange(n, kInt16Min, kInt16Max) ? n : 0);
    const std::size_t comma = rest.find(',');
    // Sides after the last comma stay 0: "1,2" gives top 1, right 2, bottom 0 and left 0.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  // Assigned by name because the file's order differs from the field order in _BMFontPadding,
  // which starts with left.
  padding_.top = values[0];
  padding_.right = values[1];
  padding_.bottom = values[2];
  padding_.left = values[3];
}
