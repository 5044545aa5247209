#pragma once
// The older character panel's attribute sheet: a narrow opaque dark layer
// with an orange outline listing nineteen of a hero's attribute
// values under a title (all but MPS, MPT, CBE and FAE). It only shows the
// values it is given; the panel slides it out and back and keeps the record
// of where it is in `isOpen`.
//
// The pad shows one column of 150 x 540 points. The phone shows the panel at
// a fraction of those points, where that column's letters would be too small
// to read: there the sheet is laid out in its own measures, its letters as
// large as the panel's other texts and its rows in two columns (the whole
// numbers under the title, the percentages beside them). On both the fill
// is opaque: the sheet opens over the panel's frame and the hero's pictures,
// which would show through its rows.

#include <cstdint>
#include <vector>

#include "data/BaseAttribute.h"
#include "engine/input/VxLayerColor.h"

class VxLabelTTF;

class Attribute : public VxLayerColor {
 public:
  // The pad's sheet.
  static constexpr float kWidth = 150;
  static constexpr float kHeight = 540;
  static constexpr _vxColor4B kFill{0, 0, 0, 255};
  // The phone's sheet, in the panel's points.
  static constexpr float kPhoneWidth = 410;
  static constexpr float kPhoneHeight = 370;
  static constexpr _vxColor4B kPhoneFill{0, 0, 0, 255};
  // Letter sizes of the value rows and of the title.
  static constexpr float kValueSize = 16;
  static constexpr float kTitleSize = 22;
  static constexpr float kPhoneValueSize = 22;
  static constexpr float kPhoneTitleSize = 26;
  static constexpr _vxColor4B kOutline{204, 125, 14, 168};
  // Twenty labels: the title and nineteen values.
  static constexpr int kRowCount = 20;

  static Ref<Attribute> node() { return makeNode<Attribute>(); }
  // A sheet of the device's size filled with the values.
  static Ref<Attribute> create(const BaseAttribute& values);
  // The device's sheet: 150 x 540 on the pad, 410 x 370 on the phone.
  static CGSize sheetSize();

  // Replaces every row with the rows of `values`. On a phone, a sheet drawn
  // so small that its letters would be raised to be read (the panel shrunk
  // beside the bag) makes them that large at once, steps its rows by their
  // height and grows to hold its columns.
  void showAttribute(const BaseAttribute& values);
  // The fill, then the outline of the sheet's rectangle.
  void draw() override;

  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool open) { isOpen_ = open; }

 private:
  // How much larger than the phone's sizes the letters must be to read at
  // the scale the sheet is drawn at now (1 at half the phone's points or more).
  float phoneLetterGrowth() const;
  void layOutGrownPhoneRows(const std::vector<VxLabelTTF*>& rows);

  bool isOpen_ = false;
};
