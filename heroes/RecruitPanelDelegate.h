#pragma once
// What the recruitment window's list and detail panel ask of the window.
// Every call is optional: the defaults do nothing.

#include <cstdint>

class RecruitPanelDelegate {
 public:
  virtual ~RecruitPanelDelegate() = default;
  // Show this hero in the detail panel.
  virtual void clickRecruitInfoWithRoleId(std::int32_t /*roleId*/) {}
  // Recruit this hero now.
  virtual void clickRecruitRoleWithRoleId(std::int32_t /*roleId*/) {}
  // Call this hero back into the hero team now.
  virtual void clickRecruitAgainWithRoleId(std::int32_t /*roleId*/) {}
  // The player wants more seals.
  virtual void getSealEvent() {}
  // This hero joined the hero team: its card changes.
  virtual void updateListWithRoleId(std::int32_t /*roleId*/) {}
};
