#pragma once
// One formation in the formation window's list: its picture, its name and
// level, a learn or level-up mark and, while it is the formation in use, the
// "in use" label. On a pad the name and level share a line; on a phone,
// where letters must stay readable on a small plate, the level has a line of
// its own under the name. The formation in use and the selected one show the
// highlighted background and title colour. Its tag is the formation id.

#include <cstdint>
#include <string>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "ui/VxListItem.h"

class PhalanxInfoMenu : public VxListItem {
 public:
  static constexpr const char* kBackgroundImage = "images/ui/panel/phalanx_menu_bg.png";
  static constexpr const char* kCurrentBackgroundImage = "images/ui/panel/phalanx_menu_bg2.png";
  static constexpr const char* kStudyImage = "images/ui/button/bt_study.png";
  static constexpr const char* kLevelupImage = "images/ui/button/bt_levelup.png";
  static constexpr _vxColor3B kColor{47, 19, 8};
  static constexpr _vxColor3B kCurrentColor{254, 242, 99};

  static Ref<PhalanxInfoMenu> menuWithPhalanxId(std::int32_t formationId);
  bool initWithPhalanxId(std::int32_t formationId);

  void setIsActive(bool active);
  void setIsSelected(bool selected);
  bool isActive() const { return isActive_; }
  bool isSelected() const { return isSelected_; }

  VxSprite* study() const { return study_.get(); }
  VxSprite* levelup() const { return levelup_.get(); }
  VxLabelTTF* use() const { return use_.get(); }
  // The name and level ("name Lv.n" on a pad; the name alone on a phone,
  // with the level in level()).
  VxLabelTTF* title() const { return title_.get(); }
  // The level's own line on a phone; null on a pad.
  VxLabelTTF* level() const { return level_.get(); }
  void setTitle(const std::string& name, std::int32_t level);
  bool studyShown() const { return studyShown_; }
  bool levelupShown() const { return levelupShown_; }
  void setStudyShown(bool shown);
  void setLevelupShown(bool shown);
  // The highlighted background is shown.
  bool isHighlighted() const { return currentItemBg_ && currentItemBg_->visible(); }

 private:
  void showHighlight(bool on);
  // On a phone, the name and level lines a little lower under the "in use"
  // line when it shows, a little higher without it.
  void placePhoneLines(bool useShown);
  // Narrows a line that is wider than the room right of the icon, keeping
  // its letters' height.
  void fitLine(VxLabelTTF* line, float room) const;

  Ref<VxSprite> itemBg_;
  Ref<VxSprite> currentItemBg_;
  Ref<VxSprite> icon_;
  Ref<VxSprite> study_;
  Ref<VxSprite> levelup_;
  Ref<VxLabelTTF> use_;
  Ref<VxLabelTTF> title_;
  Ref<VxLabelTTF> level_;
  bool pad_ = false;  // laid out for a pad
  bool isActive_ = false;
  bool isSelected_ = false;
  bool studyShown_ = false;
  bool levelupShown_ = false;
};
