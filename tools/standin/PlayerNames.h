#pragma once
// The rules a new character's name must pass, the ones the client holds its
// players to before it sends "new": no blank (the client takes blanks out),
// from 4 to 15 bytes of UTF-8, and none of the rich-text markup tokens names
// are shown in ("*", "|", "#", "^", "{!", "}") nor the special characters
// ~ ! @ # $ % ^ & * ( ) + _ - = < > ? : (a name holding ":", "|" or "="
// would break every battle record it is written into). The client's last
// rule, a name at most 75 points wide in its system font, needs the client's
// font and is not repeated here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The shortest and the longest name, in bytes.
inline constexpr std::size_t kMinNameBytes = 4;
inline constexpr std::size_t kMaxNameBytes = 15;

// The text a refused name is answered with; nothing when `name` passes.
std::optional<std::string> nameRefusal(std::string_view name);

}  // namespace standin
