/*
 * Looks up a key in a table that is read from disk the first time it is asked for and then kept in
 * memory. The bytes of a file are first turned into UTF-8, then a one-pass parser builds the table
 * or gives up with a reason and a line number. The localised and the base table are kept side by
 * side and tried in that order at each lookup, so a key missing from the first can still be found
 * in the second. One mutex covers the kept tables, loading included.
 */
#include "platform/foundation/LocalizedStrings.h"

#include <cstdint>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Strings.h"

namespace platform {

namespace {

constexpr std::size_t kMaxFileBytes = 16u << 20;

bool isHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Goes through the text two bytes at a time, without the byte-order mark, which decode has cut
// off. A surrogate without its partner fails the whole text here, whereas an escaped one in
// quoted() is replaced.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& problem) {
  if (bytes.size() % 2 != 0) {
    problem = "odd number of bytes in UTF-16 text";
    return std::nullopt;
  }
  auto unit = [&](std::size_t i) -> std::uint32_t {
    // Through unsigned char, since a negative char would spread its sign bits over the other half
    // of the unit.
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    std::uint32_t u = unit(i);
    if (isHighSurrogate(u) && i + 2 < bytes.size() && isLowSurrogate(unit(i + 2))) {
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      // The extra step of i passes over the low half.
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
      i += 2;
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      problem = "unpaired surrogate in UTF-16 text";
      return std::nullopt;
    }
    appendUtf8(out, u);
  }
  return out;
}

// The text of a ".strings" file in UTF-8, told by its byte-order mark.
std::optional<std::string> decode(std::string_view bytes, std::string& problem) {
  if (bytes.starts_with("\xFF\xFE")) return utf16ToUtf8(bytes.substr(2), false, problem);
  if (bytes.starts_with("\xFE\xFF")) return utf16ToUtf8(bytes.substr(2), true, problem);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // Checked once here, so the parser can copy bytes through without looking at sequences; all the
  // characters it tests for are ASCII and can't occur inside a longer sequence.
  if (!isValidUtf8(bytes)) {
    problem = "text is not UTF-8";
    return std::nullopt;
  }
  return std::string(bytes);
}

bool isUnquotedChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-' || c == '/' || c == ':';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one text from front to back, with pos_ as the only cursor. It holds just a view, so the
// text must outlive the parser, and run() is meant for a single pass since pos_ is not set back.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<LocalizedStrings::Table> run(std::string& problem) {
    LocalizedStrings::Table table;
    for (;;) {
      // The end of the text is accepted only here, between entries; anywhere later in the loop it
      // is an error.
      if (!skipBlank()) return fail(problem);
      if (pos_ >= text_.size()) return table;
      auto key = token();
      if (!key || !skipBlank()) return fail(problem);
      std::string value;
      if (peek() == ';') {
        // Copied, not moved, because the key itself is still needed for the insertion below.
        value = *key;
      } else {
        if (peek() != '=') return fail(problem, "expected '=' or ';'");
        ++pos_;
        if (!skipBlank()) return fail(problem);
        auto text = token();
        if (!text || !skipBlank()) return fail(problem);
        if (peek() != ';') return fail(problem, "expected ';'");
        value = std::move(*text);
      }
      ++pos_;
      table.insert_or_assign(std::move(*key), std::move(value));
    }
  }

 private:
  // Answers a NUL at the end, which matches none of the expected characters, so callers need no
  // separate end check.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  // Returns nullopt so that a caller can report and leave in one statement. Without `what`, the
  // message is the one the failing step left in error_.
  std::nullopt_t fail(std::string& problem, std::string_view what = {}) {
    if (!what.empty()) error_ = what;
    std::size_t line = 1;
    // Counts the newlines before pos_, so the line reported is where the cursor stopped.
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
    problem = fmt::format("line {}: {}", line, error_);
    return std::nullopt;
  }

  // Skips white space and comments; false for a comment never closed.
  bool skipBlank() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (text_.substr(pos_).starts_with("/*")) {
        const auto end = text_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) {
          error_ = "comment not closed";
          return false;
        }
        pos_ = end + 2;
      } else if (text_.substr(pos_).starts_with("//")) {
        const auto end = text_.find('\n', pos_);
        pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      } else {
        break;
      }
    }
    return true;
  }

  std::optional<std::string> token() {
    if (peek() == '"') return quoted();
    const std::size_t start = pos_;
    while (pos_ < text_.size() && isUnquotedChar(text_[pos_])) ++pos_;
    if (pos_ == start) {
      error_ = pos_ < text_.size() ? "unexpected character" : "unexpected end of file";
      return std::nullopt;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  // Four hex digits after \U or \u; nothing when they are not there.
  std::optional<std::uint32_t> hexUnit() {
    if (pos_ + 4 > text_.size()) return std::nullopt;
    std::uint32_t unit = 0;
    for (int k = 0; k < 4; ++k) {
      const int digit = hexDigit(text_[pos_ + k]);
      if (digit < 0) return std::nullopt;
      unit = unit << 4 | static_cast<std::uint32_t>(digit);
    }
    pos_ += 4;
    return unit;
  }

  // Expects pos_ on the opening quote and leaves it after the closing one. Line breaks within the
  // quotes are kept as text.
  std::optional<std::string> quoted() {
    ++pos_;  // the opening quote
    std::string out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the very last character leaves the text unclosed.
      if (pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case 'U':
        case 'u': {
          auto unit = hexUnit();
          if (!unit) {
            error_ = "\\U needs four hex digits";
            return std::nullopt;
          }
          std::uint32_t cp = *unit;
          if (isHighSurrogate(cp)) {
            // Join a following \U low surrogate; a lone half becomes U+FFFD.
            const std::size_t save = pos_;
            std::optional<std::uint32_t> low;
            if (text_.substr(pos_).starts_with("\\U") || text_.substr(pos_).starts_with("\\u")) {
              pos_ += 2;
              low = hexUnit();
            }
            if (low && isLowSurrogate(*low)) {
              cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
            } else {
              pos_ = save;
              cp = 0xFFFD;
            }
          } else if (isLowSurrogate(cp)) {
            cp = 0xFFFD;
          }
          appendUtf8(out, cp);
          break;
        }
        default:  // \" \\ and any other escaped character stand for themselves
          out += e;
      }
    }
    error_ = "quoted text not closed";
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_ = "malformed";
};

// A file that isn't there gives nothing and no message, as either table may be absent; only one
// that exists but can't be read or parsed is reported.
std::optional<LocalizedStrings::Table> loadTable(const std::filesystem::path& root,
                                                 const std::string& relative) {
  const auto file = FileLocations::joinInside(root, relative);
  std::error_code ec;
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
  std::string problem;
  if (auto bytes = readFileLimited(*file, kMaxFileBytes, &ec)) {
    if (auto table = LocalizedStrings::parse(*bytes, &problem)) return table;
  } else {
    problem = ec.message();
  }
  std::fprintf(stderr, "LocalizedStrings: %s ignored: %s\n", file->c_str(), problem.c_str());
  return std::nullopt;
}

}  // namespace

LocalizedStrings& LocalizedStrings::shared() {
  static LocalizedStrings instance;
  return instance;
}

std::optional<LocalizedStrings::Table> LocalizedStrings::parse(std::string_view bytes, std::string* problem) {
  std::string reason;
  std::optional<Table> table;
  // The decoded text lives until the parser is done, and the table holds its own strings, so
  // nothing refers to it afterwards.
  if (auto text = decode(bytes, reason)) table = Parser(*text).run(reason);
  // On success `problem` keeps whatever the caller had in it.
  if (!table && problem != nullptr) *problem = reason;
  return table;
}

// The caller must hold mutex_. The reference stays good when other tables are added, as map nodes
// don't move, but not past reset().
const LocalizedStrings::Tables& LocalizedStrings::tablesFor(std::string_view table) {
  // Failed loads are kept too, as empty optionals, so a missing or refused file is not tried again
  // until reset().
  if (auto found = tables_.find(table); found != tables_.end()) return found->second;
  const auto root = FileLocations::shared().bundleRoot();
  const std::string name = std::string(table) + ".strings";
  Tables tables;
  tables.localized = loadTable(root, std::string(kLocalization) + ".lproj/" + name);
  tables.base = loadTable(root, name);
  return tables_.emplace(std::string(table), std::move(tables)).first->second;
}

std::string LocalizedStrings::text(std::string_view key, std::string_view table) {
  // Held until the result has been copied out, so that reset() in another thread can't clear the
  // table in use. A first lookup reads its files under this lock, and other lookups wait for it.
  std::lock_guard lock(mutex_);
  const Tables& tables = tablesFor(table.empty() ? std::string_view("Localizable") : table);
  for (const auto* candidate : {&tables.localized, &tables.base}) {
    if (!*candidate) continue;
    // An entry with an empty text counts as found and is answered as it is.
    if (auto found = (*candidate)->find(std::string(key)); found != (*candidate)->end()) return found->second;
  }
  return std::string(key);
}

void LocalizedStrings::reset() {
  std::lock_guard lock(mutex_);
  tables_.clear();
}

}  // namespace platform
