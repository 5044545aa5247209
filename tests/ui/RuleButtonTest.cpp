/*
 * Checks the help button that opens a pop-up of rules: when a tap may open it, which text it
 * shows, where it hangs, how the button looks for a type, and who keeps whom alive. Most tests put
 * a button on an owner node, call its callback directly or tap the screen, then search the scene
 * for the pop-up and read its rich text. The answers about battles, the arena and rule texts come
 * from replaceable hooks, while the open-window answer comes from a subclass. Tests that open a
 * pop-up close it before the next case, because the helpers count whatever is still on the scene.
 */
#include "ui/RuleButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/render/VxTextureCache.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/InfoAlert.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"

namespace {

using gameui::InfoAlert;
using gameui::RuleButton;
using gameui::StringSprite;

// The window host stands apart from the button; this one says whether a
// window is open as the test wants.
class WindowedRuleButton : public RuleButton {
 public:
  bool windowOpen = false;

 protected:
  bool isWindowOpen() override { return windowOpen; }
};

// The owner stands off the origin, so a place in the owner's coordinates and the same place in the
// world differ: the button at (200, 300) is at (210, 320) on the scene. A mix-up of the two shows
// as an error of 10 across and 20 up.
class RuleButtonTest : public vxtest::OverlayFixture {
 protected:
  static constexpr CGPoint kOwnerAt{10, 20};
  static constexpr CGPoint kButtonAt{200, 300};

  // An owner screen on the scene and a button of `type` on it.
  Ref<WindowedRuleButton> addButton(int type, bool windowOpen = false) {
    // The owner is made at the first call and reused by later ones, so buttons added one after
    // another share it. Each test must therefore remove its button before adding the next.
    if (!owner_) {
      owner_ = VxNode::node();
      owner_->setContentSize(CGSize{400, 300});
      owner_->setPosition(kOwnerAt);
      scene_->addChild(owner_);
    }
    auto button = make<WindowedRuleButton>();
    EXPECT_TRUE(button->init());
    // The type is set before the button joins the owner, because the look and the default title
    // are chosen when the button enters.
    button->setType(type);
    button->windowOpen = windowOpen;
    button->setPosition(kButtonAt);
    owner_->addChild(button);
    return button;
  }

  std::vector<InfoAlert*> popups() { return onScene<InfoAlert>(); }
  // The loop runs over a separate list of pointers, so taking alerts off the scene does not
  // disturb it.
  void closePopups() {
    for (InfoAlert* alert : popups()) alert->removeFromParentAndCleanup(true);
  }
  // The rich text of the one pop-up on screen.
  StringSprite* rules() {
    // Null is the answer for no pop-up and also for more than one, so a caller that gets a text
    // knows that exactly one pop-up is open.
    const auto shown = popups();
    if (shown.size() != 1 || !shown[0]->children()) return nullptr;
    for (std::uint32_t i = 0; i < shown[0]->children()->count(); ++i) {
      if (auto* text = dynamic_cast<StringSprite*>(shown[0]->children()->objectAtIndex(i))) return text;
    }
    return nullptr;
  }
  // A null node and a node that is no sprite both give null, since dynamic_cast passes null
  // through.
  static VxTexture2D* textureOf(VxNode* node) {
    auto* sprite = dynamic_cast<VxSprite*>(node);
    return sprite ? sprite->texture() : nullptr;
  }
  // Textures are compared by pointer: this relies on the cache answering the same file with the
  // same texture object.
  static VxTexture2D* image(const std::string& file) {
    return VxTextureCache::sharedTextureCache()->addImage(file).get();
  }

  Ref<VxNode> owner_;
};

TEST_F(RuleButtonTest, ATapDuringABattleOrWithoutAnOwnerOpensNothing) {
  start(Idiom::Pad);
  bool fighting = true;
  // The hook captures the flag by reference, so changing the flag below changes the answer without
  // setting the hook again. Type 23 opens even with a window or the arena open, so only the battle
  // can hold it back here.
  hooks_->isFighting = [&] { return fighting; };
  auto button = addButton(23);
  button->callback();
  EXPECT_TRUE(popups().empty());
  fighting = false;
  button->callback();
  EXPECT_EQ(popups().size(), 1u);
  closePopups();

  // Never entered a scene: no owner to place the rules in.
  auto loose = RuleButton::node();
  loose->callback();
  EXPECT_TRUE(popups().empty());
}

TEST_F(RuleButtonTest, SomeTypesStayShutWhileAWindowOrTheArenaIsOpen) {
  bool arena = false;
  hooks_->isArenaOpen = [&] { return arena; };
  struct Case {
    Idiom idiom;
    int type;
    bool window, arenaOpen, opens;
  };
  // Type 3 on a phone appears with a window, with neither and with the arena, so each condition is
  // seen to block on its own. Types 23 and 2 open in spite of a window, and 23 also in spite of
  // the arena.
  const Case cases[] = {
      {Idiom::Phone, 3, true, false, false},  {Idiom::Phone, 23, true, false, true},
      {Idiom::Phone, 1, true, false, false},  {Idiom::Phone, 21, true, false, false},
      {Idiom::Phone, 31, true, false, false}, {Idiom::Phone, 51, true, false, false},
      {Idiom::Phone, 2, true, false, true},   {Idiom::Phone, 3, false, false, true},
      {Idiom::Phone, 3, false, true, false},  {Idiom::Phone, 23, false, true, true},
      {Idiom::Pad, 3, true, false, true},  // the window check is the phone's only
      {Idiom::Pad, 3, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.idiom == Idiom::Pad ? "pad" : "phone") << " type " << c.type
                                      << (c.window ? " window" : "") << (c.arenaOpen ? " arena" : ""));
    start(c.idiom);
    arena = c.arenaOpen;
    auto button = addButton(c.type, c.window);
    button->callback();
    EXPECT_EQ(popups().size(), c.opens ? 1u : 0u);
    closePopups();
    button->removeFromParentAndCleanup(true);
  }
}

TEST_F(RuleButtonTest, TheRulesRowOfTheTypeOrTheGenericText) {
  std::vector<int> asked;
  hooks_->ruleText = [&](int type) {
    asked.push_back(type);
    // Only type 23 has a text of its own. The empty string for 45 makes the button fall back to
    // the localized generic text.
    return type == 23 ? std::string("招募说明#ff0000|一次十连") : std::string();
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    struct Case {
      int type;
      std::string text;
    };
    const Case cases[] = {{23, "招募说明#ff0000|一次十连"}, {45, gameui::localizedText("infoalert_rule")}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.type);
      // Cleared for each case, so the check after the tap also proves that one tap asks for the
      // text once, with the button's own type.
      asked.clear();
      auto button = addButton(c.type);
      button->callback();
      EXPECT_EQ(asked, std::vector<int>{c.type});
      StringSprite* text = rules();
      ASSERT_NE(text, nullptr);
      // The text arrives with its colour mark still in it; the button passes it on unchanged.
      EXPECT_EQ(text->contentStr(), std::optional<std::string>(c.text));
      EXPECT_EQ(text->colorStr(), std::optional<std::string>("#EBE2D0"));
      EXPECT_EQ(text->fontName(), std::optional<std::string>("Verdana-Bold"));
      // Pad points: 16 / 22 and 300 wide on a pad; 20 / 28 and 390 halved on a phone.
      EXPECT_EQ(text->fontSize(), pad ? 16 : 10);
      EXPECT_EQ(text->rowHeight(), pad ? 22 : 14);
      EXPECT_EQ(text->viewSize().width, pad ? 300 : 195);
      EXPECT_TRUE(text->isDouble());
      closePopups();
      button->removeFromParentAndCleanup(true);
    }
  }
}

TEST_F(RuleButtonTest, ByDefaultThePopupHangsBelowTheButtonByItsTopRightCorner) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    auto button = addButton(3);
    const float half = button->contentSize().width / 2;
    EXPECT_EQ(half, pad ? 30 : 15);  // the help image with text

    // A real tap on the button.
    const CGPoint centre{kOwnerAt.x + kButtonAt.x, kOwnerAt.y + kButtonAt.y};
    tap(centre);
    ASSERT_EQ(popups().size(), 1u);
    InfoAlert* alert = popups()[0];
    // The alert's position is its lower-left corner here, so adding its size gives the top right
    // one. On a pad that should be (210 + 30, 320 - 20) = (240, 300), on a phone (210 + 15, 320 -
    // 10) = (225, 310).
    const CGPoint corner{alert->position().x + alert->contentSize().width,
                         alert->position().y + alert->contentSize().height};
    EXPECT_NEAR(corner.x, centre.x + half, 0.5);
    EXPECT_NEAR(corner.y, centre.y - (pad ? 20 : 10), 0.5);
    // The stored position is in the owner's coordinates: 200 + 30 = 230 on a pad, where the corner
    // in the world is at 240.
    EXPECT_EQ(button->rulePosition().x, kButtonAt.x + half);
    EXPECT_EQ(button->ruleAnchorPoint().x, 1);
    EXPECT_EQ(button->ruleAnchorPoint().y, 1);
    // The margin: 25 x 20 on a pad, half on a phone.
    StringSprite* text = rules();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->position().x, pad ? 25 : 12.5f);
    EXPECT_EQ(text->position().y, alert->contentSize().height - (pad ? 20 : 10));

    // The next touch closes the pop-up and does not reach the button.
    advance(1.0);
    // The same point as the first tap: had the button received this touch as well, a new pop-up
    // would be open.
    tap(centre);
    EXPECT_TRUE(popups().empty());

    // A position the owner set is kept.
    button->setRulePosition(CGPoint{50, 60});
    // With the anchor at (0, 0) the pop-up's lower-left corner lands on the point itself, so its
    // position is simply the owner's plus the one set: (60, 80).
    button->setRuleAnchorPoint(CGPoint{0, 0});
    button->callback();
    ASSERT_EQ(popups().size(), 1u);
    EXPECT_EQ(popups()[0]->position().x, kOwnerAt.x + 50);
    EXPECT_EQ(popups()[0]->position().y, kOwnerAt.y + 60);
    closePopups();
    button->removeFromParentAndCleanup(true);
  }
}

TEST_F(RuleButtonTest, TheLookAndTitleByType) {
  start(Idiom::Pad);
  struct Case {
    int type;
    const char* normal;
    const char* pressed;  // null: none
    const char* titleKey;
  };
  const Case cases[] = {
      {2, "images/ui/button/bt_help_txt_1.png", nullptr, "infoalert_rule_fight"},
      {51, "images/ui/button/bt_help_txt_1.png", nullptr, "infoalert_rule"},
      {45, "images/ui/button/bt_help_1.png", "images/ui/button/bt_help_2.png", "infoalert_rule"},
      {23, "images/ui/button/bt_help_1.png", "images/ui/button/bt_help_2.png", "infoalert_rule_recruit"},
      {49, "images/ui/button/bt_help_1.png", "images/ui/button/bt_help_2.png", "infoalert_rule_daily_system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto button = addButton(c.type);
    EXPECT_EQ(button->name(), std::optional<std::string>(gameui::localizedText(c.titleKey)));
    // Compares the characters of the keys, not the addresses of the literals.
    EXPECT_STREQ(RuleButton::titleKey(c.type), c.titleKey);
    ASSERT_NE(button->normalSprite(), nullptr);
    EXPECT_EQ(textureOf(button->normalSprite()), image(c.normal));
    if (c.pressed) {
      ASSERT_NE(button->selectSprite(), nullptr);
      EXPECT_EQ(textureOf(button->selectSprite()), image(c.pressed));
    } else {
      EXPECT_EQ(button->selectSprite(), nullptr);
    }
    // The pad images are 60 x 60.
    EXPECT_EQ(button->contentSize().width, 60);
    EXPECT_EQ(button->contentSize().height, 60);
    EXPECT_EQ(button->target(), button.get());
    button->removeFromParentAndCleanup(true);
  }

  // The look follows the type at each entry, without leaving the old one; a
  // title set by the owner stays.
  auto button = addButton(45);
  // Replaces the title the button took on entering. Type 2 has a different default title, so
  // finding "Custom" after the second entry shows that a name already set is not overwritten.
  button->setName(std::string("Custom"));
  button->removeFromParentAndCleanup(true);
  button->setType(2);
  owner_->addChild(button);
  EXPECT_EQ(button->selectSprite(), nullptr);
  EXPECT_EQ(textureOf(button->normalSprite()), image("images/ui/button/bt_help_txt_1.png"));
  // One child means that the sprites of type 45 went away when those of type 2 were built.
  EXPECT_EQ(button->children()->count(), 1u);
  EXPECT_EQ(button->name(), std::optional<std::string>("Custom"));
}

TEST_F(RuleButtonTest, TheInitialSettingsFollowTheDevice) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    start(idiom);
    const bool pad = idiom == Idiom::Pad;
    auto button = RuleButton::node();
    EXPECT_EQ(button->type(), 3);
    EXPECT_EQ(button->size(), pad ? 18 : 9);
    // The phone's width is kept unhalved here; the rich text gets half of it, 195.
    EXPECT_FLOAT_EQ(button->ruleWidth(), pad ? 300 : 390);
    // A position of (-1, -1) is the state before any tap; opening the rules without a position set
    // by the owner replaces it with the place below the button.
    EXPECT_EQ(button->rulePosition().x, -1);
    EXPECT_EQ(button->rulePosition().y, -1);
    EXPECT_EQ(button->color().r, 238);
    EXPECT_EQ(button->color().b, 207);
    EXPECT_FALSE(button->name().has_value());
  }
}

TEST_F(RuleButtonTest, TheColourPropertyAnswersTheSameThroughEveryTypeAndNeverTintsTheButton) {
  start(Idiom::Pad);
  auto button = RuleButton::node();
  // The colour is written through the base type and read through the button, then the other way
  // round, so two separate copies of the property would be noticed.
  VxRGBAProtocol& asColoured = *button;
  asColoured.setColor(_vxColor3B{10, 20, 30});
  EXPECT_EQ(button->color().g, 20);
  button->setColor(_vxColor3B{40, 50, 60});
  EXPECT_EQ(asColoured.color().b, 60);
  // The displayed colour stays white although two colours were set: the property is stored but not
  // applied to the button's own drawing.
  const _vxColor3B shown = asColoured.displayedColor();
  EXPECT_EQ(shown.r, 255);
  EXPECT_EQ(shown.g, 255);
  EXPECT_EQ(shown.b, 255);
}

TEST_F(RuleButtonTest, TypeFiftyThreeIsUnderlinedDarkBrownText) {
  start(Idiom::Pad);
  auto plain = addButton(53);
  EXPECT_EQ(plain->name(), std::optional<std::string>(gameui::localizedText("infoalert_rule")));
  plain->removeFromParentAndCleanup(true);

  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    start(idiom);
    auto button = make<WindowedRuleButton>();
    ASSERT_TRUE(button->init());
    button->setType(54);
    button->setName(std::string("RULES"));
    button->setPosition(CGPoint{200, 150});
    // Added straight to the scene, without the offset owner, so (200, 150) is also the button's
    // centre on the screen, which the pixel bounds below are worked out from.
    scene_->addChild(button);

    // The size is the plain label's; the look is the line and the label.
    auto label = VxLabelTTF::labelWithString("RULES", "Verdana-Bold", static_cast<float>(button->size()));
    const CGSize text = label->contentSize();
    ASSERT_GT(text.width, 20);
    EXPECT_EQ(button->contentSize().width, text.width);
    EXPECT_EQ(button->contentSize().height, text.height);
    VxNode* look = button->normalSprite();
    ASSERT_NE(look, nullptr);
    // The order matters: the line comes first and the label second, so the text is drawn over the
    // line.
    ASSERT_EQ(look->children()->count(), 2u);
    EXPECT_NE(dynamic_cast<VxRenderTexture*>(look->children()->objectAtIndex(0)), nullptr);
    auto* shown = dynamic_cast<VxLabelTTF*>(look->children()->objectAtIndex(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->string(), "RULES");
    EXPECT_EQ(shown->color().r, 240);
    EXPECT_EQ(shown->color().g, 206);
    EXPECT_EQ(shown->color().b, 120);

    // On dark wood: a pale gold line as wide as the text along its bottom (also
    // where the line's texture comes out larger than asked, on the phone),
    // and the text above it.
    clearScreen(0.2f, 0.12f, 0.08f, 1);
    scene_->visit();
    readScreen();
    // The label's colour (240, 206, 120) passes with room for blending, while the background,
    // about (51, 31, 20), fails on red alone.
    auto gold = [](vxtest::Rgba p) { return p.r > 200 && p.g > 170 && p.b < 160 && p.r > p.b + 60; };
    const int left = static_cast<int>(200 - text.width / 2) - 3;
    const int right = static_cast<int>(200 + text.width / 2) + 3;
    const int bottom = static_cast<int>(150 - text.height / 2);
    int longest = 0, lineRow = -1;
    // Five rows are searched, since rounding may move the line a little from the computed bottom
    // edge.
    for (int y = bottom - 2; y <= bottom + 2; ++y) {
      int run = 0;
      for (int x = left; x <= right; ++x) {
        // Any pixel that is not gold starts the count again, so only an unbroken line gives a long
        // run; letters, with gaps between them, do not.
        run = gold(at(x, y)) ? run + 1 : 0;
        if (run > longest) {
          longest = run;
          lineRow = y;
        }
      }
    }
    EXPECT_GE(longest, static_cast<int>(text.width) - 2) << "row " << lineRow;
    int above = 0;
    // Starts just above the rows searched for the line, so the line's own pixels cannot be counted
    // as text.
    for (int y = bottom + 3; y < bottom + static_cast<int>(text.height); ++y) {
      // Small glyphs are mostly edges: inked is enough.
      for (int x = left; x <= right; ++x) above += at(x, y).r > 100 && at(x, y).r > at(x, y).b ? 1 : 0;
    }
    EXPECT_GT(above, 15);
    button->removeFromParentAndCleanup(true);
  }
}

TEST_F(RuleButtonTest, NeitherTheOwnerNorThePopupKeepsTheOtherAlive) {
  start(Idiom::Pad);
  platform::WeakRef<RuleButton> buttonRef;
  // The tests watch through weak references, and the inner block lets go of the strong ones, so
  // what still lives afterwards is held by something else.
  platform::WeakRef<VxNode> ownerRef;
  {
    auto owner = VxNode::node();
    owner->setContentSize(CGSize{400, 300});
    scene_->addChild(owner);
    auto button = RuleButton::node();
    owner->addChild(button);
    EXPECT_EQ(button->ruleParent(), owner);
    button->callback();
    ASSERT_EQ(popups().size(), 1u);
    buttonRef = button;
    ownerRef = owner;
    // Takes the owner and the button off the scene while the pop-up stays open, since the pop-up
    // is not a child of the owner.
    owner->removeFromParentAndCleanup(true);
  }
  // The button refers to its owner without holding it.
  EXPECT_TRUE(ownerRef.expired());
  // The pop-up holds the button, its delegate, until it leaves.
  ASSERT_FALSE(buttonRef.expired());
  // Each lock() gives a temporary reference that ends with its statement, so these checks do not
  // themselves keep the button alive until the last line.
  EXPECT_EQ(buttonRef.lock()->ruleParent(), nullptr);
  buttonRef.lock()->callback();  // no owner any more: nothing
  EXPECT_EQ(popups().size(), 1u);
  // Closing the pop-up releases the last hold on the button, which is why the button is gone right
  // after.
  tap(CGPoint{5, 5});
  EXPECT_TRUE(popups().empty());
  EXPECT_TRUE(buttonRef.expired());
}

}  // namespace
