/*
 * Masks banned words in chat text and tests names against the same words. The row source set by
 * setBanWordRows is read by loadKeyword on a queue, which builds a table of word to mask and the
 * length of the longest word; a second step then installs both. The two filters slide windows over
 * the text from that length down to one character and look each window up in the table. Until the
 * table is there, chat passes unchanged and no name is reported. The markup check of validContract
 * needs no table.
 */
#include "data/GameFilter.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/foundation/DispatchQueue.h"

using platform::Dict;
using platform::Value;

namespace {

Ref<GameFilter>& sharedFilter() {
  static Ref<GameFilter> filter;
  return filter;
}

// Shared by the whole process, while the table belongs to the filter object. It keeps its value
// after freeKeyword, so the filters test the table as well as this length.
std::atomic<std::size_t> maxLength{0};

std::function<Dict()>& banWordRows() {
  static std::function<Dict()> rows;
  return rows;
}

// The markup tokens (row end, segment, field, gap, emoticon opener and
// closer) and the special characters a name may not hold.
constexpr std::string_view kMarkupTokens[] = {"*", "|", "#", "^", "{!", "}"};
// Only "|" and "}" depend on the token list above, since the other tokens contain a character
// listed here.
constexpr std::string_view kSpecials = "~!@#$%^&*()+_-=<>?:";

// Code points of UTF-8 text; a byte that starts no valid sequence counts as
// one character of its own.
std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::size_t length = byte < 0x80         ? 1
                               : (byte >> 5) == 6  ? 2
                               : (byte >> 4) == 14 ? 3
                               : (byte >> 3) == 30 ? 4
                                                   : 0;
    // The length is checked first, so that the loop never reads past the end of a cut-off
    // sequence.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!valid) {
      // Only this one byte is consumed, so a valid character right after it is still decoded
      // whole.
      out.push_back(byte);
      ++i;
      continue;
    }
    // The shift strips the length bits from the lead byte: for C3 A9 the mask is 1F, which leaves
    // 3, and adding the six bits 29 gives E9.
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(code);
    i += length;
  }
  return out;
}

std::string encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Changes ASCII letters only and one for one, so positions and lengths stay those of the original
// text.
std::u32string lowered(std::u32string text) {
  for (char32_t& c : text) {
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
  }
  return text;
}

}  // namespace

// The reference does not keep the filter alive; do not hold it across stopAll, which drops the
// shared holder.
GameFilter& GameFilter::share() {
  Ref<GameFilter>& filter = sharedFilter();
  if (!filter) filter = make<GameFilter>();
  return *filter;
}

void GameFilter::stopAll() { sharedFilter().reset(); }

GameFilter::~GameFilter() { freeKeyword(); }

// A missing text is refused, but an empty one passes, as it contains nothing forbidden.
bool GameFilter::validContract(std::optional<std::string_view> text) {
  if (!text) return false;
  for (std::string_view token : kMarkupTokens) {
    if (text->find(token) != std::string_view::npos) return false;
  }
  return text->find_first_of(kSpecials) == std::string_view::npos;
}

void GameFilter::setBanWordRows(std::function<Dict()> rows) { banWordRows() = std::move(rows); }

std::size_t GameFilter::maxKeywordLength() { return maxLength.load(); }

void GameFilter::loadKeyword() {
  if (filterKeyWord_) return;
  auto queue = make<platform::DispatchQueue>("com.game.loadKeyword");
  // Keeps the filter alive until the table is handed over, even if stopAll runs meanwhile. The row
  // source is copied at this call, so it must be set before.
  Ref<GameFilter> self(this);
  std::function<Dict()> rows = banWordRows();
  queue->async(
      [rows] {
        std::pair<Dict, std::size_t> table{Dict(), 0};
        const Dict source = rows ? rows() : Dict();
        for (const auto& entry : source) {
          const std::string word = platform::stringValue(platform::get(entry.value(), "banword"));
          // Counted in characters and not bytes, because the filters' windows are too; the mask
          // gets one "$" per character.
          const std::size_t length = decode(word).size();
          if (length == 0) continue;
          table.first[word] = std::string(length, '$');
          table.second = std::max(table.second, length);
        }
        return table;
      },
      [self](std::pair<Dict, std::size_t> table) {
        self->setFilterKeyWord(std::move(table.first));
        maxLength = table.second;
      });
}

void GameFilter::setFilterKeyWord(Dict table) { filterKeyWord_ = std::move(table); }

void GameFilter::freeKeyword() { filterKeyWord_.reset(); }

std::string GameFilter::chatFilter(std::string_view text) const {
  const std::size_t longest = maxLength.load();
  if (longest == 0 || !filterKeyWord_) return std::string(text);
  std::u32string chars = decode(text);
  // Longer words go first: with "bad" and "badly" both banned, "badly" becomes "$$$$$", whereas
  // the shorter word first would leave "$$$ly".
  for (std::size_t n = longest; n >= 1; --n) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
      if (i + n > chars.size()) continue;
      // Only the copy used for the lookup is lowered, so unmasked text keeps its capitals.
      const std::string window = encode(lowered(chars.substr(i, n)));
      const Value& mask = platform::get(*filterKeyWord_, window);
      if (!mask.is_string() || mask.get_string().empty()) continue;
      const std::u32string masked = decode(mask.get_string());
      chars.replace(i, n, masked.substr(0, n));
      // A mask shorter than the window is filled up with "$", so the text keeps its length and
      // later positions stay right: a window of 4 with the mask "**" becomes "**$$".
      if (masked.size() < n) chars.insert(i + masked.size(), n - masked.size(), U'$');
    }
  }
  return encode(chars);
}

bool GameFilter::nameFilter(std::string_view name) const {
  const std::size_t longest = maxLength.load();
  if (longest == 0 || !filterKeyWord_) return false;
  // Lowered once as a whole, since only a yes or no is needed and the name is not handed back.
  const std::u32string chars = lowered(decode(name));
  for (std::size_t n = longest; n >= 1; --n) {
    for (std::size_t i = 0; i + n <= chars.size(); ++i) {
      if (filterKeyWord_->contains(encode(chars.substr(i, n)))) return true;
    }
  }
  return false;
}
