#pragma once
// Reading and shaping the JSON of a character's record and of requests, as
// every action answerer of the stand-in does.

#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace standin {

// The integer a value holds: a number (truncated) or text holding one; 0
// otherwise.
std::int64_t jsonInteger(const boost::json::value& v);
// jsonInteger of `key` of `o`; 0 when absent.
std::int64_t jsonField(const boost::json::object& o, std::string_view key);
// Whether jsonWhole reads text with a leading minus.
enum class WholeSign { None, Minus };
// The whole number a value holds: a JSON integer within 64 bits, or text of
// 1 to 18 decimal digits (after a leading minus with WholeSign::Minus);
// nothing for anything else (fractions included).
std::optional<std::int64_t> jsonWhole(const boost::json::value& v, WholeSign sign = WholeSign::None);
// jsonWhole of `key` of `o`; nothing when absent.
std::optional<std::int64_t> jsonWholeAt(const boost::json::object& o, std::string_view key,
                                        WholeSign sign = WholeSign::None);
// The whole of `text` as a decimal integer within 64 bits (a leading minus
// allowed; no plus, spaces or anything after); nothing otherwise.
std::optional<std::int64_t> textWhole(std::string_view text);
// The largest "id" of the list's objects; 0 for none.
std::int64_t jsonLargestId(const boost::json::array& list);
// The list's first object whose `key` holds `wanted`; null for none or when
// `wanted` is 0.
boost::json::object* jsonEntry(boost::json::array& list, std::string_view key, std::int64_t wanted);
// Takes `ingots` from a player record's ingots, the gift ones ("coin3")
// first, then the bought ones ("coin2"); false, and nothing taken, for a
// negative price or when the two together hold fewer.
bool payIngotsGiftFirst(boost::json::object& player, std::int64_t ingots);
// The list under `key` of `o`, made an empty list when it is absent or not a
// list.
boost::json::array& jsonList(boost::json::object& o, std::string_view key);
// The object under `key` of `o`, made an empty object when it is absent or
// not an object.
boost::json::object& jsonObject(boost::json::object& o, std::string_view key);

}  // namespace standin
