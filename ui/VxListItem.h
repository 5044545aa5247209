#pragma once
// A cell of a list layer: a node with an enabled flag (YES after init;
// subclasses change it), a selected flag that the list sets, and its frame in
// its parent's space. The game's cells subclass it.

#include "engine/core/VxNode.h"

class VxListItem : public VxNode {
 public:
  VxListItem() = default;

  static Ref<VxListItem> node();

  // Enabled, not selected.
  bool init() override;

  bool isEnabled() const { return isEnabled_; }
  bool isSelect() const { return isSelected_; }
  virtual void setIsSelect(bool selected) { isSelected_ = selected; }
  // (position - size x anchor, size): the unscaled frame in the parent's
  // space.
  CGRect rect() const;

 protected:
  bool isEnabled_ = true;
  bool isSelected_ = false;
};
