#pragma once
// Geometry texts of property lists and settings: "{x,y}", "{w,h}" and
// "{{x,y},{w,h}}". The parsers are lenient and never fail: a missing or
// unreadable number reads 0, and text without braces reads as zeros.

#include <string>
#include <string_view>

#include "platform/foundation/Geometry.h"

namespace platform {

// " { 1.5 , -2 } " -> (1.5, -2); "{3}" -> (3, 0); "" or "garbage" -> (0, 0).
Point pointFromString(std::string_view text);
Size sizeFromString(std::string_view text);
// "{{1,2},{3,4}}" -> origin (1, 2), size (3, 4); "{{1,2},{3}}" -> size (3, 0).
// Four numbers in one pair of braces, "{1,2,3,4}", are read in that order.
Rect rectFromString(std::string_view text);

// The inverse: "{1, 2}" and "{{1, 2}, {3, 4}}", numbers in %g form.
std::string stringFromPoint(const Point& point);
std::string stringFromSize(const Size& size);
std::string stringFromRect(const Rect& rect);

}  // namespace platform
