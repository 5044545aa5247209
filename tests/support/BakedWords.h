#pragma once
// Words drawn into a picture (a button's face, a badge) by the UI image tool
// rather than laid over it as a label, and how large they read as shown. The
// layout check measures a label by its font size; these letters are measured
// by the rows they ink, and given as the size of a label in the same face
// whose letters ink as many rows, so that one measure (9 points on a phone)
// holds for both.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vxtest {

// The colour the letters are drawn in.
struct LetterColour {
  std::uint8_t r = 255, g = 255, b = 255;
};

// The rows from the first to the last holding a letter pixel of `rgba`
// (`width` x `height`, rows top first): an opaque pixel within 55 of
// `letters` on each channel, the letter covering three quarters of it or more
// on the faces the buttons have. 0 when there is none.
int letterRows(const std::vector<std::uint8_t>& rgba, int width, int height, LetterColour letters);

// The rows `word` inks drawn in `face` (a name of the bundle's
// fonts/aliases.json) at `pixels` pixels, counted as letterRows counts them.
int faceLetterRows(std::string_view word, const char* face, float pixels);

// The size in points of a label in `face` whose letters of `word` stand as
// tall as those drawn in `letters` into `picture` (a file under resources/)
// as shown: the picture holds `pixelsPerPoint` pixels a point of its node (2
// for the phone's retina pictures), the node drawn at `shownScale` (world
// points a point of its own). 0 when the picture cannot be read or holds no
// letters.
float bakedLetterPoints(const std::string& picture, std::string_view word, const char* face,
                        LetterColour letters, float shownScale, float pixelsPerPoint = 2);

}  // namespace vxtest
