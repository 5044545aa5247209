#pragma once
// StringSprite: a short rich text (see RichTextLayout.h for the markup) laid
// out once, when it is made, and rasterised into an off-screen texture that is
// as tall as the lines used (at least the engine's smallest texture, at most
// its largest: lines beyond that are cut off and the shown band is clamped to
// the texture). What the element shows is one sprite cut from that texture,
// centred on the element, over a layer of the background colour, with the
// emoticon layer (BrowLayer) and the link layer (EventLayer) on it.
//
// Sizes are given in pad points: on a pad they are kept, on any other device
// font size, row height and view width are halved (truncated toward zero).
// A least font size (0: none), halved alike, raises every smaller size of the
// text, the markup's own included: a text drawn shrunk (a phone's window
// scaled to fit its screen) keeps its letters readable.

#include <optional>
#include <string>

#include "engine/nodes/VxSprite.h"
#include "ui/RichTextGlyphCache.h"
#include "ui/RichTextLayout.h"

namespace gameui {

class StringSprite : public VxSprite {
 public:
  // Texture heights in points the layout may use.
  static constexpr int kMinTextureHeight = 32;
  static constexpr int kMaxTextureHeight = 1024;

  static Ref<StringSprite> node() { return makeNode<StringSprite>(); }
  // Sets the outline flag, view size, row height, font size, colour, markup
  // and font (null for the defaults) and lays the markup out.
  static Ref<StringSprite> create(const std::optional<std::string>& markup,
                                  const std::optional<std::string>& fontName,
                                  const std::optional<std::string>& colorStr, CGSize viewSize, int fontSize,
                                  int rowHeight, bool outline, int leastFontSize = 0);

  // The font when none is set; whether there is markup to lay out.
  bool checkDefault();
  // Lays the markup out and renders it; once only.
  void parse();
  // Drops the strings; the rendered text stays.
  void onExit() override;

  const std::optional<std::string>& contentStr() const { return contentStr_; }
  void setContentStr(std::optional<std::string> text) { contentStr_ = std::move(text); }
  const std::optional<std::string>& fontName() const { return fontName_; }
  void setFontName(std::optional<std::string> name) { fontName_ = std::move(name); }
  const std::optional<std::string>& colorStr() const { return colorStr_; }
  void setColorStr(std::optional<std::string> text) { colorStr_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  void setFontSize(int size);
  int leastFontSize() const { return leastFontSize_; }
  void setLeastFontSize(int size);
  int rowHeight() const { return rowHeight_; }
  void setRowHeight(int height);
  CGSize viewSize() const { return viewSize_; }
  void setViewSize(CGSize size);
  bool isDouble() const { return isDouble_; }
  void setIsDouble(bool outline) { isDouble_ = outline; }
  int gapping() const { return gapping_; }
  void setGapping(int gapping) { gapping_ = gapping; }
  _vxColor4B background() const { return background_; }
  void setBackground(const _vxColor4B& color) { background_ = color; }
  bool isWrapping() const { return isWrapping_; }
  void setIsWrapping(bool wrapping) { isWrapping_ = wrapping; }

  // The layout as rendered, in texture points (empty before parse).
  const RichTextLayout& layout() const { return layout_; }
  // The sprite that shows the text (null before parse or without markup).
  VxSprite* textSprite() const { return textSprite_.get(); }
  // Height of the texture the text was drawn into, in points.
  int textureHeight() const { return textureHeight_; }

  // Whether the device is a pad (sizes are then kept as given).
  static bool isPad();

 private:
  // Draws the laid-out glyphs with their outlines from the cache's baked
  // pictures (RichTextGlyphCache::outlined) into the current target.
  void drawOutlinedBaked(RichTextGlyphCache& glyphs);

  std::optional<std::string> contentStr_;
  std::optional<std::string> fontName_;
  std::optional<std::string> colorStr_;
  int fontSize_ = 0;
  int leastFontSize_ = 0;
  int rowHeight_ = 0;
  CGSize viewSize_{};
  bool isDouble_ = false;
  int gapping_ = 2;
  _vxColor4B background_{255, 255, 255, 0};
  bool isWrapping_ = false;

  RichTextLayout layout_;
  Ref<VxSprite> textSprite_;
  int textureHeight_ = 0;
  bool parsed_ = false;
};

}  // namespace gameui
