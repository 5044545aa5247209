#pragma once
// The guild practice team set-up, as far as the rest of the game asks it:
// whether it is open. The set-up marks itself when it opens and closes.

class UnionPracticeConfigTeam {
 public:
  static bool isOpen();
  static void setOpen(bool open);
};
