#pragma once
// What the members, duty and applicants pages use of the guild window: the
// open window, its guild record, where its last touch began, the refresh of
// its record, the notice dialog and closing it. In one place, so that the
// pages do not depend on how the window keeps these.

#include <string_view>

#include "engine/core/VxNode.h"
#include "platform/foundation/Value.h"

namespace unionwindow {

// The open guild window, or null (never makes one).
VxNode* window();
// A value of the window's guild record; null without a window or record.
platform::Value recordValue(std::string_view key);
// The player's own duty by that record; 0 when unknown.
int ownDuty();
// Where the last touch in the window began (GL points).
CGPoint touchPoint();
// Has the window ask for its record again.
void updateBaseInfo();
// Closes the notice dialog.
void hideNoticeDialog();
// Closes the guild window (window type 13).
void close();

}  // namespace unionwindow
