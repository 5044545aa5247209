#pragma once
// The older character panel's attribute sheet: a narrow, half-transparent
// dark layer with an orange outline listing nineteen of a hero's attribute
// values under a title (all but MPS, MPT, CBE and FAE). It only shows the
// values it is given; the panel slides it out and back and keeps the record
// of where it is in `isOpen`.

#include <cstdint>

#include "data/BaseAttribute.h"
#include "engine/input/VxLayerColor.h"

class Attribute : public VxLayerColor {
 public:
  static constexpr float kWidth = 150;
  static constexpr float kHeight = 540;
  static constexpr _vxColor4B kFill{0, 0, 0, 150};
  static constexpr _vxColor4B kOutline{204, 125, 14, 168};
  // Twenty labels: the title and nineteen values.
  static constexpr int kRowCount = 20;

  static Ref<Attribute> node() { return makeNode<Attribute>(); }
  // A sheet of 150 x 540 filled with the values.
  static Ref<Attribute> create(const BaseAttribute& values);

  // Replaces every row with the rows of `values`.
  void showAttribute(const BaseAttribute& values);
  // The fill, then the outline of the sheet's rectangle.
  void draw() override;

  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool open) { isOpen_ = open; }

 private:
  bool isOpen_ = false;
};
