/*
 * Answers the ticket paths on the web endpoint and gives tests the staff's side of the same
 * tickets. The constructor registers one handler per path; each hands its request to `serve`,
 * which records the post, picks a branch by path and reads or changes the ticket list. The
 * handlers share ownership of the state with the service object, so it lives as long as either
 * does. They run on the endpoint's thread while the public methods run on the caller's, so both
 * sides take the state's mutex first.
 */
#include "tools/standin/TicketService.h"

#include <algorithm>

#include <boost/json/object.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/RecordJson.h"

namespace standin {

namespace {

// Must agree with the branches of `serve`, which treats a path it does not compare by name as
// "/read/".
constexpr std::string_view kTicketPaths[] = {"/status/", "/reports/", "/question/", "/response/", "/read/"};

std::string fieldOf(const WebFields& fields, std::string_view name) {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return {};
}

WebAnswer jsonAnswer(const boost::json::object& reply) {
  return WebAnswer{.headers = {{"Content-Type", "application/json; charset=utf-8"}},
                   .body = boost::json::serialize(reply)};
}

// Every answer of the client's that counts as a success carries an array
// under "Data", an empty one where there is nothing to list.
WebAnswer done() { return jsonAnswer({{"Ret", 1}, {"Data", boost::json::array()}}); }

// A refusal still goes out as HTTP 200, the default of WebAnswer; only "Ret" 0 in the body tells
// it from a success.
WebAnswer refused(std::string_view why) { return jsonAnswer({{"Ret", 0}, {"Msg", why}}); }

boost::json::object ticketJson(const TicketService::Ticket& ticket, bool whole) {
  boost::json::object out{{"Id", ticket.id}, {"Status", ticket.status}};
  if (!whole) return out;
  out["Type"] = ticket.type;
  boost::json::array contents;
  for (const auto& message : ticket.contents) contents.push_back(boost::json::object{{"T", message.from}, {"M", message.text}});
  out["Contents"] = std::move(contents);
  return out;
}

}  // namespace

TicketService::TicketService(WebEndpoint& endpoint, std::string_view prefix) : state_(std::make_shared<State>()) {
  for (std::string_view path : kTicketPaths) {
    endpoint.handle(std::string(prefix) + std::string(path),
                    [state = state_, path = std::string(path)](const WebRequest& request) {
                      return serve(*state, path, request);
                    });
  }
}

WebAnswer TicketService::serve(State& state, const std::string& path, const WebRequest& request) {
  const WebFields fields = request.form();
  std::lock_guard lock(state.mutex);
  // Recorded before the method and field checks, so `posts` also shows the requests that are
  // refused below.
  state.posts.push_back(Post{path, fields});
  if (request.method != "POST") return refused("post only");

  const std::string serverId = fieldOf(fields, "serverId");
  const std::string playerId = fieldOf(fields, "playerId");
  // Gives null both for an "id" that is no number and for an unknown one. The pointer leads into
  // the vector, so it holds only under the lock and until a ticket is added.
  auto byId = [&]() -> Ticket* {
    const auto id = textWhole(fieldOf(fields, "id"));
    if (!id) return nullptr;
    auto it = std::find_if(state.tickets.begin(), state.tickets.end(), [&](const Ticket& t) { return t.id == *id; });
    return it == state.tickets.end() ? nullptr : &*it;
  };

  if (path == "/status/" || path == "/reports/") {
    if (playerId.empty()) return refused("no player");
    boost::json::array data;
    for (const Ticket& ticket : state.tickets) {
      // Only the player is required above: a request without "serverId" matches tickets stored
      // with an empty one.
      if (ticket.serverId == serverId && ticket.playerId == playerId) data.push_back(ticketJson(ticket, path == "/reports/"));
    }
    return jsonAnswer({{"Ret", 1}, {"Data", std::move(data)}});
  }
  if (path == "/question/") {
    const std::string text = fieldOf(fields, "report");
    const auto type = textWhole(fieldOf(fields, "type"));
    if (playerId.empty() || text.empty() || !type || *type < 1 || *type > 5) return refused("bad question");
    // Ids count up from 1 and are not reused. The new ticket waits for the staff (0) and opens
    // with the player's text as its first message.
    state.tickets.push_back(Ticket{state.nextId++, serverId, playerId, static_cast<int>(*type), 0, {{1, text}}});
    return done();
  }
  if (path == "/response/") {
    Ticket* ticket = byId();
    const std::string text = fieldOf(fields, "m");
    if (!ticket || text.empty()) return refused("bad response");
    ticket->contents.push_back(Message{1, text});
    // Whatever the status was, the ticket waits for the staff again.
    ticket->status = 0;
    return done();
  }
  // "/read/"
  Ticket* ticket = byId();
  if (!ticket) return refused("no such ticket");
  // Only an unread answer changes; a ticket still at 0 must not look answered because the player
  // opened it.
  if (ticket->status == 2) ticket->status = 1;
  return done();
}

bool TicketService::answer(std::int64_t id, const std::string& text) {
  std::lock_guard lock(state_->mutex);
  for (Ticket& ticket : state_->tickets) {
    if (ticket.id != id) continue;
    ticket.contents.push_back(Message{2, text});
    ticket.status = 2;
    return true;
  }
  return false;
}

// Skips the checks of "/question/", the 1 to 5 range of `type` among them, and records no post.
std::int64_t TicketService::add(const std::string& serverId, const std::string& playerId, int type,
                                const std::string& text) {
  std::lock_guard lock(state_->mutex);
  state_->tickets.push_back(Ticket{state_->nextId++, serverId, playerId, type, 0, {{1, text}}});
  return state_->tickets.back().id;
}

// Returns a copy made under the lock, so the caller can walk it while the endpoint's thread goes
// on changing tickets.
std::vector<TicketService::Ticket> TicketService::tickets() const {
  std::lock_guard lock(state_->mutex);
  return state_->tickets;
}

std::optional<TicketService::Ticket> TicketService::ticket(std::int64_t id) const {
  std::lock_guard lock(state_->mutex);
  for (const Ticket& ticket : state_->tickets) {
    if (ticket.id == id) return ticket;
  }
  return std::nullopt;
}

std::vector<TicketService::Post> TicketService::posts() const {
  std::lock_guard lock(state_->mutex);
  return state_->posts;
}

std::vector<TicketService::Post> TicketService::postsTo(std::string_view path) const {
  std::lock_guard lock(state_->mutex);
  std::vector<Post> found;
  for (const Post& post : state_->posts) {
    if (post.path == path) found.push_back(post);
  }
  return found;
}

}  // namespace standin
