#pragma once
// printf-style formats that come from the strings file, applied safely. A
// translation is outside input for the program: a conversion whose argument
// is missing or of another kind, or one this formatter does not know, shows
// the placeholder "(?)" in its place instead of reading what is not there.
//
// Conversions: "%@" (any argument, as text), "%s" (text), "%d" "%i" "%u" "%x"
// "%X" "%o" (integers), "%f" "%F" "%e" "%E" "%g" "%G" (numbers; an
// integer is taken as a number), "%%"; flags, width and precision as printf
// ("%02d", "%.1f", "%-5@"); length modifiers (l, ll, q, h, hh, z, t, j, L)
// are accepted and ignored; positional arguments ("%2$@") may be mixed with
// the plain ones as in printf.

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace gameui {

using FormatArg = std::variant<std::string, long long, double>;

inline constexpr std::string_view kFormatPlaceholder = "(?)";

std::string formatText(std::string_view format, std::initializer_list<FormatArg> args);
// The localised text of `key` used as the format.
std::string localizedFormat(std::string_view key, std::initializer_list<FormatArg> args);
// The localised text of `key`.
std::string localizedText(std::string_view key);

}  // namespace gameui
