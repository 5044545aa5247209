#pragma once
// The rich-text markup and its layout, apart from any drawing so that the
// results can be checked (and fuzzed) as data.
//
// Markup: rows separated by "*"; a row beginning with "^" is a blank row that
// advances the pen by the row height ("^" alone) or by the number after it,
// plus the gap. Other rows hold segments separated by "|", each of fields
// separated by "#": text, colour (hex), size (pad points), font index
// (0 Verdana-Bold, 1 Marker Felt, 2 STHeitiTC-Medium) and link action. "{!NN}"
// in a text is emoticon NN. There is no escape: text from outside goes through
// markupEscape before it is put into markup.
//
// The layout walks the text one code point at a time (a surrogate pair is one
// glyph), wraps at the view width and answers where each glyph, emoticon and
// link rectangle goes. Coordinates are points with y growing upwards; the pen
// starts `gapping` below `top` (0 unless moved with moveTop).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/support/vxTypes.h"

namespace gameui {

// Six hex digits (red, green, blue) after an optional "0x" or "#", case and
// surrounding blanks ignored; white for anything else. A pair that is not hex
// gives 0 for its channel.
_vxColor3B colorFromHexString(std::string_view text);

// "#RRGGBB", upper case.
std::string hexStringFromColor(const _vxColor3B& color);

// The text without the markup's separators ("*", "|", "#", "^"), so that a
// name, a chat line or a server string put into a segment stays one text: it
// cannot start a row, a segment, a field or a link. Emoticon codes stay.
std::string markupEscape(std::string_view text);

// The emoticon code starting at `index` of `text` (code points): "{!", digits
// (possibly none), "}". Its length in code points and its number, or nothing.
struct EmoticonCode {
  std::size_t length = 0;
  int number = 0;
};
std::optional<EmoticonCode> emoticonCodeAt(const std::u32string& text, std::size_t index);

// Font names by markup font index; empty for an unknown index.
std::string fontNameForIndex(int index);

// What the layout needs of the device and the element's properties. Sizes are
// already scaled for the device (see StringSprite).
struct RichTextStyle {
  std::string fontName = "Verdana-Bold";
  std::string colorStr = "ffffff";
  int fontSize = 0;
  // A segment's size (the text's own or its markup's) under this is raised
  // to it; 0 leaves every size as given.
  int leastFontSize = 0;
  int rowHeight = 0;
  float viewWidth = 0;
  int gapping = 2;
  bool pad = false;
};

// Size of one glyph (UTF-8) in a font and size, as a label renders it.
using GlyphMeasure =
    std::function<CGSize(const std::string& glyph, const std::string& fontName, float fontSize)>;

struct GlyphPlacement {
  std::string glyph;  // UTF-8 of one code point
  std::string fontName;
  float fontSize = 0;
  _vxColor3B color{};
  CGPoint position{};  // the label's lower-left corner
  float width = 0;
};

struct EmoticonPlacement {
  float x = 0;  // centre
  float y = 0;  // bottom of the line
  int number = 0;
};

struct LinkEntry {
  std::string key;            // action ":::" colour ("#RRGGBB")
  std::vector<CGRect> rects;  // one per line the link covers, lower-left origin
};

struct RichTextLayout {
  std::vector<GlyphPlacement> glyphs;
  std::vector<EmoticonPlacement> emoticons;
  // A later link with the same key replaces the earlier entry in its place.
  std::vector<LinkEntry> links;
  float top = 0;     // upper edge of the used band
  float bottom = 0;  // lower edge: the last pen position less the gap
  float width = 0;   // widest x reached (the view width once a line wrapped)
  bool wrapped = false;

  float height() const { return top - bottom; }
  // Moves every position so that the band's upper edge is at `newTop`.
  void moveTop(float newTop);
  const LinkEntry* link(std::string_view key) const;
};

// Two neighbouring characters a line break must not part: within a number
// ("1,000", "2.5", "30%"), a Latin word, a count ("×50"), a character and the
// punctuation that closes after it ("，", "。", a closing bracket), or an
// opening bracket or quote and what it opens. The layout breaks a line inside
// such a run only where the run is longer than a line, and between segments.
bool keepsTogether(char32_t before, char32_t after);

// Emoticon side: 30 on pad, 15 elsewhere.
inline int emoticonSize(bool pad) { return pad ? 30 : 15; }

// Sizes accepted from markup; others are clamped into this range.
inline constexpr int kMinMarkupFontSize = 1;
inline constexpr int kMaxMarkupFontSize = 200;

// Lays `markup` (UTF-8; invalid bytes read as U+FFFD) out with the band's top
// at 0.
RichTextLayout layoutRichText(std::string_view markup, const RichTextStyle& style,
                              const GlyphMeasure& measure);

}  // namespace gameui
