#include "app/GameStart.h"

namespace {

bool open = false;

}  // namespace

bool GameStart::isOpen() { return open; }
void GameStart::setOpen(bool value) { open = value; }
