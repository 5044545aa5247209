#pragma once
// What the formation window's parts share (main thread only): the one-touch
// lock of the member list, the grid and the formation list; the grid of the
// open window; the tutorial's targets; the formation record's slot keys and
// the reading of a level row's bonus texts.
//
// Three ids name a formation: the formation id (a record's "posId", the key
// of the "position" table), the record id (a record's "id", the player's
// "posId") and the player id (a learnt record's "pid"). A hero is named here
// by its role kind id ("rid").

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

class PhalanxDetail;
class VxNode;
class VxTouch;

// The window the parts call back (the formation window).
class PhalanxPanelDelegate {
 public:
  virtual ~PhalanxPanelDelegate() = default;
  virtual void clickMemberWithRoleId(std::int32_t roleId, VxTouch* touch) = 0;
  virtual void updateMemberListByPhalanxId(std::int32_t formationId) = 0;
  virtual void updatePanelByPlayerPhalanxId(std::int32_t formationId) = 0;
};

namespace phalanx {

inline constexpr int kSlotCount = 15;
inline constexpr int kIconCount = 5;
// The hero the tutorial drags into a formation.
inline constexpr std::int32_t kIntroRoleId = 21;
inline constexpr std::int32_t kIntroMemberStep = 6;
inline constexpr std::int32_t kIntroSlotStep = 7;
inline constexpr std::int32_t kIntroCloseStep = 8;
// The display index whose icon the tutorial points at (a formation without a
// cell there: its first cell other than the eye).
inline constexpr int kIntroSlotDisplayIndex = 4;

// YES while one of the three parts owns a touch.
bool touchLock();
void setTouchLock(bool locked);
// The grid of the open formation window (not held), or null.
PhalanxDetail* currentDetail();
void setCurrentDetail(PhalanxDetail* detail);
// Tutorial targets (not held).
VxNode* introMember();
void setIntroMember(VxNode* node);
VxNode* introSlot();
void setIntroSlot(VxNode* node);
VxNode* introClose();
void setIntroClose(VxNode* node);

// "s1" ... "s15".
std::string slotKey(int slot);
// A level row's text of a slot: empty when absent or not text.
std::string slotText(const platform::Value& levelRow, int slot);
// The display-index shift of a level row: 0 when "s1" and "s3" are both
// empty, else 3.
int displayShift(const platform::Value& levelRow);
// The hero in a record's slot, 0 for none or no record.
std::int32_t roleInSlot(const platform::Value& record, int slot);
// The first slot 1-15 of a record holding the hero, 0 when none.
int slotOfRole(const platform::Value& record, std::int32_t roleId);

// Where a level row's open slots stand: the eye slot (1-15, else none) on
// icon 0, the other open slots on icons 1-4 in slot order. Slots whose
// display index (slot + shift) leaves 1-15 and slots beyond the last icon
// are left out.
struct SlotPlace {
  int icon;
  int slot;
  int displayIndex;
};
std::vector<SlotPlace> placeSlots(const platform::Value& levelRow, int eyeSlot);

// The lines of a slot's bonus text ("KEY:value|KEY:value"): the localised
// name of each key and its value, as an integer or a percent with one
// decimal. Empty items are skipped.
std::vector<std::string> tipLines(std::string_view bonusText);

}  // namespace phalanx
