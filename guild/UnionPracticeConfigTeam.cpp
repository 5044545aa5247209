#include "guild/UnionPracticeConfigTeam.h"

namespace {

bool open = false;

}  // namespace

bool UnionPracticeConfigTeam::isOpen() { return open; }
void UnionPracticeConfigTeam::setOpen(bool value) { open = value; }
