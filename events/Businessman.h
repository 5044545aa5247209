#pragma once
// The travelling merchant's window (window type 20): six goods that the
// server drew for the player ("shop" "ret": "sids", with "fids" naming a
// fate for some of them), each sold once, and beside them the recent
// purchases of players ("lately"). The grid's first three cells form the
// lower row; missing goods are cells with the bought look.
//
// One purchase at a time in the whole shop: the class-level purchase lock is
// free when the window enters, held from a buy press until that purchase
// ends one way or another, held while the window closes, and freed when the
// window leaves and by every "shop" reply. A failed "shop" shows nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "events/GoodsItem.h"
#include "platform/foundation/Value.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

class VxPanel;

class Businessman : public gameui::WindowComponent {
 public:
  static constexpr int kWindowType = 20;
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr std::size_t kGoodsCells = 6;
  // How many "lately" entries are read, at most.
  static constexpr std::size_t kLatelyEntries = 18;
  static constexpr int kLatelyPanelTag = 3001;
  // In the purchases list's content while it has no line.
  static constexpr int kLatelyEmptyTag = 3002;
  static constexpr const char* kTitleFont = "Verdana-Bold";

  static Ref<Businessman> node() { return makeNode<Businessman>(); }
  ~Businessman() override;

  // Builds the boxes and titles, frees the lock and sends "shop".
  void onEnter() override;
  // Drops the cells and the requests on their way; frees the lock.
  void onExit() override;
  // Holds the lock, then closes the window through the host.
  void closeWindow() override;

  // The class-level purchase lock.
  static void setButtonTouch(bool locked);
  static bool isButtonTouchLocked();

  // A title bar of that width (pad points) with the text centred on it.
  static Ref<VxNode> getTitleBackground(const std::string& text, float width);
  void loadDataByServer();
  void didShop(const platform::Value& reply, const platform::Value& arg);
  // The six cells of {"sids", "fids"}.
  void setGoodsWithDictionary(const platform::Value& ret);
  // The purchases list of a "lately" list.
  void setLately(const platform::Value& lately);

  // The markup lines of the purchases list: the first kLatelyEntries
  // entries, less those of another kind than 1 (item) or 2 (fate) and those
  // without a row.
  static std::vector<std::string> latelyLines(const platform::Value& lately);

  const std::vector<Ref<GoodsItem>>& goodsArray() const { return goodsArray_; }
  VxPanel* latelyPanel() const;

 private:
  // A point of the layout (pad points, or the phone's own) in the window.
  CGPoint layoutPoint(float padX, float padY, float phoneX, float phoneY) const;
  CGRect layoutRect(const CGRect& rect) const;

  std::vector<Ref<GoodsItem>> goodsArray_;
  std::vector<Ref<VxNode>> built_;
  CGPoint layoutOrigin_{0, 0};
};
