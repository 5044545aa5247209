#pragma once
// The appearance of a text (font, size, alignments, box, fill colour, shadow
// and stroke) that a label hands to the texture's text rendering.

#include <string>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxFontDefinition : public platform::Object {
 public:
  VxFontDefinition() = default;

  // Empty font name, everything else zero (fill colour black, no shadow, no stroke).
  virtual bool init();
  // The same with this font name and size.
  virtual bool initWithFontName(const std::string& fontName, int fontSize);

  const std::string& fontName() const { return fontName_; }
  void setFontName(const std::string& name) { fontName_ = name; }
  // In the unit its creator chose (labels put pixels in it).
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size; }
  // Horizontal alignment (kVxAlignLeft, kVxAlignCentre, kVxAlignRight).
  int alignment() const { return alignment_; }
  void setAlignment(int alignment) { alignment_ = alignment; }
  // Vertical alignment (kVxAlignTop, kVxAlignMiddle, kVxAlignBottom).
  int vertAlignment() const { return vertAlignment_; }
  void setVertAlignment(int alignment) { vertAlignment_ = alignment; }
  int lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(int mode) { lineBreakMode_ = mode; }
  // The text box; zero means sized to the text.
  const CGSize& dimensions() const { return dimensions_; }
  void setDimensions(const CGSize& dimensions) { dimensions_ = dimensions; }
  const _vxColor3B& fontFillColor() const { return fontFillColor_; }
  void setFontFillColor(const _vxColor3B& color) { fontFillColor_ = color; }

  void enableShadow(bool enable) { shadow_.shadowEnabled = enable; }
  bool shadowEnabled() const { return shadow_.shadowEnabled; }
  void setShadowOffset(const CGSize& offset) { shadow_.shadowOffset = offset; }
  const CGSize& shadowOffset() const { return shadow_.shadowOffset; }
  void setShadowBlur(float blur) { shadow_.shadowBlur = blur; }
  float shadowBlur() const { return shadow_.shadowBlur; }

  void enableStroke(bool enable) { stroke_.strokeEnabled = enable; }
  bool strokeEnabled() const { return stroke_.strokeEnabled; }
  void setStrokeColor(const _vxColor3B& color) { stroke_.strokeColor = color; }
  const _vxColor3B& strokeColor() const { return stroke_.strokeColor; }
  void setStrokeSize(float size) { stroke_.strokeSize = size; }
  float strokeSize() const { return stroke_.strokeSize; }

 private:
  std::string fontName_;
  int fontSize_ = 0;
  int alignment_ = 0;
  int vertAlignment_ = 0;
  int lineBreakMode_ = 0;
  CGSize dimensions_{};
  _vxColor3B fontFillColor_{};
  _vxFontShadow shadow_{};
  _vxFontStroke stroke_{};
};
