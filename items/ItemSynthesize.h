#pragma once
// The synthesis window (window type 4): three framed columns, the material
// families on the left (fish, ore), the chosen family's levels in the middle
// (two for fish, four for ore) and the recipe on the right: the product, the
// material with the owned count and the cost in the one currency the recipe
// is charged in ("coin2" when it costs any, else "coin3", else "coin1").
// Recipes are the "fusion" rows whose "type" is the family's localised type
// name and whose product has the level's quality (2 to 5).
//
// "Synthesise" makes one product, "synthesise all" as many as the owned
// material and currency pay for (a recipe without a cost is limited by the
// material alone). Unless the player chose not to be asked again
// ("no.remind.fusion"), a confirmation names the totals first. One
// "mergeItem" is on its way at a time, and a tap while the confirmation
// waits is ignored, so what goes out is what the player confirmed; a level
// without a recipe (or with a material count below 1) sends nothing. The
// reply merges into the record and the recipe area is read again. Leaving the
// window lets go of a request still on its way: the link's applier of replies
// without a receiver merges it into the record.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxSprite.h"
#include "items/ISCard.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/MessageAlert.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class VxLabelTTF;

class ItemSynthesize : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 4;
  static constexpr std::int32_t kTouchPriority = -1;

  // Families (the toggles' and the level menus' tags).
  static constexpr int kFishTag = 216;
  static constexpr int kOreTag = 217;
  // Buttons.
  static constexpr int kSynthesizeOneTag = 59;
  static constexpr int kSynthesizeAllTag = 60;
  // Children.
  static constexpr int kFamilyColumnTag = 213;
  static constexpr int kLevelColumnTag = 214;
  static constexpr int kResultColumnTag = 215;
  static constexpr int kMarkerTag = 218;
  static constexpr int kProductLabelTag = 225;
  static constexpr int kProductCardTag = 226;
  static constexpr int kMaterialLabelTag = 227;
  static constexpr int kMaterialCardTag = 228;
  static constexpr int kCostLabelTag = 229;
  static constexpr int kCurrencyCardTag = 230;
  static constexpr const char* kRemindKey = "no.remind.fusion";
  // The size of the pad frame the pad layout is drawn for.
  static constexpr CGSize kPadLayout{874, 540};

  static Ref<ItemSynthesize> node() { return makeNode<ItemSynthesize>(); }
  ~ItemSynthesize() override;

  // Builds the window and opens the fish family at its first level.
  void onEnter() override;
  // Lets go of the level menus, the toggles and a request on its way.
  void onExit() override;

  // The localised product names of a family's levels (empty for other tags).
  static std::vector<std::string> getNameArrayWithItemTag(int itemTag);
  static std::string getNameArrayWithItemTag(int itemTag, int levelTag);
  // The localised material names of a family's levels.
  static std::vector<std::string> getNeedNameArrayWithItemTag(int itemTag);
  static std::string getNeedNameArrayWithItemTag(int itemTag, int levelTag);
  // The localised type name of a family, the recipes' "type" ("" for other tags).
  static std::string getTypeStringWithItemTag(int itemTag);
  // Product quality of a level: 2, 3, 4, 5 for 0 to 3; 0 otherwise.
  static std::int32_t getQualityWithLevelTag(int levelTag);

  // Reads the recipe of a family's level and shows it.
  void updateResultLableWithItemTag(int itemTag, int levelTag);
  // Shows (building it the first time) a family's level menu at its first level.
  void setLevelItemWithTag(int itemTag);
  // Selects a family's toggle, moves the marker to it, then its levels.
  void setItemWithTag(int itemTag);
  // Two menu items (normal, selected) of a toggle: each the image stretched to
  // `size` with the text centred over it in the state's colour.
  static std::vector<Ref<VxMenuItem>> getToggleButton(const std::string& path1, const std::string& path2,
                                                      const std::string& label, float fontSize,
                                                      const _vxColor3B& color1, const _vxColor3B& color2,
                                                      CGSize size);
  // The buttons (59 one, 60 all) and the family toggles (216, 217).
  void menuCallbackBack(platform::Object* sender);
  // A level toggle: it alone is selected and its level shown.
  void menuLevelCallbackBack(platform::Object* sender);
  // The recipe of a family's product quality, or null.
  static platform::Value getSynthesizeDictWithName(const std::string& name, std::int32_t quality);
  // The owned count of an item: the sum of its stacks' "count"; an entry
  // whose "iid" is not positive makes the count 0.
  static std::int32_t getItemCountWithID(std::int32_t itemId);
  // The "mergeItem" reply.
  void didFusion(const platform::Value& reply, const platform::Value& arg);
  // Sends "mergeItem" for `fusionValue` products (unless one is on its way).
  void gameConnection();
  // 59 or 60: the checks, then the confirmation or the request.
  void synthesizeItemWithValue(int tag);

  const std::vector<Ref<VxMenu>>& levelMenus() const { return levelMenus_; }
  void setLevelMenus(std::vector<Ref<VxMenu>> menus) { levelMenus_ = std::move(menus); }
  const std::vector<Ref<VxMenuItemToggle>>& menuItems() const { return menuItems_; }
  void setMenuItems(std::vector<Ref<VxMenuItemToggle>> items) { menuItems_ = std::move(items); }

  // ---- State, for the window's tests.
  VxMenu* menu() const { return menu_.get(); }
  std::int32_t needValue() const { return needValue_; }
  std::int32_t needMoney() const { return needMoney_; }
  std::int32_t needAllValue() const { return needAllValue_; }
  std::int32_t moneyAllValue() const { return moneyAllValue_; }
  std::int32_t desId() const { return desId_; }
  std::int32_t needId() const { return needId_; }
  std::int32_t fusionValue() const { return fusionValue_; }
  int currentItemTag() const { return currentItemTag_; }
  int currentLevelTag() const { return currentLevelTag_; }
  // The player key of the currency shown ("coin1" to "coin3").
  const std::string& moneyKey() const { return moneyKey_; }
  bool isRequestPending() const { return pending_; }
  ISCard* card(int tag) const;
  VxLabelTTF* label(int tag) const;
  // The level menu of a family, null before it was first shown.
  VxMenu* levelMenu(int itemTag) const;

 private:
  void buildWindow();
  void removeBuilt();
  void keep(const Ref<VxNode>& node, int z, int tag);
  // An empty node of `size` holding the picture stretched to it.
  static Ref<VxNode> stretchedImage(const std::string& path, CGSize size);
  // A tap that the pending request or the waiting confirmation refuses.
  bool isBusy() const;

  Ref<VxMenu> menu_;
  std::int32_t needValue_ = 0;
  std::int32_t needMoney_ = 0;
  std::int32_t needAllValue_ = 0;
  std::int32_t moneyAllValue_ = 0;
  std::int32_t desId_ = 0;
  std::int32_t needId_ = 0;
  std::int32_t fusionValue_ = 0;
  int currentItemTag_ = 0;
  int currentLevelTag_ = 0;
  std::vector<Ref<VxMenu>> levelMenus_;
  std::vector<Ref<VxMenuItemToggle>> menuItems_;

  // Whether the shown level has a recipe with a material count of 1 or more.
  bool hasRecipe_ = false;
  std::string moneyKey_ = "coin1";
  bool pending_ = false;
  platform::WeakRef<gameui::MessageAlert> confirmation_;
  // The nodes the window built, dropped before it builds again.
  std::vector<Ref<VxNode>> built_;
  // The family bar's place and the first family toggle's y (the phone's
  // level toggles line up with it).
  CGPoint familyBarAt_{};
  float familyBarScaleX_ = 1;
  float fishToggleY_ = 0;
  // Where the layout's origin lies in the window (a pad frame larger than
  // kPadLayout centres it).
  CGPoint layoutOrigin_{};
};
