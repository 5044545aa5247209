#pragma once
// The boss map's damage ranking: a title, up to ten rows (tags 1000-1009)
// of rank, name and share of the boss's HP, and the player's own damage line
// (tag 768585), updated in place. Without rows a note says there is no data
// yet (tag 988790).
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"

class BossRank : public VxSprite {
 public:
  static constexpr int kTopLineTag = 988787;
  static constexpr int kBottomLineTag = 988789;
  static constexpr int kFirstRowTag = 1000;
  static constexpr int kMaxRows = 10;
  static constexpr int kOwnLineTag = 768585;
  // The note "no data yet" that stands in the middle while there is no row.
  static constexpr int kEmptyNoteTag = 988790;

  static constexpr const char* kBackgroundImage = "images/ui/worldboss/boss_5.png";
  static constexpr const char* kLineImage = "images/ui/panel/p18.png";

  static Ref<BossRank> node() { return makeNode<BossRank>(); }

  // The rows from the names and damages of the same order (at most ten, one
  // per index present in both lists); each share is of `hpBase`. A row that
  // stays takes its new text in place. Either list empty (or not a list)
  // clears the rows.
  void updateRank(const platform::Value& names, const platform::Value& hurts, float hpBase);
  // The own damage line: `ratio` of the boss's HP and the damage.
  void updatePlayerHurt(float ratio, float hurt);
  // "boss_rank_first" … "boss_rank_fifthly" for 0-4, else empty.
  static std::string getRankString(int index);

  void onEnter() override;

  // The number of ranking rows shown.
  int rowCount() const;

 private:
  void showEmptyNote();

  bool built_ = false;
};
