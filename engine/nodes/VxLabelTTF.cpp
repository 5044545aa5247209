#include "engine/nodes/VxLabelTTF.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/VxResizeListener.h"
#include "engine/nodes/vxBundleFonts.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxConfiguration.h"
#include "platform/app/DeviceProfile.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/Strings.h"

// ---- Class-level constructors

namespace {
template <class Init>
Ref<VxLabelTTF> makeLabel(Init&& init) {
  auto label = make<VxLabelTTF>();
  return init(*label) ? label : nullptr;
}
}  // namespace

Ref<VxLabelTTF> VxLabelTTF::labelWithString(const std::string& string, const std::string& fontName,
                                            float fontSize) {
  return makeLabel([&](VxLabelTTF& l) { return l.initWithString(string, fontName, fontSize); });
}

Ref<VxLabelTTF> VxLabelTTF::labelWithString(const std::string& string, const std::string& fontName,
                                            float fontSize, CGSize dimensions, int hAlignment) {
  return makeLabel([&](VxLabelTTF& l) { return l.initWithString(string, fontName, fontSize, dimensions, hAlignment); });
}

Ref<VxLabelTTF> VxLabelTTF::labelWithString(const std::string& string, const std::string& fontName,
                                            float fontSize, CGSize dimensions, int hAlignment, int vAlignment) {
  return makeLabel(
      [&](VxLabelTTF& l) { return l.initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment); });
}

Ref<VxLabelTTF> VxLabelTTF::labelWithStringLineBreakMode(const std::string& string, const std::string& fontName,
                                                         float fontSize, CGSize dimensions, int hAlignment,
                                                         int lineBreakMode) {
  return makeLabel([&](VxLabelTTF& l) {
    return l.initWithStringLineBreakMode(string, fontName, fontSize, dimensions, hAlignment, lineBreakMode);
  });
}

Ref<VxLabelTTF> VxLabelTTF::labelWithString(const std::string& string, const std::string& fontName,
                                            float fontSize, CGSize dimensions, int hAlignment, int vAlignment,
                                            int lineBreakMode) {
  return makeLabel([&](VxLabelTTF& l) {
    return l.initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment, lineBreakMode);
  });
}

Ref<VxLabelTTF> VxLabelTTF::labelWithString(const std::string& string, const VxFontDefinition* definition) {
  return makeLabel([&](VxLabelTTF& l) { return l.initWithString(string, definition); });
}

// ---- Initialisers

bool VxLabelTTF::init() { return initWithString("", "Helvetica", 12); }

bool VxLabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize) {
  return initWithString(string, fontName, fontSize, CGSizeZero, kVxAlignLeft, kVxAlignTop, 0);
}

bool VxLabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                                CGSize dimensions, int hAlignment) {
  return initWithString(string, fontName, fontSize, dimensions, hAlignment, kVxAlignTop, 0);
}

bool VxLabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                                CGSize dimensions, int hAlignment, int vAlignment) {
  return initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment, 0);
}

bool VxLabelTTF::initWithStringLineBreakMode(const std::string& string, const std::string& fontName,
                                             float fontSize, CGSize dimensions, int hAlignment,
                                             int lineBreakMode) {
  return initWithString(string, fontName, fontSize, dimensions, hAlignment, kVxAlignTop, lineBreakMode);
}

bool VxLabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                                CGSize dimensions, int hAlignment, int vAlignment, int lineBreakMode) {
  if (!VxSprite::init()) return false;
  shaderProgram_ = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor);
  dimensions_ = dimensions;
  hAlignment_ = hAlignment;
  vAlignment_ = vAlignment;
  fontName_ = getFontName(fontName);
  fontSize_ = givenFontSize_ = readableFontSize(fontSize);
  lineBreakMode_ = lineBreakMode;
  setString(string);  // dynamic: a subclass renders its own way
  return true;
}

bool VxLabelTTF::initWithString(const std::string& string, const VxFontDefinition* definition) {
  if (definition == nullptr) return false;
  if (!VxSprite::init()) return false;
  shaderProgram_ = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColor);
  applyFontDefinition(definition);
  setString(string);
  return true;
}

// ---- Text

void VxLabelTTF::setString(const std::string& string) {
  // Texts are compared, not their hashes: two texts with one hash would
  // otherwise leave the old text on screen. No text counts as "".
  if (string == string_.value_or(std::string())) return;
  string_ = string;
  updateTexture();
}

// ---- Appearance

std::string VxLabelTTF::getFontName(const std::string& fontName) {
  if (!platform::hasSuffix(platform::toLowerAscii(fontName), ".ttf")) return fontName;
  vxRegisterBundleFont(fontName);
  return platform::deletingPathExtension(platform::lastPathComponent(fontName));
}

void VxLabelTTF::setFontName(const std::string& fontName) {
  const std::string name = getFontName(fontName);
  if (name == fontName_) return;
  fontName_ = name;
  if (string_) updateTexture();
}

bool VxLabelTTF::phoneMinimumApplies() const {
  return keepsReadableSize_ && VxConfiguration::sharedConfiguration()->deviceProfile().idiom() ==
                                   platform::DeviceProfile::Idiom::Phone;
}

float VxLabelTTF::readableFontSize(float fontSize) const {
  if (!(fontSize > 0) || !phoneMinimumApplies()) return fontSize;
  return std::max(fontSize, kMinPhoneFontPoints * fontUnitsPerPoint());
}

namespace {
// The size whose letters show just over the phone's minimum at `drawnScale`
// (a hair over, so that they do not fall just short).
float wantedFontSize(float drawnScale, float unitsPerPoint) {
  return VxLabelTTF::kMinPhoneFontPoints * unitsPerPoint / drawnScale * 1.001f;
}
}  // namespace

float VxLabelTTF::raisedFontSize(float fontSize, float drawnScale, float unitsPerPoint) {
  if (!(fontSize > 0) || drawnScale < kMinDrawnScale || drawnScale >= 1) return fontSize;
  // In whole tenths.
  const float wanted = wantedFontSize(drawnScale, unitsPerPoint);
  return fontSize < wanted ? std::ceil(wanted * 10) / 10 : fontSize;
}

float VxLabelTTF::leastReadableFontSize(float drawnScale) {
  return std::ceil(wantedFontSize(std::max(drawnScale, kMinDrawnScale), 1) * 10) / 10;
}

void VxLabelTTF::settleLabelsUnder(VxNode* root) {
  if (!root) return;
  if (auto* label = dynamic_cast<VxLabelTTF*>(root)) label->settleReadableSize(true);
  settleLabelsBelow(root);
}

void VxLabelTTF::settleLabelsBelow(VxNode* root) {
  const VxArray* nodes = root->children();
  if (!nodes) return;
  // Held: a node above told of a label's new size may lay its children out
  // anew.
  for (std::uint32_t i = 0; i < nodes->count(); ++i) {
    Ref<VxNode> node(dynamic_cast<VxNode*>(nodes->objectAtIndex(i)));
    if (node) settleLabelsUnder(node.get());
  }
}

void VxLabelTTF::settleAfterScaling(VxNode* node) {
  // A node scaled while it moves is judged when it comes to rest (its
  // labels' first resting visit); one scaled in place, now.
  if (!node->children() ||
      VxConfiguration::sharedConfiguration()->deviceProfile().idiom() != platform::DeviceProfile::Idiom::Phone ||
      node->numberOfRunningActions() > 0) {
    return;
  }
  settleLabelsBelow(node);
}

std::optional<float> VxLabelTTF::restingDrawnScale() const {
  // The label's own actions, a flash of colour, a fade, are not waited for.
  float drawn = std::fabs(scaleY());
  for (const VxNode* node = parent(); node; node = node->parent()) {
    if (node->numberOfRunningActions() > 0) return std::nullopt;
    drawn *= std::fabs(node->scaleY());
  }
  return drawn;
}

bool VxLabelTTF::raiseForCurrentScale() {
  // Only a phone's label of a set size is judged, so that other labels never
  // walk their ancestors; and only in the running scene, where every node
  // above it is known (a label not yet under its window would be judged at
  // its own scale alone, and a tiny mark taken for a text to raise).
  if (drawnScaleChecked_ || !isRunning() || !(givenFontSize_ > 0) || !phoneMinimumApplies()) return false;
  const std::optional<float> drawn = restingDrawnScale();
  if (!drawn) return false;
  // From the size given, so that a node above grown since an earlier
  // judgement lowers the letters again.
  const float raised = raisedFontSize(givenFontSize_, *drawn, fontUnitsPerPoint());
  if (raised == fontSize_) return false;
  fontSize_ = raised;
  return true;
}

void VxLabelTTF::settleReadableSize(bool tellAbove) {
  if (raiseForCurrentScale()) showRaisedText(tellAbove);
}

void VxLabelTTF::showRaisedText(bool tellAbove) {
  if (!string_) return;
  renderRaisedText();
  // Told even when the label's box kept its size: its letters grew in it.
  if (!tellAbove || !parent()) return;
  // Held while the nodes above lay themselves out anew (one may replace it).
  Ref<VxLabelTTF> held(this);
  vxTellResized(this);
}

void VxLabelTTF::setKeepsReadableSize(bool keeps) {
  keepsReadableSize_ = keeps;
  if (keeps || drawnScaleChecked_ || fontSize_ == givenFontSize_) return;
  fontSize_ = givenFontSize_;
  if (string_) updateTexture();
}

void VxLabelTTF::onEnter() {
  VxSprite::onEnter();
  drawnScaleChecked_ = false;
  givenFontSize_ = fontSize_;
  // Nodes scaled from now on settle the labels under them.
  vxSetRestingScaleHook(&VxLabelTTF::settleAfterScaling);
  // A window built before it entered the scene laid itself out by the size
  // the label had then: it is told when that changes here.
  settleReadableSize(true);
}

void VxLabelTTF::setScale(float scale) {
  VxSprite::setScale(scale);
  settleReadableSize();
}

void VxLabelTTF::setScaleY(float scale) {
  VxSprite::setScaleY(scale);
  settleReadableSize();
}

void VxLabelTTF::visit() {
  // Judged once more at the first visit at which what holds the label has
  // stopped moving: a node above may have been scaled since the label was
  // placed.
  if (!drawnScaleChecked_ && givenFontSize_ > 0 && phoneMinimumApplies() && restingDrawnScale()) {
    // Held: what is told of a new size may lay its children out anew, and
    // this label may then no longer be among them.
    Ref<VxLabelTTF> held(this);
    const VxNode* const holder = parent();
    const bool raised = raiseForCurrentScale();
    drawnScaleChecked_ = true;
    if (raised) showRaisedText(true);
    if (parent() != holder) return;
  }
  VxSprite::visit();
}

void VxLabelTTF::setFontSize(float fontSize) {
  const float before = fontSize_;
  fontSize_ = givenFontSize_ = readableFontSize(fontSize);
  raiseForCurrentScale();
  if (fontSize_ == before) return;
  if (string_) updateTexture();
}

void VxLabelTTF::setDimensions(const CGSize& dimensions) {
  if (dimensions.width == dimensions_.width && dimensions.height == dimensions_.height) return;
  dimensions_ = dimensions;
  if (string_) updateTexture();
}

void VxLabelTTF::setHorizontalAlignment(int alignment) {
  if (alignment == hAlignment_) return;
  hAlignment_ = alignment;
  if (string_) updateTexture();
}

void VxLabelTTF::setVerticalAlignment(int alignment) {
  if (alignment == vAlignment_) return;
  vAlignment_ = alignment;
  if (string_) updateTexture();
}

void VxLabelTTF::enableShadowWithOffset(const CGSize& shadowOffset, float shadowOpacity, float shadowBlur,
                                        bool updateImage) {
  bool changed = false;
  if (!shadowEnabled_) {
    shadowEnabled_ = true;
    changed = true;
  }
  if (shadowOffset_.width != shadowOffset.width || shadowOffset_.height != shadowOffset.height) {
    shadowOffset_ = shadowOffset;
    changed = true;
  }
  if (shadowOpacity_ != shadowOpacity) {
    shadowOpacity_ = shadowOpacity;
    changed = true;
  }
  if (shadowBlur_ != shadowBlur) {
    shadowBlur_ = shadowBlur;
    changed = true;
  }
  if (changed && updateImage) updateTexture();
}

void VxLabelTTF::disableShadowAndUpdateImage(bool updateImage) {
  if (!shadowEnabled_) return;
  shadowEnabled_ = false;
  if (updateImage) updateTexture();
}

void VxLabelTTF::enableStrokeWithColor(const _vxColor3B& strokeColor, float strokeSize, bool updateImage) {
  bool changed = false;
  if (!strokeEnabled_) {
    strokeEnabled_ = true;
    changed = true;
  }
  if (!(strokeColor_ == strokeColor)) {
    strokeColor_ = strokeColor;
    changed = true;
  }
  if (strokeSize_ != strokeSize) {
    strokeSize_ = strokeSize;
    changed = true;
  }
  if (changed && updateImage) updateTexture();
}

void VxLabelTTF::disableStrokeAndUpdateImage(bool updateImage) {
  if (!strokeEnabled_) return;
  strokeEnabled_ = false;
  if (updateImage) updateTexture();
}

void VxLabelTTF::setFontFillColor(const _vxColor3B& fillColor, bool updateImage) {
  if (textFillColor_ == fillColor) return;
  textFillColor_ = fillColor;
  if (updateImage) updateTexture();
}

Ref<VxFontDefinition> VxLabelTTF::getFontDefinition() { return prepareFontDefinitionAndAdjustForResolution(false); }

void VxLabelTTF::setFontDefinition(const VxFontDefinition* definition) {
  if (definition == nullptr) return;
  applyFontDefinition(definition);
  raiseForCurrentScale();
  updateTexture();
}

void VxLabelTTF::applyFontDefinition(const VxFontDefinition* definition) {
  dimensions_ = definition->dimensions();
  hAlignment_ = definition->alignment();
  vAlignment_ = definition->vertAlignment();
  fontName_ = definition->fontName();
  fontSize_ = givenFontSize_ = readableFontSize(static_cast<float>(definition->fontSize()));
  lineBreakMode_ = definition->lineBreakMode();
  if (definition->shadowEnabled()) {
    enableShadowWithOffset(definition->shadowOffset(), 0.5f, definition->shadowBlur(), false);
  } else {
    disableShadowAndUpdateImage(false);
  }
  if (definition->strokeEnabled()) {
    enableStrokeWithColor(definition->strokeColor(), definition->strokeSize(), false);
  } else {
    disableStrokeAndUpdateImage(false);
  }
  setFontFillColor(definition->fontFillColor(), false);
}

std::string VxLabelTTF::description() const {
  return fmt::format("<{} = {} | FontSize = {:.1f}>", className(), static_cast<const void*>(this), fontSize_);
}

// ---- Rendering

Ref<VxFontDefinition> VxLabelTTF::prepareFontDefinitionAndAdjustForResolution(bool adjustForResolution) {
  const float scale = adjustForResolution ? vxContentScaleFactor : 1.0f;
  auto definition = make<VxFontDefinition>();
  definition->initWithFontName(fontName_, static_cast<int>(fontSize_ * scale));
  definition->setLineBreakMode(lineBreakMode_);
  definition->setAlignment(hAlignment_);
  definition->setVertAlignment(vAlignment_);
  definition->setLineBreakMode(lineBreakMode_);
  definition->setFontFillColor(textFillColor_);
  if (strokeEnabled_) {
    definition->enableStroke(true);
    definition->setStrokeColor(strokeColor_);
    definition->setStrokeSize(strokeSize_ * scale);
  } else {
    definition->enableStroke(false);
  }
  if (!shadowEnabled_) {
    definition->enableShadow(false);
    return definition;
  }
  definition->enableShadow(true);
  definition->setShadowBlur(shadowBlur_);
  definition->setShadowOffset(CGSize{shadowOffset_.width * scale, shadowOffset_.height * scale});
  return definition;
}

bool VxLabelTTF::updateTexture() {
  const float scale = vxContentScaleFactor;
  const std::string text = string();
  auto texture = make<VxTexture2D>();
  bool made = false;
  if (shadowEnabled_ || strokeEnabled_) {
    const auto definition = prepareFontDefinitionAndAdjustForResolution(true);
    made = texture->initWithString(text, definition.get());
  } else if (dimensions_.width == 0 || dimensions_.height == 0) {
    made = texture->initWithString(text, fontName_, fontSize_ * scale);
  } else {
    made = texture->initWithString(text, fontName_, fontSize_ * scale,
                                   CGSize{dimensions_.width * scale, dimensions_.height * scale}, hAlignment_,
                                   vAlignment_, lineBreakMode_);
  }
  if (!made) return false;

  const bool pad =
      VxConfiguration::sharedConfiguration()->deviceProfile().idiom() == platform::DeviceProfile::Idiom::Pad;
  if (pad) {
    texture->setResolutionType(scale == 2 ? kVxResolutionPadRetina : kVxResolutionPad);
  } else {
    texture->setResolutionType(scale == 2 ? kVxResolutionPhoneRetina : kVxResolutionPhone);
  }
  setTexture(texture);
  setTextureRect(CGRect{CGPointZero, texture->contentSize()});
  return true;
}
