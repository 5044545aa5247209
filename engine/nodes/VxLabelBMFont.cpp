/*
 * Lays out text as one sprite per drawn character, each a child of the sprite batch whose tag is
 * the character's index in string_. initialString_ keeps the text as given, while string_ holds it
 * with the breaks added by wrapping. Setting a text hides the old sprites, then updateLabel lays
 * out the original text, wraps it and aligns it, in that order, because wrapping and alignment
 * read the positions left by the layout. Font configurations come from a process-wide cache keyed
 * by file name.
 */
#include "engine/nodes/VxLabelBMFont.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/VxDirector.h"
#include "engine/core/VxRGBANode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/Strings.h"

namespace {

// ---- Text helpers ----

std::u16string toUtf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const platform::Utf8Character ch = platform::decodeUtf8(utf8, i);
    i += ch.size;
    if (ch.codePoint > 0xFFFF) {
      // Split into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give 0xD83D and lower
      // ten bits 0xDE00. Such a character takes two indices in the label.
      const char32_t v = ch.codePoint - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(ch.codePoint));
    }
  }
  return out;
}

std::string toUtf8(const std::u16string& utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    platform::appendUtf8(out, c);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

// Tab and the Unicode space separators.
bool isWhitespace(char16_t c) {
  return c == 0x09 || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

// Line feed, vertical tab, form feed, carriage return, next line, line and
// paragraph separators.
bool isNewline(char16_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

std::u16string trimWhitespace(const std::u16string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isWhitespace(text[begin])) ++begin;
  while (end > begin && isWhitespace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Whether the text after the last line break holds only whitespace.
bool currentLineIsBlank(const std::u16string& text) {
  for (std::size_t i = text.size(); i > 0; --i) {
    if (isNewline(text[i - 1])) return true;
    if (!isWhitespace(text[i - 1])) return false;
  }
  return true;
}

// ---- The configuration cache ----

std::unordered_map<std::string, Ref<VxBMFontConfiguration>>& configurations() {
  // Built once, on first use, which also registers the purge hook once. The map is allocated and
  // not deleted, so it still exists during the static destruction at process exit.
  static auto* cache = [] {
    auto* made = new std::unordered_map<std::string, Ref<VxBMFontConfiguration>>();
    made->reserve(3);
    // Emptied when the director ends and on memory warnings.
    VxDirector::registerPurgeHook({kVxPurgeRankFontConfigurations, "bitmap-font configurations",
                                   &VxLabelBMFont::purgeCachedData, true});
    return made;
  }();
  return *cache;
}

}  // namespace

Ref<VxBMFontConfiguration> vxBMFontConfigurationCached(const std::string& fntFile) {
  auto& cache = configurations();
  if (auto found = cache.find(fntFile); found != cache.end()) return found->second;
  auto configuration = VxBMFontConfiguration::configurationWithFNTFile(fntFile);
  // A failed load is not stored, so the next call tries the file again.
  if (configuration) cache.emplace(fntFile, configuration);
  return configuration;
}

// Labels hold their own reference in configuration_, so emptying the cache leaves them usable; the
// next request by name loads the file anew.
void VxLabelBMFont::purgeCachedData() { configurations().clear(); }

// ---- Creation

VxLabelBMFont::VxLabelBMFont() = default;
VxLabelBMFont::~VxLabelBMFont() = default;

Ref<VxLabelBMFont> VxLabelBMFont::labelWithString(const std::string& string, const std::string& fntFile) {
  auto label = make<VxLabelBMFont>();
  return label->initWithString(string, fntFile) ? label : nullptr;
}

Ref<VxLabelBMFont> VxLabelBMFont::labelWithString(const std::string& string, const std::string& fntFile,
                                                  float width, int alignment) {
  auto label = make<VxLabelBMFont>();
  return label->initWithString(string, fntFile, width, alignment) ? label : nullptr;
}

Ref<VxLabelBMFont> VxLabelBMFont::labelWithString(const std::string& string, const std::string& fntFile,
                                                  float width, int alignment, const CGPoint& imageOffset) {
  auto label = make<VxLabelBMFont>();
  return label->initWithString(string, fntFile, width, alignment, imageOffset) ? label : nullptr;
}

bool VxLabelBMFont::init() { return initWithString("", "", -1, kVxAlignLeft, CGPointZero); }

bool VxLabelBMFont::initWithString(const std::string& string, const std::string& fntFile) {
  return initWithString(string, fntFile, -1, kVxAlignLeft, CGPointZero);
}

bool VxLabelBMFont::initWithString(const std::string& string, const std::string& fntFile, float width,
                                   int alignment) {
  return initWithString(string, fntFile, width, alignment, CGPointZero);
}

bool VxLabelBMFont::initWithString(const std::string& string, const std::string& fntFile, float width,
                                   int alignment, const CGPoint& imageOffset) {
  Ref<VxTexture2D> texture;
  if (!fntFile.empty()) {
    Ref<VxBMFontConfiguration> configuration = vxBMFontConfigurationCached(fntFile);
    if (!configuration) return false;
    configuration_ = configuration;
    fntFile_ = fntFile;
    texture = VxTextureCache::sharedTextureCache()->addImage(configuration_->atlasName());
  } else {
    // Without a font file the batch still gets a texture object, and with no configuration_
    // createFontChars draws no character.
    texture = make<VxTexture2D>();
  }

  const std::u16string text = toUtf16(string);
  // Counted in UTF-16 units, the most sprites the text can need, as wrapping adds only line feeds
  // and those get none.
  const auto capacity = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
  if (!VxSpriteBatchNode::initWithTexture(texture, capacity)) return false;

  width_ = width;
  alignment_ = alignment;
  displayedOpacity_ = realOpacity_ = 255;
  displayedColor_ = realColor_ = _vxColor3B{255, 255, 255};
  cascadeOpacityEnabled_ = cascadeColorEnabled_ = true;
  contentSize_ = CGSizeZero;
  VxTexture2D* batchTexture = this->texture();
  // Follows the texture, because premultiplied pixels need their colour scaled by the opacity as
  // well.
  opacityModifyRGB_ = batchTexture && batchTexture->hasPremultipliedAlpha();
  // Stored as it stands: there is nothing to lay out yet.
  anchorPoint_ = CGPoint{0.5f, 0.5f};
  markTransformDirty();
  imageOffset_ = imageOffset;

  reusedChar_ = make<VxSprite>();
  reusedChar_->initWithTexture(Ref<VxTexture2D>(batchTexture), CGRectZero, false);
  reusedChar_->setBatchNode(this);

  // Comes last: the layout reads the font, colours, width, alignment and offset set above.
  setString(string, true);
  return true;
}

// ---- Text

std::string VxLabelBMFont::string() const { return toUtf8(string_); }

bool VxLabelBMFont::setCString(const char* text) {
  if (!text) return false;
  setString(std::string(text));
  return true;
}

void VxLabelBMFont::setString(const std::string& string, bool updateLabel) {
  setText(toUtf16(string), updateLabel);
}

void VxLabelBMFont::setText(const std::u16string& text, bool update) {
  // With update set, only initialString_ changes here; updateLabel then calls back with update
  // false to fill string_, and that second call does not reach updateLabel, so the recursion ends.
  if (update) {
    initialString_ = text;
  } else {
    string_ = text;
  }
  // Sprites are hidden, not removed: a shorter text leaves spare ones, and createFontChars shows
  // again those whose index it needs.
  if (children_) {
    for (platform::Object* item : *children_) {
      if (auto* child = dynamic_cast<VxNode*>(item)) child->setVisible(false);
    }
  }
  createFontChars();
  if (update) updateLabel();
}

void VxLabelBMFont::setFntFile(const std::string& fntFile) {
  if (fntFile == fntFile_) return;
  // Loaded before any field changes, so a font that cannot be read leaves the label as it was.
  Ref<VxBMFontConfiguration> configuration = vxBMFontConfigurationCached(fntFile);
  if (!configuration) return;
  fntFile_ = fntFile;
  configuration_ = configuration;
  setTexture(VxTextureCache::sharedTextureCache()->addImage(configuration_->atlasName()));
  createFontChars();
}

void VxLabelBMFont::setAlignment(int alignment) {
  alignment_ = alignment;
  updateLabel();
}

// A width of 0 or less turns wrapping off. updateLabel starts again from initialString_, so the
// breaks made for the former width vanish.
void VxLabelBMFont::setWidth(float width) {
  width_ = width;
  updateLabel();
}

void VxLabelBMFont::setAnchorPoint(const CGPoint& point) {
  if (point == anchorPoint_) return;
  VxSpriteBatchNode::setAnchorPoint(point);
  createFontChars();
}

VxSprite* VxLabelBMFont::charSprite(std::int64_t tag) const {
  // Keeps the cast from turning an out-of-range index into another sprite's tag; alignLines asks
  // for -1 when the first line is empty. A hidden sprite is returned too, so callers that care
  // must test visible.
  if (tag < 0 || tag > INT_MAX) return nullptr;
  return dynamic_cast<VxSprite*>(getChildByTag(static_cast<int>(tag)));
}

int VxLabelBMFont::kerningAmountForFirst(char16_t first, char16_t second) const {
  if (!configuration_) return 0;
  // The first character fills the upper 16 bits: 0x41 followed by 0x56 gives 0x00410056. A pair
  // that is not listed has no kerning.
  const auto key = static_cast<std::int32_t>((static_cast<std::uint32_t>(first) << 16) | second);
  const auto& kernings = configuration_->kerningDictionary();
  auto found = kernings.find(key);
  return found == kernings.end() ? 0 : found->second;
}

// ---- Layout

void VxLabelBMFont::createFontChars() {
  // Also protects end() - 1 below, which needs at least one character.
  if (string_.empty()) return;
  const float s = vxContentScaleFactor;
  const std::int64_t h = configuration_ ? configuration_->commonHeight() : 0;
  const std::size_t length = string_.size();

  // A line feed ending the text starts no line of its own.
  std::int64_t lines = 1 + std::count(string_.begin(), string_.end() - 1, u'\n');
  const std::int64_t totalHeight = h * lines;
  // The pen works in font pixels with y upwards, and is divided by s only when sizes and positions
  // are handed over. Two lines of height 20 make 40 in total; the first has its bottom at 20, the
  // second at 0.
  std::int64_t nextY = totalHeight - h;
  std::int64_t nextX = 0;
  std::int64_t longest = 0;
  char16_t prev = 0xFFFF;
  const _BMFontDef* lastDrawn = nullptr;
  Ref<VxTexture2D> batchTexture(texture());

  for (std::size_t i = 0; i < length && i <= INT_MAX; ++i) {
    const char16_t c = string_[i];
    if (c == u'\n') {
      nextX = 0;
      nextY -= h;
      continue;
    }
    // A character the font lacks gets no sprite and does not move the pen; its index stays unused.
    if (!configuration_ || !configuration_->characterSet().contains(c)) continue;

    const int kerning = kerningAmountForFirst(prev, c);
    const auto& definitions = configuration_->fontDefDictionary();
    auto found = definitions.find(c);
    if (found == definitions.end()) continue;
    const _BMFontDef& def = found->second;

    const CGRect rect{{def.rect.origin.x / s + imageOffset_.x, def.rect.origin.y / s + imageOffset_.y},
                      {def.rect.size.width / s, def.rect.size.height / s}};
    const int tag = static_cast<int>(i);
    VxSprite* fontChar = charSprite(tag);
    if (!fontChar) {
      auto made = make<VxSprite>();
      // The index serves as the tag, which is how charSprite finds the sprite later.
      if (!made->initWithTexture(batchTexture, rect) || !addChild(made, tag, tag)) continue;
      made->setOpacityModifyRGB(opacityModifyRGB_);
      // Colour before opacity.
      made->updateDisplayedColor(displayedColor_);
      made->updateDisplayedOpacity(displayedOpacity_);
      fontChar = made.get();
    } else {
      fontChar->setVisible(true);
    }
    fontChar->setTextureRect(rect, false, rect.size);

    // The position is the glyph's centre. Pen 30, offset 2, kerning -1 and width 10 give 36
    // pixels, 18 points at scale 2; with line bottom 20, line height 20, y offset 3 and height 12,
    // y is 37 - 6 = 31 pixels.
    const double x = static_cast<double>(nextX + def.xOffset + kerning) + def.rect.size.width * 0.5;
    const double y = static_cast<double>(nextY + h - def.yOffset) - def.rect.size.height * 0.5;
    fontChar->setPosition(CGPoint{static_cast<float>(x / s), static_cast<float>(y / s)});

    nextX += def.xAdvance + kerning;
    prev = c;
    longest = std::max(longest, nextX);
    lastDrawn = &def;
  }

  double width = static_cast<double>(longest);
  // A last glyph wider than its advance sticks out past the pen.
  if (lastDrawn && lastDrawn->xAdvance < lastDrawn->rect.size.width) {
    width += lastDrawn->rect.size.width - lastDrawn->xAdvance;
  }
  setContentSize(
      CGSize{static_cast<float>(width / s), static_cast<float>(static_cast<double>(totalHeight) / s)});
}

void VxLabelBMFont::updateLabel() {
  // Undoes earlier wrapping and alignment by laying out the original text afresh. Wrapping lays
  // the text out once more, so alignment has to follow it.
  setText(initialString_, false);
  if (width_ > 0) wrapToWidth();
  if (alignment_ != kVxAlignLeft) alignLines();
}

void VxLabelBMFont::wrapToWidth() {
  // Walks the laid-out text character by character; a character's sprite is
  // the visible child of its index (none for line breaks and missing glyphs),
  // so every character is kept, whatever sprites earlier texts left behind.
  const std::u16string text = string_;
  // multiline collects finished words and spaces; lastWord holds the word still being read, so
  // that a break can go in front of it.
  std::u16string multiline;
  std::u16string lastWord;
  // Left edges (points) of the current line and word; unset at their start.
  float startOfLine = 0, startOfWord = 0;
  bool hasStartOfLine = false, hasStartOfWord = false;

  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    VxSprite* sprite = charSprite(static_cast<std::int64_t>(i));
    // A hidden sprite is a leftover of an earlier text and says nothing about this character.
    if (sprite && !sprite->visible()) sprite = nullptr;
    if (sprite) {
      const float left = sprite->position().x - sprite->contentSize().width / 2;
      if (!hasStartOfWord) startOfWord = left, hasStartOfWord = true;
      if (!hasStartOfLine) startOfLine = startOfWord, hasStartOfLine = true;
    }

    if (isNewline(c)) {
      lastWord = trimWhitespace(lastWord);
      lastWord.push_back(c);
      multiline += lastWord;
      lastWord.clear();
      hasStartOfWord = hasStartOfLine = false;
      continue;
    }
    if (isWhitespace(c)) {
      multiline += lastWord;
      multiline.push_back(c);
      lastWord.clear();
      hasStartOfWord = false;
      continue;
    }
    lastWord.push_back(c);
    // The word that passes the width goes to the next line, whole; a word
    // that already begins its line stays, however long, rather than leaving
    // an empty line behind at each further character.
    if (sprite && hasStartOfLine &&
        sprite->position().x + sprite->contentSize().width / 2 - startOfLine > width_ &&
        !currentLineIsBlank(multiline)) {
      // When "aa bb" passes the width at its last letter, multiline holds "aa " and is trimmed to
      // "aa" before it gets the break; "bb" is added later, at the start of the new line.
      multiline = trimWhitespace(multiline);
      multiline.push_back(u'\n');
      // While the word goes on, its next sprite sets startOfLine to startOfWord, the moved word's
      // left edge. Measuring from there works although the positions are still those of the
      // unwrapped line.
      hasStartOfLine = false;
    }
  }
  multiline += lastWord;
  setText(multiline, false);
}

void VxLabelBMFont::alignLines() {
  const float contentWidth = contentSize_.width;
  std::int64_t i = 0;  // characters of the earlier lines
  std::int64_t n = 0;  // earlier lines (one break each)
  // start stays equal to i + n, so i + k + n below is the index, and hence the tag, of the line's
  // character k.
  std::size_t start = 0;
  while (start <= string_.size()) {
    std::size_t end = start;
    while (end < string_.size() && !isNewline(string_[end])) ++end;
    const auto len = static_cast<std::int64_t>(end - start);

    double lineWidth = 0;
    if (VxSprite* last = charSprite(i + len - 1 + n)) {
      lineWidth = std::trunc(static_cast<double>(last->position().x) + last->contentSize().width / 2);
    }
    // For a content width of 100 and a line of 60, centring moves the line by 50 - 30 = 20 and
    // right alignment by 40.
    double shift = 0;
    if (alignment_ == kVxAlignCentre) {
      shift = contentWidth / 2.0 - std::trunc(lineWidth / 2);
    } else if (alignment_ == kVxAlignRight) {
      shift = contentWidth - lineWidth;
    }
    if (shift != 0 && len > 0) {
      for (std::int64_t k = 0; k < len; ++k) {
        if (VxSprite* sprite = charSprite(i + k + n)) {
          // The shift is added to the position from the layout, so a second run without a new
          // layout would move the line twice; updateLabel lays out first each time.
          sprite->setPosition(
              CGPoint{static_cast<float>(sprite->position().x + shift), sprite->position().y});
        }
      }
    }
    i += len;
    n += 1;
    start = end + 1;
  }
}

// ---- Colour and opacity

void VxLabelBMFont::setColor(const _vxColor3B& color) {
  displayedColor_ = realColor_ = color;
  if (!cascadeColorEnabled_) return;
  _vxColor3B parentColor{255, 255, 255};
  // The parent's colour counts only when the parent cascades colour; otherwise white stands in for
  // it.
  if (auto* parent = dynamic_cast<VxRGBAProtocol*>(parent_); parent && parent->isCascadeColorEnabled()) {
    parentColor = parent->displayedColor();
  }
  updateDisplayedColor(parentColor);
}

void VxLabelBMFont::updateDisplayedColor(const _vxColor3B& parentColor) {
  // Starts from realColor_, not from the last displayed colour, so repeated updates from the
  // parent do not build up.
  displayedColor_ = _vxColor3B{vxMultiplyColorByte(realColor_.r, parentColor.r),
                               vxMultiplyColorByte(realColor_.g, parentColor.g),
                               vxMultiplyColorByte(realColor_.b, parentColor.b)};
  if (!children_) return;
  for (platform::Object* item : *children_) {
    if (auto* child = dynamic_cast<VxRGBAProtocol*>(item)) child->updateDisplayedColor(displayedColor_);
  }
}

void VxLabelBMFont::setOpacity(GLubyte opacity) {
  displayedOpacity_ = realOpacity_ = opacity;
  if (!cascadeOpacityEnabled_) return;
  GLubyte parentOpacity = 255;
  if (auto* parent = dynamic_cast<VxRGBAProtocol*>(parent_); parent && parent->isCascadeOpacityEnabled()) {
    parentOpacity = parent->displayedOpacity();
  }
  updateDisplayedOpacity(parentOpacity);
}

// Starts from realOpacity_ for the same reason as the colour; the children receive the combined
// value as their parent's opacity.
void VxLabelBMFont::updateDisplayedOpacity(GLubyte parentOpacity) {
  displayedOpacity_ = vxMultiplyColorByte(realOpacity_, parentOpacity);
  if (!children_) return;
  for (platform::Object* item : *children_) {
    if (auto* child = dynamic_cast<VxRGBAProtocol*>(item)) child->updateDisplayedOpacity(displayedOpacity_);
  }
}

void VxLabelBMFont::setOpacityModifyRGB(bool modify) {
  // Kept as well as passed on, because createFontChars gives it to sprites made later.
  opacityModifyRGB_ = modify;
  if (!children_) return;
  for (platform::Object* item : *children_) {
    if (auto* child = dynamic_cast<VxRGBAProtocol*>(item)) child->setOpacityModifyRGB(modify);
  }
}
