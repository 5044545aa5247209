// The start screen's creation page: the roles to pick, the name box with its
// checks and rolled names, and the request that creates the character.
#include "app/GameStart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/AppHooks.h"
#include "app/GameLoading.h"
#include "app/SNSHelper.h"
#include "data/BaseGameConfig.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/GameFilter.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxBMFontConfiguration.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/nodes/vxShadowedText.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/app/SystemBrowser.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/text/FontRasterizer.h"
#include "ui/AnimationPlayer.h"
#include "ui/IconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "app/gameStartSupport.h"


using platform::Dict;
using platform::List;
using platform::Value;
using namespace gamestart;

namespace {

// Builds the creation page and keeps one role, one portrait and one name in step. showCreate lays
// out cards, toggles, name box and dice, then picks role 1; a tapped toggle goes through
// doSelectRole, which swaps the portrait and rolls a name from the pools of that role's sex. A
// rolled name lives in select_role_name_ and a typed one in input_role_name_, which wins while it
// is set. The text field exists between showInputField and editRoleNameEnd or removeInputField.
// doCreate runs the name through checkName and sends it with the role id if no rule refuses it.
constexpr const char* kSystemFont = "Helvetica";
constexpr float kSystemFontSize = 14;
// The name field's box: the parchment of the game's frames.
constexpr _vxColor3B kNameFieldColour{236, 224, 196};

}  // namespace

// ---- Creation page ----

void GameStart::fillNamePools() {
  // Emptying the pools first keeps a second fill from doubling every name. Rows of sex 0 go to
  // both family-name pools whatever their kind; sex 1 fills the pools ending in 1 and sex 2 those
  // ending in 0, with kind 1 for family and kind 2 for given names. Rows with other values are
  // dropped.
  randomName1_.clear();
  randomLastName1_.clear();
  randomName0_.clear();
  randomLastName0_.clear();
  for (const Value& row : GameDB::shared()->getNames()) {
    const int sexOfName = platform::intValue(platform::get(row, "sex"));
    const int kind = platform::intValue(platform::get(row, "t"));
    const std::string text = platform::stringValue(platform::get(row, "n"));
    if (sexOfName == 0) {
      randomLastName0_.push_back(text);
      randomLastName1_.push_back(text);
    } else if (sexOfName == 1 && kind == 1) {
      randomLastName1_.push_back(text);
    } else if (sexOfName == 1 && kind == 2) {
      randomName1_.push_back(text);
    } else if (sexOfName == 2 && kind == 1) {
      randomLastName0_.push_back(text);
    } else if (sexOfName == 2 && kind == 2) {
      randomName0_.push_back(text);
    }
  }
  // Nine localized family names, and below them nine given names, join the pools of sex 1 alone,
  // so those pools have entries even when the table gives no rows.
  for (int i = 1; i <= 9; ++i) {
    randomLastName1_.push_back(
        gameui::localizedText(gameui::formatText("start_last_name_%i", {static_cast<long long>(i)})));
  }
  for (int i = 1; i <= 9; ++i) {
    randomName1_.push_back(
        gameui::localizedText(gameui::formatText("start_name_%i", {static_cast<long long>(i)})));
  }
}

// A value other than 1 selects the 0 pools. The result refers to the member itself, so it changes
// with the next fill and must not outlive the screen.
const std::vector<std::string>& GameStart::namePool(int sexOfPool, bool familyNames) const {
  if (sexOfPool == 1) return familyNames ? randomLastName1_ : randomName1_;
  return familyNames ? randomLastName0_ : randomName0_;
}

std::size_t GameStart::randomNameIndex(std::size_t n, std::uint32_t draw) {
  if (n <= 1) return 0;
  // The product is formed in 64 bits so that it can't wrap for a large pool.
  const std::uint64_t r = draw % (100 * static_cast<std::uint64_t>(n - 1));
  // The sum comes to r / 100 + 0.5, cut to a whole number. With n = 5, r runs from 0 to 399: 0 to
  // 49 give index 0, 50 to 149 give 1, and 350 to 399 give 4. The first and last names therefore
  // come up half as often as the ones between them.
  const auto index = static_cast<std::size_t>((static_cast<double>(r) + 100) / 100 + 0.5 - 1);
  return std::min(index, n - 1);
}

// Draws a family name and a given name separately and joins them in that order. An empty pool adds
// nothing, so the result can be a half name or an empty string.
std::string GameStart::getRoleName() {
  auto draw = [](const std::vector<std::string>& pool) -> std::string {
    if (pool.empty()) return {};
    return pool[randomNameIndex(pool.size(), platform::Random::shared().uniform32())];
  };
  return draw(namePool(sex_, true)) + draw(namePool(sex_, false));
}

// Writes the rolled name to the label and, if one is open, to the text field. Clearing
// input_role_name_ matters: while it holds a value, doCreate and a reopened field would use the
// older typed name instead of the rolled one.
void GameStart::doGetRoleName() {
  select_role_name_ = getRoleName();
  if (name_label_) name_label_->setString(select_role_name_);
  if (nameInput_) nameInput_->setText(select_role_name_);
  input_role_name_.reset();
}

std::string GameStart::portraitPath(std::int32_t roleId) {
  return gameui::formatText("images/start/role/player_sbig_%i.png", {static_cast<long long>(roleId)});
}

// The toggles carry their role id, 1 to 6, as tag in the shared menu. The cast turns an item of
// another type into null, and a toggle that could not be built gives null as well, so callers have
// to test the result.
VxMenuItemToggle* GameStart::roleToggle(std::int32_t roleId) const {
  return menu_ ? dynamic_cast<VxMenuItemToggle*>(menu_->getChildByTag(roleId)) : nullptr;
}

Ref<VxNode> GameStart::getRoleLabelSprite(std::int32_t roleId, float width, float height) {
  const Value row = GameDB::shared()->getRoleInfo(roleId);
  // An unknown role gives an empty node, while a row without office or info gives null. showCreate
  // accepts both, leaving the card blank.
  if (row.is_null()) return VxNode::node();
  const Value& office = platform::get(row, "office");
  const Value& info = platform::get(row, "info");
  if (office.is_null() || info.is_null()) return nullptr;
  const Value skill = GameDB::shared()->getSkillInfo(platform::intValue(platform::get(row, "sk")));
  const std::string jobText =
      gameui::localizedFormat("start_job", {platform::stringValue(platform::get(row, "job"))});
  const std::string skillText =
      gameui::localizedFormat("start_skill", {platform::stringValue(platform::get(skill, "name"))});
  const std::string officeText = gameui::localizedFormat("start_office", {platform::stringValue(office)});
  if (jobText.empty() || skillText.empty() || officeText.empty()) return nullptr;

  auto node = VxNode::node();
  node->setContentSize(CGSize{width, height});
  node->setAnchorPoint(CGPoint{0.5f, 0.5f});
  const float size = byDevice(15, 19);
  auto label = [&](const std::string& text, float fontSize, _vxColor4B fill) {
    auto made =
        VxLabelFX::labelWithString(text, CGSize{0, 0}, 1, kBold, fontSize, CGSize{0, 0}, 0, kBlack, fill);
    return made;
  };
  auto title = label(platform::stringValue(office), byDevice(22, 24), kWhite);
  // A light grey: the card's wood is dark.
  auto infoLabel = label(platform::stringValue(info), size, _vxColor4B{190, 190, 190, 255});
  const _vxColor4B orange{240, 150, 28, 255};
  auto job = label(jobText, size, orange);
  auto skillLabel = label(skillText, size, orange);
  auto officeLabel = label(officeText, size, orange);
  if (!title || !infoLabel || !job || !skillLabel || !officeLabel) return node;
  // These four lines are anchored at their left edge, so the x values below are where their text
  // begins; the title is placed by its centre.
  for (auto* each : {infoLabel.get(), job.get(), skillLabel.get(), officeLabel.get()})
    each->setAnchorPoint(CGPoint{0, 0.5f});
  if (pad()) {
    title->setPosition(CGPoint{width / 2, 108});
    infoLabel->setPosition(CGPoint{20, 80});
    job->setPosition(CGPoint{20, 50});
    skillLabel->setPosition(CGPoint{135, 50});
    officeLabel->setPosition(CGPoint{20, 25});
  } else {
    const CGSize t = title->contentSize();
    // On phones the title's place depends on its own width, and the other lines take their left
    // edge from it. A title 44 wide gets x = (22 + 138) / 2 = 80, so the column starts at 80 - 22
    // = 58.
    title->setPosition(CGPoint{(t.width / 2 + 138) / 2, height - 10});
    const float left = title->position().x - t.width / 2;
    auto below = [&](VxNode* line, VxNode* previous, float previousHeight) {
      // Stacks a line under the previous one with a gap of 2. If the previous centre is at y 66
      // and that line is 18 high, a line also 18 high is centred at 66 - 9 - 2 - 9 = 46.
      line->setPosition(
          CGPoint{left, previous->position().y - previousHeight / 2 - 2 - line->contentSize().height / 2});
    };
    infoLabel->setPosition(
        CGPoint{left, title->position().y - t.height / 2 - 2 - infoLabel->contentSize().height / 2});
    below(job.get(), infoLabel.get(), infoLabel->contentSize().height);
    below(skillLabel.get(), job.get(), job->contentSize().height);
    below(officeLabel.get(), skillLabel.get(), skillLabel->contentSize().height);
  }
  for (auto* each : {title.get(), infoLabel.get(), job.get(), skillLabel.get(), officeLabel.get()})
    node->addChild(each);
  return node;
}

void GameStart::showCreate() {
  const CGSize w = win();
  const CGSize box = pad() ? CGSize{250, 228} : CGSize{216, 100};
  const float margin = byDevice(36, 18);
  const float offset = (!pad() && std::max(w.width, w.height) == 568) ? 44 : 0;

  // The old page goes before the new layer is made, so that members such as layer_create_ are
  // assigned afresh after the cleaning and not wiped by it.
  cleanAll();
  layer_create_ = VxLayer::node();

  std::vector<CGPoint> centres;
  if (pad()) {
    centres = {CGPoint{margin + box.width / 2, w.height - margin - box.height / 2},
               CGPoint{margin + box.width / 2, w.height / 2},
               CGPoint{margin + box.width / 2, margin + box.height / 2}};
  } else {
    // On a phone screen 320 high the cards, each 100 high, are centred at y 265, 159.75 and 54.5,
    // which leaves 5 points above the first and 4.5 below the last.
    CGPoint at{offset + box.width / 2, w.height - box.height / 2 - 5};
    for (int i = 0; i < 3; ++i) {
      centres.push_back(at);
      at.y -= box.height + 5.25f;
    }
  }
  for (const CGPoint& at : centres) {
    auto holder = VxNode::node();
    holder->setContentSize(box);
    holder->setAnchorPoint(CGPoint{0.5f, 0.5f});
    if (auto back = sprite("images/start/create/role_button_bg.png")) {
      const CGSize size = back->contentSize();
      // The card picture is stretched to the box whatever its own size; the test for zero keeps an
      // empty picture from causing a division by zero.
      back->setScaleX(size.width > 0 ? box.width / size.width : 1);
      back->setScaleY(size.height > 0 ? box.height / size.height : 1);
      back->setPosition(CGPoint{box.width / 2, box.height / 2});
      holder->addChild(back);
    }
    addAt(layer_create_, holder, at, 0);
  }
  std::vector<Ref<VxNode>> descriptions;
  // There is one card for each row of two toggles, and it describes the row's odd role: 1 stands
  // beside 2, 3 beside 4 and 5 beside 6.
  for (std::int32_t role : {1, 3, 5}) descriptions.push_back(getRoleLabelSprite(role, box.width, box.height));

  addChild(layer_create_);
  // The toggles and buttons below go into menu_ without a null test, so this call has to come
  // before them and leave menu_ set.
  loadMenu(layer_create_.get());
  showCloseBtn(layer_create_.get());
  loadBackground();

  const char* padPoints[] = {"{-420,290}", "{-280,290}",  "{-420,60}",
                             "{-280,60}",  "{-420,-175}", "{-280,-175}"};
  const char* phonePoints[] = {"{-210,125}", "{-56,86}",   "{-210,20}",
                               "{-56,-19}",  "{-210,-86}", "{-56,-124}"};
  // The point tables are indexed by role - 1 and count from the screen's centre, as menu items do.
  // A role whose images can't be loaded is skipped, and the others keep their places and tags.
  for (std::int32_t role = 1; role <= 6; ++role) {
    auto off = VxMenuItemImage::itemWithNormalImage("images/start/create/bt_c1.png",
                                                    "images/start/create/bt_c1.png");
    auto on = VxMenuItemImage::itemWithNormalImage("images/start/create/bt_c2.png",
                                                   "images/start/create/bt_c2.png");
    if (!off || !on) continue;
    auto toggle = VxMenuItemToggle::itemWithTarget(this, VX_SEL(GameStart::doSelectRole), {off, on});
    if (!toggle) continue;
    toggle->setTag(role);
    const platform::Point point =
        platform::pointFromString(pad() ? padPoints[role - 1] : phonePoints[role - 1]);
    const CGPoint at{point.x, point.y};
    toggle->setPosition(at);
    if (!pad()) toggle->setScale(1.15f);
    menu_->addChild(toggle);
    if (auto head = gameui::RoleIconViewerContent::create(role, 1)) {
      head->setScale(byDevice(0.68f, 0.78f));
      head->setAnchorPoint(CGPoint{0.5f, 0});
      const CGSize size = toggle->contentSize();
      const float scale = toggle->scale();
      // The head is a child of the page and not of the menu, so the centre is added back. The
      // point is the toggle's lower right corner: on a 1024 by 768 screen role 1 sits at (92,
      // 674), and a toggle 100 by 100 at scale 1 would put the head's foot at (142, 624).
      const CGPoint corner{centre().x + at.x + size.width * scale / 2,
                           centre().y + at.y - size.height * scale / 2};
      addAt(layer_create_, head, corner, 5);
    }
  }
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    if (descriptions[i]) addAt(layer_create_, descriptions[i], centres[i], 1);
  }

  if (pad()) {
    if (auto create = imageItem("images/start/btn-start", this, VX_SEL(GameStart::doCreate))) {
      create->setTag(kStartTag);
      create->setPosition(inMenu(CGPoint{w.width / 2 + 110, w.height / 2 - 310}));
      menu_->addChild(create);
    }
  } else if (auto create = imageItem("images/ui/wback/btn-start", this, VX_SEL(GameStart::doCreate))) {
    create->setTag(kStartTag);
    create->setScale(0.9f);
    create->setPosition(inMenu(CGPoint{w.width / 2 + 110, w.height / 2 - 137.5f}));
    menu_->addChild(create);
  }

  auto nameBox = sprite(pad() ? "images/start/create/bg-input.png" : "images/ui/wback/bg-input.png");
  // Without its picture the box is still made, with a fixed size, because the name label hangs in
  // it and nameRoom finds it by its tag to place the field and limit the name.
  if (!nameBox) {
    nameBox = VxSprite::node();
    nameBox->setContentSize(pad() ? CGSize{200, 40} : CGSize{150, 24});
  }
  addAt(layer_create_, nameBox, pad() ? CGPoint{620, 176} : CGPoint{w.width / 2 + 110, 82}, 12, kNameBoxTag);
  name_label_ = shadowLabel("", kHeiti, 18, CGSize{-1.5f, -1.5f}, 2, kWhite);
  if (name_label_) {
    name_label_->setAnchorPoint(CGPoint{0, 0.5f});
    const CGSize size = nameBox->contentSize();
    name_label_->setPosition(pad() ? CGPoint{5, size.height / 2 - 2} : CGPoint{2, size.height / 2 - 1});
    nameBox->addChild(name_label_);
  }

  // The screen owns the menus that own these callbacks, so a strong reference in them would form a
  // cycle and the screen would never be freed. Locking the weak one keeps the screen alive for the
  // length of the call.
  platform::WeakRef<GameStart> weak(this);
  if (auto dice = imageItem("images/start/create/btn_random", [weak](platform::Object*) {
        if (Ref<GameStart> screen = weak.lock()) screen->doGetRoleName();
      })) {
    auto diceMenu = VxMenu::node();
    diceMenu->setPosition(centre());
    if (pad()) {
      dice->setPosition(inMenu(CGPoint{w.width / 2 + 205, w.height / 2 - 207}));
    } else {
      dice->setScale(1.4f);
      dice->setPosition(inMenu(CGPoint{w.width / 2 + 185.5f, w.height / 2 - 78.5f}));
    }
    diceMenu->addChild(dice);
    layer_create_->addChild(diceMenu, 999);
    // nameRoom reads the dice's position through this reference to end the name's room before the
    // button.
    dice_ = dice;
  }

  if (auto open = VxMenuItemImage::itemWithNormalImage("images/btn-tmp.png", "images/btn-tmp.png",
                                                       [weak](platform::Object*) {
                                                         if (Ref<GameStart> screen = weak.lock())
                                                           screen->doShowInput();
                                                       })) {
    // A fully transparent item stretched over the name box makes the whole box a tap area that
    // opens the text field.
    open->setOpacity(0);
    if (pad()) {
      open->setPosition(inMenu(CGPoint{w.width / 2 + 78, w.height / 2 - 207}));
      open->setScaleX(10);
      open->setScaleY(2);
    } else {
      open->setPosition(inMenu(CGPoint{w.width / 2 + 92, w.height / 2 - 78.5f}));
      open->setScaleX(15);
      open->setScaleY(2.5f);
    }
    menu_->addChild(open);
  }

  select_role_id_ = 1;
  showSelectRole();
  doGetRoleName();
  if (VxMenuItemToggle* first = roleToggle(1)) first->setSelectedIndex(1);
}

void GameStart::doSelectRole(platform::Object* sender) {
  auto* toggle = dynamic_cast<VxMenuItemToggle*>(sender);
  if (!toggle) return;
  click();
  // The old toggle is switched off before the tapped one is switched on at the end. Tapping the
  // role already selected makes both the same toggle, and this order leaves it on.
  if (VxMenuItemToggle* previous = roleToggle(select_role_id_)) previous->setSelectedIndex(0);
  select_role_id_ = toggle->tag();
  showSelectRole();
  // Odd roles give 1 and even ones 0, so role 4 draws from the 0 pools. This has to be set before
  // doGetRoleName rolls the name, which also replaces a name the player has typed.
  sex_ = toggle->tag() % 2;
  toggle->setSelectedIndex(1);
  doGetRoleName();
}

// The old portrait is removed before the new picture is loaded, so a missing picture leaves no
// portrait rather than that of another role.
void GameStart::showSelectRole() {
  if (portrait_) {
    portrait_->stopAllActions();
    if (portrait_->parent()) portrait_->removeFromParentAndCleanup(true);
    portrait_ = nullptr;
  }
  auto picture = sprite(portraitPath(select_role_id_));
  if (!picture) return;
  picture->setAnchorPoint(CGPoint{0.5f, 0});
  if (pad()) {
    picture->setPosition(CGPoint{630, 200});
  } else {
    picture->setScale(0.82f);
    // The feet stand on the name box's top edge (the box spans y 67 to 97),
    // not hidden under it.
    picture->setPosition(CGPoint{win().width / 2 + 105, 98});
  }
  // The portrait is added to the screen behind the page, not to layer_create_, so it stays in
  // place when the page slides up for the keyboard.
  addChild(picture, -1);
  portrait_ = picture;
}

void GameStart::doShowInput() {
  // One field at a time: a second tap would otherwise replace nameInput_ and leave the first field
  // in the view with nothing to remove it.
  if (nameInput_) return;
  showInputField();
}

void GameStart::showInputField() {
  const CGSize w = win();
  CGRect frame;
  std::string font = kBold;
  float size = 16;
  if (pad()) {
    frame = CGRect{{495, w.height - 570}, {190, 28}};
  } else {
    const float x = std::max(w.width, w.height) == 568 ? 300.75f : 256.75f;
    frame = CGRect{{x, 68}, {150.25f, 21}};
    size = 11;
  }
  // The field lies over the name box, where the name shows, and stops short
  // of the dice button. (At its given x it started 25 points left of the
  // box on the pad and 18 on the phones, and ran under the dice.)
  // The page slides up to make room for a keyboard on the screen; without
  // one (a desktop) it stays, and the field lies where the name box stands.
  const float slide = byDevice(380, 160);
  const bool makeRoom = platform::Application::shared().hasScreenKeyboard();
  // The fixed frames are meant for the page already slid up, so without a slide the distance is
  // added back. Frame y runs downwards from the top of the screen.
  if (!makeRoom) frame.origin.y += slide;
  // Inside the box's border, where the name shows.
  const CGRect room = nameRoom();
  if (room.size.width > 0 && room.size.height > 0) {
    const float inset = byDevice(4, 2);
    frame.origin.x = room.origin.x + inset;
    frame.size.width = std::max(room.size.width - 2 * inset, 1.0f);
    // Turns the box's top edge, measured from below, into a distance from the top. On a pad 768
    // high, a box 40 high centred at y 176 has its top at 196: 768 - 196 + 4 = 576, and less the
    // slide of 380 the field starts at 196.
    frame.origin.y = w.height - (room.origin.y + room.size.height) + inset - (makeRoom ? slide : 0);
    frame.size.height = std::max(room.size.height - 2 * inset, 1.0f);
  }
  nameInput_ = VxTextField::fieldWithFrame(frame);
  if (!nameInput_) return;
  nameInput_->setFont(font, size);
  // The parchment of the game's frames, without the white box's grey border.
  nameInput_->setBorderStyle(VxTextField::BorderStyle::None);
  nameInput_->setColor(kNameFieldColour);
  nameInput_->setText(input_role_name_ ? *input_role_name_ : select_role_name_);
  nameInput_->setDelegate(this);
  nameInput_->setReturnKeyType(VxTextField::ReturnKeyType::Done);
  // The field takes the name label's place while it edits: a text cleared
  // in it leaves no name showing beneath (editing's end shows the label).
  if (name_label_) name_label_->setVisible(false);
  // The field does not move with the page, so it stays hidden until the slide has brought the name
  // box to it. The callback holds its own reference, so the field outlives an editing that ends
  // during those 0.2 seconds.
  nameInput_->setHidden(makeRoom);
  nameInput_->addToView();
  nameInput_->becomeFirstResponder();
  if (layer_create_ && makeRoom) {
    Ref<VxTextField> field = nameInput_;
    layer_create_->runAction(
        VxSequence::actions(VxMoveTo::actionWithDuration(0.2f, CGPoint{0, slide}),
                            VxCallBlock::actionWithBlock([field] { field->setHidden(false); })));
  }
}

// Drops the field without keeping its text or sliding the page back, unlike editRoleNameEnd. The
// member is emptied and the delegate cleared first, so that an end-of-editing callback from the
// removal can't reach this screen.
void GameStart::removeInputField() {
  if (!nameInput_) return;
  Ref<VxTextField> field = std::exchange(nameInput_, nullptr);
  field->setDelegate(nullptr);
  field->removeFromSuperview();
}

float GameStart::systemTextWidth(const std::string& text, float fontSize) {
  platform::TextStyle style;
  style.fontName = kSystemFont;
  style.fontSize = fontSize;
  auto size = platform::FontRasterizer::shared().measure(text, style);
  // Text that can't be measured counts as 0 wide and so passes the width rules.
  return size ? size->width : 0;
}

void GameStart::editRoleNameEnd(platform::Object* /*sender*/) {
  // Return and the end of editing both lead here, and the first call empties nameInput_, so a
  // second one does nothing.
  if (!nameInput_) return;
  if (layer_create_) {
    // An upward slide still running would compete with the move back to rest, and its callback
    // would show a field that is already gone.
    layer_create_->stopAllActions();
    layer_create_->runAction(VxMoveTo::actionWithDuration(0.2f, CGPointZero));
  }
  // The member and the delegate are cleared before the field gives up focus, because that can
  // report the end of editing and enter this method again. The local reference keeps the field
  // alive until its text is read.
  Ref<VxTextField> field = std::exchange(nameInput_, nullptr);
  field->setDelegate(nullptr);
  field->resignFirstResponder();
  field->removeFromSuperview();

  const std::string kept = nameWithinWidth(field->text());
  // An emptied field is stored as an empty typed name, not as none, so doCreate asks for a name
  // instead of falling back to the rolled one.
  input_role_name_ = kept;
  if (name_label_) {
    name_label_->setString(kept);
    name_label_->setVisible(true);
  }
}

bool GameStart::acceptsNameReplacement(std::string_view replacement) {
  // Deletions pass, and so does a text of more than 10 bytes, such as four Chinese characters of 3
  // bytes each. Shorter texts are judged by their first two bytes.
  if (replacement.empty() || replacement.size() > 10) return true;
  const auto b0 = static_cast<unsigned char>(replacement[0]);
  const auto b1 = replacement.size() > 1 ? static_cast<unsigned char>(replacement[1]) : 0;
  // In UTF-8 this refuses four-byte characters such as the emoji U+1F600 (F0 9F 98 80). The next
  // test refuses U+2000 to U+27BF, for instance U+2764 (E2 9D A4), and the third a character from
  // "1" to ":" followed by an E2 byte, as in a keycap "1". Chinese characters start with E3 to E9
  // and pass.
  if (b0 == 0xF0 && b1 >= 0x80 && b1 <= 0x9F) return false;
  if (b0 == 0xE2 && b1 >= 0x80 && b1 <= 0x9E) return false;
  if (b0 >= 0x31 && b0 <= 0x3A && b1 == 0xE2) return false;
  return true;
}

CGRect GameStart::nameRoom() const {
  VxNode* box = layer_create_ ? layer_create_->getChildByTag(kNameBoxTag) : nullptr;
  // An empty rectangle means the room is unknown: showInputField then keeps its fixed frame, and
  // nameWithinWidth applies its fixed limit alone.
  if (!box) return CGRect{};
  // In the page's resting place, whatever slide it is in.
  const CGPoint shift = layer_create_->position();
  const CGSize size = box->contentSize();
  const CGPoint a = box->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint b = box->convertToWorldSpace(CGPoint{size.width, size.height});
  float left = std::min(a.x, b.x) - shift.x;
  float right = std::max(a.x, b.x) - shift.x;
  const float bottom = std::min(a.y, b.y) - shift.y;
  const float top = std::max(a.y, b.y) - shift.y;
  if (dice_ && dice_->parent()) {
    const float diceLeft = dice_->convertToWorldSpace(CGPoint{0, 0}).x - shift.x;
    // The room is cut only when the dice's left edge lies inside the box. On a pad, a box from 520
    // to 720 with the dice starting at 690 leaves 520 to 686.
    if (diceLeft > left && diceLeft < right) right = diceLeft - byDevice(4, 2);
  }
  if (right < left) right = left;
  return CGRect{{left, bottom}, {right - left, top - bottom}};
}

std::string GameStart::nameWithinWidth(const std::string& typed) const {
  const float fontSize = name_label_ ? name_label_->fontSize() : 18;
  // The rule's width: each character alone in the system font at the
  // label's size.
  const float limit = byDevice(175, 275);
  // The room in the box, before the dice, holds the name as the label draws
  // it: in the label's font, at a size that counts pixels (on a retina
  // screen its characters are half as many points wide), with the margin
  // its shadow takes.
  const float pixelsPerPoint = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  // Infinity switches the box rule off when no box is found, as every width stays below it.
  float room = std::numeric_limits<float>::infinity();
  const CGRect box = nameRoom();
  if (box.size.width > 0) {
    room = box.size.width;
    if (name_label_) {
      const CGSize shadow = vxTransformDimensions(CGSizeZero, name_label_->shadowOffsetInPixels(),
                                                  name_label_->shadowBlurInPixels());
      // The label's left inset and its shadow come off the room. A room 166 wide, with the label
      // at x 5 and a shadow of 4 pixels at 2 pixels per point, leaves 166 - 5 - 2 = 159.
      room -= name_label_->position().x + shadow.width / pixelsPerPoint;
    }
  }
  auto drawnWidth = [&](const std::string& character) {
    if (!name_label_) return systemTextWidth(character, fontSize);
    platform::TextStyle style;
    style.fontName = name_label_->fontName();
    style.fontSize = fontSize;
    const auto size = platform::FontRasterizer::shared().measure(character, style);
    return size ? size->width / pixelsPerPoint : 0.0f;
  };
  std::string kept;
  float width = 0;
  float drawn = 0;
  for (std::size_t at = 0; at < typed.size();) {
    const std::string character = typed.substr(at, platform::decodeUtf8(typed, at).size);
    width += systemTextWidth(character, fontSize);
    drawn += drawnWidth(character);
    // Stops at the first character that passes either limit and tries no later, narrower one, so
    // the result is a beginning of the typed text made of whole characters. With a limit of 175
    // and characters 18 wide, nine are kept (162), since a tenth would make 180.
    if (width > limit || drawn > room) break;
    kept += character;
    at += character.size();
  }
  return kept;
}

std::string GameStart::textWithinField(const VxTextField& field, const std::string& text) {
  const VxLabelTTF* label = field.label();
  if (!label) return text;
  // The field's label sizes its font in points and draws it in pixels.
  const float pixelsPerPoint = vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f;
  platform::TextStyle style;
  style.fontName = label->fontName();
  style.fontSize = label->fontSize() * pixelsPerPoint;
  auto fits = [&](const std::string& shown) {
    const auto size = platform::FontRasterizer::shared().measure(shown, style);
    // Text that can't be measured counts as fitting, so a failed measurement never cuts a name.
    return !size || size->width / pixelsPerPoint <= field.textRoom();
  };
  if (fits(text)) return text;
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    // Steps by whole characters so that none is split; the minimum of 1 keeps the loop moving
    // should decoding report a size of 0. Each beginning is measured as one piece, not as a sum of
    // single characters.
    const std::size_t length = std::max<std::size_t>(platform::decodeUtf8(text, at).size, 1);
    if (!fits(text.substr(0, at + length))) break;
    kept = text.substr(0, at + length);
    at += length;
  }
  return kept;
}

// Returning true lets the field make the change itself; returning false means it must not, either
// because the text is refused or because this method has already set the result.
bool GameStart::textField(VxTextField* field, NSRange range, const std::string& replacement) {
  if (!acceptsNameReplacement(replacement)) return false;
  if (!field || replacement.empty()) return true;
  // The width rule that ends the editing holds while typing too: a change
  // that would make the name too wide goes in only as far as it fits.
  std::string changed = field->text();
  // A location past the end would make std::string::replace throw, so such a change is left to the
  // field.
  if (range.location > changed.size()) return true;
  changed.replace(range.location, std::min(range.length, changed.size() - range.location), replacement);
  // The field, in its larger letters, shows it whole too.
  const std::string kept = textWithinField(*field, nameWithinWidth(changed));
  // Both cuts keep a beginning of the text, so equal sizes mean that nothing was cut. Otherwise
  // the shortened text is set here, and characters are lost from the end of the name even when the
  // insertion was in its middle.
  if (kept.size() == changed.size()) return true;
  field->setText(kept);
  return false;
}

bool GameStart::textFieldShouldReturn(VxTextField* /*field*/) {
  editRoleNameEnd(nullptr);
  return true;
}

void GameStart::textFieldDidEndEditing(VxTextField* /*field*/) { editRoleNameEnd(nullptr); }

bool GameStart::textFieldShouldEndEditing(VxTextField* /*field*/) { return true; }

GameStart::NameCheck GameStart::checkNameLength(std::string_view name) {
  NameCheck check;
  // Blanks inside the name go as well as those around it, so "ab cd" is counted, checked and sent
  // as "abcd".
  for (char c : name) {
    if (c != ' ') check.name.push_back(c);
  }
  // The limits count UTF-8 bytes, not characters: 4 to 15 pass. One Chinese character (3 bytes) is
  // too short, two (6) and five (15) pass, and six (18) are too long.
  const std::size_t bytes = check.name.size();
  if (bytes == 0) {
    check.refusal = "start_input_name";
  } else if (bytes < 4) {
    check.refusal = "start_not_use";
  } else if (bytes >= 16) {
    check.refusal = "start_name_long";
  }
  return check;
}

bool GameStart::nameFitsWidth(const std::string& name) { return systemTextWidth(name, kSystemFontSize) <= 75; }

GameStart::NameCheck GameStart::checkName(std::string_view typed) {
  NameCheck check = checkNameLength(typed);
  // The first rule broken decides the message, and later rules see only names that passed the
  // earlier ones, already without blanks.
  if (!check.refusal.empty()) return check;
  if (!GameFilter::validContract(check.name)) {
    check.refusal = "start_not_use";
    check.byFilter = true;
  } else if (!nameFitsWidth(check.name)) {
    check.refusal = "start_not_use";
  }
  return check;
}

void GameStart::doCreate(platform::Object* /*sender*/) {
  click();
  if (nameInput_) {
    // With the field still open, its text has not gone through editRoleNameEnd. It is copied to
    // the rolled name, and to the typed one if that is set, so the check below reads the field's
    // text whichever of the two it picks.
    select_role_name_ = nameInput_->text();
    if (name_label_) name_label_->setString(select_role_name_);
    if (input_role_name_) input_role_name_ = nameInput_->text();
  }
  const NameCheck check = checkName(input_role_name_ ? *input_role_name_ : select_role_name_);
  if (!check.refusal.empty()) {
    if (check.byFilter) {
      // A filter refusal makes the shared window visible before the message is shown; the length
      // and width refusals leave it as it is.
      if (gameui::Window* window = gameui::Window::shared()) window->setVisible(true);
    }
    gameui::ShowItem::showItemAct(gameui::localizedText(check.refusal));
    return;
  }
  resetIntroStep();
  GameLoading::showMessage("", true);
  // Sends the name from the check, without blanks, which can differ from what the label shows. The
  // loading message is put up first, so it already stands when the request goes out.
  GameConnection::share().newPlayer(check.name, select_role_id_);
}

