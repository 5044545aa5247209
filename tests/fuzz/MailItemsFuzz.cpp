// Mail attachment lists ("items" of a waiting-rewards entry) and mails on any
// text: the formatter reads the input as an entry's "items" text, as a list
// of mails (their "wid" 7 naming that entry) and as the entries of a push,
// over a fixed table of static rows. It never fails unsafely; what it makes
// is markup that cannot break out of its segments: every line is whole
// segments "|name x count #RRGGBB|" joined by spaces, and the server's texts
// come out without the markup's separators.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "social/mailFormat.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

platform::Value mailFuzzRow(std::int64_t id, int quality) {
  if (id < 1 || id > 40) return platform::Value();
  return platform::Value(
      platform::Dict{{"name", id % 7 == 0 ? "坏|名#字*" : "名字"}, {"quality", quality}, {"sid", id}});
}

const mail::MailRows& mailFuzzRows() {
  static const mail::MailRows rows = [] {
    mail::MailRows r;
    r.item = [](std::int64_t id) { return mailFuzzRow(id, static_cast<int>(id % 8)); };
    r.equipment = [](std::int64_t id) { return mailFuzzRow(id, 0); };
    r.equipmentSet = [](std::int64_t id) { return mailFuzzRow(id, 3); };
    r.fate = [](std::int64_t id) { return mailFuzzRow(id, -1); };
    r.car = [](std::int64_t id) { return mailFuzzRow(id, 5); };
    r.role = [](std::int64_t id) { return mailFuzzRow(id, 2); };
    r.siteExp = [] { return std::int64_t{1} << 40; };
    return r;
  }();
  return rows;
}

bool noSeparators(std::string_view text) { return text.find_first_of("*|#^") == std::string_view::npos; }

// Whole segments "|...x<count>#XXXXXX|" joined by single spaces.
void checkLine(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size()) {
    check(line[at] == '|');
    const std::size_t hash = line.find('#', at + 1);
    check(hash != std::string_view::npos && hash + 8 <= line.size());
    check(line.substr(at + 1, hash - at - 1).find('|') == std::string_view::npos);
    check(line[hash + 7] == '|');
    at = hash + 8;
    if (at < line.size()) {
      check(line[at] == ' ');
      ++at;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const mail::MailRows& rows = mailFuzzRows();
  if (const std::optional<std::string> line = mail::attachmentLine(platform::Value(text), rows)) {
    check(!line->empty());
    checkLine(*line);
  }

  const platform::List waits{platform::Value(platform::Dict{{"id", 7}, {"items", text}})};
  const platform::List mails{
      platform::Value(platform::Dict{{"id", 1}, {"t", 2}, {"content", 3}, {"param", text}, {"wid", 7}}),
      platform::Value(platform::Dict{{"id", 2}, {"t", 1}, {"content", text}})};
  const platform::List out = mail::formatMails(mails, waits, rows);
  check(out.size() == 2);
  const std::string param = platform::stringValue(platform::get(out[0], "param"));
  const std::string cleaned = platform::stringValue(platform::get(out[1], "content"));
  check(noSeparators(cleaned));
  check(param.size() >= cleaned.size());
  check(param.compare(0, cleaned.size(), cleaned) == 0);
  checkLine(std::string_view(param).substr(cleaned.size()));

  if (const std::optional<platform::Value> parsed = platform::parseJson(text)) {
    if (parsed->is_array()) {
      const platform::List formatted = mail::formatMails(parsed->get_array(), waits, rows);
      check(formatted.size() <= parsed->get_array().size());
      for (const platform::Value& mail : formatted) {
        check(mail.is_object());
        check(platform::intValue(platform::get(mail, "t")) != mail::kDroppedMail);
      }
      mail::formatMails(mails, parsed->get_array(), rows);
    }
  }
  return 0;
}
