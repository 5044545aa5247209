/*
 * Turns markup into positioned glyphs, emoticons and link boxes, without drawing anything.
 * layoutRichText splits the markup into rows, parses each row's segments, then sends the row
 * through walkRow twice: once to learn each line's height, once to place the items on lines whose
 * height is then known. Both passes must break at the same places, so the measure callback has to
 * answer the same for the same glyph, font and size. Heights are subtracted as lines are added, so
 * y falls from the layout's top; moveTop shifts a finished layout and link looks up its boxes by
 * key.
 */
#include "ui/RichTextLayout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/foundation/Strings.h"

namespace gameui {
namespace {

// All four marks are single ASCII bytes, which never occur inside a multi-byte UTF-8 character, so
// markup can be split and filtered byte by byte before it is decoded.
constexpr char kRowSeparator = '*';
constexpr char kSegmentSeparator = '|';
constexpr char kFieldSeparator = '#';
constexpr char kBlankRowPrefix = '^';
// Numbers read from markup stop growing here, far beyond any real text.
constexpr long kNumberLimit = 1000000;

// The leading decimal digits as a number (0 without any), capped.
long leadingNumber(std::string_view text) {
  // Capping at each step keeps the product within a 32-bit long however many digits follow. "12px"
  // gives 12, and "px" gives 0.
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = std::min(kNumberLimit, value * 10 + (c - '0'));
  }
  return value;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Takes upper case only, so colorFromHexString raises its text to upper case first; -1 marks a
// character that is no digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Malformed input never fails: a bad byte becomes U+FFFD and decoding resumes one byte later, so
// valid characters after it survive. For example E4 BD A0 starts with 4, becomes 0x13D after the
// second byte and 0x4F60 after the third.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The last continuation byte must lie inside the text: with two extra bytes at i = 0, at least
    // three bytes are needed. This is checked before the loop reads them.
    bool valid = i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80)
        valid = false;
      else
        cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// Expects a code point up to 0x10FFFF, which decodeUtf8 guarantees for segment text.
std::string encodeUtf8(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return out;
}

// Sizes in markup are written for the pad; elsewhere they are halved by integer division, so 33
// becomes 16 before clamping.
int scaledSize(long padSize, bool pad) {
  const long size = pad ? padSize : padSize / 2;
  return static_cast<int>(std::clamp<long>(size, kMinMarkupFontSize, kMaxMarkupFontSize));
}

// The text is held as code points, so one index step is one character for measuring, breaking and
// emoticon lookup.
struct Segment {
  std::u32string text;
  _vxColor3B color{};
  int fontSize = 0;
  std::string fontName;
  bool isLink = false;
  std::string action;
};

// Fields are text, colour, size, font index and link action, and later ones may be missing.
// "Hi#FF0000#40" is red "Hi" at size 40 on the pad and 20 elsewhere, before the limits apply. The
// first field is read unconditionally, so the split must yield at least one piece even for an
// empty source.
Segment parseSegment(std::string_view source, const RichTextStyle& style) {
  const auto fields = platform::split(source, kFieldSeparator);
  Segment segment;
  segment.text = decodeUtf8(fields[0]);
  segment.color = colorFromHexString(fields.size() > 1 ? fields[1] : std::string_view(style.colorStr));
  segment.fontSize = std::clamp(style.fontSize, kMinMarkupFontSize, kMaxMarkupFontSize);
  if (fields.size() > 2 && !fields[2].empty())
    segment.fontSize = scaledSize(leadingNumber(fields[2]), style.pad);
  // The style's floor is itself capped at the maximum, so raising a small size cannot push it past
  // the upper limit.
  segment.fontSize = std::max(segment.fontSize, std::min(style.leastFontSize, kMaxMarkupFontSize));
  segment.fontName = style.fontName;
  if (fields.size() > 3 && !fields[3].empty()) {
    // An index without a known font answers empty, and the segment then keeps the style's font.
    std::string named = fontNameForIndex(static_cast<int>(leadingNumber(fields[3])));
    if (!named.empty()) segment.fontName = std::move(named);
  }
  // The presence of a fifth field makes the link, even when its action is empty.
  if (fields.size() > 4) {
    segment.isLink = true;
    segment.action = std::string(fields[4]);
  }
  return segment;
}

// Punctuation that never starts a line ("，", "。", a closing bracket) and
// punctuation that never ends one (an opening bracket or quote).
bool closesAPhrase(char32_t c) {
  static constexpr std::u32string_view closing = U"，。、；：！？）」』】》〉”’…,.;:!?)]}%";
  return closing.find(c) != std::u32string_view::npos;
}
bool opensAPhrase(char32_t c) {
  static constexpr std::u32string_view opening = U"（「『【《〈“‘([{";
  return opening.find(c) != std::u32string_view::npos;
}

}  // namespace

// Tells whether a line break between two neighbouring characters is to be avoided. Pairs chain
// into runs: in "3.5" the point may not start a line and the 5 may not leave the point, so all
// three stay together. A space next to a letter matches no rule, which is what lets text break
// between words.
bool keepsTogether(char32_t before, char32_t after) {
  const auto digit = [](char32_t c) { return c >= U'0' && c <= U'9'; };
  const auto latin = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); };
  if ((digit(before) || latin(before)) && (digit(after) || latin(after))) return true;
  if (closesAPhrase(after) || opensAPhrase(before)) return true;
  if ((before == U'\u00D7' || before == U'x' || before == U'X') && digit(after)) return true;
  if (digit(before) && (after == U',' || after == U'.' || after == U'%')) return true;
  if ((before == U',' || before == U'.') && digit(after)) return true;
  return false;
}

namespace {

// Where the run that must stay on one line, starting at `i`, ends: the whole
// text of a link, a run of characters kept together, or the one character.
std::size_t unbreakableEnd(const Segment& segment, std::size_t i) {
  // Only the first character of a run reports its full length; later ones answer i + 1, because
  // the decision to move the run was already taken at its start. The run ends with the segment, as
  // neighbouring segments are not looked at.
  if (segment.isLink) return i == 0 ? segment.text.size() : i + 1;
  if (i > 0 && keepsTogether(segment.text[i - 1], segment.text[i])) return i + 1;
  std::size_t end = i + 1;
  while (end < segment.text.size() && keepsTogether(segment.text[end - 1], segment.text[end])) ++end;
  return end;
}

// Walks one row's items (glyphs and emoticons) with the line-break rule, for
// both the measuring and the placing pass. A line breaks before the glyph
// that would pass the view's width, or earlier, before a number, a Latin
// word, a count or a link that fits a line but not the rest of this one.
template <class OnItem, class OnBreak>
void walkRow(const std::vector<Segment>& segments, const RichTextStyle& style, const GlyphMeasure& measure,
             OnItem onItem, OnBreak onBreak, std::function<void(const Segment&)> onSegmentEnd = nullptr) {
  // The pen carries on from one segment to the next and returns to 0 only at a break, so segments
  // of a row share lines.
  float x = 0;
  const float emoticon = static_cast<float>(emoticonSize(style.pad));
  for (const Segment& segment : segments) {
    std::size_t i = 0;
    while (i < segment.text.size()) {
      float width = 0;
      float height = 0;
      std::size_t length = 1;
      std::optional<int> number;
      std::string glyph;
      if (auto code = emoticonCodeAt(segment.text, i)) {
        width = height = emoticon;
        length = code->length;
        number = code->number;
      } else {
        glyph = encodeUtf8(segment.text[i]);
        const CGSize size = measure(glyph, segment.fontName, static_cast<float>(segment.fontSize));
        // A negative or non-finite measurement counts as 0; otherwise a NaN would spread through
        // the pen position and make every later width comparison false.
        width = std::isfinite(size.width) ? std::max(0.0f, size.width) : 0.0f;
        height = std::isfinite(size.height) ? std::max(0.0f, size.height) : 0.0f;
      }
      // Breaking does not consume the item: it is placed at x = 0 afterwards even if it is wider
      // than the view, so the walk always advances.
      bool breakHere = x + width > style.viewWidth;
      if (!breakHere && !number && x > 0) {
        const std::size_t end = unbreakableEnd(segment, i);
        if (end > i + 1) {
          float run = width;
          for (std::size_t k = i + 1; k < end; ++k) {
            const CGSize size =
                measure(encodeUtf8(segment.text[k]), segment.fontName, static_cast<float>(segment.fontSize));
            run += std::isfinite(size.width) ? std::max(0.0f, size.width) : 0.0f;
          }
          // With the pen at 80 in a view of 100, a word of four glyphs 10 wide would reach 120 but
          // fits a line of its own, so it moves whole. A run wider than the view is left where it
          // is and splits at the glyph that passes the edge.
          breakHere = x + run > style.viewWidth && run <= style.viewWidth;
        }
      }
      if (breakHere) {
        // Called before the item is reported, so the callback closes the old line without counting
        // the item that caused the break.
        onBreak(segment, x);
        x = 0;
      }
      onItem(segment, x, width, height, number, glyph);
      x += width;
      i += length;
    }
    if (onSegmentEnd) onSegmentEnd(segment);
  }
}

}  // namespace

// Accepts six hex digits, bare or after "#" or "0x", with blanks around them. Text of any other
// length gives white.
_vxColor3B colorFromHexString(std::string_view text) {
  const _vxColor3B white{255, 255, 255};
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.size() <= 5) return white;
  std::string_view digits(upper);
  if (digits.starts_with("0X")) {
    digits.remove_prefix(2);
  } else if (digits.starts_with("#")) {
    digits.remove_prefix(1);
  }
  if (digits.size() != 6) return white;
  auto channel = [&](std::size_t at) -> GLubyte {
    const int high = hexDigit(digits[at]);
    const int low = hexDigit(digits[at + 1]);
    // A bad digit zeroes only its own channel: "FFG080" gives 255, 0, 128.
    if (high < 0 || low < 0) return 0;
    return static_cast<GLubyte>(high * 16 + low);
  };
  return _vxColor3B{channel(0), channel(2), channel(4)};
}

std::string hexStringFromColor(const _vxColor3B& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#";
  for (GLubyte value : {color.r, color.g, color.b}) {
    out.push_back(kDigits[value >> 4]);
    out.push_back(kDigits[value & 15]);
  }
  return out;
}

// The marks are removed, not encoded, so "A*B|C" becomes "ABC" and the inserted text cannot open a
// row, segment or field of its own.
std::string markupEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == kRowSeparator || c == kSegmentSeparator || c == kFieldSeparator || c == kBlankRowPrefix)
      continue;
    out.push_back(c);
  }
  return out;
}

// Matches "{!", decimal digits and "}" exactly at the index. "{!12}" gives length 5 and number 12;
// with any other character, or no closing brace, the text is laid out as ordinary glyphs.
std::optional<EmoticonCode> emoticonCodeAt(const std::u32string& text, std::size_t index) {
  if (index + 2 >= text.size() || text[index] != U'{' || text[index + 1] != U'!') return std::nullopt;
  int number = 0;
  for (std::size_t at = index + 2; at < text.size(); ++at) {
    const char32_t c = text[at];
    if (c == U'}') return EmoticonCode{at - index + 1, number};
    if (c < U'0' || c > U'9') return std::nullopt;
    number = static_cast<int>(std::min<long>(kNumberLimit, number * 10L + (c - U'0')));
  }
  return std::nullopt;
}

std::string fontNameForIndex(int index) {
  switch (index) {
    case 0:
      return "Verdana-Bold";
    case 1:
      return "Marker Felt";
    case 2:
      return "STHeitiTC-Medium";
    default:
      return {};
  }
}

// Everything holding a y coordinate moves by the same difference, so relative positions, and the
// width, stay as laid out. Moving the top from 0 to 100 takes a glyph at -20 to 80.
void RichTextLayout::moveTop(float newTop) {
  const float dy = newTop - top;
  for (auto& glyph : glyphs) glyph.position.y += dy;
  for (auto& emoticon : emoticons) emoticon.y += dy;
  for (auto& entry : links) {
    for (auto& rect : entry.rects) rect.origin.y += dy;
  }
  top += dy;
  bottom += dy;
}

// The key is the one layoutRichText builds from action and colour. The result points into this
// layout's own links, and is null when none matches.
const LinkEntry* RichTextLayout::link(std::string_view key) const {
  for (const auto& entry : links) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

RichTextLayout layoutRichText(std::string_view markup, const RichTextStyle& style,
                              const GlyphMeasure& measure) {
  RichTextLayout layout;
  const float gapping = static_cast<float>(style.gapping);
  const float rowHeight = static_cast<float>(style.rowHeight);
  float y = layout.top - gapping;
  float widest = 0;

  for (std::string_view row : platform::split(markup, kRowSeparator)) {
    if (!row.empty() && row.front() == kBlankRowPrefix) {
      // A lone "^" skips one row height and "^20" skips 20; either way the gap is added and
      // nothing is placed.
      y -= row.size() < 2 ? rowHeight : static_cast<float>(leadingNumber(row.substr(1)));
      y -= gapping;
      continue;
    }
    std::vector<Segment> segments;
    for (std::string_view source : platform::split(row, kSegmentSeparator))
      segments.push_back(parseSegment(source, style));

    // Measuring pass: the height of each line of the row.
    std::vector<float> lineHeights;
    float h = 0;
    walkRow(
        segments, style, measure,
        [&](const Segment&, float, float, float height, const std::optional<int>&, const std::string&) {
          // Each item counts for at least the row height, and a taller one raises its whole line;
          // fractions are cut off.
          h = std::max(h, std::trunc(std::max(rowHeight, height)));
        },
        [&](const Segment&, float) {
          lineHeights.push_back(h);
          h = 0;
        });
    // The last line has no break to close it, so its height is added here. A row without items
    // gets a single height of 0.
    lineHeights.push_back(h);
    std::size_t nextLine = 0;
    auto takeLineHeight = [&] { return nextLine < lineHeights.size() ? lineHeights[nextLine++] : rowHeight; };

    float H = takeLineHeight();
    // The line's height comes off before anything is placed, because y is the line's lower edge.
    y -= H;

    // Placing pass.
    CGRect rect{};
    std::vector<CGRect> rects;
    // Lifts glyphs slightly above the line's lower edge; emoticons and link boxes stay on it.
    const float glyphRaise = style.pad ? 2.0f : 1.0f;
    bool segmentStarted = false;
    const Segment* current = nullptr;
    // Begins a fresh list of link boxes at the segment's starting x. Each callback tests for a new
    // segment first, since a segment may begin with an item, with a break, or end without having
    // any item.
    auto startSegment = [&](const Segment& segment, float x) {
      current = &segment;
      segmentStarted = true;
      rects.clear();
      rect = CGRect{CGPoint{x, y}, CGSize{0, 0}};
    };
    // Where the last item ended, kept here because the segment-end callback receives no x.
    float penX = 0;
    walkRow(
        segments, style, measure,
        [&](const Segment& segment, float x, float width, float, const std::optional<int>& number,
            const std::string& glyph) {
          if (current != &segment) startSegment(segment, x);
          if (number) {
            // Emoticons are stored by their horizontal centre, glyphs by their left edge.
            layout.emoticons.push_back(EmoticonPlacement{x + width / 2, y, *number});
          } else {
            layout.glyphs.push_back(GlyphPlacement{glyph, segment.fontName,
                                                   static_cast<float>(segment.fontSize), segment.color,
                                                   CGPoint{x, y + glyphRaise}, width});
          }
          if (segment.isLink) {
            rect.size.width += width;
            rect.size.height = H;
          }
          penX = x + width;
          widest = std::max(widest, penX);
        },
        [&](const Segment& segment, float) {
          if (current != &segment) startSegment(segment, penX);
          // A link moved whole to the next line has nothing on this one.
          if (segment.isLink && rect.size.width > 0) rects.push_back(rect);
          // Heights are taken in the order the measuring pass recorded them, one per break.
          H = takeLineHeight();
          y -= H + gapping;
          // A link that continues gets a new box at the left edge of the new line, so a link over
          // two lines ends with two boxes.
          rect = CGRect{CGPoint{0, y}, CGSize{0, H}};
          layout.wrapped = true;
          // A wrapped text reports at least the full view width, even when each of its lines stops
          // short of it.
          widest = std::max(widest, style.viewWidth);
        },
        [&](const Segment& segment) {
          if (current != &segment) startSegment(segment, penX);
          if (segment.isLink) {
            rects.push_back(rect);
            // Action "open" in red gives "open:::#FF0000", so the same action in another colour is
            // a separate entry.
            const std::string key = segment.action + ":::" + hexStringFromColor(segment.color);
            auto found = std::find_if(layout.links.begin(), layout.links.end(),
                                      [&](const LinkEntry& entry) { return entry.key == key; });
            if (found != layout.links.end()) {
              found->rects = rects;
            } else {
              layout.links.push_back(LinkEntry{key, rects});
            }
          }
          current = nullptr;
        });
  }
  layout.bottom = y - gapping;
  layout.width = widest;
  return layout;
}

}  // namespace gameui
