#pragma once
// The note a list shows while it has no row ("暂无数据"), in the pale text
// colour of the windows' dark grounds. The caller places it.

#include <string>

#include "engine/nodes/VxLabelTTF.h"

namespace gameui {

Ref<VxLabelTTF> emptyListNote(const std::string& font, float size);

}  // namespace gameui
