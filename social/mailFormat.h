#pragma once
// The mail rules that need no screen: the attachment line a reward mail's
// description gets from its waiting-rewards entry, the cleaning of the texts
// the server sends, the reward kinds, and the date a reward row shows.
//
// A mail is {"id", "t" (1 message, 2 reward mail, 3 never held), "title",
// "content" (a message's text; a reward mail's reward kind), "param" (a
// reward mail's description), "ct" (seconds since 1970), "wid" (its
// waiting-rewards entry)}. An entry is {"id", "items"}, "items" being a JSON
// text of a list of {"t" kind letter, "i" static id, "c" count}.
//
// The server's "content" and "param" go into rich text; they pass
// markupEscape, so that they show as the text they are and cannot add rows,
// colours or links. Only the attachment segments the client writes are
// markup.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace mail {

inline constexpr std::int32_t kMessageMail = 1;
inline constexpr std::int32_t kRewardMail = 2;
inline constexpr std::int32_t kDroppedMail = 3;
// Attachments read from one entry; the rest of a longer list is left out.
inline constexpr std::size_t kMaxAttachments = 64;

// The static rows the attachment line reads; each answers null when there is
// no row. `siteExp` is the "siteExp" of the role-experience row of the
// player's level (item 5 shows as that many of item 4 each).
struct MailRows {
  std::function<platform::Value(std::int64_t id)> item;
  std::function<platform::Value(std::int64_t id)> equipment;
  std::function<platform::Value(std::int64_t id)> equipmentSet;
  std::function<platform::Value(std::int64_t id)> fate;
  std::function<platform::Value(std::int64_t id)> car;
  std::function<platform::Value(std::int64_t id)> role;
  std::function<std::int64_t()> siteExp;
};

// One attachment as a markup segment "|<name>x<count><#colour>|" in its
// quality colour; nothing for an unknown kind or a missing row.
std::optional<std::string> attachmentSegment(const platform::Value& attachment, const MailRows& rows);
// The segments of an entry's "items" joined by " "; nothing when the text is
// no JSON list or no attachment gives a segment.
std::optional<std::string> attachmentLine(const platform::Value& items, const MailRows& rows);

// The mails as the store holds them, in order: type 3 and anything that is
// no dictionary left out; "content" (a text) and "param" cleaned; a mail
// whose "wid" names an entry of `waits` gets that entry's attachment line
// after its description.
platform::List formatMails(const platform::List& mails, const platform::List& waits, const MailRows& rows);

// Reward kinds: 1, 2, 4 and 6 come from fights; 3, 5, 7, 8, 10, 11, 12, 14,
// 15 and 16 from elsewhere; other kinds are neither.
bool isFightReward(std::int32_t kind);
bool isOtherReward(std::int32_t kind);

// The local calendar date of a time in seconds since 1970, "%d-%d-%d"
// (year, month, day, no leading zeros); "" for a time the calendar cannot
// take.
std::string mailDate(std::int64_t seconds);

}  // namespace mail
