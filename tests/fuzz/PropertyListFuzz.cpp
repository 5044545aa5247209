// Property lists from outside (XML or binary): parsing never fails unsafely,
// and what it accepts writes as XML that reads back to the same value, keys
// in the same order. Writing refuses only what XML cannot hold: a null, or a
// key that is not XML text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Strings.h"

namespace {

// Equal values, a NaN real counting as equal to itself, and object keys in
// the same order.
bool same(const platform::Value& a, const platform::Value& b) {
  if (a.is_double() && b.is_double() && std::isnan(a.get_double())) return std::isnan(b.get_double());
  if (a.is_array() && b.is_array()) {
    const auto& x = a.get_array();
    const auto& y = b.get_array();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!same(x[i], y[i])) return false;
    }
    return true;
  }
  if (a.is_object() && b.is_object()) {
    const auto& x = a.get_object();
    const auto& y = b.get_object();
    if (x.size() != y.size()) return false;
    for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
      if (i->key() != j->key() || !same(i->value(), j->value())) return false;
    }
    return true;
  }
  return a == b;
}

bool xmlCannotHold(const platform::Value& v) {
  if (v.is_null()) return true;
  if (v.is_array()) {
    for (const auto& item : v.get_array()) {
      if (xmlCannotHold(item)) return true;
    }
  }
  if (v.is_object()) {
    for (const auto& entry : v.get_object()) {
      const std::string_view key = entry.key();
      if (!platform::isValidUtf8(key) || xmlCannotHold(entry.value())) return true;
      for (char c : key) {
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
      }
      if (key.find("\xEF\xBF\xBE") != std::string_view::npos || key.find("\xEF\xBF\xBF") != std::string_view::npos) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  const std::string xml = platform::writeXmlPropertyList(*value);
  if (xml.empty()) {
    if (!xmlCannotHold(*value)) std::abort();
    return 0;
  }
  const auto again = platform::parsePropertyList(xml);
  if (!again || !same(*value, *again)) std::abort();
  return 0;
}
