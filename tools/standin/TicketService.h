#pragma once
// The support-ticket service as the stand-in serves it on the web endpoint,
// under the server list's "bug_url". Every request is an HTTP form post;
// every answer is a JSON dictionary with "Ret" 1 and an array under "Data"
// on success (the tickets for the status and list paths, empty for the
// others), "Ret" 0 and a "Msg" otherwise.
//
//   <prefix>/status/    login fields    -> the player's tickets, "Id" and "Status" only
//   <prefix>/reports/   login fields    -> the player's tickets whole: "Id", "Type",
//                                          "Status", "Contents" [{"T", "M"}, ...]
//   <prefix>/question/  login fields, "report", "type" (1..5) -> a new ticket
//   <prefix>/response/  "id", "m"       -> the player's message added to the ticket
//   <prefix>/read/      "id"            -> an unread answer becomes read
//
// A ticket belongs to the login fields' "serverId" and "playerId". "Status"
// is 0 while the ticket waits for the staff, 2 once the staff have answered
// and the player has not read it, 1 once read. Tickets live in memory; every
// post is recorded, and a test (or the stand-in's operator) answers a ticket
// with `answer`.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>

#include "tools/standin/WebEndpoint.h"

namespace standin {

// Where the service is served on the web endpoint (the list's "bug_url").
inline constexpr std::string_view kTicketPrefix = "/game/bug";

class TicketService {
 public:
  struct Message {
    int from = 1;  // 1 the player, 2 the staff
    std::string text;
  };
  struct Ticket {
    std::int64_t id = 0;
    std::string serverId;
    std::string playerId;
    int type = 1;
    int status = 0;
    std::vector<Message> contents;
  };
  // A post as it arrived: the path after the prefix ("/status/", ...) and
  // its form fields.
  struct Post {
    std::string path;
    WebFields fields;
  };

  // Serves the five paths under `prefix` on `endpoint`, which must outlive
  // this.
  explicit TicketService(WebEndpoint& endpoint, std::string_view prefix = kTicketPrefix);

  // The staff answer the ticket: their message is added and the ticket
  // becomes unread (2). False for an unknown ticket.
  bool answer(std::int64_t id, const std::string& text);
  // Adds a ticket as if the player had written it; answers its id.
  std::int64_t add(const std::string& serverId, const std::string& playerId, int type, const std::string& text);

  std::vector<Ticket> tickets() const;
  std::optional<Ticket> ticket(std::int64_t id) const;
  std::vector<Post> posts() const;
  // The posts to one path ("/read/", ...).
  std::vector<Post> postsTo(std::string_view path) const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::vector<Ticket> tickets;
    std::vector<Post> posts;
    std::int64_t nextId = 1;
  };
  static WebAnswer serve(State& state, const std::string& path, const WebRequest& request);

  std::shared_ptr<State> state_;
};

}  // namespace standin
