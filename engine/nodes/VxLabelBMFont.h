#pragma once
// A label drawn from a bitmap font: one sprite per character, each cutting its
// glyph out of the font's single image, all in this batch node. The sprite of
// the character at UTF-16 index i has tag and z-order i; line feeds and
// characters the font lacks have none. Sprites are made once and reused by
// tag: a shorter text hides the ones it does not use.
//
// With a width, the text is wrapped at word boundaries (the inserted line
// breaks show in `string`); lines are then aligned left, centred or right.

#include <cstdint>
#include <string>

#include "engine/core/VxRGBAProtocol.h"
#include "engine/nodes/VxBMFontConfiguration.h"
#include "engine/nodes/VxLabelProtocol.h"
#include "engine/nodes/VxSpriteBatchNode.h"

class VxSprite;

// The configuration parsed from `fntFile`, cached under exactly that name: the
// cached one, or a newly parsed one stored when parsing succeeds; null when the
// file cannot be parsed.
Ref<VxBMFontConfiguration> vxBMFontConfigurationCached(const std::string& fntFile);

class VxLabelBMFont : public VxSpriteBatchNode, public VxLabelProtocol, public VxRGBAProtocol {
 public:
  VxLabelBMFont();
  ~VxLabelBMFont() override;

  // Empties the configuration cache; labels keep the configurations they hold.
  static void purgeCachedData();

  // Labels made by the initialisers of the same shape; null when they refuse.
  // An empty label without a font (init).
  static Ref<VxLabelBMFont> node() { return makeNode<VxLabelBMFont>(); }
  static Ref<VxLabelBMFont> labelWithString(const std::string& string, const std::string& fntFile);
  static Ref<VxLabelBMFont> labelWithString(const std::string& string, const std::string& fntFile,
                                            float width, int alignment);
  static Ref<VxLabelBMFont> labelWithString(const std::string& string, const std::string& fntFile,
                                            float width, int alignment, const CGPoint& imageOffset);

  // No text, no file, no wrapping, left-aligned.
  bool init() override;
  // No wrapping (width -1), left-aligned.
  virtual bool initWithString(const std::string& string, const std::string& fntFile);
  virtual bool initWithString(const std::string& string, const std::string& fntFile, float width,
                              int alignment);
  // The designated initialiser. False when the .fnt file cannot be parsed; an
  // empty file name gives a label without a font (it shows only the empty
  // text). A width of 0 or less does not wrap; the image offset (points) is
  // added to every glyph rectangle's origin.
  virtual bool initWithString(const std::string& string, const std::string& fntFile, float width,
                              int alignment, const CGPoint& imageOffset);

  // ---- Text ----

  // The laid-out text, with the line breaks the wrapping inserted (UTF-8).
  std::string string() const override;
  void setString(const std::string& string) override { setString(string, true); }
  bool setCString(const char* text) override;
  // With `updateLabel`, `string` becomes the caller's text and the label is
  // laid out, wrapped and aligned again; without, `string` is laid out as it
  // stands.
  void setString(const std::string& string, bool updateLabel);
  const std::string& fntFile() const { return fntFile_; }
  // Takes the font of another .fnt file and lays the text out again (without
  // wrapping or alignment). A file that cannot be parsed changes nothing.
  void setFntFile(const std::string& fntFile);
  int alignment() const { return alignment_; }
  void setAlignment(int alignment);
  float width() const { return width_; }
  void setWidth(float width);
  // Sets the point as a node does and lays the characters out again; the
  // inserted line breaks stay, the alignment shifts do not.
  void setAnchorPoint(const CGPoint& point) override;
  const CGPoint& imageOffset() const { return imageOffset_; }
  VxBMFontConfiguration* configuration() const { return configuration_.get(); }

  // The kerning amount of the pair, 0 without one.
  int kerningAmountForFirst(char16_t first, char16_t second) const;
  // Places one sprite per drawable character of the laid-out text and sets the
  // content size; an empty text changes nothing but hiding.
  void createFontChars();
  // Lays out the caller's text again, wraps it to the width and aligns it.
  void updateLabel();

  // ---- Colour and opacity ----

  _vxColor3B color() const override { return realColor_; }
  void setColor(const _vxColor3B& color) override;
  _vxColor3B displayedColor() const override { return displayedColor_; }
  void updateDisplayedColor(const _vxColor3B& parentColor) override;
  GLubyte opacity() const override { return realOpacity_; }
  void setOpacity(GLubyte opacity) override;
  GLubyte displayedOpacity() const override { return displayedOpacity_; }
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  // Stored and passed to every character sprite.
  void setOpacityModifyRGB(bool modify) override;
  std::optional<bool> doesOpacityModifyRGB() const override { return opacityModifyRGB_; }
  bool isCascadeColorEnabled() const override { return cascadeColorEnabled_; }
  void setCascadeColorEnabled(bool enabled) override { cascadeColorEnabled_ = enabled; }
  bool isCascadeOpacityEnabled() const override { return cascadeOpacityEnabled_; }
  void setCascadeOpacityEnabled(bool enabled) override { cascadeOpacityEnabled_ = enabled; }

 protected:
  // The character sprite of this tag, or null.
  VxSprite* charSprite(std::int64_t tag) const;
  // setString on the text as UTF-16 code units.
  void setText(const std::u16string& text, bool updateLabel);

  // Fields in the order of the data model; texts as UTF-16 code units.
  std::u16string string_;
  std::string fntFile_;
  std::u16string initialString_;
  float width_ = -1;
  int alignment_ = kVxAlignLeft;
  Ref<VxBMFontConfiguration> configuration_;
  GLubyte displayedOpacity_ = 255, realOpacity_ = 255;
  _vxColor3B displayedColor_{255, 255, 255}, realColor_{255, 255, 255};
  bool cascadeOpacityEnabled_ = true, cascadeColorEnabled_ = true;
  bool opacityModifyRGB_ = false;
  CGPoint imageOffset_{};
  Ref<VxSprite> reusedChar_;

 private:
  // Wraps the laid-out text to the width (updateLabel's second step).
  void wrapToWidth();
  // Shifts each line of the laid-out text for the alignment.
  void alignLines();
};
