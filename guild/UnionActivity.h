#pragma once
// The activities page of the union window: the guild's daily activities (the
// cat, engraving, the guild boss, team practice), each a row with its icon,
// name, what is left of it today and a button that starts it, or a word that
// it is not open yet or finished. The page asks once, when it is made:
// "actiInfo" "allyOnly::1"; the rows come from that reply and stay until the
// page goes. A failed reply leaves the title alone. Starting an activity
// closes the union window and walks the guild map's action
// (UnionManager::doUnionAction) or opens the practice team list.
//
// The guild-boss time of the reply and the page's list panel are the page's,
// shared with its rows while the page is on the stage.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "guild/UnionActivityItem.h"
#include "platform/foundation/Value.h"
#include "ui/VxPanel.h"

class UnionActivity : public VxLayerColor {
 public:
  static constexpr const char* kScrollBar = "images/ui/common/scroll3.png";

  static Ref<UnionActivity> node() { return makeNode<UnionActivity>(); }
  // A page for the guild (its id is not needed), which sends its request.
  static Ref<UnionActivity> pageWithUnionId(std::int32_t unionId);
  ~UnionActivity() override;
  virtual bool initWithUnionId(std::int32_t unionId);

  // The "actiInfo" reply: the rows.
  void didGetAllyEvent(const platform::Value& reply, const platform::Value& arg);
  void onExit() override;

  // The boss time text of the page on the stage ("" when none).
  static const std::string& bossTime();
  // The list panel of the page on the stage, or null.
  static VxPanel* listPanel();

  // ---- For tests.
  VxLabelTTF* title() const { return title_.get(); }
  VxNode* listLayer() const { return listLayer_.get(); }
  VxPanel* panel() const { return panel_.get(); }
  // The rows, from the top.
  std::vector<UnionActivityItem*> rows() const;

 private:
  Ref<VxLabelTTF> title_;
  Ref<VxNode> listLayer_;
  Ref<VxPanel> panel_;
  std::vector<Ref<UnionActivityItem>> rows_;
};
