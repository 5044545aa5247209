#pragma once
// Property lists (XML and binary) read into dynamic values, and values written
// as XML property lists.
//
// Mapping: dict -> Dict (document order kept), array -> List, string ->
// string, integer -> int64 (values above INT64_MAX -> uint64), real ->
// double, boolean -> bool, date -> text "YYYY-MM-DDTHH:MM:SSZ" (UTC, whole
// seconds, years 1 to 9999), data -> a string holding the raw bytes, uid ->
// integer.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Bytes.h"
#include "platform/foundation/Value.h"

namespace platform {

// Larger input is refused.
inline constexpr std::size_t kMaxPropertyListBytes = 64u << 20;
// Containers nested deeper than this are refused.
inline constexpr std::size_t kMaxPropertyListDepth = 512;
// A binary property list may share one object between several containers;
// one that would expand to more values than this is refused.
inline constexpr std::size_t kMaxPropertyListValues = 16u << 20;

// Parses an XML or a binary property list (told apart by the "bplist00"
// magic). Answers nothing for malformed input, anything that is not a
// property list, and input over the limits above. Never throws. A date
// outside years 1 to 9999, or XML date text not of the form
// "YYYY-MM-DDTHH:MM:SSZ" (a fraction of a second may come before the Z),
// refuses the whole list with a line on stderr.
std::optional<Value> parsePropertyList(std::string_view bytes);
inline std::optional<Value> parsePropertyList(ByteView bytes) {
  return parsePropertyList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Reads and parses a property-list file; nothing when it is missing,
// unreadable, not a regular file, larger than kMaxPropertyListBytes or
// malformed.
std::optional<Value> readPropertyList(const std::filesystem::path& file);

// The XML property list of `value`. Text that is not valid UTF-8, or holds
// control characters XML cannot carry, is written as data (it reads back as
// the same string). Answers "" for a value that a property list cannot hold:
// one containing null, a key that is not valid UTF-8, or nesting deeper than
// kMaxPropertyListDepth.
std::string writeXmlPropertyList(const Value& value);

// The binary property list ("bplist00") of `value`, which parsePropertyList
// reads back as the same value (a double stays a double). Equal texts are
// written once. Text that is not valid UTF-8 is written as data (it reads
// back as the same string). Answers "" for a value that a property list
// cannot hold: one containing null, a key that is not valid UTF-8, or nesting
// deeper than kMaxPropertyListDepth.
std::string writeBinaryPropertyList(const Value& value);

}  // namespace platform
