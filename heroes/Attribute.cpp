#include "heroes/Attribute.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kAttributeSheetFont = "Verdana-Bold";
constexpr float kAttributeRowX = 20;
// The least room the pad's sheet keeps right of its longest row.
constexpr float kAttributePadRightMargin = 6;
constexpr _vxColor3B kAttributeValueColour{204, 204, 204};
constexpr _vxColor3B kAttributeTitleColour{204, 125, 14};

enum class AttributeRowKind { kTitle, kWhole, kPercent };

struct AttributeSheetRow {
  float y;
  const char* key;
  BaseAttribute::Field field;
  AttributeRowKind kind;
  // Where the phone's sheet puts the row's left end.
  CGPoint phone;
};

// The phone's columns: the title and the whole numbers at the left, the
// percentages from the first whole number's height at the right; rows 30
// points apart (a line of its letters is 28), the two groups of whole
// numbers 10 points further apart.
constexpr float kAttributePhoneRight = 200;
// Where the sheet is drawn so small that its letters grow past those
// measures (the panel shrunk beside the bag), the rows step by their
// letters' height and a hair, the title stands a little above them, the
// right column starts this far past the widest row of the left one, and the
// sheet grows to hold them.
constexpr float kAttributePhoneBottom = 25;
constexpr float kAttributePhoneLeading = 1;
constexpr float kAttributePhoneGroupGap = 10;
constexpr float kAttributePhoneTitleGap = 4;
constexpr float kAttributePhoneColumnGap = 20;
constexpr int kAttributePhoneFirstGroup = 6;

// Bottom to top, as they are made: the percentages, the whole numbers, the
// title. MPS, MPT, CBE and FAE have no row.
constexpr AttributeSheetRow kAttributeSheetRows[] = {
    {30, "characters_tuf", BaseAttribute::kTUF, AttributeRowKind::kPercent, {kAttributePhoneRight, 65}},
    {50, "characters_pen", BaseAttribute::kPEN, AttributeRowKind::kPercent, {kAttributePhoneRight, 95}},
    {70, "characters_cob", BaseAttribute::kCOB, AttributeRowKind::kPercent, {kAttributePhoneRight, 125}},
    {90, "characters_cpr", BaseAttribute::kCPR, AttributeRowKind::kPercent, {kAttributePhoneRight, 155}},
    {110, "characters_cri", BaseAttribute::kCRI, AttributeRowKind::kPercent, {kAttributePhoneRight, 185}},
    {130, "characters_cot", BaseAttribute::kCOT, AttributeRowKind::kPercent, {kAttributePhoneRight, 215}},
    {150, "characters_bok", BaseAttribute::kBOK, AttributeRowKind::kPercent, {kAttributePhoneRight, 245}},
    {170, "characters_mis", BaseAttribute::kMIS, AttributeRowKind::kPercent, {kAttributePhoneRight, 275}},
    {190, "characters_hit", BaseAttribute::kHIT, AttributeRowKind::kPercent, {kAttributePhoneRight, 305}},
    {250, "characters_mp", BaseAttribute::kMP, AttributeRowKind::kWhole, {kAttributeRowX, 25}},
    {270, "characters_spd", BaseAttribute::kSPD, AttributeRowKind::kWhole, {kAttributeRowX, 55}},
    {290, "characters_def", BaseAttribute::kDEF, AttributeRowKind::kWhole, {kAttributeRowX, 85}},
    {310, "characters_stk", BaseAttribute::kSTK, AttributeRowKind::kWhole, {kAttributeRowX, 115}},
    {330, "characters_atk", BaseAttribute::kATK, AttributeRowKind::kWhole, {kAttributeRowX, 145}},
    {350, "characters_hp", BaseAttribute::kHP, AttributeRowKind::kWhole, {kAttributeRowX, 175}},
    {410, "characters_int", BaseAttribute::kINT, AttributeRowKind::kWhole, {kAttributeRowX, 215}},
    {430, "characters_vit", BaseAttribute::kVIT, AttributeRowKind::kWhole, {kAttributeRowX, 245}},
    {450, "characters_dex", BaseAttribute::kDEX, AttributeRowKind::kWhole, {kAttributeRowX, 275}},
    {470, "characters_str", BaseAttribute::kSTR, AttributeRowKind::kWhole, {kAttributeRowX, 305}},
    {510, "characters_property", BaseAttribute::kSTR, AttributeRowKind::kTitle, {kAttributeRowX, 345}},
};
static_assert(std::size(kAttributeSheetRows) == Attribute::kRowCount);

// Truncation toward zero held within 32 bits (NaN reads 0), so that an
// absurd value never becomes an out-of-range conversion.
long long attributeWholeValue(float value) {
  if (!(value == value)) return 0;
  const double v = std::trunc(static_cast<double>(value));
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<long long>(v);
}

}  // namespace

CGSize Attribute::sheetSize() {
  return gameui::onPad() ? CGSize{kWidth, kHeight} : CGSize{kPhoneWidth, kPhoneHeight};
}

Ref<Attribute> Attribute::create(const BaseAttribute& values) {
  Ref<Attribute> sheet = make<Attribute>();
  const CGSize size = sheetSize();
  if (!sheet->initWithColor(gameui::onPad() ? kFill : kPhoneFill, size.width, size.height)) return nullptr;
  sheet->showAttribute(values);
  return sheet;
}

float Attribute::phoneLetterGrowth() const {
  float drawn = 1;
  for (const VxNode* node = this; node; node = node->parent()) drawn *= std::fabs(node->scaleY());
  return std::max(1.0f, VxLabelTTF::leastReadableFontSize(drawn) / kPhoneValueSize);
}

void Attribute::showAttribute(const BaseAttribute& values) {
  removeAllChildrenWithCleanup(true);
  const bool pad = gameui::onPad();
  // A phone's letters are made as large as the scale the sheet is drawn at
  // needs, so that none is raised past the rows' measures once drawn.
  const float grow = pad ? 1 : phoneLetterGrowth();
  std::vector<VxLabelTTF*> rows;
  for (const AttributeSheetRow& row : kAttributeSheetRows) {
    std::string text;
    float size = pad ? kValueSize : kPhoneValueSize * grow;
    _vxColor3B colour = kAttributeValueColour;
    switch (row.kind) {
      case AttributeRowKind::kTitle:
        text = gameui::localizedText(row.key);
        size = pad ? kTitleSize : kPhoneTitleSize * grow;
        colour = kAttributeTitleColour;
        break;
      case AttributeRowKind::kWhole:
        text = gameui::localizedFormat(row.key, {attributeWholeValue(values[row.field])});
        break;
      case AttributeRowKind::kPercent:
        text = gameui::localizedFormat(row.key, {static_cast<double>(values[row.field]), std::string("%")});
        break;
    }
    // Made with its alignments, so that the text renders once.
    Ref<VxLabelTTF> label =
        VxLabelTTF::labelWithString(text, kAttributeSheetFont, size, CGSize{0, 0}, kVxAlignLeft, kVxAlignMiddle);
    if (!label) continue;
    label->setColor(colour);
    label->setAnchorPoint(CGPoint{0, 0.5f});
    label->setPosition(pad ? CGPoint{kAttributeRowX, row.y} : row.phone);
    addChild(label);
    rows.push_back(label.get());
  }
  if (pad) {
    // The pad's column widens, leftward as the panel places it, for a row
    // longer than the sheet.
    float widest = 0;
    for (const VxLabelTTF* row : rows) widest = std::max(widest, row->contentSize().width);
    setContentSize(CGSize{std::max(kWidth, kAttributeRowX + widest + kAttributePadRightMargin), kHeight});
    return;
  }
  if (grow > 1 && rows.size() == std::size(kAttributeSheetRows)) {
    layOutGrownPhoneRows(rows);
  } else {
    setContentSize(sheetSize());
  }
}

// The rows are in the table's order: nine percentages, ten whole numbers
// (six, then four), the title last.
void Attribute::layOutGrownPhoneRows(const std::vector<VxLabelTTF*>& rows) {
  float step = 0;
  float left = 0;
  float right = 0;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const CGSize size = rows[i]->contentSize();
    step = std::max(step, size.height + kAttributePhoneLeading);
    float& column = kAttributeSheetRows[i].kind == AttributeRowKind::kPercent ? right : left;
    column = std::max(column, size.width);
  }
  const VxLabelTTF* title = rows.back();
  const float titleHeight = title->contentSize().height;
  const float rightX = std::max(kAttributePhoneRight, kAttributeRowX + left + kAttributePhoneColumnGap);
  int whole = 0;
  int percent = 0;
  float top = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    float y = 0;
    float x = kAttributeRowX;
    switch (kAttributeSheetRows[i].kind) {
      case AttributeRowKind::kPercent:
        x = rightX;
        y = kAttributePhoneBottom + step + kAttributePhoneGroupGap + step * percent++;
        break;
      case AttributeRowKind::kWhole:
        y = kAttributePhoneBottom + step * whole +
            (whole >= kAttributePhoneFirstGroup ? kAttributePhoneGroupGap : 0);
        top = y;
        ++whole;
        break;
      case AttributeRowKind::kTitle:
        y = top + (step + titleHeight) / 2 + kAttributePhoneTitleGap;
        top = y;
        break;
    }
    rows[i]->setPosition(CGPoint{x, y});
  }
  setContentSize(CGSize{std::max(kPhoneWidth, rightX + right + kAttributeRowX),
                        std::max(kPhoneHeight, top + titleHeight / 2 + kAttributePhoneLeading)});
}

void Attribute::draw() {
  VxLayerColor::draw();
  vxPrimSetColorF(kOutline.r / 255.0f, kOutline.g / 255.0f, kOutline.b / 255.0f, kOutline.a / 255.0f);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}
