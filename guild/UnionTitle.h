#pragma once
// The title bar over the guild pages' columns: "images/ui/panel/t33.png"
// stretched across to the bar's width, 29 points high on a pad (14.5 on a
// phone), with an optional title centred on it. The pages write their own
// column headers on the bar in its font name, size and colour.

#include <string>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"

class UnionTitle : public VxSprite {
 public:
  static constexpr const char* kBackground = "images/ui/panel/t33.png";

  static Ref<UnionTitle> node() { return makeNode<UnionTitle>(); }
  // A bar of the width without a title, or with one.
  static Ref<UnionTitle> titleWithWidth(float width, const std::string& title = {});
  virtual bool initWithWidth(float width);
  virtual bool initWithWidth(float width, const std::string& title);

  // The header font: "Verdana-Bold", 16 on a pad (8 on a phone), (64, 21, 12).
  const std::string& fontName() const { return fontName_; }
  void setFontName(const std::string& name) { fontName_ = name; }
  float fontSize() const { return fontSize_; }
  void setFontSize(float size) { fontSize_ = size; }
  _vxColor3B fontColor() const { return fontColor_; }
  void setFontColor(_vxColor3B colour) { fontColor_ = colour; }

  // A header label in the bar's font, centred on (x, the bar's mid-height)
  // and added to the bar; null when no label can be made.
  Ref<VxLabelTTF> addHeader(const std::string& text, float x);
  // The title label, or null without a title.
  VxLabelTTF* titleLabel() const { return titleLabel_.get(); }

 private:
  std::string fontName_;
  float fontSize_ = 0;
  _vxColor3B fontColor_{0, 0, 0};
  Ref<VxLabelTTF> titleLabel_;
};
