/*
 * Turns server mails and their waiting rewards into the texts the mail window shows. formatMails
 * indexes the rewards by id, copies each mail it keeps, escapes its texts and appends the line
 * that attachmentLine joins from attachmentSegment's pieces. Static rows come through the getters
 * in MailRows, so nothing here reaches into a data store itself. The reward kind tests and the
 * date stand apart from that path.
 */
#include "social/mailFormat.h"

#include <ctime>
#include <limits>
#include <unordered_map>

#include <fmt/format.h>

#include "ui/RichTextLayout.h"
#include "ui/itemColors.h"

namespace mail {

namespace {

using platform::Value;

// Item 5 is shown as item 4, its count times the level's "siteExp".
constexpr std::int64_t kSiteExpItem = 5;
constexpr std::int64_t kSiteExpShownAs = 4;

// The caller's `keep` owns the row, so the returned reference lives as long as that variable. An
// unset getter counts as a missing row, since calling an empty std::function throws.
const Value& callRow(const std::function<Value(std::int64_t)>& getter, std::int64_t id, Value& keep) {
  keep = getter ? getter(id) : Value();
  return keep;
}

// Signed overflow is undefined, so the limits are tested by division before multiplying. With
// unlike signs the divisor is the positive factor, because kMin / -1 would itself overflow.
std::int64_t saturatingProduct(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  if (a == 0 || b == 0) return 0;
  if ((a > 0) == (b > 0)) {
    // For two negatives the quotient is negative too: kMin times -1 compares kMin with -kMax, is
    // smaller, and gives kMax.
    if (a > 0 ? a > kMax / b : a < kMax / b) return kMax;
  } else if (a > 0 ? b < kMin / a : a < kMin / b) {
    return kMin;
  }
  return a * b;
}

}  // namespace

std::optional<std::string> attachmentSegment(const Value& attachment, const MailRows& rows) {
  if (!attachment.is_object()) return std::nullopt;
  const std::string kind = platform::stringValue(platform::get(attachment, "t"));
  std::int64_t id = platform::int64Value(platform::get(attachment, "i"));
  std::int64_t count = platform::int64Value(platform::get(attachment, "c"));
  Value row;
  std::int32_t quality = 0;
  if (kind == "i") {
    if (id == kSiteExpItem) {
      id = kSiteExpShownAs;
      // A count of 3 at a siteExp of 200 shows as 600 of item 4; without the getter the count
      // becomes 0.
      count = saturatingProduct(count, rows.siteExp ? rows.siteExp() : 0);
    }
    callRow(rows.item, id, row);
    quality = platform::intValue(platform::get(row, "quality"));
  } else if (kind == "e") {
    callRow(rows.equipment, id, row);
    if (row.is_object()) {
      Value set;
      // Equipment takes its colour from its set: the row's "sid" leads to the set row that holds
      // the quality.
      callRow(rows.equipmentSet, platform::int64Value(platform::get(row, "sid")), set);
      quality = platform::intValue(platform::get(set, "quality"));
    }
  } else if (kind == "f" || kind == "c" || kind == "r") {
    const auto& getter = kind == "f" ? rows.fate : kind == "c" ? rows.car : rows.role;
    callRow(getter, id, row);
    quality = platform::intValue(platform::get(row, "quality"));
  } else {
    return std::nullopt;
  }
  if (!row.is_object()) return std::nullopt;
  // The name comes from the static data; it is cleaned as any text put into
  // a segment is.
  const std::string name = gameui::markupEscape(platform::stringValue(platform::get(row, "name")));
  return fmt::format("|{}x{}{}|", name, count, itemQualityHexString(quality));
}

std::optional<std::string> attachmentLine(const Value& items, const MailRows& rows) {
  std::optional<Value> parsed;
  if (items.is_string()) {
    parsed = platform::parseJson(platform::stringValue(items));
  } else if (items.is_array()) {
    parsed = items;
  }
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::string line;
  std::size_t read = 0;
  bool any = false;
  for (const Value& attachment : parsed->get_array()) {
    // Skipped attachments count towards the limit too, so the loop stops at the 65th element
    // whatever the first 64 gave.
    if (read++ == kMaxAttachments) break;
    const std::optional<std::string> segment = attachmentSegment(attachment, rows);
    if (!segment) continue;
    if (any) line += ' ';
    line += *segment;
    any = true;
  }
  if (!any) return std::nullopt;
  return line;
}

platform::List formatMails(const platform::List& mails, const platform::List& waits, const MailRows& rows) {
  platform::List out;
  out.reserve(mails.size());
  // The first entry of each id.
  std::unordered_map<std::int64_t, const Value*> entries;
  entries.reserve(waits.size());
  for (const Value& entry : waits) {
    // emplace leaves an existing key alone, so the first entry wins. The pointers stay good
    // because `waits` is not changed during the call.
    if (entry.is_object()) entries.emplace(platform::int64Value(platform::get(entry, "id")), &entry);
  }
  for (const Value& mail : mails) {
    if (!mail.is_object()) continue;
    if (platform::intValue(platform::get(mail, "t")) == kDroppedMail) continue;
    platform::Dict copy = mail.get_object();
    if (const Value* content = copy.if_contains("content"); content && content->is_string()) {
      copy["content"] = gameui::markupEscape(platform::stringValue(*content));
    }
    // Escaped before the attachment line is added: that line is markup and must not be escaped
    // with the server's text.
    std::string param = gameui::markupEscape(platform::stringValue(platform::get(copy, "param")));
    const bool hadParam = copy.contains("param");
    const Value& wid = platform::get(copy, "wid");
    bool appended = false;
    if (!wid.is_null()) {
      const auto entry = entries.find(platform::int64Value(wid));
      if (entry != entries.end()) {
        if (const std::optional<std::string> line =
                attachmentLine(platform::get(*entry->second, "items"), rows)) {
          param += *line;
          appended = true;
        }
      }
    }
    // A mail with neither a "param" nor an attachment line stays without the key.
    if (hadParam || appended) copy["param"] = std::move(param);
    out.push_back(Value(std::move(copy)));
  }
  return out;
}

// Kinds in neither list, such as 9 and 13, answer false to both tests.
bool isFightReward(std::int32_t kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 6; }

bool isOtherReward(std::int32_t kind) {
  switch (kind) {
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 14:
    case 15:
    case 16:
      return true;
    default:
      return false;
  }
}

std::string mailDate(std::int64_t seconds) {
  // Keeps the cast below from changing the value where time_t is narrower than 64 bits.
  if (seconds < std::numeric_limits<std::time_t>::min() ||
      seconds > std::numeric_limits<std::time_t>::max()) {
    return {};
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&time, &local)) return {};
  // tm_year counts from 1900 and tm_mon from 0, so 70, 0, 1 prints as 1970-1-1. The year is
  // widened before the addition, which could overflow an int.
  return fmt::format("{}-{}-{}", static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1,
                     local.tm_mday);
}

}  // namespace mail
