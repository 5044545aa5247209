#pragma once
// The GL view under its older name; nothing of its own.

#include "engine/core/VxGLView.h"

class EAGLView : public VxGLView {
 public:
  EAGLView() = default;
};
