/*
 * Lays out the synthesis window from code and turns taps into merge requests. A family tap runs
 * setItemWithTag, which opens that family's level menu through setLevelItemWithTag and ends in
 * updateResultLableWithItemTag; a level tap goes to that last step directly. There the recipe's
 * ids, amounts and the player's holdings are copied into members, and the two synthesise buttons
 * calculate from those members instead of reading the tables again. The quantity then passes
 * through fusionValue_ to gameConnection, and didFusion merges the reply and reads the recipe
 * again. buildWindow has to run before a family is chosen, because the later steps find their
 * labels, cards and marker by tag and silently skip those that are absent.
 */
#include "items/ItemSynthesize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelTTF.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/MessageBox.h"
#include "ui/ShowItem.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

// The product panel as it shows on the screen: its translucent dark colour
// over the window's frame.
constexpr _vxColor3B kSynthesisPanelAsDrawn{68, 63, 52};

// A quality's colour as the names on the dark product panel show it: lifted
// toward white, a tenth of the way at a time, until it stands out from the
// panel as drawn at 4.5:1 or more. The names' strokes are thin and blend
// with the panel: a colour just past 3:1 reads fainter than that (the deep
// blue, purple and red of the higher qualities, and the green, do).
_vxColor3B readableOnSynthesisPanel(_vxColor3B colour) {
  return liftedToContrast(colour, kSynthesisPanelAsDrawn, 4.5);
}

constexpr const char* kSynthesisFont = "Verdana-Bold";
constexpr _vxColor3B kSynthesisHeaderColour{49, 15, 7};
constexpr _vxColor4B kSynthesisColumnBorder{83, 57, 32, 255};
constexpr const char* kSynthesisBarImage = "images/ui/panel/columnTop.png";

// Product and material name keys by family and level.
struct SynthesisLevelNames {
  const char* product;
  const char* material;
};
// The array index is the level tag. Each level consumes what the level before it produces: ore
// level 1 makes "height" from "middle", and "middle" is the product of ore level 0. A new level
// therefore needs its material key equal to the previous row's product key.
constexpr std::array<SynthesisLevelNames, 2> kFishLevelNames{{
    {"item_synthesize_fish_middle", "item_synthesize_fish_elementary"},
    {"item_synthesize_fish_height", "item_synthesize_fish_middle"},
}};
constexpr std::array<SynthesisLevelNames, 4> kOreLevelNames{{
    {"item_synthesize_mining_middle", "item_synthesize_mining_elementary"},
    {"item_synthesize_mining_height", "item_synthesize_mining_middle"},
    {"item_synthesize_mining_specialties", "item_synthesize_mining_height"},
    {"item_synthesize_mining_imperial", "item_synthesize_mining_specialties"},
}};

// The single place that ties a family tag to its levels. An unknown tag gives an empty list, which
// the name getters turn into an empty list or an empty string, so they need no family check of
// their own.
std::vector<SynthesisLevelNames> synthesisLevelsOf(int itemTag) {
  if (itemTag == ItemSynthesize::kFishTag) return {kFishLevelNames.begin(), kFishLevelNames.end()};
  if (itemTag == ItemSynthesize::kOreTag) return {kOreLevelNames.begin(), kOreLevelNames.end()};
  return {};
}

float synthesisByDevice(float pad, float phone) { return gameui::onPad() ? pad : phone; }

// Saturates instead of wrapping when a 64-bit total is narrowed: 4,000,000,000 becomes
// 2,147,483,647, not a negative number.
std::int32_t synthesisClamp(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// A menu item of a button's two pictures ("_1.png", "_2.png"), or null.
Ref<VxMenuItemSprite> synthesisButton(const std::string& base, platform::Object* target,
                                      const VxMenuItem::Action& call) {
  Ref<VxSprite> normal = VxSprite::spriteWithFile(base + "_1.png");
  if (!normal) return nullptr;
  Ref<VxSprite> selected = VxSprite::spriteWithFile(base + "_2.png");
  return VxMenuItemSprite::itemWithNormalSprite(normal, selected, target, call);
}

}  // namespace

// The request is registered with this object as its receiver, so it is released here too, for a
// window destroyed without passing through onExit.
ItemSynthesize::~ItemSynthesize() { GameConnection::freeRequest(this); }

// ---- Names ----

std::vector<std::string> ItemSynthesize::getNameArrayWithItemTag(int itemTag) {
  std::vector<std::string> names;
  for (const SynthesisLevelNames& level : synthesisLevelsOf(itemTag))
    names.push_back(gameui::localizedText(level.product));
  return names;
}

std::string ItemSynthesize::getNameArrayWithItemTag(int itemTag, int levelTag) {
  const std::vector<SynthesisLevelNames> levels = synthesisLevelsOf(itemTag);
  // The negative test comes before the cast to an unsigned type. Fish has two levels, so tags 0
  // and 1 give a name, while -1 and 2 give an empty string.
  if (levelTag < 0 || static_cast<std::size_t>(levelTag) >= levels.size()) return {};
  return gameui::localizedText(levels[static_cast<std::size_t>(levelTag)].product);
}

std::vector<std::string> ItemSynthesize::getNeedNameArrayWithItemTag(int itemTag) {
  std::vector<std::string> names;
  for (const SynthesisLevelNames& level : synthesisLevelsOf(itemTag))
    names.push_back(gameui::localizedText(level.material));
  return names;
}

std::string ItemSynthesize::getNeedNameArrayWithItemTag(int itemTag, int levelTag) {
  const std::vector<SynthesisLevelNames> levels = synthesisLevelsOf(itemTag);
  if (levelTag < 0 || static_cast<std::size_t>(levelTag) >= levels.size()) return {};
  return gameui::localizedText(levels[static_cast<std::size_t>(levelTag)].material);
}

// The result is more than display text: updateResultLableWithItemTag passes it to
// getSynthesizeDictWithName, which compares it for equality with the rows' "type". The localised
// text and the table have to agree exactly or the family shows no recipes.
std::string ItemSynthesize::getTypeStringWithItemTag(int itemTag) {
  if (itemTag == kFishTag) return gameui::localizedText("item_synthesize_fish");
  if (itemTag == kOreTag) return gameui::localizedText("item_synthesize_mining");
  return {};
}

std::int32_t ItemSynthesize::getQualityWithLevelTag(int levelTag) {
  // The family is not considered, so level 3 gives 5 for fish as well, although fish has no such
  // level. The 0 marks a level tag out of range.
  return levelTag >= 0 && levelTag <= 3 ? levelTag + 2 : 0;
}

// ---- Building ----

ISCard* ItemSynthesize::card(int tag) const { return dynamic_cast<ISCard*>(getChildByTag(tag)); }

VxLabelTTF* ItemSynthesize::label(int tag) const { return dynamic_cast<VxLabelTTF*>(getChildByTag(tag)); }

// A family's menu carries the family tag as its own tag. The returned pointer is borrowed:
// levelMenus_ and the window's child list hold the menu.
VxMenu* ItemSynthesize::levelMenu(int itemTag) const {
  for (const Ref<VxMenu>& menu : levelMenus_) {
    if (menu->tag() == itemTag) return menu.get();
  }
  return nullptr;
}

// Adds a node to the window and records it for removeBuilt. Null is accepted, so a node that could
// not be created can be passed straight in. Nodes that nobody looks up later are given the tag -1.
void ItemSynthesize::keep(const Ref<VxNode>& node, int z, int tag) {
  if (!node) return;
  addChild(node, z, tag);
  built_.push_back(node);
}

// Takes down what an earlier entry built, so that entering again does not stack a second set of
// nodes under the same tags. Level menus are added without keep and are therefore removed
// separately. onExit empties levelMenus_ but leaves the menus as children, which is why they are
// also searched for by family tag; the loop repeats until no child with that tag is left.
void ItemSynthesize::removeBuilt() {
  for (const Ref<VxNode>& node : built_) node->removeFromParentAndCleanup(true);
  built_.clear();
  for (const Ref<VxMenu>& menu : levelMenus_) menu->removeFromParentAndCleanup(true);
  levelMenus_.clear();
  // Level menus the window let go of when it left the scene.
  for (int family : {kFishTag, kOreTag}) {
    while (VxNode* old = getChildByTag(family)) old->removeFromParentAndCleanup(true);
  }
  menuItems_.clear();
  menu_ = nullptr;
}

// Only the picture inside is scaled; the holder keeps a scale of 1 and the requested size. Text
// added to the holder afterwards is thus not distorted: a picture 34 wide in a holder 170 wide is
// scaled by 5, while a label beside it keeps its shape. If the picture cannot be loaded, the
// holder is still returned at full size, so the layout does not shift.
Ref<VxNode> ItemSynthesize::stretchedImage(const std::string& path, CGSize size) {
  Ref<VxSprite> holder = VxSprite::node();
  if (!holder) return nullptr;
  holder->setContentSize(size);
  if (Ref<VxSprite> image = VxSprite::spriteWithFile(path)) {
    const CGSize imageSize = image->contentSize();
    // Guards the two divisions against a picture with no extent.
    if (imageSize.width > 0 && imageSize.height > 0) {
      image->setScaleX(size.width / imageSize.width);
      image->setScaleY(size.height / imageSize.height);
    }
    image->setPosition(CGPoint{size.width / 2, size.height / 2});
    holder->addChild(image);
  }
  return holder;
}

// The order of the result matters: index 0 is the normal look and index 1 the selected one,
// matching the values given to setSelectedIndex. The items get no target, since the toggle that
// wraps them carries the callback.
std::vector<Ref<VxMenuItem>> ItemSynthesize::getToggleButton(const std::string& path1,
                                                             const std::string& path2,
                                                             const std::string& label, float fontSize,
                                                             const _vxColor3B& color1,
                                                             const _vxColor3B& color2, CGSize size) {
  std::vector<Ref<VxMenuItem>> items;
  for (const auto& [path, colour] : {std::pair{path1, color1}, std::pair{path2, color2}}) {
    Ref<VxNode> look = stretchedImage(path, size);
    // If either look fails the whole pair is given up, so the result holds two items or none;
    // callers test for a size of 2.
    if (!look) return {};
    if (Ref<VxLabelTTF> text = VxLabelTTF::labelWithString(label, kSynthesisFont, fontSize)) {
      text->setColor(colour);
      text->setPosition(CGPoint{size.width / 2, size.height / 2});
      look->addChild(text);
    }
    Ref<VxMenuItemSprite> item = VxMenuItemSprite::itemWithNormalSprite(look, nullptr);
    if (!item) return {};
    items.push_back(item);
  }
  return items;
}

// The window is rebuilt on each entry and starts again at fish, so an earlier choice is not
// remembered. buildWindow comes before setItemWithTag, which needs the toggles, the marker and the
// result area to exist.
void ItemSynthesize::onEnter() {
  WindowComponent::onEnter();
  pending_ = false;
  confirmation_.reset();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  buildWindow();
  setItemWithTag(kFishTag);
}

void ItemSynthesize::onExit() {
  levelMenus_.clear();
  menuItems_.clear();
  // A reply still on its way goes to the link's applier of replies without a
  // receiver, which merges it into the record.
  GameConnection::freeRequest(this);
  // With the request released, didFusion will not be called here to clear the flag.
  pending_ = false;
  WindowComponent::onExit();
}

// Works from the outside in: the column rectangles come first, the header bars hang from them, and
// the toggles, marker and result area hang from the bars and buttons. Changing a column or bar
// therefore moves what follows. On a phone layoutOrigin_ is zero, so expressions shared by both
// devices can add it without a test.
void ItemSynthesize::buildWindow() {
  removeBuilt();
  const bool pad = gameui::onPad();
  // On a pad the layout is drawn for a frame of kPadLayout; a larger frame
  // centres it.
  const CGSize frame = contentSize();
  // A pad frame of 1024 by 768 gives an origin of (75, 114). The lower limit of 0 keeps a frame
  // smaller than the layout from pushing it to negative coordinates.
  layoutOrigin_ = pad ? CGPoint{std::max(0.0f, (frame.width - kPadLayout.width) / 2),
                                std::max(0.0f, (frame.height - kPadLayout.height) / 2)}
                      : CGPoint{0, 0};
  // The width is capped on a pad so that the buttons stay inside the centred layout: at 874 they
  // stand at 546.25 and 764.75 from its left edge, however wide the frame is.
  const float width = pad ? std::min(frame.width, kPadLayout.width) : frame.width;
  const CGPoint o = layoutOrigin_;

  menu_ = VxMenu::node();
  menu_->setIgnoreAnchorPointForPosition(true);
  menu_->setPosition(CGPoint{0, 0});
  keep(menu_, 3, -1);

  // The two buttons.
  const CGPoint oneAt = pad ? CGPoint{o.x + width * 5 / 8, o.y + 60} : CGPoint{width * 5 / 8 - 15, 40};
  const CGPoint allAt = pad ? CGPoint{o.x + width * 7 / 8, o.y + 60} : CGPoint{width * 7 / 8 - 30, 40};
  for (const auto& [base, tag, at] :
       {std::tuple{"images/ui/button/bt_synthesize", kSynthesizeOneTag, oneAt},
        std::tuple{"images/ui/button/bt_all_synthesize", kSynthesizeAllTag, allAt}}) {
    Ref<VxMenuItemSprite> button = synthesisButton(base, this, VX_SEL(ItemSynthesize::menuCallbackBack));
    if (!button) continue;
    button->setTag(tag);
    button->setPosition(at);
    if (!pad) button->setScale(1.3f);
    menu_->addChild(button);
  }

  // The three framed columns.
  struct Column {
    int tag;
    CGSize padSize, phoneSize;
    CGPoint padAt, phoneAt;
  };
  // On a phone the columns keep 3 points over the gold rule along the
  // frame's bottom and stay under the caption plate's lower tip (the tall
  // phone shows the frame at its own size: at 13 to 291 they lay on the
  // rule and under the tip).
  const Column columns[] = {
      {kFamilyColumnTag, {192, 490}, {115, 271}, {25, 20}, {50, 15}},
      {kLevelColumnTag, {192, 490}, {115, 271}, {227, 20}, {169, 15}},
      {kResultColumnTag, {420, 490}, {230, 271}, {429, 20}, {288, 15}},
  };
  // Filled in for each column even when its box cannot be created, because the bars and the result
  // area are placed from these rectangles. The indexes follow the table above: 0 family, 1 level,
  // 2 result. On a pad the columns end at 217, 419 and 849, which leaves gaps of 10 between them
  // and 25 to the layout's right edge.
  CGRect columnRects[3];
  for (int i = 0; i < 3; ++i) {
    const Column& column = columns[i];
    const CGSize size = pad ? column.padSize : column.phoneSize;
    const CGPoint at = pad ? CGPoint{o.x + column.padAt.x, o.y + column.padAt.y} : column.phoneAt;
    columnRects[i] = CGRect{at, size};
    if (Ref<gameui::MessageBox> box = gameui::MessageBox::create(CGPoint{0, 0}, kSynthesisColumnBorder)) {
      box->setContentSize(size);
      box->setPosition(at);
      keep(box, 0, column.tag);
    }
  }
  // Centre of a bar hanging just under a column's upper edge. For the pad's family column, with
  // the layout at the origin: x = 25 + 96 = 121 and y = 20 + 490 - 10 - 14.5 = 485.5.
  auto columnTopCentre = [&](int i, float barHeight) {
    const CGRect& r = columnRects[i];
    return CGPoint{r.origin.x + r.size.width / 2,
                   r.origin.y + r.size.height - synthesisByDevice(10, 5) - barHeight / 2};
  };

  // Header bars and their labels.
  const CGSize narrowBar = pad ? CGSize{170, 29} : CGSize{85, 14.5f};
  const CGSize wideBar = pad ? CGSize{402, 29} : CGSize{201, 14.5f};
  auto headerLabel = [&](VxNode* bar, const char* key, bool centred) {
    if (!bar) return;
    Ref<VxLabelTTF> text = VxLabelTTF::labelWithString(gameui::localizedText(key), kSynthesisFont, 18);
    if (!text) return;
    text->setColor(kSynthesisHeaderColour);
    const CGSize size = bar->contentSize();
    if (centred) {
      text->setPosition(CGPoint{size.width / 2, size.height / 2});
    } else {
      text->setAnchorPoint(CGPoint{0, 0.5f});
      text->setPosition(CGPoint{synthesisByDevice(20, 10), size.height / 2});
    }
    if (!pad) text->setScale(0.5f);
    bar->addChild(text);
  };
  Ref<VxNode> familyBar = stretchedImage(kSynthesisBarImage, narrowBar);
  Ref<VxNode> levelBar = stretchedImage(kSynthesisBarImage, narrowBar);
  Ref<VxNode> resultBar = stretchedImage(kSynthesisBarImage, wideBar);
  Ref<VxNode> needBar = stretchedImage(kSynthesisBarImage, wideBar);
  // The positions worked out below are centres, so with this anchor the phone's enlarged bars grow
  // evenly to both sides.
  for (VxNode* bar : {familyBar.get(), levelBar.get(), resultBar.get(), needBar.get()}) {
    if (bar) bar->setAnchorPoint(CGPoint{0.5f, 0.5f});
  }
  CGPoint familyAt = columnTopCentre(0, narrowBar.height);
  CGPoint levelAt = columnTopCentre(1, narrowBar.height);
  CGPoint resultAt = columnTopCentre(2, wideBar.height);
  CGPoint needAt{columnRects[2].origin.x + columnRects[2].size.width / 2, o.y + synthesisByDevice(280, 140)};
  float barScaleX = 1, barScaleY = 1, wideScaleX = 1, wideScaleY = 1;
  // On a phone the bars are enlarged but still fit their columns: 85 x 1.3 = 110.5 within 115, and
  // 201 x 1.1 = 221.1 within 230. The three upper bars share one height, y = 268.75.
  if (!pad) {
    familyAt.y -= 5;
    levelAt.y = familyAt.y;
    resultAt.y = familyAt.y;
    needAt.y += 28;
    barScaleX = barScaleY = 1.3f;
    wideScaleX = 1.1f;
    wideScaleY = 1.2f;
  }
  headerLabel(familyBar.get(), "item_synthesize_type", true);
  headerLabel(levelBar.get(), "item_synthesize_level", true);
  headerLabel(resultBar.get(), "item_synthesize_result", false);
  headerLabel(needBar.get(), "item_synthesize_need", false);
  for (const auto& [bar, at, sx, sy] : {std::tuple{familyBar, familyAt, barScaleX, barScaleY},
                                        std::tuple{levelBar, levelAt, barScaleX, barScaleY},
                                        std::tuple{resultBar, resultAt, wideScaleX, wideScaleY},
                                        std::tuple{needBar, needAt, wideScaleX, wideScaleY}}) {
    if (!bar) continue;
    bar->setPosition(at);
    bar->setScaleX(sx);
    bar->setScaleY(sy);
    keep(bar, 1, -1);
  }
  familyBarAt_ = familyAt;
  familyBarScaleX_ = barScaleX;

  // The family toggles.
  const CGSize toggleSize = pad ? CGSize{170, 36} : CGSize{102, 36};
  // The scaled height counts here, since the phone's bar is taller than its nominal 14.5. On a pad
  // at the origin the bar's bottom is 485.5 - 14.5 = 471 and the first toggle's centre 471 - 15 -
  // 18 = 438. The marker and the phone's level toggles reuse this y, so it must be set before they
  // are placed.
  const float familyBarBottom = familyAt.y - narrowBar.height * barScaleY / 2;
  fishToggleY_ = familyBarBottom - synthesisByDevice(15, 10) - toggleSize.height / 2;
  const char* familyKeys[] = {"item_synthesize_fish", "item_synthesize_mining"};
  const int familyTags[] = {kFishTag, kOreTag};
  for (int i = 0; i < 2; ++i) {
    std::vector<Ref<VxMenuItem>> looks = getToggleButton(
        "images/ui/panel/t19.png", "images/ui/panel/t20.png", gameui::localizedText(familyKeys[i]),
        synthesisByDevice(20, 12), kSynthesisHeaderColour, _vxColor3B{255, 255, 100}, toggleSize);
    if (looks.size() != 2) continue;
    Ref<VxMenuItemToggle> toggle = VxMenuItemToggle::itemWithTarget(
        this, VX_SEL(ItemSynthesize::menuCallbackBack), {looks[0], looks[1]});
    if (!toggle) continue;
    // menuCallbackBack serves these toggles and the two buttons alike and tells them apart by tag,
    // so the family tags and button tags must stay distinct.
    toggle->setTag(familyTags[i]);
    toggle->setPosition(
        CGPoint{familyAt.x, fishToggleY_ - synthesisByDevice(46, 43) * static_cast<float>(i)});
    menu_->addChild(toggle, 0);
    menuItems_.push_back(toggle);
  }

  // The marker beside the chosen family.
  if (Ref<VxSprite> marker = VxSprite::spriteWithFile("images/ui/panel/t34.png")) {
    // The marker sits near the right edge of the family column. On a pad this gives 121 + 85 =
    // 206, with the column ending at 217; on a phone 107.5 x 1.3 + 42.5 - 24 = 158.25, with the
    // column ending at 165.
    const float x =
        pad ? familyAt.x + narrowBar.width / 2 : familyAt.x * barScaleX + narrowBar.width / 2 - 24;
    marker->setPosition(CGPoint{x, fishToggleY_});
    if (!pad) marker->setScale(1.2f);
    keep(marker, 4, kMarkerTag);
  }

  // The separator under the recipe.
  const CGRect& result = columnRects[2];
  if (Ref<VxNode> separator =
          stretchedImage(kSynthesisBarImage, CGSize{result.size.width - synthesisByDevice(10, 5), 3})) {
    separator->setAnchorPoint(CGPoint{0.5f, 0.5f});
    separator->setPosition(
        CGPoint{result.origin.x + result.size.width / 2, o.y + synthesisByDevice(100, 70)});
    keep(separator, 3, -1);
  }

  // The result area.
  auto areaLabel = [&](int tag, float size, const _vxColor3B& colour, CGPoint anchor, CGPoint at) {
    // Created without text; updateResultLableWithItemTag finds the label by its tag and fills it.
    Ref<VxLabelTTF> text = VxLabelTTF::labelWithString("", kSynthesisFont, size);
    if (!text) return;
    text->setColor(colour);
    text->setAnchorPoint(anchor);
    text->setPosition(at);
    if (!pad) text->setScale(0.7f);
    keep(text, 3, tag);
  };
  // The card is added to the window before it is returned, because the callers read its
  // contentSize to place it. The plain pointer stays valid while built_ holds the node.
  auto areaCard = [&](int tag) -> ISCard* {
    Ref<ISCard> made = ISCard::node();
    if (!made) return nullptr;
    keep(made, 3, tag);  // entering, it takes its plain frame's size
    return made.get();
  };
  // The product's name starts at the middle of the result column and runs right, while its card
  // stands to the left, half its own width plus a small gap away. The material and cost labels are
  // instead placed from the two buttons, with their cards above them.
  const CGPoint productAt{resultAt.x, resultAt.y - synthesisByDevice(100, 50)};
  areaLabel(kProductLabelTag, 20, _vxColor3B{6, 148, 216}, CGPoint{0, 0.5f}, productAt);
  if (ISCard* product = areaCard(kProductCardTag)) {
    product->setPosition(
        CGPoint{productAt.x - product->contentSize().width / 2 - synthesisByDevice(11, 5.5f), productAt.y});
  }
  const CGPoint materialAt = pad ? CGPoint{oneAt.x + 20, oneAt.y + 70} : CGPoint{oneAt.x + 10, oneAt.y + 55};
  const CGPoint costAt = pad ? CGPoint{allAt.x - 20, allAt.y + 70} : CGPoint{allAt.x - 12, allAt.y + 55};
  areaLabel(kMaterialLabelTag, 16, _vxColor3B{49, 182, 82}, CGPoint{0.5f, 0.5f}, materialAt);
  areaLabel(kCostLabelTag, 16, _vxColor3B{254, 237, 131}, CGPoint{0.5f, 0.5f}, costAt);
  for (const auto& [tag, under] :
       {std::pair{kMaterialCardTag, materialAt}, std::pair{kCurrencyCardTag, costAt}}) {
    ISCard* made = areaCard(tag);
    if (!made) continue;
    made->setPosition(CGPoint{under.x, under.y + made->contentSize().height / 2 + synthesisByDevice(22, 11)});
    if (tag == kMaterialCardTag) made->setItemCount(0);
  }
}

// ---- Families and levels ----

void ItemSynthesize::setItemWithTag(int itemTag) {
  VxMenuItemToggle* chosen = nullptr;
  for (const Ref<VxMenuItemToggle>& toggle : menuItems_) {
    // Each toggle's state is set outright, so a tap on the family already chosen leaves it
    // selected whatever the tap did to it.
    toggle->setSelectedIndex(toggle->tag() == itemTag ? 1 : 0);
    if (toggle->tag() == itemTag) chosen = toggle.get();
  }
  // The marker moves only vertically, and stays where it is if no toggle has the tag.
  if (VxNode* marker = getChildByTag(kMarkerTag); marker && chosen) {
    marker->setPosition(CGPoint{marker->position().x, chosen->position().y});
  }
  setLevelItemWithTag(itemTag);
}

// A menu is built once per entry and afterwards only hidden or shown. However it is reached, the
// family opens at level 0 again, so the selection made there earlier is dropped.
void ItemSynthesize::setLevelItemWithTag(int itemTag) {
  for (const Ref<VxMenu>& menu : levelMenus_) menu->setVisible(false);
  Ref<VxMenu> shown(levelMenu(itemTag));
  if (shown) {
    shown->setVisible(true);
  } else {
    shown = VxMenu::node();
    if (!shown) return;
    shown->setIgnoreAnchorPointForPosition(true);
    shown->setPosition(CGPoint{0, 0});
    const bool pad = gameui::onPad();
    const CGSize size = pad ? CGSize{170, 64} : CGSize{100, 40};
    const std::vector<std::string> names = getNameArrayWithItemTag(itemTag);
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::vector<Ref<VxMenuItem>> looks =
          getToggleButton("images/ui/panel/t21.png", "images/ui/panel/t22.png", names[i],
                          synthesisByDevice(22, 12), kSynthesisHeaderColour, kSynthesisHeaderColour, size);
      if (looks.size() != 2) continue;
      Ref<VxMenuItemToggle> toggle = VxMenuItemToggle::itemWithTarget(
          this, VX_SEL(ItemSynthesize::menuLevelCallbackBack), {looks[0], looks[1]});
      if (!toggle) continue;
      const float row = static_cast<float>(i);
      // The tag is the index in the level table, not a count of the toggles made, so if one toggle
      // cannot be created the others still stand for the right level and row.
      toggle->setTag(static_cast<int>(i));
      // On a pad the x of 323 is the middle of the level column (227 + 96), and the four ore rows
      // lie at 424, 353, 282 and 211 above the layout's origin.
      toggle->setPosition(pad ? CGPoint{layoutOrigin_.x + 323, layoutOrigin_.y + 424 - 71 * row}
                              : CGPoint{226, fishToggleY_ - 43 * row});
      shown->addChild(toggle);
    }
    // The family tag on the menu is what levelMenu searches for and what menuLevelCallbackBack
    // reads back as the family.
    addChild(shown, 0, itemTag);
    levelMenus_.push_back(shown);
  }
  if (VxArray* items = shown->children()) {
    for (std::uint32_t i = 0; i < items->count(); ++i) {
      if (auto* toggle = dynamic_cast<VxMenuItemToggle*>(items->objectAtIndex(i))) {
        toggle->setSelectedIndex(toggle->tag() == 0 ? 1 : 0);
      }
    }
  }
  updateResultLableWithItemTag(itemTag, 0);
}

void ItemSynthesize::menuCallbackBack(platform::Object* sender) {
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  switch (item->tag()) {
    case kSynthesizeOneTag:
    case kSynthesizeAllTag:
      synthesizeItemWithValue(item->tag());
      break;
    case kFishTag:
    case kOreTag:
      setItemWithTag(item->tag());
      break;
    default:
      break;
  }
}

void ItemSynthesize::menuLevelCallbackBack(platform::Object* sender) {
  auto* chosen = dynamic_cast<VxMenuItemToggle*>(sender);
  if (!chosen) return;
  // The toggle's own tag names only the level; the family comes from the menu that holds it.
  VxNode* menu = chosen->parent();
  if (!menu) return;
  if (VxArray* items = menu->children()) {
    for (std::uint32_t i = 0; i < items->count(); ++i) {
      if (auto* toggle = dynamic_cast<VxMenuItemToggle*>(items->objectAtIndex(i)))
        toggle->setSelectedIndex(0);
    }
  }
  // Has to follow the loop, which deselects the tapped toggle along with its siblings.
  chosen->setSelectedIndex(1);
  updateResultLableWithItemTag(menu->tag(), chosen->tag());
}

// ---- The recipe ----

platform::Value ItemSynthesize::getSynthesizeDictWithName(const std::string& name, std::int32_t quality) {
  const GameRecord table = GameDB::shared()->getFusionTable();
  if (!table) return {};
  // All levels of a family share one "type", so the product's quality is what separates them: ore
  // level 2 looks for a product of quality 4. The first match in table order wins.
  for (const auto& entry : *table) {
    const platform::Value& row = entry.value();
    const platform::Value& type = platform::get(row, "type");
    // A row without a type ends the search, and so does a matching row whose product id is below
    // 1; rows after it are not examined.
    if (type.is_null()) return {};
    if (platform::stringValue(type) != name) continue;
    const std::int32_t product = platform::intValue(platform::get(row, "desId"));
    if (product < 1) return {};
    const platform::Value item = GameDB::shared()->getItemInfo(product);
    if (item.is_object() && platform::intValue(platform::get(item, "quality")) == quality) return row;
  }
  return {};
}

// Adds up in 64 bits and narrows at the end, so large stacks saturate. Negative counts add
// nothing. An id below 1 gives 0, since entries with such ids are never summed.
std::int32_t ItemSynthesize::getItemCountWithID(std::int32_t itemId) {
  std::int64_t total = 0;
  for (const platform::Value& stack : GameConfigure::shared().getPlayerItemList()) {
    const std::int32_t iid = platform::intValue(platform::get(stack, "iid"));
    if (iid < 1) return 0;
    if (iid == itemId)
      total += std::max<std::int64_t>(0, platform::int64Value(platform::get(stack, "count")));
  }
  return synthesisClamp(total);
}

void ItemSynthesize::updateResultLableWithItemTag(int itemTag, int levelTag) {
  // Remembered so that didFusion can show the same level again after the player's holdings change.
  currentItemTag_ = itemTag;
  currentLevelTag_ = levelTag;
  const std::int32_t quality = getQualityWithLevelTag(levelTag);
  const platform::Value recipe = getSynthesizeDictWithName(getTypeStringWithItemTag(itemTag), quality);
  auto field = [&recipe](const char* key) { return platform::intValue(platform::get(recipe, key)); };

  needValue_ = field("count");
  desId_ = field("desId");
  needId_ = field("srcId");
  // The lower limit of 1 also protects the division by needValue_ in synthesizeItemWithValue,
  // which returns early when this flag is false.
  hasRecipe_ = recipe.is_object() && needValue_ >= 1;

  if (VxLabelTTF* product = label(kProductLabelTag)) {
    product->setString(getNameArrayWithItemTag(itemTag, levelTag));
    product->setColor(readableOnSynthesisPanel(itemQualityColor(quality)));
  }
  if (VxLabelTTF* material = label(kMaterialLabelTag)) {
    material->setString(gameui::formatText(
        "%@ x%d", {getNeedNameArrayWithItemTag(itemTag, levelTag), static_cast<long long>(needValue_)}));
    // The material is one quality below its product: at level 0 the product has quality 2 and the
    // material 1.
    material->setColor(readableOnSynthesisPanel(itemQualityColor(quality - 1)));
  }
  if (ISCard* product = card(kProductCardTag)) {
    // A level without a recipe shows no product rather than the last one.
    if (desId_ >= 1) {
      product->changeItemWithFid(desId_);
    } else {
      product->removeItem();
    }
  }

  // The one currency the recipe is charged in.
  const char* currencyName = "item_synthesize_coin1";
  // "coin1" is the fallback, and "coin2" takes precedence when a recipe names both of the others.
  moneyKey_ = "coin1";
  if (field("coin2") >= 1) {
    moneyKey_ = "coin2";
    currencyName = "item_synthesize_coin2";
  } else if (field("coin3") >= 1) {
    moneyKey_ = "coin3";
    currencyName = "item_synthesize_coin3";
  }
  if (ISCard* currency = card(kCurrencyCardTag)) {
    currency->changeItemWithFid(GameConfigure::shared().getItemIdByName(gameui::localizedText(currencyName)));
  }
  // The price and the player's balance are read through the same key, so the two numbers compared
  // later are in one currency.
  needMoney_ = field(moneyKey_.c_str());
  moneyAllValue_ = platform::intValue(platform::get(GameConfigure::shared().getPlayerInfo(), moneyKey_));
  if (VxLabelTTF* cost = label(kCostLabelTag)) cost->setString(std::to_string(needMoney_));

  needAllValue_ = getItemCountWithID(needId_);
  if (ISCard* material = card(kMaterialCardTag)) {
    if (needId_ >= 1) {
      material->changeItemWithFid(needId_);
    } else {
      material->removeItem();
    }
    // Set in both cases, so the count of the previous level's material does not linger.
    material->setItemCount(needAllValue_);
  }
}

// ---- Synthesising ----

bool ItemSynthesize::isBusy() const {
  if (pending_) return true;
  // The reference is weak, so the window does not keep a closed alert alive. An alert that still
  // exists is not proof that it is waiting, hence the further check that it is showing or queued.
  Ref<gameui::MessageAlert> waiting = confirmation_.lock();
  if (!waiting) return false;
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  if (alerts->runningAlert() == waiting.get()) return true;
  const auto& queued = alerts->alerts();
  return std::any_of(queued.begin(), queued.end(), [&waiting](const Ref<gameui::GameAlert>& alert) {
    return alert.get() == waiting.get();
  });
}

void ItemSynthesize::synthesizeItemWithValue(int tag) {
  if (isBusy()) return;
  // A level without a recipe (or one asking for no material) sends nothing.
  if (!hasRecipe_) return;
  // Tests the cost of a single product, which is enough for both buttons: "all" then makes at
  // least one.
  if (needAllValue_ < needValue_ || moneyAllValue_ < needMoney_) {
    gameui::ShowItem::showItemAct(gameui::localizedText("item_synthesize_no_material"));
    return;
  }
  std::int32_t count = 1;
  if (tag == kSynthesizeAllTag) {
    // With 23 owned and 5 needed the material allows 4; with 250 in currency at 100 each the money
    // allows 2, so the count is 2. Integer division drops the remainder.
    count = needAllValue_ / needValue_;
    // A recipe without a cost is limited by its material alone.
    if (needMoney_ > 0) count = std::min(count, moneyAllValue_ / needMoney_);
  }
  if (count < 1) return;

  GameDB& db = *GameDB::shared();
  const platform::Value material = db.getItemInfo(needId_);
  const platform::Value product = db.getItemInfo(desId_);
  if (!material.is_object() || !product.is_object()) return;
  // Stored in a member because gameConnection takes no arguments, whether it is called directly
  // below or by the confirmation.
  fusionValue_ = count;

  if (platform::boolValue(GameConfigure::shared().getPlayerRecord(kRemindKey))) {
    gameConnection();
    return;
  }
  // The text names totals, not the price of one: a count of 2 at 5 material and 100 currency each
  // reads 10 and 200.
  const std::string text = gameui::localizedFormat(
      "item_synthesize_no_spend",
      {static_cast<long long>(needValue_) * count, platform::stringValue(platform::get(material, "name")),
       itemQualityHexString(platform::intValue(platform::get(material, "quality"))),
       static_cast<long long>(needMoney_) * count, static_cast<long long>(count),
       platform::stringValue(platform::get(product, "name")),
       itemQualityHexString(platform::intValue(platform::get(product, "quality")))});
  confirmation_ = gameui::AlertManager::shared()->showMessageWithSettingFormFather(
      text, this, VX_SEL(ItemSynthesize::gameConnection), {}, kRemindKey, {}, this);
}

// Reached directly or from the confirmation, so it tests pending_ itself. The flag is raised
// before the request goes out, and a second call then stops at the first line.
void ItemSynthesize::gameConnection() {
  if (pending_ || fusionValue_ < 1) return;
  pending_ = true;
  GameConnection::request("mergeItem",
                          platform::Dict{{"desId", desId_}, {"count", fusionValue_}, {"srcId", needId_}},
                          this, VX_SEL(ItemSynthesize::didFusion));
}

void ItemSynthesize::didFusion(const platform::Value& reply, const platform::Value& /*arg*/) {
  // Cleared before any of the early returns, since a refused or empty reply must also make the
  // buttons usable again.
  pending_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& data = platform::get(reply, "d");
  if (data.is_null()) return;
  gameui::ShowItem::showItemAct(gameui::localizedText("item_synthesize_ok"));
  // The record must be updated before the recipe is read again, or the owned count and balance
  // would still be the old ones. The tags are those current now, so a level chosen while the
  // request was on its way stays on show.
  GameConfigure::shared().updatePackage(data);
  updateResultLableWithItemTag(currentItemTag_, currentLevelTag_);
}
