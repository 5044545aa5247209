#pragma once
// A sprite whose texture is a text rendered with a named font (an installed
// one, or a ".ttf" file shipped in the bundle). The label keeps its appearance
// settings and renders a new texture only when something that shows changes.

#include <optional>
#include <string>

#include "engine/nodes/VxLabelProtocol.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxFontDefinition.h"

class VxLabelTTF : public VxSprite, public VxLabelProtocol {
 public:
  VxLabelTTF() = default;

  // ---- Class-level constructors (null when the initialiser refuses) ----

  // An empty text in "Helvetica" at 12 points (init).
  static Ref<VxLabelTTF> node() { return makeNode<VxLabelTTF>(); }
  static Ref<VxLabelTTF> labelWithString(const std::string& string, const std::string& fontName, float fontSize);
  static Ref<VxLabelTTF> labelWithString(const std::string& string, const std::string& fontName, float fontSize,
                                         CGSize dimensions, int hAlignment);
  static Ref<VxLabelTTF> labelWithString(const std::string& string, const std::string& fontName, float fontSize,
                                         CGSize dimensions, int hAlignment, int vAlignment);
  // Boxed, top-aligned, with a line-break mode.
  static Ref<VxLabelTTF> labelWithStringLineBreakMode(const std::string& string, const std::string& fontName,
                                                      float fontSize, CGSize dimensions, int hAlignment,
                                                      int lineBreakMode);
  static Ref<VxLabelTTF> labelWithString(const std::string& string, const std::string& fontName, float fontSize,
                                         CGSize dimensions, int hAlignment, int vAlignment, int lineBreakMode);
  static Ref<VxLabelTTF> labelWithString(const std::string& string, const VxFontDefinition* definition);
  // Older forms with the box before the font, each the form above with the
  // same values (`alignment` is the horizontal alignment).
  static Ref<VxLabelTTF> labelWithString(const std::string& string, CGSize dimensions, int alignment,
                                         const std::string& fontName, float fontSize) {
    return labelWithString(string, fontName, fontSize, dimensions, alignment);
  }
  static Ref<VxLabelTTF> labelWithStringLineBreakMode(const std::string& string, CGSize dimensions,
                                                      int alignment, int lineBreakMode,
                                                      const std::string& fontName, float fontSize) {
    return labelWithStringLineBreakMode(string, fontName, fontSize, dimensions, alignment, lineBreakMode);
  }
  static Ref<VxLabelTTF> labelWithString(const std::string& string, CGSize dimensions, int hAlignment,
                                         int vAlignment, const std::string& fontName, float fontSize) {
    return labelWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
  }
  static Ref<VxLabelTTF> labelWithString(const std::string& string, CGSize dimensions, int hAlignment,
                                         int vAlignment, int lineBreakMode, const std::string& fontName,
                                         float fontSize) {
    return labelWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment, lineBreakMode);
  }

  // ---- Initialisers ----

  // An empty text in "Helvetica" at 12 points.
  bool init() override;
  bool initWithString(const std::string& string, const std::string& fontName, float fontSize);
  bool initWithString(const std::string& string, const std::string& fontName, float fontSize, CGSize dimensions,
                      int hAlignment);
  bool initWithString(const std::string& string, const std::string& fontName, float fontSize, CGSize dimensions,
                      int hAlignment, int vAlignment);
  bool initWithStringLineBreakMode(const std::string& string, const std::string& fontName, float fontSize,
                                   CGSize dimensions, int hAlignment, int lineBreakMode);
  // The designated initialiser: a sprite without texture, then setString.
  virtual bool initWithString(const std::string& string, const std::string& fontName, float fontSize,
                              CGSize dimensions, int hAlignment, int vAlignment, int lineBreakMode);
  // Takes box, alignments, font name (as given), size, line-break mode, shadow
  // (opacity 0.5), stroke and fill colour from `definition`; false without one.
  virtual bool initWithString(const std::string& string, const VxFontDefinition* definition);
  // Older forms with the box before the font.
  bool initWithString(const std::string& string, CGSize dimensions, int alignment,
                      const std::string& fontName, float fontSize) {
    return initWithString(string, fontName, fontSize, dimensions, alignment);
  }
  bool initWithStringLineBreakMode(const std::string& string, CGSize dimensions, int alignment,
                                   int lineBreakMode, const std::string& fontName, float fontSize) {
    return initWithStringLineBreakMode(string, fontName, fontSize, dimensions, alignment, lineBreakMode);
  }

  // ---- Text ----

  // Renders when `string` differs from the text shown. A label without text
  // takes an empty string as no change.
  void setString(const std::string& string) override;
  // The text shown; "" when there is none.
  std::string string() const override { return string_.value_or(std::string()); }
  // Whether a text was ever accepted.
  bool hasString() const { return string_.has_value(); }

  // ---- Appearance (each renders only on a change, and only with a text) ----

  const std::string& fontName() const { return fontName_; }
  void setFontName(const std::string& fontName);
  // The size the text is drawn at: the size given, on a phone raised when
  // its letters would show under kMinPhoneFontPoints (see readableFontSize).
  float fontSize() const { return fontSize_; }
  void setFontSize(float fontSize);
  // Letters smaller than this many points are hard to read on a phone's
  // screen: there every label draws its text at least this large, counting
  // the scale it is drawn at (a window shrunk to fit the screen, a label
  // scaled down on a phone) from kMinDrawnScale up.
  static constexpr float kMinPhoneFontPoints = 9;
  // Below this a label is meant to be tiny (a mark, a far-off thing): its
  // size is left as given. (A pad-sized text is often drawn at half scale on
  // a phone, inside a window that may shrink again to fit.)
  static constexpr float kMinDrawnScale = 0.25f;
  // Whether the phone's minimum applies (it does unless turned off, for a
  // label that renders glyphs for a text laid out at exact sizes). Turning
  // it off keeps the size stored; set the size again to have it exact.
  bool keepsReadableSize() const { return keepsReadableSize_; }
  // Turned off before the label's first resting visit, it also drops a raise
  // made since the label entered the scene (the size given is stored).
  void setKeepsReadableSize(bool keeps);

  // On a phone the font is raised when the scale the label is drawn at (its
  // own times every node's above it) would shrink the letters below the
  // minimum. It is raised as soon as that scale is known, in the running
  // scene: when the label enters it (is added under a running node), when
  // its font size or its scale is set there, and when a node above it is
  // scaled there, so that its content size is final before anything lays
  // itself out by it, and before it is drawn. Nothing is raised while a node
  // above the label runs an action (so a label is sized at the scale it
  // rests at, not part-way through its window growing in): the first visit
  // at rest judges the scale then, from the size given (its letters may go
  // down again). After that first resting visit the size stays as it is
  // until the label enters the scene again.
  //
  // A raise that the label's owner did not ask for by setting its size or
  // scale (on entering the scene, a node above scaled, the first resting
  // visit) is told to the nodes above it (VxResizeListener), so
  // that a window built before it entered the scene, or laid out before it
  // came to rest, lays itself out again then, once, and never while drawing
  // otherwise.
  void onEnter() override;
  void visit() override;
  void setScale(float scale) override;
  void setScaleY(float scale) override;
  // The size a phone's label of `fontSize` (in the label's own unit) draws
  // at when drawn at `drawnScale`: raised, a hair over in whole tenths, when
  // its letters would show under kMinPhoneFontPoints; as given under
  // kMinDrawnScale, at a scale of 1 or more, or when not positive.
  static float raisedFontSize(float fontSize, float drawnScale, float unitsPerPoint = 1);
  // The least size in points whose letters show at kMinPhoneFontPoints or
  // more at `drawnScale` (taken as kMinDrawnScale below it), reckoned as a
  // label raises its font: for a text laid out by hand at a phone's scale.
  static float leastReadableFontSize(float drawnScale);
  const CGSize& dimensions() const { return dimensions_; }
  void setDimensions(const CGSize& dimensions);
  int horizontalAlignment() const { return hAlignment_; }
  void setHorizontalAlignment(int alignment);
  int verticalAlignment() const { return vAlignment_; }
  void setVerticalAlignment(int alignment);

  // Shadow and stroke (offsets and sizes in points; the blur as given). Each
  // renders when something changed and `updateImage` is true.
  void enableShadowWithOffset(const CGSize& shadowOffset, float shadowOpacity, float shadowBlur, bool updateImage);
  void disableShadowAndUpdateImage(bool updateImage);
  void enableStrokeWithColor(const _vxColor3B& strokeColor, float strokeSize, bool updateImage);
  void disableStrokeAndUpdateImage(bool updateImage);
  // The glyph colour used with a shadow or a stroke.
  void setFontFillColor(const _vxColor3B& fillColor, bool updateImage);

  // The current settings as a definition, in points.
  Ref<VxFontDefinition> getFontDefinition();
  // Applies `definition` and renders at once; nothing without one.
  void setFontDefinition(const VxFontDefinition* definition);

  // "<VxLabelTTF = 0x... | FontSize = 12.0>".
  std::string description() const override;

  // Read-only views of the remaining settings.
  int lineBreakMode() const { return lineBreakMode_; }
  bool isShadowEnabled() const { return shadowEnabled_; }
  float shadowOpacity() const { return shadowOpacity_; }
  float shadowBlur() const { return shadowBlur_; }
  const CGSize& shadowOffset() const { return shadowOffset_; }
  bool isStrokeEnabled() const { return strokeEnabled_; }
  const _vxColor3B& strokeColor() const { return strokeColor_; }
  float strokeSize() const { return strokeSize_; }
  const _vxColor3B& fontFillColor() const { return textFillColor_; }

 protected:
  // For a name ending in ".ttf" (any case): registers the bundle's font file
  // once and answers the file's name without folder and extension; any other
  // name unchanged.
  std::string getFontName(const std::string& fontName);
  // Renders the text into a new texture and shows it; false (the previous
  // texture kept) when no texture can be made.
  virtual bool updateTexture();
  // Renders the text again in the label's own look after its font was
  // raised for a phone (a shadowed label keeps its shadow and its size unit).
  virtual void renderRaisedText() { updateTexture(); }
  // A definition of the current settings; sizes and offsets in pixels when
  // `adjustForResolution`.
  Ref<VxFontDefinition> prepareFontDefinitionAndAdjustForResolution(bool adjustForResolution);

  // The unit this label measures its font size in, per point (1: points).
  virtual float fontUnitsPerPoint() const { return 1; }
  // The size stored for a requested `fontSize`: on a phone at least
  // kMinPhoneFontPoints, unless the label keeps exact sizes; anywhere else,
  // and a size that is not positive, as given.
  float readableFontSize(float fontSize) const;
  // The phone's minimum applies to this label now.
  bool phoneMinimumApplies() const;

  // The scale the label is drawn at through every node above it, or nothing
  // while one of those nodes runs an action.
  std::optional<float> restingDrawnScale() const;
  // Raises the font for the scale the label is drawn at now, as long as the
  // first resting visit has not judged it; true when it was raised (nothing
  // rendered yet).
  bool raiseForCurrentScale();
  // raiseForCurrentScale, then renders the raised text when there is one;
  // when `tellAbove`, tells the nodes above (vxTellResized) that it did
  // (also a label whose box keeps its size: its letters grew in it).
  void settleReadableSize(bool tellAbove = false);
  // Renders the text raised by raiseForCurrentScale, telling the parent as
  // settleReadableSize does.
  void showRaisedText(bool tellAbove);

  // Stores a new text without rendering (used by subclasses that render
  // their own way).
  void storeString(const std::string& string) { string_ = string; }

  // Fields in the order of the data model.
  CGSize dimensions_{};
  int hAlignment_ = 0;
  int vAlignment_ = 0;
  std::string fontName_;
  float fontSize_ = 0;
  int lineBreakMode_ = 0;
  std::optional<std::string> string_;
  bool shadowEnabled_ = false;
  float shadowOpacity_ = 0;
  float shadowBlur_ = 0;
  CGSize shadowOffset_{};
  bool strokeEnabled_ = false;
  _vxColor3B strokeColor_{};
  float strokeSize_ = 0;
  _vxColor3B textFillColor_{};
  bool keepsReadableSize_ = true;
  bool drawnScaleChecked_ = false;
  // The size set (or kept from an earlier entry into the scene) that a
  // phone raises for the scale the label is drawn at: fontSize_ before any
  // raise since the label entered the scene.
  float givenFontSize_ = 0;

 private:
  void applyFontDefinition(const VxFontDefinition* definition);
  // Raises every label under `root` (itself included) for the scale it is
  // drawn at now, each only until its first resting visit, telling the nodes
  // above each label that changed.
  static void settleLabelsUnder(VxNode* root);
  // settleLabelsUnder for each child of `root`.
  static void settleLabelsBelow(VxNode* root);
  // The resting-scale hook: on a phone, the labels under a node just scaled
  // in place.
  static void settleAfterScaling(VxNode* node);
};
