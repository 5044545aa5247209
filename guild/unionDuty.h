#pragma once
// Guild duties and their rights. A duty is an integer from 1 (the leader) to
// 6 (an ordinary member); its name is the localised text of
// "union_config_main", "union_config_vice", "union_config_elder",
// "union_config_body_guard", "union_config_diaphysis" or
// "union_config_member"; any other number has the empty name.
//
// The rights of a duty are the first row of the static table "ally_right"
// (in the table's order) whose "duty" is that duty: "check" audits
// applicants, "post" edits the notice and the boss time, "change" gives
// other members duties, "kick" expels members.

#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

inline constexpr int kUnionLeaderDuty = 1;
inline constexpr int kUnionViceDuty = 2;
inline constexpr int kUnionLowestDuty = 6;

// True for 1..6.
bool isUnionDuty(int duty);
// The name key of a duty; empty outside 1..6.
std::string_view unionDutyKey(int duty);
// The localised name of a duty; empty outside 1..6.
std::string unionDutyName(int duty);

// The duty's "ally_right" row, or null when the table has none for it.
platform::Value unionRightRow(int duty);
// Whether the duty's row holds a true (non-zero) `right`; false without a row.
bool unionHasRight(int duty, std::string_view right);
