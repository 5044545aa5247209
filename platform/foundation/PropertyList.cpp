#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/Strings.h"

namespace platform {

namespace {

constexpr std::string_view kBinaryMagic = "bplist00";

struct PlistFree {
  void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHolder = std::unique_ptr<void, PlistFree>;

struct CFree {
  void operator()(void* p) const { std::free(p); }
};
using CBuffer = std::unique_ptr<char, CFree>;

// ---- Shape checks made before libplist sees the input. Its parser recurses
// on binary nesting, its node release recurses on any nesting, and it copies
// a binary object each time it is referenced: deep or heavily shared input
// would exhaust the stack or the memory. It also aborts on reading a binary
// dictionary key written in UTF-16 that holds a NUL character.

std::uint64_t readBigEndian(const unsigned char* p, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = (value << 8) | p[i];
  return value;
}

class BinaryShape {
 public:
  explicit BinaryShape(std::string_view bytes)
      : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()) {}

  bool acceptable() {
    constexpr std::size_t kTrailer = 32;
    if (size_ < kBinaryMagic.size() + kTrailer) return false;
    const unsigned char* trailer = data_ + size_ - kTrailer;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    objects_ = readBigEndian(trailer + 8, 8);
    const std::uint64_t top = readBigEndian(trailer + 16, 8);
    tableOffset_ = readBigEndian(trailer + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
    if (tableOffset_ < kBinaryMagic.size() || tableOffset_ >= size_ - kTrailer) return false;
    if (objects_ == 0 || objects_ > (size_ - kTrailer - tableOffset_) / offsetSize_) return false;
    if (top >= objects_) return false;
    return walk(top);
  }

 private:
  std::uint64_t objectOffset(std::uint64_t index) const {
    return readBigEndian(data_ + tableOffset_ + index * offsetSize_, offsetSize_);
  }

  // The length in the marker of the object at `offset`, read from the integer
  // after the marker when it is too large for it, and the position where the
  // content starts; false when the integer is malformed or runs past the
  // objects.
  bool contentAt(std::uint64_t offset, std::uint64_t& count, std::uint64_t& pos) const {
    count = data_[offset] & 0x0F;
    pos = offset + 1;
    if (count != 0x0F) return true;
    if (pos >= tableOffset_ || (data_[pos] >> 4) != 0x1) return false;
    const std::uint64_t width = std::uint64_t{1} << (data_[pos] & 0x0F);
    if (width > 8 || pos + 1 + width > tableOffset_) return false;
    count = readBigEndian(data_ + pos + 1, width);
    pos += 1 + width;
    return true;
  }

  // The objects referenced by object `index`; false when the object lies
  // outside the file or its references do.
  bool children(std::uint64_t index, std::vector<std::uint64_t>& out) {
    out.clear();
    const std::uint64_t offset = objectOffset(index);
    if (offset < kBinaryMagic.size() || offset >= tableOffset_) return false;
    const unsigned char marker = data_[offset];
    const int type = marker >> 4;
    if (type != 0xA && type != 0xC && type != 0xD) return true;  // not a container
    std::uint64_t count = 0;
    std::uint64_t pos = 0;
    if (!contentAt(offset, count, pos)) return false;
    const std::uint64_t available = (tableOffset_ - pos) / refSize_;
    if (count > available || (type == 0xD && count > available / 2)) return false;
    const std::uint64_t refs = type == 0xD ? count * 2 : count;
    out.reserve(refs);
    for (std::uint64_t i = 0; i < refs; ++i) {
      const std::uint64_t ref = readBigEndian(data_ + pos + i * refSize_, refSize_);
      if (ref >= objects_) return false;
      if (type == 0xD && i < count && !acceptableKey(ref)) return false;  // a key
      out.push_back(ref);
    }
    return true;
  }

  // False for a dictionary key that is a UTF-16 string holding a NUL
  // character: libplist aborts the process when such a key is read out of it.
  // Other keys are left to libplist.
  bool acceptableKey(std::uint64_t index) {
    if (keyChecked_.empty()) keyChecked_.resize(objects_, false);
    if (keyChecked_[index]) return true;
    const std::uint64_t offset = objectOffset(index);
    if (offset < kBinaryMagic.size() || offset >= tableOffset_) return false;
    if (data_[offset] >> 4 != 0x6) return true;
    std::uint64_t count = 0;
    std::uint64_t pos = 0;
    if (!contentAt(offset, count, pos) || count > (tableOffset_ - pos) / 2) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
      if (data_[pos + 2 * i] == 0 && data_[pos + 2 * i + 1] == 0) return false;
    }
    keyChecked_[index] = true;
    return true;
  }

  // Depth-first over the object graph without recursion, measuring for each
  // object its nesting depth and the number of values it expands to.
  bool walk(std::uint64_t top) {
    constexpr std::uint16_t kNew = 0, kOpen = 0xFFFF;
    std::vector<std::uint16_t> depth(objects_, kNew);  // kNew, kOpen or 1 + nesting below
    std::vector<std::uint32_t> weight(objects_, 0);

    struct Frame {
      std::uint64_t index;
      std::vector<std::uint64_t> kids;
      std::size_t next = 0;
      std::uint16_t depth = 1;
      std::uint64_t weight = 1;
    };
    std::vector<Frame> stack;
    auto open = [&](std::uint64_t index) {
      if (stack.size() >= kMaxPropertyListDepth + 1) return false;
      Frame frame{index, {}};
      if (!children(index, frame.kids)) return false;
      depth[index] = kOpen;
      stack.push_back(std::move(frame));
      return true;
    };
    if (!open(top)) return false;
    while (!stack.empty()) {
      Frame& frame = stack.back();
      if (frame.next < frame.kids.size()) {
        const std::uint64_t kid = frame.kids[frame.next++];
        if (depth[kid] == kOpen) return false;  // a container inside itself
        if (depth[kid] == kNew) {
          if (!open(kid)) return false;
          continue;
        }
        frame.depth = std::max<std::uint16_t>(frame.depth, static_cast<std::uint16_t>(depth[kid] + 1));
        frame.weight += weight[kid];
        if (frame.weight > kMaxPropertyListValues) return false;
        continue;
      }
      const Frame done = std::move(frame);
      stack.pop_back();
      if (done.depth > kMaxPropertyListDepth + 1) return false;
      depth[done.index] = done.depth;
      weight[done.index] = static_cast<std::uint32_t>(done.weight);
      if (!stack.empty()) {
        Frame& parent = stack.back();
        parent.depth = std::max<std::uint16_t>(parent.depth, static_cast<std::uint16_t>(done.depth + 1));
        parent.weight += done.weight;
        if (parent.weight > kMaxPropertyListValues) return false;
      }
    }
    return true;
  }

  const unsigned char* data_;
  std::size_t size_;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  std::uint64_t objects_ = 0;
  std::uint64_t tableOffset_ = 0;
  std::vector<bool> keyChecked_;  // per object: a key already found acceptable
};

// Calls `onTag(at)` for every '<' of an XML text that opens or closes an
// element, skipping comments, CDATA sections, processing instructions and
// declarations; `onTag` answers where the walk goes on, or npos to stop.
template <class OnTag>
void walkXmlTags(std::string_view text, OnTag onTag) {
  std::size_t i = 0;
  auto skipPast = [&](std::string_view end) {
    const auto found = text.find(end, i);
    i = found == std::string_view::npos ? text.size() : found + end.size();
  };
  while ((i = text.find('<', i)) != std::string_view::npos) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("<!--")) {
      skipPast("-->");
    } else if (rest.starts_with("<![CDATA[")) {
      skipPast("]]>");
    } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
      skipPast(">");
    } else {
      i = onTag(i);
    }
  }
}

// The deepest element nesting of an XML text, roughly: self-closing tags do
// not nest. Stops counting once past `limit`.
std::size_t xmlDepth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  std::size_t deepest = 0;
  walkXmlTags(text, [&](std::size_t at) -> std::size_t {
    const auto close = text.find('>', at);
    if (close == std::string_view::npos) return std::string_view::npos;
    if (text[at + 1] == '/') {
      if (depth > 0) --depth;
    } else if (text[close - 1] != '/') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return std::string_view::npos;
    }
    return close + 1;
  });
  return deepest;
}

// ---- Dates. libplist 2.2 keeps a date as a double of seconds since
// 2001-01-01 UTC, but hands it out only cut to 32 bits (from 1932-12-13 to
// 2069-01-19 only), and reads XML date text loosely: a field out of range
// moves the date, a year of five digits or text it cannot read make another
// date. So the XML date texts are checked before libplist reads them, and the
// double is taken from libplist's binary form of the node.

constexpr std::int64_t kFrom1970To2001 = 978307200;

// Seconds since 2001 of `time`.
constexpr std::int64_t since2001(std::chrono::sys_seconds time) {
  return time.time_since_epoch().count() - kFrom1970To2001;
}

// Dates are text with a year of four digits: years 1 to 9999.
constexpr std::int64_t kFirstDate = since2001(std::chrono::sys_days{std::chrono::year{1} / 1 / 1});
constexpr std::int64_t kLastDate =
    since2001(std::chrono::sys_days{std::chrono::year{9999} / 12 / 31} + std::chrono::seconds{86399});

// True for "YYYY-MM-DDTHH:MM:SSZ", optionally with a fraction of a second
// before the Z, naming a time that exists in years 1 to 9999.
bool validDateText(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";  // d: a digit
  if (text.size() <= kShape.size() || text.back() != 'Z') return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
  }
  const std::string_view fraction = text.substr(kShape.size(), text.size() - kShape.size() - 1);
  if (!fraction.empty() && (fraction.size() < 2 || fraction[0] != '.' ||
                            fraction.find_first_not_of("0123456789", 1) != fraction.npos)) {
    return false;
  }
  auto field = [text](std::size_t at, std::size_t digits) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + digits; ++i) value = value * 10 + static_cast<unsigned>(text[i] - '0');
    return value;
  };
  const unsigned year = field(0, 4);
  const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)},
                                         std::chrono::month{field(5, 2)}, std::chrono::day{field(8, 2)}};
  return year >= 1 && date.ok() && field(11, 2) < 24 && field(14, 2) < 60 && field(17, 2) < 60;
}

// The text of the first <date> element of an XML text that validDateText
// refuses (outside white space and a CDATA wrapper taken off), or nothing
// when every date is good. Comments, CDATA sections outside dates and
// declarations are skipped.
std::optional<std::string_view> badXmlDate(std::string_view text) {
  constexpr std::string_view kWhiteSpace = " \t\r\n";
  std::optional<std::string_view> bad;
  walkXmlTags(text, [&](std::size_t at) -> std::size_t {
    const std::string_view rest = text.substr(at);
    if (!(rest.starts_with("<date") && rest.size() > 5 &&
          (rest[5] == '>' || rest[5] == '/' || kWhiteSpace.find(rest[5]) != std::string_view::npos))) {
      return at + 1;
    }
    const auto open = text.find('>', at);
    if (open == std::string_view::npos) return std::string_view::npos;  // malformed: libplist refuses it
    if (text[open - 1] == '/') {                                         // <date/>
      bad = std::string_view();
      return std::string_view::npos;
    }
    const auto close = text.find("</date", open);
    if (close == std::string_view::npos) return std::string_view::npos;
    std::string_view content = text.substr(open + 1, close - open - 1);
    content.remove_prefix(std::min(content.size(), content.find_first_not_of(kWhiteSpace)));
    content.remove_suffix(content.size() - (content.find_last_not_of(kWhiteSpace) + 1));
    if (content.starts_with("<![CDATA[") && content.ends_with("]]>")) {
      content = content.substr(9, content.size() - 12);
    }
    if (!validDateText(content)) {
      bad = content;
      return std::string_view::npos;
    }
    return close;
  });
  return bad;
}

// The seconds since 2001 of a date node as libplist holds them: the 8-byte
// real after the marker of the one object in the node's binary form.
std::optional<double> dateSeconds(plist_t node) {
  PlistHolder copy(plist_copy(node));
  if (!copy) return std::nullopt;
  char* binary = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(static_cast<plist_t>(copy.get()), &binary, &length);
  if (binary == nullptr) return std::nullopt;
  const std::string_view bytes(binary, length);
  std::optional<double> seconds;
  constexpr std::size_t kMarker = kBinaryMagic.size();
  if (bytes.size() > kMarker + 8 && bytes.starts_with(kBinaryMagic) &&
      static_cast<unsigned char>(bytes[kMarker]) == 0x33) {
    seconds =
        std::bit_cast<double>(readBigEndian(reinterpret_cast<const unsigned char*>(binary) + kMarker + 1, 8));
  }
  plist_to_bin_free(binary);
  return seconds;
}

// "YYYY-MM-DDTHH:MM:SSZ" of a date in seconds since 2001, in whole seconds;
// nothing outside years 1 to 9999.
std::optional<std::string> dateText(double secondsSince2001) {
  using namespace std::chrono;
  if (!std::isfinite(secondsSince2001)) return std::nullopt;
  const double whole = std::floor(secondsSince2001);
  if (whole < static_cast<double>(kFirstDate) || whole > static_cast<double>(kLastDate)) return std::nullopt;
  const sys_seconds time{seconds{static_cast<std::int64_t>(whole) + kFrom1970To2001}};
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

// ---- Conversion of libplist nodes.

// libplist 2.2 hands every integer out as uint64 and does not say whether it
// was negative; its XML writer still knows, so a value with the top bit set
// is told apart through it.
bool integerIsNegative(plist_t node) {
  PlistHolder copy(plist_copy(node));
  if (!copy) return false;
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(static_cast<plist_t>(copy.get()), &xml, &length);
  if (xml == nullptr) return false;
  const std::string_view text(xml, length);
  const bool negative = text.find("<integer>-") != std::string_view::npos;
  plist_to_xml_free(xml);
  return negative;
}

Value unsignedValue(std::uint64_t v) {
  if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return Value(static_cast<std::int64_t>(v));
  }
  return Value(v);
}

// Nothing for a node that cannot be a value; `problem` then says why when it
// is more than malformed input.
std::optional<Value> convert(plist_t node, std::size_t depth, std::string& problem) {
  if (node == nullptr || depth > kMaxPropertyListDepth) return std::nullopt;
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      Dict dict;
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      if (iter == nullptr) return std::nullopt;
      std::unique_ptr<void, CFree> iterHolder(iter);
      for (;;) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &rawKey, &item);
        CBuffer key(rawKey);
        if (item == nullptr) break;
        auto value = convert(item, depth + 1, problem);
        if (!value || !key) return std::nullopt;
        dict.insert_or_assign(key.get(), std::move(*value));
      }
      return Value(std::move(dict));
    }
    case PLIST_ARRAY: {
      List list;
      const std::uint32_t size = plist_array_get_size(node);
      list.reserve(size);
      plist_array_iter iter = nullptr;
      plist_array_new_iter(node, &iter);
      if (iter == nullptr) return std::nullopt;
      std::unique_ptr<void, CFree> iterHolder(iter);
      for (;;) {
        plist_t item = nullptr;
        plist_array_next_item(node, iter, &item);
        if (item == nullptr) break;
        auto value = convert(item, depth + 1, problem);
        if (!value) return std::nullopt;
        list.push_back(std::move(*value));
      }
      return Value(std::move(list));
    }
    case PLIST_STRING:
    case PLIST_KEY: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return Value(text == nullptr ? std::string_view() : std::string_view(text, length));
    }
    case PLIST_BOOLEAN: {
      std::uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return Value(flag != 0);
    }
    case PLIST_UINT: {
      std::uint64_t raw = 0;
      plist_get_uint_val(node, &raw);
      constexpr auto kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
      if (raw > kInt64Max && integerIsNegative(node)) {
        return Value(static_cast<std::int64_t>(raw));
      }
      return unsignedValue(raw);
    }
    case PLIST_REAL: {
      double real = 0;
      plist_get_real_val(node, &real);
      return Value(real);
    }
    case PLIST_DATE: {
      const std::optional<double> seconds = dateSeconds(node);
      if (!seconds) return std::nullopt;
      std::optional<std::string> text = dateText(*seconds);
      if (!text) {
        problem = fmt::format("date {} seconds from 2001 is outside years 1 to 9999", *seconds);
        return std::nullopt;
      }
      return Value(std::move(*text));
    }
    case PLIST_DATA: {
      std::uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      return Value(bytes == nullptr ? std::string_view() : std::string_view(bytes, length));
    }
    case PLIST_UID: {
      std::uint64_t uid = 0;
      plist_get_uid_val(node, &uid);
      return unsignedValue(uid);
    }
    default:
      return Value(nullptr);
  }
}

// ---- XML writing.

// Well-formed UTF-8 of characters XML 1.0 can carry: no control characters
// other than tab, newline and carriage return, and neither U+FFFE nor U+FFFF.
bool validXmlText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Character c = decodeUtf8(text, i);
    if (!c.valid) return false;
    const char32_t cp = c.codePoint;
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || cp == 0xFFFE || cp == 0xFFFF) return false;
    i += c.size;
  }
  return true;
}

void appendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

void appendBase64(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                            static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += kDigits[(n >> 6) & 63];
    out += kDigits[n & 63];
  }
  if (i < bytes.size()) {
    std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += '=';
  }
}

bool writeXml(std::string& out, const Value& value, std::size_t depth) {
  if (depth > kMaxPropertyListDepth) return false;
  const std::string indent(depth, '\t');
  out += indent;
  switch (value.kind()) {
    case boost::json::kind::null:
      return false;
    case boost::json::kind::bool_:
      out += value.get_bool() ? "<true/>\n" : "<false/>\n";
      return true;
    case boost::json::kind::int64:
      out += fmt::format("<integer>{}</integer>\n", value.get_int64());
      return true;
    case boost::json::kind::uint64:
      out += fmt::format("<integer>{}</integer>\n", value.get_uint64());
      return true;
    case boost::json::kind::double_:
      out += fmt::format("<real>{}</real>\n", value.get_double());
      return true;
    case boost::json::kind::string: {
      const std::string_view text = value.get_string();
      if (validXmlText(text)) {
        out += "<string>";
        appendEscaped(out, text);
        out += "</string>\n";
      } else {
        out += "<data>";
        appendBase64(out, text);
        out += "</data>\n";
      }
      return true;
    }
    case boost::json::kind::array: {
      const auto& list = value.get_array();
      if (list.empty()) {
        out += "<array/>\n";
        return true;
      }
      out += "<array>\n";
      for (const auto& item : list) {
        if (!writeXml(out, item, depth + 1)) return false;
      }
      out += indent + "</array>\n";
      return true;
    }
    case boost::json::kind::object: {
      const auto& dict = value.get_object();
      if (dict.empty()) {
        out += "<dict/>\n";
        return true;
      }
      out += "<dict>\n";
      for (const auto& entry : dict) {
        if (!validXmlText(entry.key())) return false;
        out += indent + "\t<key>";
        appendEscaped(out, entry.key());
        out += "</key>\n";
        if (!writeXml(out, entry.value(), depth + 1)) return false;
      }
      out += indent + "</dict>\n";
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

// Input that is well formed but holds what a value cannot is refused with a
// line naming `source`; malformed input silently.
std::optional<Value> parse(std::string_view bytes, std::string_view source) {
  if (bytes.empty() || bytes.size() > kMaxPropertyListBytes) return std::nullopt;
  std::string problem;
  plist_t root = nullptr;
  if (bytes.starts_with(kBinaryMagic)) {
    if (!BinaryShape(bytes).acceptable()) return std::nullopt;
    plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
  } else {
    if (xmlDepth(bytes, kMaxPropertyListDepth + 2) > kMaxPropertyListDepth + 2) return std::nullopt;
    if (const auto date = badXmlDate(bytes)) {
      std::string shown(date->substr(0, 40));
      const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
      std::replace_if(shown.begin(), shown.end(), control, '?');
      problem = fmt::format("date \"{}\" is not YYYY-MM-DDTHH:MM:SSZ in years 1 to 9999", shown);
    } else {
      plist_from_xml(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    }
  }
  PlistHolder holder(root);
  std::optional<Value> value;
  try {
    if (root) value = convert(root, 0, problem);
  } catch (const std::exception&) {  // out of memory while building the value
    return std::nullopt;
  }
  if (!value && !problem.empty()) {
    std::fprintf(stderr, "PropertyList: %.*s refused: %s\n", static_cast<int>(source.size()), source.data(),
                 problem.c_str());
  }
  return value;
}

}  // namespace

std::optional<Value> parsePropertyList(std::string_view bytes) { return parse(bytes, "input"); }

std::optional<Value> readPropertyList(const std::filesystem::path& file) {
  const auto bytes = readFileLimited(file, kMaxPropertyListBytes);
  if (!bytes) return std::nullopt;
  return parse(*bytes, file.string());
}

std::string writeXmlPropertyList(const Value& value) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  if (!writeXml(out, value, 0)) return {};
  out += "</plist>\n";
  return out;
}

namespace {

// ---- Binary writing. Objects are laid out children first, so that every
// container is written once the indexes of its children are known; the
// reference size is chosen from an upper bound of the object count.

class BinaryWriter {
 public:
  explicit BinaryWriter(std::size_t refSize) : refSize_(refSize) {}

  // The index of the object written for `value`; nothing for null or too
  // deep a value.
  std::optional<std::uint64_t> add(const Value& value, std::size_t depth) {
    if (depth > kMaxPropertyListDepth) return std::nullopt;
    switch (value.kind()) {
      case boost::json::kind::null:
        return std::nullopt;
      case boost::json::kind::bool_: {
        const std::uint64_t index = begin();
        out_.push_back(value.get_bool() ? 0x09 : 0x08);
        return index;
      }
      case boost::json::kind::int64: {
        const std::uint64_t index = begin();
        writeInteger(value.get_int64());
        return index;
      }
      case boost::json::kind::uint64: {
        const std::uint64_t index = begin();
        const std::uint64_t v = value.get_uint64();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          writeInteger(static_cast<std::int64_t>(v));
        } else {  // sixteen bytes, the upper eight zero, as an unsigned value is written
          out_.push_back(0x14);
          out_.insert(out_.end(), 8, '\0');
          writeBigEndian(v, 8);
        }
        return index;
      }
      case boost::json::kind::double_: {
        const std::uint64_t index = begin();
        out_.push_back(0x23);
        writeBigEndian(std::bit_cast<std::uint64_t>(value.get_double()), 8);
        return index;
      }
      case boost::json::kind::string:
        return addString(value.get_string());
      case boost::json::kind::array: {
        const List& list = value.get_array();
        std::vector<std::uint64_t> refs;
        refs.reserve(list.size());
        for (const Value& item : list) {
          auto ref = add(item, depth + 1);
          if (!ref) return std::nullopt;
          refs.push_back(*ref);
        }
        const std::uint64_t index = begin();
        writeMarker(0xA0, refs.size());
        for (std::uint64_t ref : refs) writeBigEndian(ref, refSize_);
        return index;
      }
      case boost::json::kind::object: {
        const Dict& dict = value.get_object();
        std::vector<std::uint64_t> refs(dict.size() * 2);
        std::size_t i = 0;
        for (const auto& member : dict) {
          if (!isValidUtf8(member.key())) return std::nullopt;
          auto item = add(member.value(), depth + 1);
          if (!item) return std::nullopt;
          refs[i] = addString(member.key());
          refs[dict.size() + i] = *item;
          ++i;
        }
        const std::uint64_t index = begin();
        writeMarker(0xD0, dict.size());
        for (std::uint64_t ref : refs) writeBigEndian(ref, refSize_);
        return index;
      }
    }
    return std::nullopt;
  }

  std::string finish(std::uint64_t top) {
    const std::uint64_t tableOffset = out_.size();
    const std::size_t offsetSize = bytesFor(tableOffset);
    for (std::uint64_t offset : offsets_) writeBigEndian(offset, offsetSize);
    out_.insert(out_.end(), 6, '\0');
    out_.push_back(static_cast<char>(offsetSize));
    out_.push_back(static_cast<char>(refSize_));
    writeBigEndian(offsets_.size(), 8);
    writeBigEndian(top, 8);
    writeBigEndian(tableOffset, 8);
    return std::move(out_);
  }

  // 1, 2, 4 or 8: the bytes an unsigned `v` needs.
  static std::size_t bytesFor(std::uint64_t v) {
    if (v <= 0xFF) return 1;
    if (v <= 0xFFFF) return 2;
    if (v <= 0xFFFFFFFFu) return 4;
    return 8;
  }

 private:
  std::uint64_t begin() {
    offsets_.push_back(out_.size());
    return offsets_.size() - 1;
  }

  void writeBigEndian(std::uint64_t v, std::size_t size) {
    for (std::size_t i = size; i > 0; --i) out_.push_back(static_cast<char>((v >> (8 * (i - 1))) & 0xFF));
  }

  // A non-negative value in the fewest of 1, 2 or 4 bytes, anything else in
  // eight (read as signed).
  void writeInteger(std::int64_t v) {
    const std::size_t size = v < 0 ? 8 : bytesFor(static_cast<std::uint64_t>(v));
    out_.push_back(static_cast<char>(0x10 | std::countr_zero(size)));
    writeBigEndian(static_cast<std::uint64_t>(v), size);
  }

  void writeMarker(unsigned char type, std::uint64_t count) {
    if (count < 15) {
      out_.push_back(static_cast<char>(type | count));
      return;
    }
    out_.push_back(static_cast<char>(type | 0x0F));
    writeInteger(static_cast<std::int64_t>(count));
  }

  std::uint64_t addString(std::string_view text) {
    auto [found, added] = strings_.try_emplace(text, offsets_.size());
    if (!added) return found->second;
    begin();
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
      writeMarker(0x50, text.size());
      out_.append(text);
    } else if (isValidUtf8(text)) {
      std::u16string units;
      for (std::size_t i = 0; i < text.size();) {
        const Utf8Character c = decodeUtf8(text, i);
        i += c.size;
        if (c.codePoint >= 0x10000) {
          const char32_t v = c.codePoint - 0x10000;
          units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
          units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
          units.push_back(static_cast<char16_t>(c.codePoint));
        }
      }
      writeMarker(0x60, units.size());
      for (char16_t unit : units) writeBigEndian(unit, 2);
    } else {
      writeMarker(0x40, text.size());
      out_.append(text);
    }
    return found->second;
  }

  std::size_t refSize_;
  std::string out_ = std::string(kBinaryMagic);
  std::vector<std::uint64_t> offsets_;
  std::unordered_map<std::string_view, std::uint64_t> strings_;
};

// At least the number of objects `value` is written as: one per value and
// one per key (a value too deep to be written is not counted through).
std::uint64_t objectBound(const Value& value, std::size_t depth = 0) {
  std::uint64_t count = 1;
  if (depth > kMaxPropertyListDepth) return count;
  if (value.is_array()) {
    for (const Value& item : value.get_array()) count += objectBound(item, depth + 1);
  } else if (value.is_object()) {
    for (const auto& member : value.get_object()) count += 1 + objectBound(member.value(), depth + 1);
  }
  return count;
}

}  // namespace

std::string writeBinaryPropertyList(const Value& value) {
  try {
    BinaryWriter writer(BinaryWriter::bytesFor(objectBound(value)));
    const auto top = writer.add(value, 0);
    if (!top) return {};
    return writer.finish(*top);
  } catch (const std::exception&) {  // out of memory
    return {};
  }
}

}  // namespace platform
