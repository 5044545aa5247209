#pragma once
// The rankings window (window type 21; window type 28 opens it too, on the
// arena ranking, still as window 21). Three rankings (kinds): 1 level, 2
// battle power, 3 arena. A tab bar switches the kind; the list shows the rows
// of the pages received so far, ten to a page, each with rank, head, name,
// level and one value; a "more" row under the last asks for the next page
// while the server has one and fewer than ten pages were asked; a line under
// the list shows the player's own rank (and value).
//
// The server computes the rankings: the window asks for pages with
// "rankEnter" {"t": kind, "p": page} and shows them. One page request waits
// at a time: while it does, the tabs and the "more" row do nothing. Window 21
// opens on kind 0, which the server answers with the level ranking: it shows
// under the level tab, highlighted, with the level headers. Leaving the
// window drops its pending request; a late reply is not applied.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"
#include "ui/MessageBox.h"
#include "ui/VxLayerList.h"
#include "ui/VxListItem.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/WindowComponent.h"

// A tab of the rankings window, tagged with its kind: a normal and a selected
// background and the kind's name.
class TabItem : public VxListItem {
 public:
  static constexpr _vxColor3B kNormalColor{200, 188, 156};
  static constexpr _vxColor3B kSelectedColor{255, 255, 255};
  static constexpr const char* kNormalImage = "images/ui/panel/t25.png";
  static constexpr const char* kSelectedImage = "images/ui/panel/t24.png";

  static Ref<TabItem> node() { return makeNode<TabItem>(); }
  // A tab of the kind; its content size is the normal background's.
  static Ref<TabItem> itemWithType(int type);
  virtual bool initWithType(int type);

  // Swaps the backgrounds and the label's colour; the value it has already
  // changes nothing.
  void setSelected(bool selected);
  // The flag alone.
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected) { isSelected_ = selected; }

  VxSprite* itemBg() const { return itemBg_.get(); }
  VxSprite* currentItemBg() const { return currentItemBg_.get(); }
  VxLabelTTF* label() const { return label_.get(); }

 private:
  Ref<VxSprite> itemBg_;
  Ref<VxSprite> currentItemBg_;
  Ref<VxLabelTTF> label_;
  bool isSelected_ = false;
};

// A row of the list: its background's size, tagged with the player's id.
class RankItem : public VxLayer {
 public:
  static constexpr const char* kBackground = "images/ui/panel/t63.png";

  static Ref<RankItem> node() { return makeNode<RankItem>(); }
  static Ref<RankItem> itemWithPlayerId(std::int32_t playerId, std::int32_t roleId, std::int32_t rank,
                                        const std::string& name, std::int32_t level, const std::string& data);
  virtual bool initWithPlayerId(std::int32_t playerId, std::int32_t roleId, std::int32_t rank,
                                const std::string& name, std::int32_t level, const std::string& data);

  // The texts, for a reader of the row: rank, name, level, value.
  std::vector<std::string> texts() const;
  VxNode* head() const { return head_.get(); }

 private:
  Ref<VxNode> head_;
  std::vector<Ref<VxLabelTTF>> labels_;
};

class RankPanel : public gameui::WindowComponent, public VxListDelegate {
 public:
  static constexpr int kWindowType = 21;
  // The window type that opens this window on kind kOtherDefaultType.
  static constexpr int kOtherWindowType = 28;
  static constexpr int kOtherDefaultType = 3;
  // The kinds.
  static constexpr int kLevelRank = 1;
  static constexpr int kFightRank = 2;
  static constexpr int kArenaRank = 3;
  // The most pages asked of one kind.
  static constexpr std::int32_t kMostPages = 10;
  static constexpr int kListTag = 200;
  static constexpr int kListZ = 10;
  static constexpr int kTabZ = 20;
  static constexpr std::int32_t kTouchPriority = -1;
  static constexpr const char* kMoreImage = "images/ui/panel/t63.png";
  static constexpr const char* kCornerImage = "images/ui/panel/p28.png";
  static constexpr const char* kColumnImage = "images/ui/panel/columnTop-1.png";

  static Ref<RankPanel> node() { return makeNode<RankPanel>(); }
  ~RankPanel() override;

  // The kind selected on opening.
  int defaultType() const { return defaultType_; }
  void setDefaultType(int type) { defaultType_ = type; }

  // Builds the window and selects the default kind.
  void onEnter() override;
  // Lets go of the rows and the "more" row and drops the pending request.
  void onExit() override;
  // On a phone the caption stands 14 points higher.
  CGPoint getCaptionPosition() const override;

  // Selects a kind: its tab highlighted, the list emptied, its first page
  // asked for.
  void selectTag(int type);
  // Asks for the next page of the kind the "more" row holds; nothing while a
  // page is asked for already.
  void loadWithType();
  // A page: its rows appended, the own-rank line set, the list rebuilt and
  // kept scrolled where it was.
  void didRankEnter(const platform::Value& reply, const platform::Value& arg);
  // The own-rank line and the column headers of a kind.
  void showLabel(int type, std::int32_t rank, std::int32_t data);
  // A tab tapped.
  void selectedEvent(VxLayerList* list, VxListItem* item) override;

  std::int32_t currentPageCount() const { return currentPageCount_; }
  bool isSend() const { return isSend_; }
  const std::vector<Ref<RankItem>>& rankItems() const { return rankItems_; }
  VxSimpleButton* moreButton() const { return moreButton_.get(); }
  VxLayerList* tabList() const { return tabList_.get(); }
  // The list's framed backdrop and the picture at its lower right.
  gameui::MessageBox* backdrop() const { return backdrop_.get(); }
  VxSprite* corner() const { return corner_.get(); }
  // The tab of a kind, or null.
  TabItem* tab(int type) const;
  // The list panel, or null before the first page.
  VxPanel* listPanel() const;
  VxLabelTTF* rankTitle() const { return rankTitle_.get(); }
  VxLabelTTF* rankLabel() const { return rankLabel_.get(); }
  VxLabelTTF* mineTitle() const { return mineTitle_.get(); }
  VxLabelTTF* mineLabel() const { return mineLabel_.get(); }
  VxLabelTTF* listRank() const { return listRank_.get(); }
  VxLabelTTF* listData() const { return listData_.get(); }

 private:
  void buildWindow();
  // The "more" row's tap: a tap the list panel counts as one (not the end of
  // a drag, nor a touch outside the list) asks for the next page.
  void moreTapped(platform::Object* sender);
  // The size of a row: that of the rows received, or of their background.
  CGSize rowSize() const;

  int defaultType_ = 0;
  // The kind selected (also held by the "more" row's tag).
  int selectedType_ = 0;
  std::int32_t currentPageCount_ = 1;
  bool isSend_ = false;
  std::vector<Ref<RankItem>> rankItems_;
  Ref<VxSimpleButton> moreButton_;
  Ref<VxLayerList> tabList_;
  Ref<gameui::MessageBox> backdrop_;
  Ref<VxSprite> corner_;
  Ref<VxSprite> columnTop_;
  Ref<VxLabelTTF> rankTitle_, rankLabel_, mineTitle_, mineLabel_;
  Ref<VxLabelTTF> listRank_, listData_, listName_, listLevel_;
};
