#pragma once
// The other guild viewer: a modal card over the guild window (z 900) that
// shows a guild of the guild list (its entry: "aid", "n", "pn", "lv", "c",
// "rank", "info") with its name, leader, level, members against the limit
// of its level ("c" / the "maxNum" of its "ally_level" row), rank and
// introduction, and below them its members ("allyOtherMembers" "aid::n":
// name, level, duty, arena rank). The introduction is another guild's text:
// it is escaped before it goes into the card's rich text, so it shows as the
// text it is; one too long for the band above the member list scrolls in it.
//
// While it is open the card claims every touch (a swallowing handler at
// -255); its two close buttons take theirs first (-501). It stands alone in
// the window (UnionDialogCover hides the list under it and the window's own
// buttons until it goes). The class knows the
// card on screen weakly. A failed member list shows nothing more; leaving
// the card drops its request.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/nodes/VxLabelFX.h"
#include "guild/UnionPanel.h"
#include "platform/foundation/Value.h"
#include "ui/StringSprite.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"

class UnionViewer : public VxLayer {
 public:
  static constexpr int kZ = 900;
  static constexpr int kPanelTag = 101;
  static constexpr int kPanelZ = 100;
  // The panel an introduction too tall for its band scrolls in.
  static constexpr int kIntroPanelTag = 102;
  static constexpr std::int32_t kTouchPriority = -255;
  static constexpr std::int32_t kClosePriority = -501;
  static constexpr const char* kRowImage = "images/ui/panel/pageBack.png";

  static Ref<UnionViewer> node() { return makeNode<UnionViewer>(); }
  ~UnionViewer() override;
  // No size of its own: it draws around its origin.
  bool init() override;

  // A card for the guild entry on the guild window (made when there is none);
  // the card, or null when it could not be shown.
  static UnionViewer* show(const platform::Value& entry);
  // Closes the card on screen, if any.
  static void hide();
  // The card on screen, or null.
  static UnionViewer* current();

  // The guild's fields; its members asked for.
  void setData(const platform::Value& entry);
  // The "allyOtherMembers" reply.
  void didLoadMembers(const platform::Value& reply, const platform::Value& arg);
  // The member rows of a "d" list.
  void showMemberList(const platform::Value& members);
  // A close button.
  void doClose(platform::Object* sender);

  void onEnter() override;
  void onExit() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // ---- Parts, for tests.
  VxLabelFX* nameLabel() const { return nameLabel_.get(); }
  VxLabelFX* leaderLabel() const { return leaderLabel_.get(); }
  VxLabelFX* levelLabel() const { return levelLabel_.get(); }
  VxLabelFX* membersLabel() const { return membersLabel_.get(); }
  VxLabelFX* rankLabel() const { return rankLabel_.get(); }
  gameui::StringSprite* intro() const { return intro_.get(); }
  // The markup the introduction was made from.
  const std::string& introMarkup() const { return introMarkup_; }
  // The lowest y the introduction may reach: above the member list's bar.
  static float introFloor();
  // The member list's panel, or null before the list came.
  VxPanel* panel() const;
  // The texts of each member row: name, level, duty, arena rank.
  const std::vector<std::vector<std::string>>& memberTexts() const { return memberTexts_; }
  VxSimpleButton* closeButton() const { return closeButton_.get(); }
  VxSimpleButton* lowerCloseButton() const { return lowerCloseButton_.get(); }
  std::int32_t allyId() const { return allyId_; }

 private:
  void buildCard();
  // Puts the introduction under the values, in a scrolling panel of the band
  // it has when it is taller than the band.
  void placeIntro();

  std::int32_t allyId_ = 0;
  Ref<VxLabelFX> nameLabel_, leaderLabel_, levelLabel_, membersLabel_, rankLabel_;
  Ref<gameui::StringSprite> intro_;
  std::string introMarkup_;
  Ref<VxSimpleButton> closeButton_, lowerCloseButton_;
  std::vector<std::vector<std::string>> memberTexts_;
  bool built_ = false;
  UnionDialogCover cover_;
};
