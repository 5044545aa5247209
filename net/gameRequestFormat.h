#pragma once
// The parameter text of a request: pairs joined by "|", each "key:text" (a
// text value) or "key::number" (an integer value), for example
// "user::7|key:abc". Callers build these texts from integers only:
// gameRequestFormat accepts integer arguments and nothing else, so a text
// that holds "|" or ":" can never split into other pairs. A text value goes
// in a parameter dictionary (GameConnection::request with a Dict) instead.

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "platform/foundation/Value.h"

// The parameters of a parameter text. Each pair is split at every ":": with
// two parts the value is the text after the colon; with three parts it is
// the integer at the start of the third part (a 32-bit signed decimal, 0
// when it does not begin with one; the middle part is not examined); a pair
// with any other number of parts is ignored. A later pair replaces an
// earlier one with the same key. An empty text gives no parameters.
platform::Dict gameParseRequestFormat(std::string_view text);

template <class T>
concept GameFormatArgument =
    std::integral<std::remove_cvref_t<T>> && !std::same_as<std::remove_cvref_t<T>, bool> &&
    !std::same_as<std::remove_cvref_t<T>, char>;

// The parameter text `format` with its {} filled by integers, for example
// gameRequestFormat("id::{}", 12) == "id::12". Text arguments do not compile.
template <GameFormatArgument... Args>
std::string gameRequestFormat(fmt::format_string<Args...> format, Args&&... args) {
  return fmt::format(format, std::forward<Args>(args)...);
}
