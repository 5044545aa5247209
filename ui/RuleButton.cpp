/*
 * Draws a feature's help button and, on a tap, opens the rules text of its type in an info pop-up.
 * The setters only store values: onEnter turns type, title and size into a look, so they belong
 * before the button enters the stage, while the tap reads type, width and placement as they stand
 * then. Small helpers sort the types by look and by whether an open window or arena holds them
 * back. The reference node is referred to weakly, and a tap after it has gone does nothing.
 */
#include "ui/RuleButton.h"

#include <cmath>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "ui/GameHooks.h"
#include "ui/StringSprite.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"

namespace gameui {

namespace {

constexpr const char* kHelpTextImage = "images/ui/button/bt_help_txt";
constexpr const char* kHelpImage = "images/ui/button/bt_help";
constexpr const char* kFontName = "Verdana-Bold";
// The text links stand on the activity window's dark wood: pale gold.
constexpr _vxColor3B kLinkColor{240, 206, 120};

bool padLayout() { return StringSprite::isPad(); }

// Types whose look is the help image with text, without a pressed look.
bool hasTextImage(int type) {
  switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 14:
    case 21:
    case 31:
    case 51:
      return true;
    default:
      return false;
  }
}

// Neither type has a title key of its own, so without setName the link shows titleKey's generic
// title.
bool isTextLink(int type) { return type == 53 || type == 54; }

// Types whose rules stay shut on a phone while a window is open, or while
// the arena is open.
bool waitsForWindows(int type) { return type == 1 || type == 3 || type == 21 || type == 31 || type == 51; }

// Loads a sprite only to measure it; a picture that cannot be loaded gives 0 by 0.
CGSize imageSize(const std::string& file) {
  auto sprite = VxSprite::spriteWithFile(file);
  return sprite ? sprite->contentSize() : CGSize{0, 0};
}

// The title underlined: a container of the label's size holding the label
// and, behind it, a render texture whose line runs along the label's bottom.
Ref<VxNode> textLink(const std::string& title, float size) {
  auto label = VxLabelTTF::labelWithString(title, kFontName, size);
  if (!label) return nullptr;
  label->setColor(kLinkColor);
  const CGSize text = label->contentSize();
  auto container = VxNode::makeNode<VxSprite>();
  if (!container) return nullptr;
  container->setContentSize(text);
  const CGPoint centre{text.width / 2, text.height / 2};

  // The texture has a margin of `size` on each side. For a 100 by 20 label at size 9 it is asked
  // for as 118 by 38; if it comes out so, the line runs from (9, 9) to (109, 9), the label's
  // bottom edge once both are centred on the same point.
  auto line = VxRenderTexture::renderTextureWithWidth(static_cast<int>(text.width + 2 * size),
                                                      static_cast<int>(text.height + 2 * size));
  if (line) {
    // The texture may come out larger than asked (the engine's smallest
    // size); the line is kept at the label's bottom all the same.
    const CGSize drawn = line->contentSize();
    const float left = std::floor((drawn.width - text.width) / 2);
    const float bottom = std::floor((drawn.height - text.height) / 2);
    line->begin();
    vxPrimSetColorB(kLinkColor.r, kLinkColor.g, kLinkColor.b, 255);
    vxPrimSegment(CGPoint{left, bottom}, CGPoint{left + text.width, bottom});
    line->end();
    line->setPosition(centre);
    if (line->sprite()) line->sprite()->setOpacity(255);
    // Added before the label, so that the label is drawn over it; without a texture the link is
    // plain text.
    container->addChild(line);
  }
  label->setPosition(centre);
  label->setOpacity(255);
  container->addChild(label);
  return container;
}

}  // namespace

Ref<RuleButton> RuleButton::node() {
  auto button = make<RuleButton>();
  return button->init() ? button : nullptr;
}

bool RuleButton::init() {
  if (!VxSimpleButton::init()) return false;
  const bool pad = padLayout();
  color_ = _vxColor3B{238, 228, 207};
  size_ = pad ? 18 : 9;
  type_ = 3;
  ruleWidth_ = pad ? 300.0f : 300.0f * 1.3f;
  ruleAnchorPoint_ = CGPoint{0, 0};
  // (-1, -1) stands for no position; callback tests for exactly this pair.
  rulePosition_ = CGPoint{-1, -1};
  return true;
}

const char* RuleButton::titleKey(int type) {
  switch (type) {
    case 1:
      return "infoalert_rule_timebox";
    case 2:
      return "infoalert_rule_fight";
    case 3:
      return "infoalert_rule_abyss";
    case 4:
      return "infoalert_rule_main_fight";
    case 11:
      return "infoalert_rule_cat";
    case 12:
      return "infoalert_rule_engrave";
    case 13:
      return "infoalert_rule_team_fight";
    case 14:
      return "infoalert_rule_team_boss";
    case 21:
      return "infoalert_rule_mining";
    case 22:
      return "infoalert_rule_star";
    case 23:
      return "infoalert_rule_recruit";
    case 24:
      return "infoalert_rule_strengthen";
    case 25:
      return "infoalert_rule_shop";
    case 31:
      return "infoalert_rule_fishing";
    case 32:
      return "infoalert_rule_food";
    case 33:
      return "infoalert_rule_car";
    case 41:
      return "infoalert_rule_sacrific";
    case 42:
      return "infoalert_rule_star_room";
    case 43:
      return "infoalert_rule_offer_task";
    case 44:
      return "infoalert_rule_role_system";
    case 46:
      return "infoalert_rule_weapon_system";
    case 47:
      return "infoalert_rule_phalanx_system";
    case 48:
      return "infoalert_rule_guansing_system";
    case 49:
      return "infoalert_rule_daily_system";
    // Types 51, 53 and 54 end here too. callback falls back on the same key when a type has no
    // rules text.
    default:
      return "infoalert_rule";
  }
}

void RuleButton::onEnter() {
  VxSimpleButton::onEnter();
  // Looked up once and kept: a later change of type keeps this title until setName replaces or
  // clears it.
  if (!name_) name_ = localizedText(titleKey(type_));
  // The parent replaces a node set through setRuleParent, so the reference shares the coordinates
  // of position(), from which callback derives the place.
  if (VxNode* owner = parent()) ruleParent_ = owner;

  Ref<VxNode> normal;
  Ref<VxNode> pressed;
  if (hasTextImage(type_)) {
    const std::string base = kHelpTextImage;
    normal = VxSprite::spriteWithFile(base + "_1.png");
    // The size comes from the second picture although the first is the one drawn.
    setContentSize(imageSize(base + "_2.png"));
  } else if (isTextLink(type_)) {
    normal = textLink(*name_, static_cast<float>(size_));
    auto plain = VxLabelTTF::labelWithString(*name_, kFontName, static_cast<float>(size_));
    if (plain) {
      plain->setColor(kLinkColor);
      setContentSize(plain->contentSize());
    }
  } else {
    const std::string base = kHelpImage;
    normal = VxSprite::spriteWithFile(base + "_1.png");
    pressed = VxSprite::spriteWithFile(base + "_2.png");
    if (pressed) setContentSize(pressed->contentSize());
  }

  setTarget(this);
  setCall(Call("callback", [](platform::Object* target, platform::Object*) {
    if (auto* button = dynamic_cast<RuleButton*>(target)) button->callback();
  }));
  setNormalSprite(normal);
  // A look of an earlier type does not stay behind.
  setSelectSprite(pressed);
}

bool RuleButton::isWindowOpen() {
  Window* host = Window::shared();
  return host && host->isHasWindow();
}

void RuleButton::callback() {
  GameHooks& hooks = gameHooks();
  if (hooks.isFighting()) return;
  // Locked for the whole call, so the reference node cannot go while the pop-up is being set up.
  const Ref<VxNode> reference = ruleParent_.lock();
  if (!reference) return;
  const bool pad = padLayout();
  // On a pad an open window does not hold type 3 back, but an open arena does.
  if (waitsForWindows(type_) && ((!pad && isWindowOpen()) || hooks.isArenaOpen())) return;

  // Computed at the first tap and then kept. A button 40 wide at (100, 200) gives (120, 190) on a
  // phone and (120, 180) on a pad.
  if (rulePosition_.x == -1 && rulePosition_.y == -1) {
    rulePosition_ = CGPoint{position().x + contentSize().width / 2, position().y - (pad ? 20.0f : 10.0f)};
    ruleAnchorPoint_ = CGPoint{1, 1};
  }

  std::string text = hooks.ruleText(type_);
  if (text.empty()) text = localizedText("infoalert_rule");
  auto rules = StringSprite::create(text, std::string(kFontName), std::string("#EBE2D0"),
                                    CGSize{ruleWidth_, 0}, pad ? 16 : 20, pad ? 22 : 28, true);
  if (!rules) return;
  InfoAlert::show(this, rules, reference.get(), rulePosition_, ruleAnchorPoint_,
                  pad ? CGSize{25, 20} : CGSize{12.5f, 10});
}

}  // namespace gameui
