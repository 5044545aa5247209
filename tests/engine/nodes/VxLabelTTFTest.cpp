#include "engine/nodes/VxLabelTTF.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/VxScaleTo.h"
#include "engine/core/VxResizeListener.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/vxBundleFonts.h"
#include "engine/render/VxFontDefinition.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/FileLocations.h"
#include "platform/text/FontRasterizer.h"
#include "tests/engine/nodes/LabelFixture.h"
#include "tests/support/TempDir.h"

namespace {

// Counts renders and opens up the protected steps.
class ProbeLabel : public VxLabelTTF {
 public:
  using VxLabelTTF::getFontName;
  using VxLabelTTF::prepareFontDefinitionAndAdjustForResolution;
  bool updateTexture() override {
    ++renders;
    return VxLabelTTF::updateTexture();
  }
  int renders = 0;
};

Ref<ProbeLabel> probe(const std::string& text, float fontSize = 16, CGSize box = CGSizeZero) {
  auto label = make<ProbeLabel>();
  EXPECT_TRUE(label->initWithString(text, "Helvetica", fontSize, box, kVxAlignLeft));
  return label;
}

// The size in pixels the font layer measures for one line of `text`.
CGSize ttfMeasured(const std::string& text, float fontSizeInPixels) {
  platform::TextStyle style;
  style.fontName = "Helvetica";
  style.fontSize = fontSizeInPixels;
  auto size = platform::FontRasterizer::shared().measure(text, style);
  EXPECT_TRUE(size.has_value());
  return size.value_or(CGSize{});
}

class VxLabelTTFTest : public vxtest::LabelFixture {};

TEST_F(VxLabelTTFTest, SetStringRendersOnlyWhenTheTextChanges) {
  attachView(1);
  auto label = probe("Hello");
  ASSERT_EQ(label->renders, 1);
  Ref<VxTexture2D> first(label->texture());  // held, so that a new texture cannot take its address
  ASSERT_NE(first, nullptr);

  label->setString("Hello");
  EXPECT_EQ(label->renders, 1);
  EXPECT_EQ(label->texture(), first.get());

  // Texts that a weak hash could confuse are still told apart.
  label->setString("Hellp");
  EXPECT_EQ(label->renders, 2);
  EXPECT_EQ(label->string(), "Hellp");
  EXPECT_NE(label->texture(), first.get());

  label->setString("");
  EXPECT_EQ(label->renders, 3);
  EXPECT_EQ(label->string(), "");
}

TEST_F(VxLabelTTFTest, WithoutTextSettingsAreStoredAndNothingRenders) {
  attachView(1);
  auto label = make<ProbeLabel>();
  ASSERT_TRUE(label->init());
  EXPECT_EQ(label->fontName(), "Helvetica");
  EXPECT_EQ(label->fontSize(), 12);
  EXPECT_FALSE(label->hasString());

  label->setString("");  // no text and an empty one are the same
  label->setFontSize(20);
  label->setDimensions(CGSize{100, 30});
  label->setHorizontalAlignment(kVxAlignRight);
  label->setVerticalAlignment(kVxAlignMiddle);
  label->setFontName("Verdana-Bold");
  EXPECT_EQ(label->renders, 0);
  EXPECT_EQ(label->texture(), nullptr);
  EXPECT_EQ(label->fontSize(), 20);
  EXPECT_EQ(label->dimensions(), (CGSize{100, 30}));
  EXPECT_EQ(label->horizontalAlignment(), kVxAlignRight);
  EXPECT_EQ(label->verticalAlignment(), kVxAlignMiddle);
  EXPECT_EQ(label->fontName(), "Verdana-Bold");

  label->setString("x");
  EXPECT_EQ(label->renders, 1);
  EXPECT_NE(label->texture(), nullptr);
}

TEST_F(VxLabelTTFTest, EachSetterRendersOnceForAChangeAndNotForTheSameValue) {
  attachView(1);
  struct Case {
    const char* name;
    std::function<void(VxLabelTTF&)> same;
    std::function<void(VxLabelTTF&)> changed;
  };
  const std::vector<Case> cases = {
      {"fontName", [](VxLabelTTF& l) { l.setFontName("Helvetica"); },
       [](VxLabelTTF& l) { l.setFontName("Helvetica-Bold"); }},
      {"fontSize", [](VxLabelTTF& l) { l.setFontSize(16); }, [](VxLabelTTF& l) { l.setFontSize(17); }},
      {"dimensions", [](VxLabelTTF& l) { l.setDimensions(CGSizeZero); },
       [](VxLabelTTF& l) { l.setDimensions(CGSize{0, 40}); }},
      {"hAlignment", [](VxLabelTTF& l) { l.setHorizontalAlignment(kVxAlignLeft); },
       [](VxLabelTTF& l) { l.setHorizontalAlignment(kVxAlignCentre); }},
      {"vAlignment", [](VxLabelTTF& l) { l.setVerticalAlignment(kVxAlignTop); },
       [](VxLabelTTF& l) { l.setVerticalAlignment(kVxAlignBottom); }},
      {"shadow", [](VxLabelTTF& l) { l.disableShadowAndUpdateImage(true); },
       [](VxLabelTTF& l) { l.enableShadowWithOffset(CGSize{1, -1}, 0.5f, 1, true); }},
      {"stroke", [](VxLabelTTF& l) { l.disableStrokeAndUpdateImage(true); },
       [](VxLabelTTF& l) { l.enableStrokeWithColor(_vxColor3B{255, 0, 0}, 1, true); }},
      {"fillColor", [](VxLabelTTF& l) { l.setFontFillColor(_vxColor3B{0, 0, 0}, true); },
       [](VxLabelTTF& l) { l.setFontFillColor(_vxColor3B{0, 0, 255}, true); }},
  };
  for (const auto& c : cases) {
    auto label = probe("Text");
    ASSERT_EQ(label->renders, 1) << c.name;
    c.same(*label);
    EXPECT_EQ(label->renders, 1) << c.name << ": same value";
    c.changed(*label);
    EXPECT_EQ(label->renders, 2) << c.name << ": changed value";
    c.changed(*label);
    EXPECT_EQ(label->renders, 2) << c.name << ": changed value again";
  }
}

TEST_F(VxLabelTTFTest, EffectSettersRenderOnlyWhenAsked) {
  attachView(1);
  auto label = probe("Text");
  label->enableShadowWithOffset(CGSize{2, -2}, 0.3f, 2, false);
  label->enableStrokeWithColor(_vxColor3B{1, 2, 3}, 2, false);
  label->setFontFillColor(_vxColor3B{9, 9, 9}, false);
  EXPECT_EQ(label->renders, 1);
  EXPECT_TRUE(label->isShadowEnabled());
  EXPECT_EQ(label->shadowOpacity(), 0.3f);
  EXPECT_TRUE(label->isStrokeEnabled());
  EXPECT_EQ(label->fontFillColor(), (_vxColor3B{9, 9, 9}));
  // Only the opacity differs: still a change.
  label->enableShadowWithOffset(CGSize{2, -2}, 0.4f, 2, true);
  EXPECT_EQ(label->renders, 2);
  label->disableShadowAndUpdateImage(false);
  label->disableStrokeAndUpdateImage(false);
  EXPECT_EQ(label->renders, 2);
  EXPECT_FALSE(label->isShadowEnabled());
  EXPECT_FALSE(label->isStrokeEnabled());
}

TEST_F(VxLabelTTFTest, ABoxWithAZeroSideIsOneLineSizedToTheTextAndAFullBoxIsTheBox) {
  attachView(2);
  auto line = probe("Hi", 12, CGSize{200, 0});
  ASSERT_NE(line->texture(), nullptr);
  const CGSize pixels = ttfMeasured("Hi", 24);
  EXPECT_EQ(line->texture()->contentSizeInPixels(), pixels);
  EXPECT_EQ(line->contentSize(), (CGSize{pixels.width / 2, pixels.height / 2}));
  EXPECT_EQ(line->texture()->resolutionType(), kVxResolutionPhoneRetina);

  auto boxed = probe("Hi", 12, CGSize{200, 40});
  ASSERT_NE(boxed->texture(), nullptr);
  EXPECT_EQ(boxed->texture()->contentSizeInPixels(), (CGSize{400, 80}));
  EXPECT_EQ(boxed->contentSize(), (CGSize{200, 40}));
  EXPECT_EQ(boxed->textureRect(), (CGRect{{0, 0}, {200, 40}}));
}

TEST_F(VxLabelTTFTest, ResolutionTypeFollowsTheScaleOnAPhone) {
  attachView(1);
  auto label = probe("Hi");
  ASSERT_NE(label->texture(), nullptr);
  EXPECT_EQ(label->texture()->resolutionType(), kVxResolutionPhone);
}

TEST_F(VxLabelTTFTest, ShadowAndStrokeGoToTheDefinitionInPixelsAtScale2) {
  attachView(2);
  auto label = probe("Shade", 12.5f, CGSize{200, 40});
  label->enableShadowWithOffset(CGSize{2, -3}, 0.8f, 3, false);
  label->enableStrokeWithColor(_vxColor3B{10, 20, 30}, 1.5f, false);
  label->setFontFillColor(_vxColor3B{200, 100, 50}, false);

  auto pixels = label->prepareFontDefinitionAndAdjustForResolution(true);
  EXPECT_EQ(pixels->fontSize(), 25);
  EXPECT_EQ(pixels->strokeSize(), 3.0f);
  EXPECT_EQ(pixels->strokeColor(), (_vxColor3B{10, 20, 30}));
  EXPECT_EQ(pixels->shadowOffset(), (CGSize{4, -6}));
  EXPECT_EQ(pixels->shadowBlur(), 3.0f) << "the blur is never scaled";
  EXPECT_EQ(pixels->dimensions(), CGSizeZero) << "the box is not passed on";
  EXPECT_EQ(pixels->fontFillColor(), (_vxColor3B{200, 100, 50}));

  auto points = label->getFontDefinition();
  EXPECT_EQ(points->fontSize(), 12) << "12.5 truncated";
  EXPECT_EQ(points->strokeSize(), 1.5f);
  EXPECT_EQ(points->shadowOffset(), (CGSize{2, -3}));

  // Rendered with the effects, the label follows its texture's size in points.
  label->setString("Shaded");
  ASSERT_NE(label->texture(), nullptr);
  const CGSize px = label->texture()->contentSizeInPixels();
  EXPECT_EQ(label->contentSize(), (CGSize{px.width / 2, px.height / 2}));
  EXPECT_NE(px, (CGSize{400, 80}));
}

TEST_F(VxLabelTTFTest, DefinitionSizeAtScale1IsTruncated) {
  attachView(1);
  auto label = probe("x", 12.5f);
  label->enableStrokeWithColor(_vxColor3B{}, 1.5f, false);
  auto definition = label->prepareFontDefinitionAndAdjustForResolution(true);
  EXPECT_EQ(definition->fontSize(), 12);
  EXPECT_EQ(definition->strokeSize(), 1.5f);
  EXPECT_FALSE(definition->shadowEnabled());
}

TEST_F(VxLabelTTFTest, AnAppliedDefinitionSetsHalfShadowOpacityAndKeepsTheNameAsGiven) {
  attachView(1);
  auto definition = make<VxFontDefinition>();
  ASSERT_TRUE(definition->initWithFontName("fonts/Missing.ttf", 18));
  definition->setDimensions(CGSize{120, 30});
  definition->setAlignment(kVxAlignRight);
  definition->setVertAlignment(kVxAlignBottom);
  definition->setLineBreakMode(4);
  definition->enableShadow(true);
  definition->setShadowOffset(CGSize{3, -3});
  definition->setShadowBlur(2.5f);
  definition->setFontFillColor(_vxColor3B{1, 2, 3});

  auto label = VxLabelTTF::labelWithString("Def", definition.get());
  ASSERT_TRUE(label);
  EXPECT_EQ(label->fontName(), "fonts/Missing.ttf");
  EXPECT_EQ(label->fontSize(), 18);
  EXPECT_EQ(label->dimensions(), (CGSize{120, 30}));
  EXPECT_EQ(label->horizontalAlignment(), kVxAlignRight);
  EXPECT_EQ(label->verticalAlignment(), kVxAlignBottom);
  EXPECT_EQ(label->lineBreakMode(), 4);
  EXPECT_TRUE(label->isShadowEnabled());
  EXPECT_EQ(label->shadowOpacity(), 0.5f);
  EXPECT_EQ(label->shadowBlur(), 2.5f);
  EXPECT_FALSE(label->isStrokeEnabled());
  EXPECT_EQ(label->fontFillColor(), (_vxColor3B{1, 2, 3}));
  EXPECT_FALSE(VxLabelTTF::labelWithString("Def", nullptr));

  // setFontDefinition renders at once, even with a definition like the settings.
  auto counted = probe("Def");
  definition->setFontName("Helvetica");
  counted->setFontDefinition(definition.get());
  EXPECT_EQ(counted->renders, 2);
  EXPECT_EQ(counted->shadowOpacity(), 0.5f);
}

TEST_F(VxLabelTTFTest, FontFileNamesInAnyCaseBecomeTheFileStem) {
  attachView(1);
  auto label = probe("x");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"fonts/Custom.TTF", "Custom"},
      {"deep/er/Name.Ttf", "Name"},
      {"Plain.ttf", "Plain"},
      {"Verdana-Bold", "Verdana-Bold"},
      {"odd.ttfx", "odd.ttfx"},
      {".ttf", ".ttf"},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(label->getFontName(given), expected) << given;
}

TEST_F(VxLabelTTFTest, FontFilesOutsideTheBundleAreNotRegistered) {
  attachView(1);
  vxtest::TempDir downloads;
  // Any readable font file will do; what matters is where it lies.
  auto face = platform::FontRasterizer::shared().resolveFont("Helvetica");
  ASSERT_TRUE(face.has_value());
  const std::string copy = (downloads / "Sneaky.ttf").string();
  vxtest::writeFile(copy, vxtest::readFile(face->file));

  auto* utils = VxFileUtils::sharedFileUtils();
  const auto savedSearchPath = utils->searchPath();
  utils->addSearchPath(downloads.path().string());
  EXPECT_TRUE(utils->fullPathForFilename("Sneaky.ttf").has_value());
  EXPECT_FALSE(vxRegisterBundleFont("Sneaky.ttf"));
  EXPECT_FALSE(vxRegisterBundleFont("NoSuchFont.ttf"));

  auto label = VxLabelTTF::labelWithString("x", "Sneaky.ttf", 12);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->fontName(), "Sneaky");
  auto resolved = platform::FontRasterizer::shared().resolveFont("Sneaky");
  ASSERT_TRUE(resolved.has_value());
  EXPECT_NE(resolved->file.filename(), "Sneaky.ttf");
  utils->setSearchPath(savedSearchPath);
  utils->purgeCachedEntries();
}

TEST_F(VxLabelTTFTest, ABundledFontFileIsRegisteredAndNamedByItsStem) {
  attachView(1);
  vxtest::TempDir bundle;
  auto face = platform::FontRasterizer::shared().resolveFont("Helvetica");
  ASSERT_TRUE(face.has_value());
  vxtest::writeFile(bundle / "fonts" / "BundledFace.ttf", vxtest::readFile(face->file));
  const char* previous = std::getenv("VEXGAME_BUNDLE");
  const std::string saved = previous ? previous : "";
  ::setenv("VEXGAME_BUNDLE", bundle.path().c_str(), 1);
  platform::FileLocations::shared().reset();
  auto* utils = VxFileUtils::sharedFileUtils();
  const auto savedBundle = utils->bundle();
  utils->setBundle(bundle.path());

  auto label = VxLabelTTF::labelWithString("x", "fonts/BundledFace.ttf", 12);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->fontName(), "BundledFace");
  auto resolved = platform::FontRasterizer::shared().resolveFont("BundledFace");
  ASSERT_TRUE(resolved.has_value());
  EXPECT_EQ(resolved->file.filename(), "BundledFace.ttf");
  EXPECT_TRUE(vxRegisterBundleFont("fonts/BundledFace.ttf")) << "a second registration is harmless";

  utils->setBundle(savedBundle);
  utils->purgeCachedEntries();
  if (previous) {
    ::setenv("VEXGAME_BUNDLE", saved.c_str(), 1);
  } else {
    ::unsetenv("VEXGAME_BUNDLE");
  }
  platform::FileLocations::shared().reset();
}

TEST_F(VxLabelTTFTest, AFailedRenderKeepsThePreviousTextureAndStoresTheSetting) {
  attachView(1);
  auto label = probe("Keep");
  VxTexture2D* before = label->texture();
  ASSERT_NE(before, nullptr);
  const CGSize size = label->contentSize();
  label->setFontSize(0);  // a size the font layer refuses
  EXPECT_EQ(label->renders, 2);
  EXPECT_EQ(label->fontSize(), 0);
  EXPECT_EQ(label->texture(), before);
  EXPECT_EQ(label->contentSize(), size);
}

// On a phone no label draws letters under 9 points, whichever way its size
// arrives; a shadowed label (sized in pixels) gets 9 points' worth of pixels.
// The pad, and a label that keeps exact sizes, draw the size given.
TEST_F(VxLabelTTFTest, APhoneRaisesSmallFontsToNinePoints) {
  using Idiom = platform::DeviceProfile::Idiom;
  struct Case {
    const char* what;
    Idiom idiom;
    int scale;
    bool shadowed;
    float asked;
    float stored;  // the label's font size, in its own unit
  };
  const Case cases[] = {
      {"phone, small", Idiom::Phone, 2, false, 7, 9},
      {"phone, large enough", Idiom::Phone, 2, false, 12, 12},
      {"phone at scale 1", Idiom::Phone, 1, false, 6, 9},
      {"pad keeps it", Idiom::Pad, 1, false, 7, 7},
      {"shadowed, phone retina", Idiom::Phone, 2, true, 12, 18},
      {"shadowed, phone retina, large enough", Idiom::Phone, 2, true, 20, 20},
      {"shadowed, phone at scale 1", Idiom::Phone, 1, true, 8, 9},
      {"shadowed, pad keeps it", Idiom::Pad, 1, true, 12, 12},
      {"not a size", Idiom::Phone, 2, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessDirector::attachView(kWidth, kHeight, c.scale, c.idiom);
    Ref<VxLabelTTF> label =
        c.shadowed ? Ref<VxLabelTTF>(VxLabelFX::labelWithString("Hi", "Helvetica", c.asked, CGSize{1, -1}, 0))
                   : VxLabelTTF::labelWithString("Hi", "Helvetica", c.asked);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->fontSize(), c.stored);
    if (c.stored > 0 && !c.shadowed) {
      // The texture is the text at the stored size.
      EXPECT_EQ(label->texture()->contentSizeInPixels().height, ttfMeasured("Hi", c.stored * c.scale).height);
    }
    // A later size, or a definition's, is raised the same way.
    label->setFontSize(c.asked);
    EXPECT_EQ(label->fontSize(), c.stored);
  }

  HeadlessDirector::attachView(kWidth, kHeight, 2, Idiom::Phone);
  auto defined = VxLabelTTF::labelWithString("Hi", "Helvetica", 16);
  auto definition = defined->getFontDefinition();
  definition->initWithFontName("Helvetica", 6);
  defined->setFontDefinition(definition.get());
  EXPECT_EQ(defined->fontSize(), 9);
  // A label that keeps exact sizes (a glyph of a rich text) draws 6 points.
  defined->setKeepsReadableSize(false);
  defined->setFontSize(6);
  EXPECT_EQ(defined->fontSize(), 6);
  EXPECT_EQ(defined->texture()->contentSizeInPixels().height, ttfMeasured("Hi", 12).height);
}

// Drawn inside a node scaled down (a window shrunk to fit a phone's screen),
// a label's letters still show at 9 points or more from its first visit on;
// a tiny mark (under a quarter size), one on a pad and one keeping exact
// sizes are left as they are.
TEST_F(VxLabelTTFTest, APhoneRaisesTheFontOfALabelDrawnScaledDown) {
  using Idiom = platform::DeviceProfile::Idiom;
  struct Case {
    const char* what;
    Idiom idiom;
    bool shadowed;
    bool exact;
    float asked;
    float parentScale;
    float stored;  // after the first visit
  };
  const Case cases[] = {
      {"in a window at 0.8", Idiom::Phone, false, false, 9, 0.8f, 11.3f},
      {"large enough at 0.8", Idiom::Phone, false, false, 12, 0.8f, 12},
      {"shadowed at 0.75", Idiom::Phone, true, false, 18, 0.75f, 24.1f},
      {"pad-sized at half scale in a window at 0.8", Idiom::Phone, false, false, 18, 0.4f, 22.6f},
      {"a tiny mark", Idiom::Phone, false, false, 9, 0.2f, 9},
      {"pad", Idiom::Pad, false, false, 7, 0.8f, 7},
      {"exact", Idiom::Phone, false, true, 9, 0.8f, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessDirector::attachView(kWidth, kHeight, 2, c.idiom);
    Ref<VxLabelTTF> label =
        c.shadowed ? Ref<VxLabelTTF>(VxLabelFX::labelWithString("Hi", "Helvetica", c.asked, CGSize{1, -1}, 0))
                   : VxLabelTTF::labelWithString("Hi", "Helvetica", c.asked);
    ASSERT_TRUE(label);
    label->setKeepsReadableSize(!c.exact);
    auto scene = VxScene::node();
    auto window = VxNode::node();
    window->setScale(c.parentScale);
    window->addChild(label);
    scene->addChild(window);
    if (director_->runningScene()) {
      director_->replaceScene(scene);
    } else {
      director_->runWithScene(scene);
    }
    director_->drawScene();
    ASSERT_TRUE(label->isRunning());
    EXPECT_NEAR(label->fontSize(), c.stored, 1e-4);
    if (!c.shadowed) {
      EXPECT_EQ(label->texture()->contentSizeInPixels().height,
                ttfMeasured("Hi", label->fontSize() * 2).height);
    } else {
      // Still the shadowed text, sized in pixels: as a label made at the
      // raised size.
      auto made = VxLabelFX::labelWithString("Hi", "Helvetica", label->fontSize(), CGSize{1, -1}, 0);
      ASSERT_TRUE(made);
      EXPECT_EQ(label->contentSize(), made->contentSize());
      EXPECT_EQ(label->blendFunc(), made->blendFunc());
    }
  }
}

// A phone's label is raised as soon as the scale it is drawn at is known, so
// that a window reads its final size while it lays itself out, before any
// draw: each case builds a window at 0.8 in a running scene and changes the
// label one way, then compares the label's size with that of a label made at
// the expected size. The first resting visit changes nothing more.
TEST_F(VxLabelTTFTest, APhoneLabelsSizeIsFinalBeforeItIsDrawn) {
  using Idiom = platform::DeviceProfile::Idiom;
  struct Case {
    const char* what;
    std::function<Ref<VxLabelTTF>(VxNode& window)> place;
    float stored;  // right after the placing, no draw
  };
  const auto made = [] { return VxLabelTTF::labelWithString("Hi", "Helvetica", 9); };
  const Case cases[] = {
      {"added to the running window",
       [&](VxNode& window) {
         auto label = made();
         window.addChild(label);
         return label;
       },
       11.3f},
      {"scaled to half before it is added",
       [&](VxNode& window) {
         auto label = made();
         label->setScale(0.5f);
         window.addChild(label);
         return label;
       },
       22.6f},
      {"scaled to half after it is added",
       [&](VxNode& window) {
         auto label = made();
         window.addChild(label);
         label->setScale(0.5f);
         return label;
       },
       22.6f},
      {"its height halved after it is added",
       [&](VxNode& window) {
         auto label = made();
         window.addChild(label);
         label->setScaleY(0.5f);
         return label;
       },
       22.6f},
      {"its width alone narrowed",
       [&](VxNode& window) {
         auto label = made();
         window.addChild(label);
         label->setScaleX(0.5f);
         return label;
       },
       11.3f},
      {"its size set again in the window",
       [&](VxNode& window) {
         auto label = made();
         window.addChild(label);
         label->setFontSize(10);
         return label;
       },
       11.3f},
      {"its size set larger than the minimum asks",
       [&](VxNode& window) {
         auto label = made();
         window.addChild(label);
         label->setFontSize(14);
         return label;
       },
       14},
      {"a tiny mark, halved before it is added to a window at 0.4",
       [&](VxNode& window) {
         window.setScale(0.4f);
         auto label = made();
         label->setScale(0.5f);
         window.addChild(label);
         return label;
       },
       9},
      {"the window shrunk after the label was added",
       [&](VxNode& window) {
         auto label = made();
         window.addChild(label);
         window.setScale(0.5f);
         return label;
       },
       18.1f},
      {"a group in the window halved after the label was added to it",
       [&](VxNode& window) {
         auto group = VxNode::node();
         window.addChild(group);
         auto label = made();
         group->addChild(label);
         group->setScaleY(0.5f);
         return label;
       },
       22.6f},
      {"built in a window that enters the scene afterwards",
       [&](VxNode& window) {
         Ref<VxNode> parent = window.parent();
         window.removeFromParentAndCleanup(false);
         auto label = made();
         window.addChild(label);
         parent->addChild(Ref<VxNode>(&window));
         return label;
       },
       11.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessDirector::attachView(kWidth, kHeight, 2, Idiom::Phone);
    auto scene = VxScene::node();
    auto window = VxNode::node();
    window->setScale(0.8f);
    scene->addChild(window);
    if (director_->runningScene()) {
      director_->replaceScene(scene);
    } else {
      director_->runWithScene(scene);
    }
    director_->drawScene();
    Ref<VxLabelTTF> label = c.place(*window);
    ASSERT_TRUE(label);
    EXPECT_NEAR(label->fontSize(), c.stored, 1e-4);
    auto expected = VxLabelTTF::labelWithString("Hi", "Helvetica", c.stored);
    ASSERT_TRUE(expected);
    EXPECT_EQ(label->contentSize(), expected->contentSize());
    const CGSize before = label->contentSize();
    director_->drawScene();
    EXPECT_NEAR(label->fontSize(), c.stored, 1e-4) << "the first visit finds it right already";
    EXPECT_EQ(label->contentSize(), before);
  }
}

// While the window grows in, nothing is raised at the scale it passes
// through: the label is sized at the first visit once it rests. After that,
// a label scaled by its own pulse keeps its letters (no texture per frame).
TEST_F(VxLabelTTFTest, APhoneLabelWaitsForItsWindowToRestAndThenKeepsItsSize) {
  HeadlessDirector::attachView(kWidth, kHeight, 2, platform::DeviceProfile::Idiom::Phone);
  auto scene = VxScene::node();
  auto window = VxNode::node();
  window->setScale(0.8f);
  scene->addChild(window);
  director_->runWithScene(scene);
  auto grow = VxScaleTo::actionWithDuration(0.05f, 0.8f);
  window->setScale(0.3f);
  window->runAction(grow);
  auto label = make<ProbeLabel>();
  ASSERT_TRUE(label->initWithString("Hi", "Helvetica", 9, CGSizeZero, kVxAlignLeft));
  window->addChild(label);
  label->setScale(0.9f);
  EXPECT_EQ(label->fontSize(), 9) << "not raised while the window grows";
  director_->drawScene();
  EXPECT_EQ(label->fontSize(), 9) << "nor at a visit while it grows";
  window->stopAllActions();
  window->setScale(0.8f);
  director_->drawScene();
  EXPECT_NEAR(label->fontSize(), 12.6f, 1e-4) << "raised once the window rests (0.72)";
  const int renders = label->renders;
  label->setScale(0.5f);
  EXPECT_NEAR(label->fontSize(), 12.6f, 1e-4) << "kept after its first resting visit";
  EXPECT_EQ(label->renders, renders);
}

// A node above grown after the label entered (a knob scaled up once its
// parts are built): the first resting visit sizes the letters from the size
// given for the scale they rest at, lower than the early judgement made
// them, as a label judged only then would draw.
TEST_F(VxLabelTTFTest, APhoneLabelWhoseParentGrowsAfterwardsIsSizedAtItsRestingScale) {
  HeadlessDirector::attachView(kWidth, kHeight, 2, platform::DeviceProfile::Idiom::Phone);
  auto scene = VxScene::node();
  auto knob = VxNode::node();
  scene->addChild(knob);
  director_->runWithScene(scene);
  auto label = VxLabelTTF::labelWithString("0", "Helvetica", 10);
  ASSERT_TRUE(label);
  label->setScale(0.8f);
  knob->addChild(label);
  EXPECT_NEAR(label->fontSize(), 11.3f, 1e-4) << "judged at 0.8 as it entered";
  knob->setScale(1.2f);
  director_->drawScene();
  EXPECT_NEAR(label->fontSize(), 10, 1e-4) << "0.96: the size given is large enough";
  EXPECT_EQ(label->contentSize(), VxLabelTTF::labelWithString("0", "Helvetica", 10)->contentSize());
}

// A node that notes what it is told of the sizes under it, and passes it on.
class ResizeListener : public VxNode, public VxResizeListener {
 public:
  void descendantResized(VxNode* node) override {
    told.push_back(node);
    vxTellResized(node, this);
  }
  std::vector<VxNode*> told;
};

// A phone's label that raised its letters by itself tells the nodes above it
// (each passing it on), once, so that they lay out again then rather than
// while drawing: on entering the scene inside a window built before, when a
// node above is scaled in place, at the first visit once its window rests.
// A raise its owner asked for (the label's own size or scale set) is not
// told, nor a change that leaves the label's size as it was.
TEST_F(VxLabelTTFTest, APhoneLabelTellsTheNodesAboveWhenItRaisesItselfOnly) {
  struct Case {
    const char* what;
    float fontSize;
    bool placed;  // added to the listener (and what that told forgotten) first
    // Given the running window (at 0.8) and the listener in it: changes the
    // label one way.
    std::function<void(VxNode& window, ResizeListener& listener, const Ref<VxLabelTTF>& label)> change;
    bool told;
  };
  const Case cases[] = {
      {"built before its window entered the scene", 9, false,
       [](VxNode& /*window*/, ResizeListener& listener, const Ref<VxLabelTTF>& label) {
         Ref<VxNode> held(&listener);
         Ref<VxNode> parent(listener.parent());
         listener.removeFromParentAndCleanup(false);
         listener.addChild(label);
         parent->addChild(held);
       },
       true},
      {"a node above shrunk in place", 9, true,
       [](VxNode& window, ResizeListener& /*listener*/, const Ref<VxLabelTTF>& /*label*/) {
         window.setScale(0.5f);
       },
       true},
      {"its window came to rest", 9, false,
       [this](VxNode& window, ResizeListener& listener, const Ref<VxLabelTTF>& label) {
         window.runAction(VxScaleTo::actionWithDuration(5, 0.8f));
         listener.addChild(label);
         window.setScale(0.5f);
         director_->drawScene();
         EXPECT_TRUE(listener.told.empty()) << "told while the window moves";
         window.stopAllActions();
         director_->drawScene();
       },
       true},
      {"its own scale set by its owner", 9, true,
       [](VxNode& /*window*/, ResizeListener& /*listener*/, const Ref<VxLabelTTF>& label) {
         label->setScale(0.5f);
       },
       false},
      {"a node above shrunk, the size given still large enough", 20, true,
       [](VxNode& window, ResizeListener& /*listener*/, const Ref<VxLabelTTF>& /*label*/) {
         window.setScale(0.6f);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessDirector::attachView(kWidth, kHeight, 2, platform::DeviceProfile::Idiom::Phone);
    auto scene = VxScene::node();
    auto window = VxNode::node();
    window->setScale(0.8f);
    scene->addChild(window);
    auto outer = make<ResizeListener>();
    ASSERT_TRUE(outer->init());
    auto listener = make<ResizeListener>();
    ASSERT_TRUE(listener->init());
    window->addChild(outer);
    outer->addChild(listener);
    if (director_->runningScene()) {
      director_->replaceScene(scene);
    } else {
      director_->runWithScene(scene);
    }
    director_->drawScene();
    auto label = VxLabelTTF::labelWithString("Hi", "Helvetica", c.fontSize);
    ASSERT_TRUE(label);
    if (c.placed) listener->addChild(label);
    listener->told.clear();
    outer->told.clear();
    c.change(*window, *listener, label);
    const std::vector<VxNode*> expected =
        c.told ? std::vector<VxNode*>{label.get()} : std::vector<VxNode*>{};
    EXPECT_EQ(listener->told, expected);
    EXPECT_EQ(outer->told, expected) << "passed on";
    listener->told.clear();
    director_->drawScene();
    EXPECT_TRUE(listener->told.empty()) << "told again at a later frame";
  }
}

TEST_F(VxLabelTTFTest, DescriptionGivesTheFontSize) {
  attachView(1);
  auto label = VxLabelTTF::labelWithString("x", "Helvetica", 12.5f);
  const std::string text = label->description();
  EXPECT_EQ(text.rfind("<VxLabelTTF = 0x", 0), 0u) << text;
  EXPECT_NE(text.find(" | FontSize = 12.5>"), std::string::npos) << text;
}

TEST_F(VxLabelTTFTest, ALabelDrawsWhiteTextOnTheFrame) {
  attachView(1);
  auto scene = VxScene::node();
  auto label = VxLabelTTF::labelWithString("HHHH", "Helvetica", 24);
  ASSERT_TRUE(label);
  label->setPosition(CGPoint{120, 80});
  scene->addChild(label);
  const auto pixels = drawAndRead(scene);
  int white = 0;
  for (int y = 60; y < 100; ++y) {
    for (int x = 60; x < 180; ++x) {
      const auto p = vxtest::pixelAt(pixels, kWidth, x, y);
      if (p.r == 255 && p.g == 255 && p.b == 255) ++white;
    }
  }
  EXPECT_GT(white, 40) << "the glyph stems are solid white";
}

// The text sits in its box where the alignments say: 0 left / top, 1 centre,
// 2 right / bottom, each set after the label was made.
TEST_F(VxLabelTTFTest, AlignmentsPlaceTheTextInItsBox) {
  attachView(1);
  auto scene = VxScene::node();
  constexpr CGRect box{{60, 40}, {120, 90}};  // lower-left corner, GL coordinates
  auto label = VxLabelTTF::labelWithString("H", "Helvetica", 16, box.size, kVxAlignLeft);
  ASSERT_TRUE(label);
  label->setAnchorPoint(CGPoint{0, 0});
  label->setPosition(box.origin);
  scene->addChild(label);
  director_->runWithScene(scene);

  // Which third of the box (0, 1, 2 from the left / from the top) holds the
  // centre of the white pixels.
  auto inkThirds = [&]() -> std::pair<int, int> {
    director_->drawScene();
    const auto pixels = gl_->readPixels();
    const int top = kHeight - static_cast<int>(box.origin.y + box.size.height);
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    for (int y = top; y < top + static_cast<int>(box.size.height); ++y) {
      for (int x = static_cast<int>(box.origin.x); x < static_cast<int>(box.origin.x + box.size.width); ++x) {
        if (vxtest::pixelAt(pixels, kWidth, x, y).r < 128) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    if (maxX < 0) return {-1, -1};
    const float cx = (minX + maxX) / 2.0f - box.origin.x, cy = (minY + maxY) / 2.0f - top;
    return {static_cast<int>(cx * 3 / box.size.width), static_cast<int>(cy * 3 / box.size.height)};
  };

  for (int h : {kVxAlignLeft, kVxAlignCentre, kVxAlignRight}) {
    for (int v : {kVxAlignTop, kVxAlignMiddle, kVxAlignBottom}) {
      SCOPED_TRACE(testing::Message() << "horizontal " << h << ", vertical " << v);
      label->setHorizontalAlignment(h);
      label->setVerticalAlignment(v);
      EXPECT_EQ(label->contentSize(), box.size);
      EXPECT_EQ(inkThirds(), (std::pair<int, int>{h, v}));
    }
  }
}

// A stroke rims the letters: their cores keep the fill colour. Stems of
// small sizes are barely wider than the stroke, so a stroke laid over the
// letters instead of around them leaves them all in the stroke's colour.
TEST_F(VxLabelTTFTest, AStrokedLabelKeepsItsFillColourInsideTheRim) {
  attachView(1);
  auto scene = VxScene::node();
  scene->addChild(VxLayerColor::layerWithColor(_vxColor4B{128, 128, 128, 255}));
  director_->runWithScene(scene);
  // The pixels of the frame that `pick` takes, with `label` drawn alone on
  // the grey.
  auto count = [&](VxLabelTTF& label, const std::function<bool(const vxtest::Rgba&)>& pick) {
    label.setPosition(CGPoint{kWidth / 2.0f, kHeight / 2.0f});
    scene->addChild(Ref<VxNode>(&label));
    director_->drawScene();
    const auto pixels = gl_->readPixels();
    scene->removeChild(&label, true);
    int n = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) n += pick(vxtest::pixelAt(pixels, kWidth, x, y)) ? 1 : 0;
    }
    return n;
  };
  struct Case {
    const char* font;
    float size;
    float stroke;
  };
  const Case cases[] = {{"Helvetica", 16, 1}, {"Helvetica", 24, 2}, {"STHeitiTC-Medium", 24, 1.5f},
                        {"STHeitiTC-Medium", 20, 2}, {"Helvetica", 40, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.font << " " << c.size << " stroke " << c.stroke);
    const std::string text = "HIT青龙会";
    // The cores of the letters drawn plain, white: at least four fifths
    // covered.
    auto plain = VxLabelTTF::labelWithString(text, c.font, c.size);
    ASSERT_TRUE(plain);
    const int cores = count(*plain, [](const vxtest::Rgba& p) { return p.r > 230 && p.g > 230 && p.b > 230; });
    ASSERT_GT(cores, 20);
    auto stroked = VxLabelTTF::labelWithString(text, c.font, c.size);
    ASSERT_TRUE(stroked);
    stroked->setFontFillColor(_vxColor3B{255, 0, 0}, false);
    stroked->enableStrokeWithColor(_vxColor3B{0, 0, 0}, c.stroke, true);
    const int red = count(*stroked, [](const vxtest::Rgba& p) { return p.r > 200 && p.g < 20 && p.b < 20; });
    const int dark = count(*stroked, [](const vxtest::Rgba& p) { return p.r < 64 && p.g < 64 && p.b < 64; });
    EXPECT_GE(red, cores * 9 / 10) << "the letters' cores are red";
    EXPECT_GT(dark, cores / 2) << "a dark rim around them";
  }
}

}  // namespace
