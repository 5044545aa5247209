#pragma once
// The start screen, as far as the rest of the game asks it: whether it
// exists. The start screen marks itself when it is made and when it goes.

class GameStart {
 public:
  static bool isOpen();
  static void setOpen(bool open);
};
