// Where a hero window's frame moves on a pad: onto the middle of the
// window's parts, drawn back (up and down first) wherever a button moving
// with it would come near a part.

#include "heroes/frameCentring.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameCentring, TheFrameMovesOntoThePartsMiddleAsFarAsItsButtonsStayClear) {
  const CGSize window{960, 700};
  const struct {
    const char* name;
    std::vector<CGRect> parts;
    std::vector<CGRect> buttons;
    CGPoint move;
  } cases[] = {
      {"no parts: no move", {}, {{{900, 650}, {40, 40}}}, {0, 0}},
      {"centred already", {{{80, 100}, {800, 500}}}, {}, {0, 0}},
      {"whole points, both ways", {{{34, 68}, {815, 517}}}, {}, {-39, -24}},
      {"a button far off does not hold it", {{{34, 68}, {815, 517}}}, {{{10, 650}, {30, 30}}}, {-39, -24}},
      // Moving down 24 would bring the button's foot (579) onto the field's
      // top (558): it moves down only to 4 points over it, and across in
      // full.
      {"drawn back up and down",
       {{{129, 68}, {720, 490}}, {{34, 350}, {95, 235}}},
       {{{790, 579}, {55, 60}}},
       {-39, -17}},
      // The button beside the part's top corner: moving left 40 would bring
      // it onto the part, and moving less far down would not help: drawn
      // back across.
      {"drawn back across", {{{33, 25}, {815, 609}}}, {{{887, 628}, {58, 58}}}, {-35, -21}},
      // A button on a part before any move is left to its window.
      {"a button on a part already", {{{34, 68}, {815, 517}}}, {{{800, 500}, {40, 40}}}, {-39, -24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CGPoint move = heroesFrameMove(window, c.parts, c.buttons, 4);
    EXPECT_FLOAT_EQ(move.x, c.move.x);
    EXPECT_FLOAT_EQ(move.y, c.move.y);
  }
}

}  // namespace
