#pragma once
// What the guild's create dialog (UnionCreateWin) hands a checked name to:
// the guild list (UnionCreate), which sends it.

#include <string>

class UnionCreateTarget {
 public:
  virtual ~UnionCreateTarget() = default;
  // Sends the name; false while an earlier one waits for its answer.
  virtual bool sendCreate(const std::string& name) = 0;
};
