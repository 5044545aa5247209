// The layout check's reading of a frame, on plain nodes: what it finds of
// each kind, and what it lets pass (backdrops, nodes scrolled away, pictures
// cut by a clip, a label's own shadow copy, pictures under a label).

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxScissorStack.h"
#include "data/GameDB.h"
#include "engine/render/VxTextureCache.h"
#include "platform/image/ImageDecoder.h"
#include "tests/engine/nodes/SpriteFixture.h"
#include "tests/layout/LayoutProbe.h"
#include "tests/layout/ScreenJudge.h"
#include "tests/layout/ScreenRules.h"
#include "tests/support/TempDir.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/ClipLayer.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"
#include "world/AnimationViewer.h"

namespace {

using vxlayout::Box;
using vxlayout::Finding;
using vxlayout::LayoutProbe;

// A node that clips its children to its box, as the toolkit's clip layers do.
class ClipNode : public VxNode {
 public:
  static Ref<ClipNode> node() { return makeNode<ClipNode>(); }
  void visit() override {
    const CGPoint corner = convertToWorldSpace({0, 0});
    VxScissorStack::push(CGRect{corner, contentSize()});
    VxNode::visit();
    VxScissorStack::pop();
  }
};

class LayoutProbeTest : public vxtest::SpriteFixture {
 protected:
  LayoutProbeTest() : SpriteFixture(200, 100) {}
  void SetUp() override {
    SpriteFixture::SetUp();
    if (HasFatalFailure()) return;
    attachView(200, 100);
    root_ = VxNode::node();
  }
  void TearDown() override {
    VxScissorStack::reset();
    root_ = nullptr;
    SpriteFixture::TearDown();
  }

  // The screen of the root alone, 200 x 100 points at scale 1, as the
  // judge takes it.
  vxlayout::ScreenInput screenOf(LayoutProbe& probe) {
    vxlayout::ScreenInput input;
    input.probe = &probe;
    input.roots = {root_.get()};
    input.scene = root_.get();
    input.screen = CGSize{200, 100};
    input.scale = 1;
    return input;
  }

  // The root drawn again as it stands now, for the judge's second looks.
  std::function<std::vector<std::uint8_t>()> rootRedraw() {
    return [this] {
      clearScreen();
      root_->visit();
      readScreen();
      return pixels_;
    };
  }

  Ref<VxSprite> sprite(float x, float y, std::uint32_t w, std::uint32_t h, VxNode* parent = nullptr) {
    Ref<VxSprite> s = VxSprite::spriteWithTexture(solidTexture(w, h));
    s->setAnchorPoint({0, 0});
    s->setPosition({x, y});
    (parent ? parent : root_.get())->addChild(s);
    return s;
  }
  Ref<VxLabelTTF> label(const std::string& text, float x, float y, CGSize box, float size = 12,
                        VxNode* parent = nullptr) {
    Ref<VxLabelTTF> l = VxLabelTTF::labelWithString(text, "Helvetica", size, box, kVxAlignLeft);
    // Exactly the size asked, small letters too (a phone raises them).
    l->setKeepsReadableSize(false);
    l->setFontSize(size);
    l->setAnchorPoint({0, 0});
    l->setPosition({x, y});
    (parent ? parent : root_.get())->addChild(l);
    return l;
  }
  std::vector<Finding> judge() {
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    return probe.judge({root_.get()});
  }
  static int count(const std::vector<Finding>& findings, const std::string& kind) {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(), [&](const Finding& f) { return f.kind == kind; }));
  }
  static std::string all(const std::vector<Finding>& findings) {
    std::string out;
    for (const auto& f : findings) out += f.line() + "\n";
    return out;
  }

  Ref<VxNode> root_;
};

TEST_F(LayoutProbeTest, APictureReachingPastTheScreenIsOutsideButBackdropsAndPicturesAwayAreNot) {
  sprite(180, 10, 40, 20);   // 20 points past the right edge
  sprite(-10, 60, 220, 10);  // a band across the whole width
  sprite(300, 10, 20, 20);   // wholly away: nothing of it shows
  sprite(10, 10, 40, 20);    // inside
  const auto findings = judge();
  EXPECT_EQ(count(findings, "outside"), 1) << all(findings);
  ASSERT_FALSE(findings.empty());
  EXPECT_NEAR(findings[0].box.x1, 220, 0.5f);
}

TEST_F(LayoutProbeTest, AClipCutsPicturesByDesignButNotTextNorAtTheScreensEdge) {
  Ref<ClipNode> clip = ClipNode::node();
  clip->setContentSize({100, 50});
  clip->setPosition({10, 10});
  root_->addChild(clip);
  sprite(80, 10, 40, 20, clip.get());   // cut by the clip, inside the screen
  sprite(20, -25, 30, 40, clip.get());  // past the screen too, but only below the clip's edge
  label("剪切的文字", 90, 30, CGSize{}, 12, clip.get());
  // A clip whose right edge is the screen's: what crosses it, the screen cuts.
  Ref<ClipNode> column = ClipNode::node();
  column->setContentSize({50, 100});
  column->setPosition({150, 0});
  root_->addChild(column);
  sprite(30, 40, 40, 20, column.get());  // (180, 40) on the screen
  const auto findings = judge();
  EXPECT_EQ(count(findings, "outside"), 2) << all(findings);
  EXPECT_NE(all(findings).find("VxLabelTTF"), std::string::npos) << all(findings);
  EXPECT_NE(all(findings).find("(180,40 40x20)"), std::string::npos) << all(findings);
}

TEST_F(LayoutProbeTest, TextLongerThanItsBoxIsCutAndSmallLettersAreTiny) {
  label("这一行文字太长了放不进盒子里面去", 10, 70, CGSize{60, 14});  // wraps to lines the box cannot hold
  label("合适", 10, 40, CGSize{60, 16});
  label("小字", 100, 40, CGSize{}, 4);
  const auto findings = judge();
  EXPECT_EQ(count(findings, "text cut"), 1) << all(findings);
  EXPECT_EQ(count(findings, "tiny text"), 1) << all(findings);
}

// A rim round a label's letters, as wide as the gaps between
// their strokes, it runs them together into smudges however many pixels the
// label has. Each case is one label of the same dense words, drawn at scale
// 1 or at half size; a rim in proportion to larger letters leaves them clear.
TEST_F(LayoutProbeTest, SmallLettersUnderAWideRimAreBlurred) {
  const struct Case {
    float size;
    float rim;  // 0: none
    float scale;
    bool blurred;
  } cases[] = {
      {16, 1, 1, true},    {16, 0, 1, false},    {32, 1, 1, false},
      {32, 2, 0.5f, true}, {32, 1, 0.5f, false}, {16, 0.4f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} pt, rim {}, scale {}", c.size, c.rim, c.scale));
    root_ = VxNode::node();
    Ref<VxLabelTTF> l = label("每日可重置", 10, 30, CGSize{}, c.size);
    l->setScale(c.scale);
    if (c.rim > 0) l->enableStrokeWithColor(_vxColor3B{70, 40, 10}, c.rim, true);
    const auto findings = judge();
    EXPECT_EQ(count(findings, "blurred text"), c.blurred ? 1 : 0) << all(findings);
  }
}

// The rim closes a gap only in a colour like the letters': a rim that
// stands off them fills a narrow gap with a line of its own colour, and the
// strokes on either side still read apart. A bag card's level (a white fill
// tinted green) in a black rim as wide as the small counter of its "4" is
// clear; the same rim in a green near the letters', or the daily row's
// letters in their black fill and brown rim, runs the strokes together. The
// daily words filled white, pale yellow under the tint, read apart in the
// same brown rim.
TEST_F(LayoutProbeTest, ARimClosesTheGapsItFillsOnlyInAColourLikeTheLetters) {
  const struct Case {
    const char* text;
    const char* font;
    float size;
    float rim;
    _vxColor3B tint, fill, rimColour;
    bool blurred;
  } cases[] = {
      {"+4", "Marker Felt", 21, 2, {0, 255, 0}, {255, 255, 255}, {0, 0, 0}, false},
      {"+4", "Marker Felt", 21, 3, {0, 255, 0}, {255, 255, 255}, {0, 0, 0}, false},
      {"+8", "Marker Felt", 21, 3, {0, 255, 0}, {255, 255, 255}, {0, 0, 0}, false},
      {"+4", "Marker Felt", 21, 2, {0, 255, 0}, {255, 255, 255}, {0, 170, 0}, true},
      {"每日可重置", "Helvetica", 16, 1, {253, 245, 111}, {0, 0, 0}, {70, 40, 10}, true},
      {"每日可重置", "Helvetica", 16, 1, {253, 245, 111}, {255, 255, 255}, {70, 40, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {} px, rim {} #{:02x}{:02x}{:02x}, fill #{:02x}{:02x}{:02x}", c.text,
                             c.size, c.rim, c.rimColour.r, c.rimColour.g, c.rimColour.b, c.fill.r, c.fill.g,
                             c.fill.b));
    root_ = VxNode::node();
    Ref<VxLabelTTF> l = VxLabelTTF::labelWithString(c.text, c.font, c.size);
    ASSERT_NE(l, nullptr);
    l->setKeepsReadableSize(false);
    l->setFontSize(c.size);
    l->setAnchorPoint({0, 0});
    l->setPosition({10, 30});
    l->setColor(c.tint);
    l->setFontFillColor(c.fill, false);
    l->enableStrokeWithColor(c.rimColour, c.rim, true);
    root_->addChild(l);
    const auto findings = judge();
    EXPECT_EQ(count(findings, "blurred text"), c.blurred ? 1 : 0) << all(findings);
  }
}

TEST_F(LayoutProbeTest, LabelsOverEachOtherAndPicturesOverTextAreFound) {
  label("名字", 10, 10, CGSize{});
  label("等级", 14, 12, CGSize{});  // over the name
  label("阴影", 100, 10, CGSize{});
  label("阴影", 101, 9, CGSize{});  // its own shadow copy
  label("盖住", 10, 60, CGSize{});
  sprite(8, 58, 40, 20);  // drawn after the text, over it
  sprite(98, 58, 40, 20);
  label("底图", 100, 60, CGSize{});  // drawn on its picture
  const auto findings = judge();
  EXPECT_EQ(count(findings, "labels overlap"), 1) << all(findings);
  EXPECT_EQ(count(findings, "covers label"), 1) << all(findings);
  EXPECT_NE(all(findings).find("盖住"), std::string::npos) << all(findings);
}

TEST_F(LayoutProbeTest, APanelThatLetsTheBackdropThroughIsSeeThrough) {
  Ref<VxLayerColor> glass = VxLayerColor::layerWithColor(_vxColor4B{200, 200, 200, 120}, 80, 60);
  glass->setPosition({10, 20});
  root_->addChild(glass);
  Ref<VxLayerColor> wall = VxLayerColor::layerWithColor(_vxColor4B{200, 200, 200, 255}, 80, 60);
  wall->setPosition({110, 20});
  root_->addChild(wall);
  LayoutProbe probe(CGSize{200, 100}, 1);
  const auto over = [&](float r, float g, float b) {
    clearScreen(r, g, b, 1);
    root_->visit();
    readScreen();
    return pixels_;
  };
  const auto a = over(1, 0, 1);
  const auto b = over(0, 1, 0);
  EXPECT_EQ(probe.judgeOpaque(glass.get(), a, b).size(), 1u);
  EXPECT_TRUE(probe.judgeOpaque(wall.get(), a, b).empty());
}

TEST_F(LayoutProbeTest, AFrameOfOneColourIsBlank) {
  LayoutProbe probe(CGSize{200, 100}, 1);
  std::vector<std::uint8_t> white(200 * 100 * 4, 255);
  EXPECT_EQ(probe.judgeBlank(white).size(), 1u);
  // A picture over a fifth of it is a screen with something on it.
  for (std::size_t i = 0; i < white.size() / 5; ++i)
    white[i] = static_cast<std::uint8_t>(i % 7 == 3 ? 0 : 40);
  EXPECT_TRUE(probe.judgeBlank(white).empty());
}

}  // namespace

namespace {

// The game-aware judgements that need only a frame of plain labels: a
// mirrored label, letters too small for a phone, an impossible count, and
// text the colour of what lies under it.
TEST_F(LayoutProbeTest, TheScreenJudgeFindsMirroredSmallAndFaintTextAndImpossibleCounts) {
  Ref<VxLabelTTF> mirrored = label("第二章", 10, 70, CGSize{}, 12);
  mirrored->setScaleX(-1);
  mirrored->setPosition({60, 70});
  label("小字", 100, 70, CGSize{}, 7);
  label("经验 20/0", 10, 40, CGSize{}, 12);
  Ref<VxLabelTTF> faint = label("看不清", 100, 10, CGSize{}, 14);
  faint->setColor({250, 250, 250});
  Ref<VxLayerColor> white = VxLayerColor::layerWithColor({255, 255, 255, 255}, 80, 30);
  white->setPosition({95, 5});
  root_->addChild(white, -1);
  LayoutProbe probe(CGSize{200, 100}, 1);
  clearScreen();
  probe.capture(root_.get());
  readScreen();
  const std::vector<std::uint8_t> shown = pixels_;
  vxlayout::ScreenInput input;
  input.probe = &probe;
  input.roots = {root_.get()};
  input.screen = CGSize{200, 100};
  input.scale = 1;
  input.phone = true;
  input.shown = &shown;
  const auto findings = vxlayout::judgeScreen(input);
  EXPECT_EQ(count(findings, "mirrored text"), 1) << all(findings);
  EXPECT_EQ(count(findings, "small text"), 1) << all(findings);
  EXPECT_EQ(count(findings, "impossible count"), 1) << all(findings);
  EXPECT_EQ(count(findings, "low contrast"), 1) << all(findings);
  for (const auto& f : findings) {
    if (f.kind == "low contrast") {
      EXPECT_NE(f.node.find("看不清"), std::string::npos) << f.line();
    }
  }
}

// A message of two rows in a clipped view: cut at the view's top it shows
// only its tail, which the judge finds; whole in the view, or cut at the
// view's bottom as a list going on below is, it passes.
TEST_F(LayoutProbeTest, ARichTextWhoseFirstRowsAClipCutsAwayIsCut) {
  const struct {
    const char* name;
    float y;  // the message's bottom in the clip
    int cut;
  } cases[] = {{"tail at the top", 30, 1}, {"whole", 2, 0}, {"cut at the bottom", -10, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<ClipNode> clip = ClipNode::node();
    clip->setContentSize({180, 40});
    clip->setPosition({10, 20});
    root_->addChild(clip);
    Ref<gameui::StringSprite> rich = gameui::StringSprite::create(
        std::string("组队吗？我在城门口等你，快来吧，一起打副本"), std::string("Helvetica"),
        std::string("ffffff"), CGSize{140, 30}, 12, 14, true);
    ASSERT_NE(rich, nullptr);
    ASSERT_NE(rich->textSprite(), nullptr);
    ASSERT_GT(rich->contentSize().height, 20) << "one row only: nothing to cut";
    rich->setAnchorPoint({0, 0});
    rich->setPosition({5, c.y});
    clip->addChild(rich);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input;
    input.probe = &probe;
    input.roots = {root_.get()};
    input.screen = CGSize{200, 100};
    input.scale = 1;
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "text cut"), c.cut) << all(findings);
  }
}

// The broken-word rule alone, on a message of two lines. The rich text keeps
// a phrase and the mark that closes it together, so within one segment "四，"
// moves to the next line whole; across two segments it may part, and the
// rule, reading the rich text's own line-break rule, finds the line that
// starts with the mark.
TEST_F(LayoutProbeTest, ALineStartingWithTheMarkThatClosesAPhraseIsABrokenWord) {
  const struct {
    const char* markup;
    int broken;
  } cases[] = {{"一二三四，五六", 0}, {"一二三四|，五六", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    root_ = VxNode::node();
    Ref<gameui::StringSprite> rich = gameui::StringSprite::create(
        std::string(c.markup), std::string("Helvetica"), std::string("ffffff"), CGSize{50, 0}, 12, 14, true);
    ASSERT_NE(rich, nullptr);
    rich->setAnchorPoint({0, 0});
    rich->setPosition({10, 20});
    root_->addChild(rich);
    ASSERT_TRUE(rich->layout().wrapped) << "one line only: nothing to break";
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    const vxlayout::ScreenInput input = screenOf(probe);
    const vxlayout::ScreenLook look(input);
    vxlayout::FindingList out;
    vxlayout::judgeBrokenWords(look, out);
    EXPECT_EQ(count(out.findings(), "broken word"), c.broken) << all(out.findings());
  }
}

// The loading screen's outlined words are a texture's sprite, not a label:
// its download percentage running into the title's letters is words over
// words, as is any of its outlined texts; apart, or a plain picture (not
// under the loading screen) over the title, is not.
TEST_F(LayoutProbeTest, TheLoadingScreensOutlinedWordsOverATitleAreWordsOverWords) {
  const struct {
    const char* name;
    std::int32_t tag;
    float y;  // the outlined words' bottom; the title's letters stand at 10..22
    bool loading;
    int overlaps;
  } cases[] = {
      {"the percentage over the title", GameLoading::kTagDownload, 16, true, 1},
      {"the message over the title", GameLoading::kTagMessage, 12, true, 1},
      {"the percentage above the title", GameLoading::kTagDownload, 40, true, 0},
      {"a picture with no words over the title", GameLoading::kTagDownload, 16, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<VxNode> holder = c.loading ? Ref<VxNode>(make<GameLoading>()) : Ref<VxNode>(VxLayer::node());
    ASSERT_TRUE(holder->init());
    root_->addChild(holder);
    label("Loading, please wait", 20, 10, CGSize{160, 14}, 12, holder.get());
    Ref<VxNode> words = VxNode::node();
    holder->addChild(words, 100, c.tag);
    sprite(60, c.y, 80, 12, words.get());
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    const vxlayout::ScreenInput input = screenOf(probe);
    const vxlayout::ScreenLook look(input);
    vxlayout::FindingList out;
    vxlayout::judgeWordsOverWords(look, out);
    EXPECT_EQ(count(out.findings(), "words overlap"), c.overlaps) << all(out.findings());
  }
}

// A box over the HUD's count: wholly hiding it, or clear of it, passes; one
// hiding its last digits does not.
TEST_F(LayoutProbeTest, APictureHidingPartOfAHudTextCutsIt) {
  const struct {
    const char* name;
    float x;  // the box's left edge; the count spans about 10..50
    int cut;
  } cases[] = {{"over its last digits", 35, 1}, {"over all of it", 0, 0}, {"clear of it", 70, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<VxNode> hud = VxNode::node();
    root_->addChild(hud);
    label("200500", 10, 70, CGSize{}, 12, hud.get());
    Ref<VxNode> screen = VxNode::node();
    root_->addChild(screen);
    sprite(c.x, 50, 120, 45, screen.get());
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input;
    input.probe = &probe;
    input.scene = root_.get();
    input.roots = {screen.get()};
    input.hud = hud.get();
    input.screen = CGSize{200, 100};
    input.scale = 1;
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "cuts HUD text"), c.cut) << all(findings);
  }
}

// A screen under the HUD (a panel the world layer holds beside its map):
// the HUD's opaque pictures drawn over part of its panel or its text hide
// them, also when the HUD is one of the screen's roots (a screen of the town
// with its HUD); a HUD picture clear of it, a mark smaller than a box, and a
// screen drawn over the HUD (judged by the cuts above) pass.
TEST_F(LayoutProbeTest, AHudPictureOverPartOfAScreenUnderTheHudHidesIt) {
  const struct {
    const char* name;
    float x;  // the HUD picture's left edge; the panel spans 20..100, its text 30..70
    std::uint32_t width, height;
    bool screenOverHud, hudIsRoot;
    int found;
  } cases[] = {{"over the panel's right part", 70, 60, 40, false, false, 1},
               {"over the panel and its text", 40, 60, 40, false, false, 2},
               {"over the panel, the HUD a root too", 70, 60, 40, false, true, 1},
               {"clear of it", 120, 60, 40, false, false, 0},
               {"a badge on its corner", 90, 16, 16, false, false, 0},
               {"the screen drawn over the HUD", 40, 60, 40, true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<VxNode> hud = VxNode::node();
    Ref<VxNode> screen = VxNode::node();
    root_->addChild(c.screenOverHud ? hud : screen);
    root_->addChild(c.screenOverHud ? screen : hud);
    sprite(20, 20, 80, 50, screen.get());
    label("累计经验: 0", 30, 30, CGSize{40, 16}, 12, screen.get());
    sprite(c.x, 10, c.width, c.height, hud.get());
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input = screenOf(probe);
    input.roots = {screen.get()};
    if (c.hudIsRoot) input.roots.push_back(hud.get());
    input.hud = hud.get();
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "under HUD"), c.found) << all(findings);
  }
}

// A HUD button's words are drawn into its picture: a window's picture over
// half of it cuts them as it cuts a HUD count, whether the button takes
// touches or is only shown; one wholly hidden, clear, grazed at its edge or
// not shown at all passes.
TEST_F(LayoutProbeTest, APictureHidingPartOfAHudButtonCutsIt) {
  const struct {
    const char* name;
    float x;  // the window's left edge; the button spans 10..50
    bool enabled, shown;
    int cut;
  } cases[] = {{"over half of it", 30, true, true, 1},
               {"over half of a disabled one", 30, false, true, 1},
               {"over all of it", 0, true, true, 0},
               {"clear of it", 70, true, true, 0},
               {"over its last two points", 48, true, true, 0},
               {"over half of a hidden one", 30, true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<VxNode> hud = VxNode::node();
    root_->addChild(hud);
    Ref<VxSimpleButton> button =
        VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(40, 20)));
    button->setIsEnabled(c.enabled);
    button->setVisible(c.shown);
    button->setAnchorPoint({0, 0});
    button->setPosition({10, 60});
    hud->addChild(button);
    Ref<VxNode> screen = VxNode::node();
    root_->addChild(screen);
    sprite(c.x, 50, 120, 45, screen.get());
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input;
    input.probe = &probe;
    input.scene = root_.get();
    input.roots = {screen.get()};
    input.hud = hud.get();
    input.screen = CGSize{200, 100};
    input.scale = 1;
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "cuts HUD button"), c.cut) << all(findings);
    EXPECT_EQ(count(findings, "cuts HUD text"), 0) << all(findings);
  }
}

// Texts the player does not see are not judged: a faint, small label with
// an impossible count (each a finding where it shows) wholly under a pop-up
// drawn after it passes; one the pop-up hides only in part, or one under a
// frame whose hole it shows through (a white label on a pale board, or a
// rich text drawn black into its picture, which no tint changes, on a dark
// one), is judged as before. Without a second look at the frame every text
// is judged.
TEST_F(LayoutProbeTest, ALabelWhollyUnderAPopUpIsNotJudgedButOneShowingInPartIs) {
  enum class PopUp { kNone, kWhole, kHalf, kFrameWithHole };
  const struct {
    const char* name;
    PopUp popUp;
    bool blackRich;
    bool secondLook;
    bool judged;
  } cases[] = {{"no pop-up", PopUp::kNone, false, true, true},
               {"wholly under a pop-up", PopUp::kWhole, false, true, false},
               {"half under a pop-up", PopUp::kHalf, false, true, true},
               {"under a frame's hole", PopUp::kFrameWithHole, false, true, true},
               {"black rich text under a frame's hole", PopUp::kFrameWithHole, true, true, true},
               {"black rich text wholly under a pop-up", PopUp::kWhole, true, true, false},
               {"wholly under a pop-up, no second look", PopUp::kWhole, false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    const GLubyte ground = c.blackRich ? 40 : 250;
    Ref<VxLayerColor> board = VxLayerColor::layerWithColor({ground, ground, ground, 255}, 200, 100);
    root_->addChild(board, -1);
    // The row: a label, or a rich text whose glyphs are drawn black into
    // its picture.
    Ref<VxNode> row;
    if (c.blackRich) {
      const bool pad = gameui::StringSprite::isPad();
      Ref<gameui::StringSprite> rich = gameui::StringSprite::create(
          std::string("经验 20/0#000000"), std::string("Helvetica"), std::string("ffffff"), CGSize{150, 20},
          pad ? 7 : 14, pad ? 9 : 18, false);
      ASSERT_NE(rich, nullptr);
      ASSERT_NE(rich->textSprite(), nullptr);
      rich->setAnchorPoint({0, 0});
      rich->setPosition({20, 40});
      root_->addChild(rich);
      row = rich->textSprite();
    } else {
      Ref<VxLabelTTF> plain = label("经验 20/0", 20, 40, CGSize{}, 7);
      plain->setColor({255, 255, 255});
      row = plain;
    }
    // The pop-up: a pale panel (the label would read no better on it) of
    // 100 x 40 points over the label's place, or its right half only; the
    // frame is the same panel with a hole where the label stands.
    const vxtest::Rgba pale{235, 235, 235, 255};
    if (c.popUp == PopUp::kWhole || c.popUp == PopUp::kHalf) {
      Ref<VxSprite> panel = VxSprite::spriteWithTexture(solidTexture(100, 40, pale));
      panel->setAnchorPoint({0, 0});
      panel->setPosition({c.popUp == PopUp::kHalf ? 35.0f : 10.0f, 25});
      root_->addChild(panel, 1);
    } else if (c.popUp == PopUp::kFrameWithHole) {
      std::vector<std::uint8_t> pixels(100 * 40 * 4);
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
          const bool hole = x >= 5 && x < 95 && y >= 5 && y < 35;
          std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 100 + x) * 4];
          p[0] = pale.r;
          p[1] = pale.g;
          p[2] = pale.b;
          p[3] = hole ? 0 : 255;
        }
      }
      Ref<VxSprite> frame = VxSprite::spriteWithTexture(
          VxTexture2D::textureWithData(pixels.data(), kVxPixelRGBA8888, 100, 40, CGSize{100, 40}));
      frame->setAnchorPoint({0, 0});
      frame->setPosition({10, 25});
      root_->addChild(frame, 1);
    }
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    readScreen();
    const std::vector<std::uint8_t> shown = pixels_;
    vxlayout::ScreenInput input = screenOf(probe);
    input.phone = true;
    input.shown = &shown;
    if (c.secondLook) {
      input.redraw = rootRedraw();
    }
    const auto findings = vxlayout::judgeScreen(input);
    const int judged = c.judged ? 1 : 0;
    EXPECT_EQ(count(findings, "low contrast"), judged) << all(findings);
    EXPECT_EQ(count(findings, "small text"), judged) << all(findings);
    EXPECT_EQ(count(findings, "impossible count"), judged) << all(findings);
    EXPECT_TRUE(row->visible()) << "the second look leaves the label as it was";
  }
}

// A modal dialog over a page: the page reads dimmed through the dialog's
// shade, a dark veil over most of the screen drawn first of the dialog. The
// page under the shade is not judged against the dialog (its label under
// the dialog's label and panel) nor for its contrast, which the shade lowers
// on purpose; the dialog is judged whole (its own labels over each other,
// its faint label). A light veil, or a dark one over a small part of the
// screen, is no shade: the page under it is judged.
TEST_F(LayoutProbeTest, ThePageUnderAModalDialogsShadeIsNotJudgedAgainstTheDialogButTheDialogIs) {
  enum class Veil { kNone, kShade, kLight, kSmall };
  const struct {
    const char* name;
    Veil veil;
    bool pageJudged;
    bool pageFaint;
  } cases[] = {{"no veil", Veil::kNone, true, false},
               {"under the dialog's shade", Veil::kShade, false, false},
               {"under a light veil", Veil::kLight, true, true},
               {"under a small dark veil", Veil::kSmall, true, true}};
  const auto about = [](const std::vector<Finding>& findings, const std::string& kind, const std::string& text) {
    return static_cast<int>(std::count_if(findings.begin(), findings.end(), [&](const Finding& f) {
      return f.kind == kind && (f.node + f.detail).find(text) != std::string::npos;
    }));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    root_->addChild(VxLayerColor::layerWithColor({250, 250, 250, 255}, 200, 100), -1);
    // The page: a grey caption, readable on its pale ground.
    Ref<VxLabelTTF> page = label("公会公告", 20, 45, CGSize{});
    page->setColor({130, 130, 130});
    // The dialog over it: the veil first, then its dark panel, a caption
    // over the page's, two labels over each other and a faint one.
    Ref<VxNode> dialog = VxNode::node();
    root_->addChild(dialog, 1);
    if (c.veil != Veil::kNone) {
      const GLubyte tone = c.veil == Veil::kLight ? 255 : 0;
      const bool small = c.veil == Veil::kSmall;
      Ref<VxLayerColor> veil =
          VxLayerColor::layerWithColor({tone, tone, tone, 110}, small ? 60 : 200, small ? 40 : 100);
      veil->setPosition(small ? CGPoint{10, 30} : CGPoint{0, 0});
      dialog->addChild(veil, -10000);
    }
    Ref<VxSprite> panel = VxSprite::spriteWithTexture(solidTexture(100, 60, vxtest::Rgba{40, 40, 40, 255}));
    panel->setAnchorPoint({0, 0});
    panel->setPosition({50, 20});
    dialog->addChild(panel);
    label("公会简介", 55, 45, CGSize{}, 12, dialog.get())->setColor({255, 255, 255});
    label("名称", 90, 62, CGSize{}, 12, dialog.get())->setColor({255, 255, 255});
    label("成员", 96, 64, CGSize{}, 12, dialog.get())->setColor({255, 255, 255});
    label("等级", 100, 24, CGSize{}, 12, dialog.get())->setColor({60, 60, 60});

    const std::vector<Finding> paired = judge();
    readScreen();
    const std::vector<std::uint8_t> shown = pixels_;
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input = screenOf(probe);
    input.shown = &shown;
    input.redraw = rootRedraw();
    const std::vector<Finding> screen = vxlayout::judgeScreen(input);

    const int judged = c.pageJudged ? 1 : 0;
    EXPECT_EQ(about(paired, "labels overlap", "公会公告"), judged) << all(paired);
    EXPECT_EQ(about(paired, "covers label", "公会公告"), judged) << all(paired);
    EXPECT_EQ(about(screen, "low contrast", "公会公告"), c.pageFaint ? 1 : 0) << all(screen);
    EXPECT_EQ(about(paired, "labels overlap", "名称"), 1) << all(paired);
    EXPECT_EQ(about(screen, "low contrast", "等级"), 1) << all(screen);
  }
}

// A world figure whose pack has not come stands as its viewer's grey statue
// (a sprite of the placeholder tag): a placeholder. Another picture of the
// viewer, and a sprite of the same tag under another node (a figure's name
// under its figure), are not.
TEST_F(LayoutProbeTest, AWorldFigureStillStandingAsItsStatueIsAPlaceholder) {
  const struct {
    const char* name;
    bool underViewer;
    int tag;
    int found;
  } cases[] = {{"the statue under its viewer", true, AnimationViewer::kPlaceholderTag, 1},
               {"another picture of the viewer", true, 7, 0},
               {"a name of the same tag under its figure", false, AnimationViewer::kPlaceholderTag, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<VxNode> figure;
    if (c.underViewer) {
      figure = AnimationViewer::node();
    } else {
      figure = VxSprite::spriteWithTexture(solidTexture(4, 4));
    }
    figure->setPosition({100, 20});
    root_->addChild(figure);
    Ref<VxSprite> statue =
        VxSprite::spriteWithTexture(solidTexture(30, 50, vxtest::Rgba{128, 128, 128, 255}));
    statue->setAnchorPoint({0.5f, 0});
    figure->addChild(statue, 0, c.tag);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    const auto findings = vxlayout::judgeScreen(screenOf(probe));
    EXPECT_EQ(count(findings, "placeholder"), c.found) << all(findings);
  }
}

// Words drawn otherwise than as a plain label in its tint: a shadowed
// label's letters are its fill colour, a rich text's its glyphs' colours and
// sizes. Each is read on a pale board and on a dark one; a tight opaque
// shadow or a rich text's outline lets letters read where it stands apart
// from the ground.
// A picture loader that shows no picture of its own is a missing icon: one
// whose file never came shows only what it holds besides (a count). Its
// picture, as a sprite or a button made of it, is no missing icon.
class PlainLoader : public gameui::BaseLoaderViewerContent {
 public:
  static Ref<PlainLoader> node() { return makeNode<PlainLoader>(); }
};

TEST_F(LayoutProbeTest, APictureLoaderShowingNoPictureIsAMissingIcon) {
  enum class Holds { kPicture, kButtonOfPicture, kCountOnly };
  const struct {
    const char* name;
    Holds holds;
    int found;
  } cases[] = {{"its picture", Holds::kPicture, 0},
               {"a button made of its picture", Holds::kButtonOfPicture, 0},
               {"a count without its picture", Holds::kCountOnly, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<PlainLoader> loader = PlainLoader::node();
    ASSERT_NE(loader, nullptr);
    loader->setContentSize({40, 40});
    loader->setPosition({20, 20});
    root_->addChild(loader);
    switch (c.holds) {
      case Holds::kPicture:
        loader->addChild(VxSprite::spriteWithTexture(solidTexture(40, 40)));
        break;
      case Holds::kButtonOfPicture:
        loader->addChild(VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(40, 40))));
        break;
      case Holds::kCountOnly:
        label("x3", 20, 0, CGSize{}, 12, loader.get());
        break;
    }
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    const vxlayout::ScreenInput input = screenOf(probe);
    const vxlayout::ScreenLook look(input);
    vxlayout::FindingList out;
    vxlayout::judgeMissingPictures(look, out);
    EXPECT_EQ(count(out.findings(), "missing icon"), c.found) << all(out.findings());
  }
}

// A name or a description of the client's static store that the sample
// world's table gives another row, or none, is not the play world's; the
// world's own row is. A label showing the markup's separators is a test's
// string; the same text as a rich text's markup is its markup.
TEST_F(LayoutProbeTest, ANameTheSampleWorldDoesNotGiveIsNotOfTheWorld) {
  const vxtest::ScopedHome home;
  const struct {
    const char* name;
    const char* record;
    const char* row;
    const char* shown;
    int found;
  } cases[] = {
      {"the world's hero", "role", R"({"1": {"id": 1, "name": "剑侠"}})", "剑侠", 0},
      {"a hero of the test's own", "role", R"({"1": {"id": 1, "name": "离队"}})", "离队", 1},
      {"a world's name under another id", "fate", R"({"21": {"id": 21, "name": "混沌星魂"}})", "混沌星魂 x2", 1},
      {"a description of the test's own", "daily_1", R"({"1": {"id": 1, "name": "时辰挑战", "info": "说明"}})",
       "说明", 1},
      {"a player's name with the markup's separators", "role", "{}", "阿乙*#|^", 1},
      // A description of several lines ("|" breaks it) is shown a line a label.
      {"a line of a description of the test's own", "position",
       R"({"1": {"id": 1, "name": "一字阵", "info": "一字阵之效|第二行"}})", "一字阵之效", 1},
      {"a line of the world's description", "position",
       R"({"3": {"id": 3, "name": "鹤翼阵", "info": "两翼包抄，速度提升。|开启一号与三号阵位。"}})",
       "两翼包抄，速度提升。", 0},
      // Level rows are stored by their level.
      {"the world's row of a level", "pos_level_1", R"({"1": {"level": 1, "info": "基础阵法"}})", "基础阵法", 0},
      {"a level's description of the test's own", "pos_level_1", R"({"1": {"level": 1, "info": "初学"}})", "初学",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<GameDB> db = GameDB::shared();
    ASSERT_TRUE(db->writeDB(platform::parseJson(c.row)->as_object(), c.record));
    root_ = VxNode::node();
    label(c.shown, 20, 40, CGSize{}, 12);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    const vxlayout::ScreenInput input = screenOf(probe);
    const vxlayout::ScreenLook look(input);
    vxlayout::FindingList out;
    vxlayout::judgeWorldNames(look, out);
    EXPECT_EQ(count(out.findings(), "name not of the world"), c.found) << all(out.findings());
    GameDB::stopAll();
  }
}

TEST_F(LayoutProbeTest, ShadowedLabelsAndRichTextsAreReadInTheColoursAndSizesTheyAreDrawnIn) {
  const _vxColor4B cream{240, 230, 200, 255}, brown{70, 45, 25, 255};
  const struct Case {
    const char* what;
    bool rich;
    _vxColor4B board;
    _vxColor4B fill;  // a shadowed label's fill, a rich text's colour
    _vxColor4B shadow;  // alpha 0: none; a rich text: any alpha outlines it
    float blur;
    int size;  // a rich text's size in pad points (halved off a pad)
    bool faint;
  } cases[] = {
      {"pale yellow fill on cream, a faint shadow", false, cream, {254, 237, 131, 255}, {0, 0, 0, 128}, 0.2f, 15, true},
      {"orange fill on grey, a wide soft shadow", false, {150, 150, 150, 255}, {239, 146, 41, 255}, {0, 0, 0, 0}, 2, 16, true},
      {"white fill on brown", false, brown, {255, 255, 255, 255}, {0, 0, 0, 0}, 0, 15, false},
      {"white fill ringed in black on cream", false, cream, {255, 255, 255, 255}, {0, 0, 0, 255}, 0, 15, false},
      {"blue rich text outlined in black on brown", true, brown, {40, 90, 200, 255}, {0, 0, 0, 255}, 0, 24, true},
      {"pale rich text on cream", true, cream, {255, 240, 170, 255}, {0, 0, 0, 0}, 0, 24, true},
      {"white rich text outlined in black on brown", true, brown, {255, 255, 255, 255}, {0, 0, 0, 255}, 0, 24, false},
      {"yellow rich text outlined in black on cream", true, cream, {255, 220, 60, 255}, {0, 0, 0, 255}, 0, 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root_ = VxNode::node();
    Ref<VxLayerColor> board = VxLayerColor::layerWithColor(c.board, 200, 100);
    root_->addChild(board, -1);
    if (c.rich) {
      Ref<gameui::StringSprite> rich = gameui::StringSprite::create(
          std::string("铜人石龟") + "#" + gameui::hexStringFromColor({c.fill.r, c.fill.g, c.fill.b}).substr(1),
          std::string("Helvetica"), std::string("ffffff"), CGSize{300, 40}, c.size, c.size + 6,
          c.shadow.a > 0);
      ASSERT_NE(rich, nullptr);
      ASSERT_NE(rich->textSprite(), nullptr);
      rich->setPosition({100, 50});
      root_->addChild(rich);
    } else {
      Ref<VxLabelFX> fx =
          VxLabelFX::labelWithString("落雁坡银两", "Helvetica", static_cast<float>(c.size) * 2,
                                     CGSize{c.blur > 1 ? 2.0f : 0.5f, c.blur > 1 ? 2.0f : 0.5f}, c.blur,
                                     c.shadow, c.fill);
      ASSERT_NE(fx, nullptr);
      fx->setPosition({100, 50});
      root_->addChild(fx);
    }
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    readScreen();
    const std::vector<std::uint8_t> shown = pixels_;
    const auto findings = probe.judgeReadable({root_.get()}, &shown, false);
    EXPECT_EQ(count(findings, "low contrast"), c.faint ? 1 : 0) << all(findings);
  }
  // A rich text of 14 pad points is 7 on a phone: too small there, as a
  // plain label of 7 points is; 20 (10 on a phone) reads.
  const bool pad = gameui::StringSprite::isPad();
  for (const auto& [size, small] : {std::pair{pad ? 7 : 14, true}, std::pair{pad ? 10 : 20, false}}) {
    root_ = VxNode::node();
    Ref<gameui::StringSprite> rich =
        gameui::StringSprite::create(std::string("银两×640"), std::string("Helvetica"), std::string("ffffff"),
                                     CGSize{300, 40}, size, size + 6, false);
    ASSERT_NE(rich, nullptr);
    rich->setPosition({100, 50});
    root_->addChild(rich);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    const auto findings = probe.judgeReadable({root_.get()}, nullptr, true);
    EXPECT_EQ(count(findings, "small text"), small ? 1 : 0) << size << "\n" << all(findings);
  }
}

// A window whose words are a rich text's, or a picture our art generators
// wrote words into, passes; one that shows only other pictures has no text.
TEST_F(LayoutProbeTest, AWindowShowingOnlyPicturesWithoutWordsIsWithoutText) {
  enum class Body { kPlainPicture, kRichText, kBanner };
  for (const Body body : {Body::kPlainPicture, Body::kRichText, Body::kBanner}) {
    SCOPED_TRACE(static_cast<int>(body));
    root_ = VxNode::node();
    Ref<gameui::WindowComponent> window = gameui::WindowComponent::node();
    window->setContentSize(CGSize{180, 80});
    root_->addChild(window);
    Ref<VxSprite> picture = sprite(10, 10, 160, 60, window.get());
    if (body == Body::kRichText) {
      Ref<gameui::StringSprite> rich =
          gameui::StringSprite::create(std::string("今日还可招财3次"), std::string("Helvetica"),
                                       std::string("ffffff"), CGSize{300, 40}, 24, 30, false);
      ASSERT_NE(rich, nullptr);
      ASSERT_NE(rich->textSprite(), nullptr);
      rich->setPosition({90, 40});
      window->addChild(rich, 1);
    }
    if (body == Body::kBanner) {
      const platform::DecodedImage image{4, 4, std::vector<std::uint8_t>(64, 200), false};
      Ref<VxTexture2D> banner = VxTextureCache::sharedTextureCache()->addCGImage(
          &image, std::string("downloads/activity/offer.png"));
      ASSERT_NE(banner, nullptr);
      picture->setTexture(banner);
      picture->setTextureRect(CGRect{CGPoint{0, 0}, CGSize{4, 4}});
      picture->setScale(10);
    }
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input;
    input.probe = &probe;
    input.roots = {root_.get()};
    input.screen = CGSize{200, 100};
    input.scale = 1;
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "window without text"), body == Body::kPlainPicture ? 1 : 0) << all(findings);
    VxTextureCache::sharedTextureCache()->removeTextureForKey("downloads/activity/offer.png");
  }
  const struct {
    const char* key;
    bool words;
  } keys[] = {
      {"res/activity/firstpay.png", true},  {"/bundle/images/ui/panel/activity-bg.png", true},
      {"res/activity/firstpay.jpg", false}, {"images/ui/activity/clogo.png", false},
      {"images/ui/panel/p5.png", false},    {"activity.png", false},
  };
  for (const auto& k : keys) EXPECT_EQ(vxlayout::isTextPicture(k.key), k.words) << k.key;
}

}  // namespace

// A button beside a dialog that takes its touches: unreachable, unless the
// dialog is modal and takes a touch wherever it lands, the screen's corners
// too.
TEST_F(LayoutProbeTest, AButtonWhoseTouchesAModalDialogTakesIsNotUnreachableButOneAPanelTakesIs) {
  for (const bool modal : {false, true}) {
    SCOPED_TRACE(modal);
    root_ = VxNode::node();
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(40, 20)));
    button->setIsEnabled(true);
    button->setAnchorPoint({0, 0});
    button->setPosition({80, 40});
    root_->addChild(button);
    Ref<VxSprite> dialog = sprite(10, 10, 50, 30);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input = screenOf(probe);
    const Box box = LayoutProbe::contentBox(dialog.get());
    input.hitTest = [&](CGPoint at, VxNode*) -> VxNode* {
      const bool inside = at.x > box.x0 && at.x < box.x1 && at.y > box.y0 && at.y < box.y1;
      return modal || inside ? dialog.get() : nullptr;
    };
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "unreachable button"), modal ? 0 : 1) << all(findings);
  }
}

// A button over a figure of the world moves with the camera: one the
// screen shows in part past its edge, or partly under a HUD button or menu
// item, is cut; one whole and clear, one the camera left wholly off the
// screen, a disabled one, and one on a screen that names no map pass.
TEST_F(LayoutProbeTest, AWorldButtonPastTheScreensEdgeOrUnderAHudControlIsCut) {
  enum class Hud { Button, MenuItem };
  const struct {
    const char* name;
    float x, y;  // the world button's corner; it is 40 x 20, the HUD control 40 x 40 at (150, 10)
    Hud hud;
    bool enabled, named;
    int cut;
  } cases[] = {{"whole and clear", 60, 40, Hud::Button, true, true, 0},
               {"half past the right edge", 180, 70, Hud::Button, true, true, 1},
               {"half past the lower edge", 20, -10, Hud::Button, true, true, 1},
               {"under a HUD button", 130, 30, Hud::Button, true, true, 1},
               {"under a HUD menu item", 130, 30, Hud::MenuItem, true, true, 1},
               {"beside the HUD button", 100, 30, Hud::Button, true, true, 0},
               {"wholly off the screen", 230, 40, Hud::Button, true, true, 0},
               {"disabled, half past the edge", 180, 70, Hud::Button, false, true, 0},
               {"no map named", 180, 70, Hud::Button, true, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<VxNode> map = VxNode::node();
    root_->addChild(map);
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(40, 20)));
    button->setIsEnabled(c.enabled);
    button->setAnchorPoint({0, 0});
    button->setPosition({c.x, c.y});
    map->addChild(button);
    Ref<VxNode> hud = VxNode::node();
    root_->addChild(hud);
    if (c.hud == Hud::Button) {
      Ref<VxSimpleButton> control =
          VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(40, 40)));
      control->setAnchorPoint({0, 0});
      control->setPosition({150, 10});
      hud->addChild(control);
    } else {
      Ref<VxMenu> menu = VxMenu::node();
      menu->setPosition({0, 0});
      hud->addChild(menu);
      Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(
          VxSprite::spriteWithTexture(solidTexture(40, 40)), VxSprite::spriteWithTexture(solidTexture(40, 40)));
      item->setAnchorPoint({0, 0});
      item->setPosition({150, 10});
      menu->addChild(item);
    }
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input = screenOf(probe);
    input.roots = {hud.get()};
    input.hud = hud.get();
    if (c.named) input.map = map.get();
    vxlayout::FindingList out;
    vxlayout::judgeWorldButtons(vxlayout::ScreenLook(input), out);
    EXPECT_EQ(count(out.findings(), "world button cut"), c.cut) << all(out.findings());
  }
}

// A button scrolled out of its strip's clip is not drawn: nothing to
// reach, whatever takes a touch where it lies. One partly in view is judged.
TEST_F(LayoutProbeTest, AButtonScrolledWhollyOutOfItsClipIsNotJudgedForReach) {
  for (const float x : {150.0f, 50.0f}) {
    SCOPED_TRACE(x);
    root_ = VxNode::node();
    Ref<ClipNode> strip = ClipNode::node();
    strip->setPosition({20, 20});
    strip->setContentSize({100, 40});
    root_->addChild(strip);
    Ref<VxSimpleButton> tab =
        VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(40, 20)));
    tab->setIsEnabled(true);
    tab->setAnchorPoint({0, 0});
    tab->setPosition({x, 10});
    strip->addChild(tab);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input = screenOf(probe);
    input.hitTest = [](CGPoint, VxNode*) -> VxNode* { return nullptr; };
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "unreachable button"), x > 100 ? 0 : 1) << all(findings);
  }
}

// A banner that is a button under a small field of its own owner's: a touch
// on the field is the field's, one around it the banner's, so the banner is
// reachable. A control of another owner, one covering much of the banner,
// or touches around the control that the banner does not get leave it
// unreachable.
TEST_F(LayoutProbeTest, ABackdropButtonIsReachableAroundASmallControlItsOwnerLaidOverItsCentre) {
  enum class Around { kBackdrop, kNobody };
  const struct Case {
    const char* name;
    bool sameOwner;
    CGSize control;
    Around around;
    int unreachable;
  } cases[] = {
      {"field on the banner", true, CGSize{100, 10}, Around::kBackdrop, 0},
      {"field of another owner", false, CGSize{100, 10}, Around::kBackdrop, 1},
      {"control covering half the banner", true, CGSize{140, 46}, Around::kBackdrop, 1},
      {"touches around go to nobody", true, CGSize{100, 10}, Around::kNobody, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    root_ = VxNode::node();
    Ref<VxNode> banner = VxNode::node();
    banner->setPosition({20, 10});
    root_->addChild(banner);
    Ref<VxSimpleButton> backdrop =
        VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(160, 80)));
    backdrop->setIsEnabled(true);
    backdrop->setAnchorPoint({0, 0});
    backdrop->setPosition({0, 0});
    banner->addChild(backdrop);
    // The field's strip, centred on the banner (world centre 100, 50).
    Ref<VxNode> strip = VxNode::node();
    strip->setContentSize(c.control);
    if (c.sameOwner) {
      strip->setPosition({80 - c.control.width / 2, 40 - c.control.height / 2});
      banner->addChild(strip, 1);
    } else {
      strip->setPosition({100 - c.control.width / 2, 50 - c.control.height / 2});
      root_->addChild(strip, 1);
    }
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    vxlayout::ScreenInput input = screenOf(probe);
    const Box field = LayoutProbe::contentBox(strip.get());
    const Box face = LayoutProbe::contentBox(backdrop.get());
    input.hitTest = [&](CGPoint at, VxNode*) -> VxNode* {
      if (at.x >= field.x0 && at.x <= field.x1 && at.y >= field.y0 && at.y <= field.y1) return strip.get();
      const bool onFace = at.x >= face.x0 && at.x <= face.x1 && at.y >= face.y0 && at.y <= face.y1;
      return onFace && c.around == Around::kBackdrop ? backdrop.get() : nullptr;
    };
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "unreachable button"), c.unreachable) << all(findings);
  }
}

// What panels and lists hold, judged from the frame's nodes alone.
class PanelJudgeTest : public LayoutProbeTest {
 protected:
  std::vector<Finding> judgePanels() {
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    return vxlayout::judgePanels(probe, {root_.get()}, Box{0, 0, 200, 100});
  }

  // A new root holding a window of type T, entered; nothing when the window
  // or its frame could not be made.
  template <class T>
  Ref<T> enteredWindow() {
    root_ = VxNode::node();
    Ref<T> window = VxNode::makeNode<T>();
    if (!window) return {};
    root_->addChild(window);
    window->onEnter();
    return window->background() ? window : Ref<T>();
  }

  // A window whose frame is a plain picture of W x H points in one colour.
  template <std::uint32_t W, std::uint32_t H, std::uint8_t R, std::uint8_t G, std::uint8_t B>
  class PlainWindow : public gameui::WindowComponent {
   public:
    std::optional<std::string> getBackgroundPath() const override { return std::string("frame"); }
    Ref<VxSprite> getBackground(const std::string&) override {
      return VxSprite::spriteWithTexture(solidTexture(W, H, vxtest::Rgba{R, G, B, 255}));
    }
  };
};

TEST_F(PanelJudgeTest, AStripPastItsPanelsSidesOrBottomIsFoundButNotATitleOverItsTop) {
  const struct Case {
    const char* what;
    float x, y;
    std::uint32_t w, h;
    bool found;
  } cases[] = {
      {"past the left side", 12, 40, 60, 10, true},
      {"past the bottom", 60, 16, 60, 10, true},
      {"inside", 60, 40, 60, 10, false},
      {"a title over the top edge", 60, 72, 60, 14, false},
      {"a badge on the corner, no strip", 15, 75, 10, 10, false},
      {"a band as wide as the panel under its edge", 20, 15, 160, 12, false},
  };
  for (const Case& c : cases) {
    root_ = VxNode::node();
    sprite(20, 20, 160, 60);  // the panel
    sprite(c.x, c.y, c.w, c.h);
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, "picture past panel"), c.found ? 1 : 0) << c.what << "\n" << all(findings);
  }
  // A portrait is no panel (the plate under it names it), nor is another
  // dialog's box one.
  root_ = VxNode::node();
  sprite(20, 20, 60, 60);
  sprite(15, 16, 70, 12);
  Ref<VxNode> dialog = VxNode::node();
  root_->addChild(dialog);
  Ref<VxNode> other = VxNode::node();
  root_->addChild(other);
  sprite(100, 20, 90, 40, dialog.get());
  sprite(95, 30, 60, 10, other.get());
  EXPECT_EQ(count(judgePanels(), "picture past panel"), 0) << all(judgePanels());
}

TEST_F(PanelJudgeTest, AValuePlacedAtItsCaptionsPointIsFoundWhenDrawnBesideIt) {
  for (const bool beside : {true, false}) {
    root_ = VxNode::node();
    Ref<VxSprite> caption = sprite(0, 0, 70, 16);
    caption->setAnchorPoint({1, 0.5f});
    caption->setPosition({150, 50});
    Ref<VxLabelTTF> value = label("5", 0, 0, CGSize{});
    // Anchored on its left, the value starts where the caption ends.
    value->setAnchorPoint({beside ? 0.0f : 1.0f, 0.5f});
    value->setPosition({150, 50});
    // A number beside a picture placed elsewhere is not its value.
    sprite(10, 10, 40, 16);
    label("12", 52, 12, CGSize{});
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, "value off caption"), beside ? 1 : 0) << all(findings);
  }
}

TEST_F(PanelJudgeTest, ATextPanelNotQuiteOpaqueOverOtherTextsIsSeeThrough) {
  const struct Case {
    GLubyte opacity;
    bool textUnder;
    bool found;
  } cases[] = {
      {235, true, true},
      {180, true, true},
      {255, true, false},
      {235, false, false},  // over a plain picture: a tinted band by design
  };
  for (const Case& c : cases) {
    root_ = VxNode::node();
    sprite(0, 0, 200, 100);
    if (c.textUnder) label("青锋剑 1级", 30, 40, CGSize{});
    Ref<VxLayerColor> back = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, c.opacity}, 120, 60);
    back->setPosition({20, 20});
    root_->addChild(back);
    label("攻击 +20", 10, 30, CGSize{}, 12, back.get());
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, "see-through back"), c.found ? 1 : 0)
        << int(c.opacity) << " " << c.textUnder << "\n"
        << all(findings);
  }
}

// A toast: a band 120 points long with a strip of yellow "letters" on it,
// inset from each end by as many points as the case says; the letters want
// kToastMarginPoints of band at either end.
TEST_F(LayoutProbeTest, AToastsLettersRunningToItsBandsEndsAreFound) {
  const struct Case {
    float left, right;
    float x;  // the toast's middle
    bool found;
  } cases[] = {
      {1, 1, 100, true},                          // the band's length is the letters'
      {8, 2, 100, true},                          // room on the left only
      {2, 8, 100, true},                          // room on the right only
      {6, 6, 100, false}, {6, 6, 100.5f, false},  // the band's end pixels blend with the screen's
  };
  for (const Case& c : cases) {
    root_ = VxNode::node();
    Ref<gameui::StringSprite> toast = gameui::StringSprite::node();
    ASSERT_TRUE(toast);
    toast->setContentSize(CGSize{120, 20});
    toast->setPosition({c.x, 50});
    root_->addChild(toast, gameui::ShowItem::kZ);
    Ref<VxLayerColor> band = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 255}, 120, 20);
    toast->addChild(band, -1);
    Ref<VxSprite> letters = VxSprite::spriteWithTexture(
        solidTexture(static_cast<std::uint32_t>(120 - c.left - c.right), 12, vxtest::Rgba{255, 255, 0, 255}));
    letters->setAnchorPoint({0, 0});
    letters->setPosition({c.left, 4});
    toast->addChild(letters);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen(0.9f, 0.9f, 0.9f, 1);  // a light ground under the band
    probe.capture(root_.get());
    readScreen();
    const std::vector<std::uint8_t> shown = pixels_;
    vxlayout::ScreenInput input = screenOf(probe);
    input.shown = &shown;
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "toast text at band end"), c.found ? 1 : 0)
        << c.left << " and " << c.right << " pt of band\n"
        << all(findings);
  }
}

TEST_F(PanelJudgeTest, AListsRowsShowOnlyWhereTheListStands) {
  enum class Scene { kWholeRows, kSliver, kPastPanel, kUnderBar };
  const struct Case {
    Scene scene;
    float contentY;
    int found;
  } cases[] = {
      {Scene::kWholeRows, 5, 0},  // rows at 5..25 and 30..50, the third away
      {Scene::kSliver, -15, 1},   // the first row shows 5 of its 20 points
      {Scene::kPastPanel, 5, 1},  // the panel under the list ends above its first row
      {Scene::kUnderBar, 5, 1},   // a bar drawn across the list hides half a row
  };
  for (const Case& c : cases) {
    root_ = VxNode::node();
    sprite(10, c.scene == Scene::kPastPanel ? 28 : 15, 140, 60);  // the panel the list stands on
    Ref<gameui::ClipLayer> view = gameui::ClipLayer::node();
    view->setContentSize({100, 50});
    view->setPosition({20, 20});
    root_->addChild(view);
    Ref<VxNode> rows = VxNode::node();
    rows->setContentSize({100, 70});
    for (float y : {0.0f, 25.0f, 50.0f}) {
      Ref<VxNode> row = VxNode::node();
      row->setPosition({0, y});
      rows->addChild(row);
      sprite(0, 0, 100, 20, row.get());
    }
    view->addContent(rows);
    rows->setPosition({0, c.contentY});
    if (c.scene == Scene::kUnderBar) sprite(15, 20, 110, 15);
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, "shown outside its view"), c.found) << static_cast<int>(c.scene) << "\n"
                                                                  << all(findings);
  }
}

// A button of a dialog lies wholly inside a frame of its own or wholly
// outside it: the guild summary's duty buttons (a menu's items) stood over
// its block's right rim, and the bag's function buttons over its border's
// bottom edge, though neither frame is the window's own. One inside, one
// beside the frame, a close button across its corner, one on a pop-up's
// back over the frame, one over another dialog's frame and one of a strip
// outside any dialog (the HUD's) pass.
TEST_F(PanelJudgeTest, AButtonOverTheRimOfAFrameOfItsDialogStraddlesIt) {
  enum class Kind { kButton, kMenuItem };
  enum class Where { kOwnDialog, kOnPopUp, kInPopUp, kOtherDialog, kNoDialog };
  const struct Case {
    const char* what;
    Kind kind;
    float x, y;  // the 30 x 20 button's lower left; the frame spans 40..160 x 20..90
    Where where;
    int found;
  } cases[] = {
      {"a menu item over the block's right rim", Kind::kMenuItem, 145, 40, Where::kOwnDialog, 1},
      {"a button over the border's bottom edge", Kind::kButton, 60, 12, Where::kOwnDialog, 1},
      {"a menu item inside", Kind::kMenuItem, 110, 40, Where::kOwnDialog, 0},
      {"a button inside, low", Kind::kButton, 60, 23, Where::kOwnDialog, 0},
      {"a button beside the frame", Kind::kButton, 163, 40, Where::kOwnDialog, 0},
      {"a close button across the top right corner", Kind::kButton, 145, 78, Where::kOwnDialog, 0},
      {"a close button flush with the top right corner", Kind::kButton, 130, 80, Where::kOwnDialog, 0},
      {"a button on a pop-up's back over the rim", Kind::kButton, 145, 40, Where::kOnPopUp, 0},
      {"a button in a pop-up drawing its own back", Kind::kButton, 145, 40, Where::kInPopUp, 0},
      {"a button over another dialog's frame", Kind::kButton, 145, 40, Where::kOtherDialog, 0},
      {"a button of a strip outside any dialog", Kind::kButton, 145, 40, Where::kNoDialog, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root_ = VxNode::node();
    Ref<VxNode> dialog =
        c.where == Where::kNoDialog ? VxNode::node() : Ref<VxNode>(gameui::WindowComponent::node());
    root_->addChild(dialog);
    Ref<VxNode> other = gameui::WindowComponent::node();
    root_->addChild(other);
    sprite(40, 20, 120, 70, c.where == Where::kOtherDialog ? other.get() : dialog.get());  // the frame
    if (c.where == Where::kOnPopUp) sprite(c.x - 30, c.y - 10, 80, 40, dialog.get());
    // A pop-up whose colour is clear draws its back in its own draw: the
    // probe sees no picture of it.
    Ref<VxLayerColor> popUp = VxLayerColor::layerWithColor({0, 0, 0, 0}, 80, 40);
    popUp->setPosition({c.x - 30, c.y - 10});
    if (c.where == Where::kInPopUp) dialog->addChild(popUp, 1);
    Ref<VxSprite> face = VxSprite::spriteWithTexture(solidTexture(30, 20, vxtest::Rgba{200, 60, 40, 255}));
    if (c.kind == Kind::kButton) {
      Ref<VxSimpleButton> button = VxSimpleButton::spriteWithNode(face);
      button->setAnchorPoint({0, 0});
      if (c.where == Where::kInPopUp) {
        button->setPosition({30, 10});
        popUp->addChild(button);
      } else {
        button->setPosition({c.x, c.y});
        dialog->addChild(button, 1);
      }
    } else {
      Ref<VxMenu> menu = VxMenu::node();
      menu->setPosition({0, 0});
      dialog->addChild(menu, 1);
      Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(face, nullptr);
      ASSERT_NE(item, nullptr);
      item->setPosition({c.x + 15, c.y + 10});
      menu->addChild(item);
    }
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, "button straddles frame"), c.found) << all(findings);
  }
}

// A dialog's text stands inside a frame clear of its rim, or outside it:
// the bag's count started on its border's left edge on a phone, its first
// letters on the rim. One clear of the rim, one beside the frame, one on a
// plate of its own over the frame's top edge (a title on its ribbon), a
// count on an icon's corner (no frame: too low for it) and a text of a
// strip outside any dialog pass.
TEST_F(PanelJudgeTest, ATextOnTheRimOfAFrameIsFound) {
  const struct Case {
    const char* what;
    const char* text;
    float x, y;  // the frame spans 40..160 x 20..90
    std::uint32_t frameHigh;
    bool plate, dialog;
    int found;
  } cases[] = {
      {"starting on the left edge", "背包: 80/84", 40, 60, 70, false, true, 1},
      {"starting a point inside it", "背包: 80/84", 41, 60, 70, false, true, 1},
      {"across the top edge", "背包: 80/84", 60, 82, 70, false, true, 1},
      {"on the bottom edge", "背包: 80/84", 60, 19, 70, false, true, 1},
      {"clear of the rim", "背包: 80/84", 45, 60, 70, false, true, 0},
      {"beside the frame", "背包", 10, 60, 70, false, true, 0},
      {"on its plate across the top edge", "背包: 80/84", 60, 82, 70, true, true, 0},
      {"a count on an icon's corner", "+5", 40, 44, 40, false, true, 0},
      {"a count whose trailing blank reaches the rim", "1000 ", -1, 60, 70, false, true, 0},
      {"on a strip's edge outside any dialog", "背包: 80/84", 40, 60, 70, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root_ = VxNode::node();
    Ref<VxNode> dialog = c.dialog ? Ref<VxNode>(gameui::WindowComponent::node()) : VxNode::node();
    root_->addChild(dialog);
    sprite(40, 20, 120, c.frameHigh, dialog.get());
    if (c.plate) sprite(c.x - 4, c.y - 2, 80, 20, dialog.get());
    // x -1: the letters end 4 points inside the frame's right edge.
    float x = c.x;
    if (x < 0) x = 156 - VxLabelTTF::labelWithString("1000", "Helvetica", 12)->contentSize().width;
    label(c.text, x, c.y, CGSize{}, 12, dialog.get());
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, "text on frame rim"), c.found) << all(findings);
  }
}

// An opaque box of a screen's part over part of its pictures or texts: the
// food hall's rules box over the dish and the sign on a phone. A box beside
// the dish, one standing on it, a badge on its corner, a piece of the same
// plate lined up with it, a see-through box, a box wholly over it (a
// pop-up's) and another part's box pass.
TEST_F(PanelJudgeTest, AnOpaqueBoxOverPartOfAPictureOrATextIsFound) {
  const struct Case {
    const char* what;
    bool text;  // a text in the dish's place
    float x, y;
    std::uint32_t w, h;
    GLubyte opacity;
    bool samePart;
    int found;
  } cases[] = {
      {"over part of the dish", false, 60, 12, 60, 62, 255, true, 1},
      {"a piece of its plate lined up with it", false, 60, 20, 60, 50, 255, true, 0},
      {"over the end of a text", true, 58, 10, 60, 60, 255, true, 1},
      {"beside the dish", false, 90, 10, 60, 60, 255, true, 0},
      {"standing on the dish", false, 30, 30, 30, 30, 255, true, 0},
      {"a badge on its corner", false, 72, 62, 12, 12, 255, true, 0},
      {"see-through", false, 60, 10, 60, 60, 120, true, 0},
      {"wholly over it", false, 10, 10, 120, 80, 255, true, 0},
      {"another part's box", false, 60, 10, 60, 60, 255, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root_ = VxNode::node();
    Ref<VxNode> hall = VxNode::node();
    root_->addChild(hall);
    Ref<VxNode> other = VxNode::node();
    root_->addChild(other);
    if (c.text) {
      label("食券购买", 20, 40, CGSize{}, 12, hall.get());
    } else {
      sprite(20, 20, 60, 50, hall.get());  // the dish
    }
    Ref<VxSprite> box = sprite(c.x, c.y, c.w, c.h, c.samePart ? hall.get() : other.get());
    box->setOpacity(c.opacity);
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, c.text ? "box over text" : "box over picture"), c.found) << all(findings);
  }
}

// A loading bar early in a download: the glow riding the head of its fill
// is larger than the fill and stands half over it. Its soft light lets the
// fill show through and hides nothing; an opaque box in its place hides the
// fill's end. The verdict comes from the frame drawn with and without the
// fill, as the layout check draws it.
TEST_F(PanelJudgeTest, AGlowRidingAShortBarsHeadHidesNothingButABoxThereDoes) {
  constexpr int kW = 24, kH = 32;
  std::vector<std::uint8_t> light(static_cast<std::size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // Full at the middle, fading to nothing at the rim.
      const float dx = (x + 0.5f - kW / 2.0f) / (kW / 2.0f), dy = (y + 0.5f - kH / 2.0f) / (kH / 2.0f);
      const float a = std::clamp(1.0f - std::hypot(dx, dy), 0.0f, 1.0f);
      std::uint8_t* p = &light[(static_cast<std::size_t>(y) * kW + x) * 4];
      p[0] = p[1] = p[2] = p[3] = static_cast<std::uint8_t>(255 * a);
    }
  }
  const struct Case {
    const char* what;
    bool glow;
    int found;
  } cases[] = {{"a glow at the head", true, 0}, {"an opaque box at the head", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root_ = VxNode::node();
    Ref<VxNode> bar = VxNode::node();
    root_->addChild(bar);
    Ref<VxSprite> plate = VxSprite::spriteWithTexture(solidTexture(160, 44, vxtest::kBlack));
    plate->setAnchorPoint({0, 0});
    plate->setPosition({20, 28});
    bar->addChild(plate);
    Ref<VxSprite> fill = VxSprite::spriteWithTexture(solidTexture(20, 20, vxtest::Rgba{230, 170, 40, 255}));
    fill->setAnchorPoint({0, 0});
    fill->setPosition({40, 40});
    bar->addChild(fill);
    Ref<VxSprite> head =
        c.glow ? VxSprite::spriteWithTexture(
                     VxTexture2D::textureWithData(light.data(), kVxPixelRGBA8888, kW, kH, CGSize{kW, kH}))
               : VxSprite::spriteWithTexture(solidTexture(kW, kH, vxtest::kWhite));
    head->setPosition({61, 50});  // its middle on the fill's end
    bar->addChild(head);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    readScreen();
    const std::vector<std::uint8_t> shown = pixels_;
    vxlayout::ScreenInput input = screenOf(probe);
    input.shown = &shown;
    input.redraw = rootRedraw();
    const auto findings = vxlayout::judgeScreen(input);
    EXPECT_EQ(count(findings, "box over picture"), c.found) << all(findings);
    EXPECT_TRUE(fill->visible()) << "the second look leaves the fill as it was";
  }
}

// A window made for a frame of another size: its content stood 15 to 44
// points off the middle of the frame drawn. Off by 20 points across either
// way is found; by 4 points, or up (the frame's top band holds its caption
// and buttons, the content under it), is not.
TEST_F(PanelJudgeTest, AWindowsContentOffTheMiddleOfItsFrameIsFound) {
  // A window whose frame is a plain picture of 160 x 80 points.
  using Window = PlainWindow<160, 80, 90, 60, 30>;
  const struct Case {
    const char* what;
    float dx, dy;
    int found;
  } cases[] = {
      {"20 points right", 20, 0, 1},
      {"20 points left", -20, 0, 1},
      {"4 points right", 4, 0, 0},
      {"20 points up", 0, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<Window> window = enteredWindow<Window>();
    ASSERT_NE(window, nullptr);
    // Content of 100 x 40 points about the frame's middle, moved.
    const CGSize frame = window->contentSize();
    Ref<VxSprite> content = sprite(0, 0, 100, 40, window.get());
    content->setAnchorPoint({0.5f, 0.5f});
    content->setPosition({frame.width / 2 + c.dx, frame.height / 2 + c.dy});
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, "content off centre"), c.found) << all(findings);
    window->onExit();
  }
}

// A dialog alone in the middle of an empty window holds little of it; a
// page filling the window, and a scene's parts scattered over its frame (a
// strip of ground along its foot, a count at a corner), do not.
TEST_F(PanelJudgeTest, ADialogAloneInAnEmptyWindowHoldsLittleOfIt) {
  using Window = PlainWindow<160, 80, 230, 210, 170>;
  struct Piece {
    float x, y;
    std::uint32_t w, h;
  };
  const struct Case {
    const char* what;
    std::vector<Piece> pieces;
    int found;
  } cases[] = {
      {"a dialog alone", {{60, 25, 40, 30}}, 1},
      {"a page filling the window", {{10, 8, 140, 64}}, 0},
      {"a scene's parts scattered", {{5, 2, 150, 12}, {120, 60, 30, 12}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<Window> window = enteredWindow<Window>();
    ASSERT_NE(window, nullptr);
    for (const Piece& p : c.pieces) sprite(p.x, p.y, p.w, p.h, window.get());
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    const vxlayout::ScreenInput input = screenOf(probe);
    const vxlayout::ScreenLook look(input);
    vxlayout::FindingList out;
    vxlayout::judgeWindowFill(look, out);
    EXPECT_EQ(count(out.findings(), "window holds little"), c.found) << all(out.findings());
    window->onExit();
  }
}

// A window drawn lower than the screen whose frame stretches upright to the
// screen's full height: a floor or a sky of the window's own, as wide as
// the window and laid along its edge, ends where the frame's picture goes
// on, unless another picture of the window's carries the scene to the edge.
TEST_F(PanelJudgeTest, ASceneEndingShortOfTheEdgeItsFrameReachesIsFound) {
  // A window of 200 x 80 points on the 200 x 100 screen (laid out from
  // 10 to 90 points up).
  using Window = PlainWindow<200, 80, 30, 40, 90>;
  struct Piece {
    float x, y;
    std::uint32_t w, h;
  };
  const struct Case {
    const char* what;
    bool stretched;
    std::vector<Piece> pieces;
    int found;
  } cases[] = {
      {"a floor on the bottom edge", true, {{0, 0, 200, 20}}, 1},
      {"a sky on the top edge", true, {{0, 65, 200, 15}}, 1},
      {"a floor and its foot down to the frame's edge", true, {{0, 0, 200, 20}, {0, -10, 200, 14}}, 0},
      {"a sky and its top up to the frame's edge", true, {{0, 65, 200, 15}, {0, 70, 200, 20}}, 0},
      {"a floor, the frame not stretched", false, {{0, 0, 200, 20}}, 0},
      {"a plate narrower than the window on its edge", true, {{40, 0, 120, 20}}, 0},
      {"a band as wide as the window clear of its edge", true, {{0, 30, 200, 20}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<Window> window = enteredWindow<Window>();
    ASSERT_NE(window, nullptr);
    window->setPosition({100, 50});
    window->background()->setScaleY(c.stretched ? 100.0f / 80 : 1.0f);
    for (const Piece& p : c.pieces) sprite(p.x, p.y, p.w, p.h, window.get());
    const auto findings = judgePanels();
    EXPECT_EQ(count(findings, "scene short of screen"), c.found) << all(findings);
    window->onExit();
  }
}

// A toast resting on an open window: over its caption or an enabled button
// it hides what the player reads the window by or means to press; over a
// disabled button, a plain text (the toasts' own rule) or nothing it does
// not.
TEST_F(PanelJudgeTest, AToastOverAWindowsCaptionOrButtonIsFound) {
  class CaptionedWindow : public PlainWindow<180, 80, 30, 40, 90> {
   public:
    std::optional<std::string> getCaptionPath() const override { return std::string("layout-caption.png"); }
  };
  const platform::DecodedImage plaque{60, 14, std::vector<std::uint8_t>(60 * 14 * 4, 200), false};
  ASSERT_NE(VxTextureCache::sharedTextureCache()->addCGImage(&plaque, std::string("layout-caption.png")), nullptr);
  enum class Under { kCaption, kButton, kDisabledButton, kLabel, kNothing };
  const struct Case {
    const char* what;
    Under under;
    int found;
  } cases[] = {
      {"over the caption", Under::kCaption, 1},       {"over a button", Under::kButton, 1},
      {"over a disabled button", Under::kDisabledButton, 0}, {"over a plain text", Under::kLabel, 0},
      {"over the window's ground", Under::kNothing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<CaptionedWindow> window = enteredWindow<CaptionedWindow>();
    ASSERT_NE(window, nullptr);
    window->setPosition({100, 50});
    ASSERT_NE(window->caption(), nullptr);
    Ref<VxSimpleButton> button = VxSimpleButton::spriteWithNode(VxSprite::spriteWithTexture(solidTexture(40, 20)));
    button->setPosition({30, 20});
    window->addChild(button, 5);
    button->setIsEnabled(c.under != Under::kDisabledButton);
    Ref<VxLabelTTF> text = label("今日还可招财3次", 110, 15, CGSize{}, 12, window.get());
    const auto middleOf = [](VxNode* node) {
      const Box box = LayoutProbe::contentBox(node);
      return CGPoint{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    };
    CGPoint at{100, 48};
    if (c.under == Under::kCaption) at = middleOf(window->caption());
    if (c.under == Under::kButton || c.under == Under::kDisabledButton) at = middleOf(button.get());
    if (c.under == Under::kLabel) at = middleOf(text.get());
    // The toast: its band, and its letters on it, about its middle.
    Ref<gameui::StringSprite> toast = gameui::StringSprite::node();
    ASSERT_TRUE(toast);
    toast->setContentSize(CGSize{50, 12});
    toast->setAnchorPoint({0.5f, 0.5f});
    toast->setPosition(at);
    root_->addChild(toast, gameui::ShowItem::kZ);
    toast->addChild(VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 255}, 50, 12), -1);
    Ref<VxSprite> letters = VxSprite::spriteWithTexture(solidTexture(38, 8, vxtest::Rgba{255, 255, 0, 255}));
    letters->setAnchorPoint({0, 0});
    letters->setPosition({6, 2});
    toast->addChild(letters);
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    const auto findings = vxlayout::judgeScreen(screenOf(probe));
    EXPECT_EQ(count(findings, "toast over window control"), c.found) << all(findings);
    window->onExit();
  }
  VxTextureCache::sharedTextureCache()->removeTextureForKey("layout-caption.png");
}

// Thin strokes blend with what lies under them: letters of a colour that
// stands apart from the board read less than it where their strokes are a
// pixel wide. Read as drawn (against the board drawn without them), small
// grey letters on white fail though their colour passes; the same grey,
// large and bold, and small black letters pass. Without the board drawn
// alone the colour is what is judged.
TEST_F(LayoutProbeTest, TheContrastOfThinStrokesIsReadFromTheirDrawnPixels) {
  const struct Case {
    const char* what;
    GLubyte grey;
    float size;
    bool asDrawn;
    int faint;
  } cases[] = {
      {"small grey letters, as drawn", 120, 9, true, 1},
      {"small grey letters, by their colour", 120, 9, false, 0},
      {"large grey letters, as drawn", 120, 40, true, 0},
      {"small black letters, as drawn", 0, 9, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root_ = VxNode::node();
    Ref<VxLayerColor> board = VxLayerColor::layerWithColor({255, 255, 255, 255}, 200, 100);
    root_->addChild(board, -1);
    Ref<VxLabelTTF> text = label("门派贡献", 20, 30, CGSize{}, c.size);
    text->setColor({c.grey, c.grey, c.grey});
    ASSERT_GE(vxlayout::contrastRatio(std::array<std::uint8_t, 3>{c.grey, c.grey, c.grey}.data(),
                                      std::array<std::uint8_t, 3>{255, 255, 255}.data()),
              vxlayout::kMinContrast)
        << "the colour itself reads";
    LayoutProbe probe(CGSize{200, 100}, 1);
    clearScreen();
    probe.capture(root_.get());
    readScreen();
    const std::vector<std::uint8_t> shown = pixels_;
    text->setVisible(false);
    clearScreen();
    root_->visit();
    readScreen();
    text->setVisible(true);
    const std::vector<std::uint8_t> ground = pixels_;
    const auto findings =
        probe.judgeReadable({root_.get()}, &shown, false, {}, c.asDrawn ? &ground : nullptr);
    EXPECT_EQ(count(findings, "low contrast"), c.faint) << all(findings);
  }
}
