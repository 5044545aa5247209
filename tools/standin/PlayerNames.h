#pragma once
// The rules a new character's name must pass, the ones the client holds its
// players to before it sends "new": no blank (the client takes blanks out),
// at most 15 bytes of UTF-8, and none of the rich-text markup tokens names
// are shown in ("*", "|", "#", "^", "{!", "}") nor the special characters
// ~ ! @ # $ % ^ & * ( ) + _ - = < > ? : (a name holding ":", "|" or "="
// would break every battle record it is written into). The client also asks
// for 4 bytes at least; the stand-in takes shorter names, which the scripts
// and tests that drive it give their characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The longest name, in bytes.
inline constexpr std::size_t kMaxNameBytes = 15;

// The text a refused name is answered with; nothing when `name` passes.
std::optional<std::string> nameRefusal(std::string_view name);

}  // namespace standin
