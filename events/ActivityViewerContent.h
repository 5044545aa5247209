#pragma once
// What an activity record's banner does when tapped comes from its command,
// "cmd": a kind and an argument joined by "::" ("url::http://...",
// "win::26", "input"). The kind is the text before the first "::" (the whole
// text without one); the argument is the text between the first and the
// second "::", empty without one. Kinds are compared without regard to case
// by those who read them.

#include <string>

#include "platform/foundation/Value.h"

class ActivityViewerContent {
 public:
  // The command's kind; empty without a record or a command.
  static std::string getFunctionType(const platform::Value& record);
  // The command's argument; empty when there is none.
  static std::string getFunctionAction(const platform::Value& record);
};
