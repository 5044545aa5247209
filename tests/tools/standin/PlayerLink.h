#pragma once
// A second player on the stand-in's game link: a plain connection of his
// own, signed in, his character made and entered. Requests are answered in
// turn; the pushes that come meanwhile are kept in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/value.hpp>

#include "tests/tools/standin/StandinTestSupport.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/GameFrames.h"
#include "tools/standin/Servers.h"

namespace standintest {

class PlayerLink {
 public:
  // `roleId`: the role the character is made of.
  PlayerLink(standin::Servers& servers, const std::string& sid, const std::string& name,
             std::int64_t roleId = 2)
      : client_(servers.game().port()) {
    EXPECT_GT(logInOnLink(servers.world(), client_, sid, servers.game().port()), 0);
    const boost::json::object made = ask("new", boost::json::object{{"name", name}, {"rid", roleId}});
    if (const auto* data = made.if_contains("d"); data && data->is_object()) {
      if (const auto* made_id = data->as_object().if_contains("id")) id = made_id->to_number<std::int64_t>();
    }
    EXPECT_GT(id, 0) << "the character was not made";
    EXPECT_EQ(ask("enter", boost::json::object{{"id", id}}).at("s"), 1);
  }

  // The reply to the request, the pushes before it kept; empty when the
  // link closed or nothing came in time.
  boost::json::object ask(const std::string& action, const boost::json::object& data = {}) {
    const std::uint16_t tag = ++tag_;
    client_.write(standin::frame(tag, standin::encodeRequestBody(boost::json::serialize(
                                          boost::json::object{{"f", action}, {"d", data}}))));
    for (;;) {
      std::optional<boost::json::object> frame = next(tag);
      if (!frame) return {};
      if (!frame->contains("push")) return *frame;
    }
  }

  // The first push named `name` not taken yet, read from the link when it
  // has not come yet; nothing when none comes.
  std::optional<boost::json::value> take(const std::string& name) {
    for (;;) {
      auto found = std::find_if(pushes.begin(), pushes.end(),
                                [&](const boost::json::object& p) { return p.at("f").as_string() == name; });
      if (found != pushes.end()) {
        boost::json::value data = found->at("d");
        pushes.erase(found);
        return data;
      }
      if (!next(0)) return std::nullopt;
    }
  }

  // The last push named `name` that has come by the reply to a request
  // sent now ("mapPlayers"), the others of that name taken too; nothing when
  // none has.
  std::optional<boost::json::value> latest(const std::string& name) {
    ask("mapPlayers");
    std::optional<boost::json::value> last;
    for (auto it = pushes.begin(); it != pushes.end();) {
      if (it->at("f").as_string() == name) {
        last = it->at("d");
        it = pushes.erase(it);
      } else {
        ++it;
      }
    }
    return last;
  }

  // How many pushes named `name` are not taken.
  std::size_t count(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(pushes.begin(), pushes.end(),
                      [&](const boost::json::object& p) { return p.at("f").as_string() == name; }));
  }

  // Whether a "chatMsg" push holding `text` came (read from the link until
  // one does or none comes); the pushes stay.
  bool heard(const std::string& text) {
    for (;;) {
      for (const boost::json::object& p : pushes) {
        if (p.at("f") == "chatMsg" && boost::json::serialize(p.at("d")).find(text) != std::string::npos) {
          return true;
        }
      }
      if (!next(0)) return false;
    }
  }

  // The names of the pushes not taken, in order.
  std::vector<std::string> pending() const {
    std::vector<std::string> names;
    for (const boost::json::object& p : pushes) names.emplace_back(p.at("f").as_string());
    return names;
  }

  std::int64_t id = 0;
  std::vector<boost::json::object> pushes;

 private:
  // Reads one frame: a push is kept (and answered marked "push"), a reply
  // answered (its tag checked); nothing when none comes.
  std::optional<boost::json::object> next(std::uint16_t expected) {
    std::optional<std::string> whole = client_.readFrame();
    if (!whole) return std::nullopt;
    std::optional<std::string> text =
        standin::decipherReplyBody(std::string_view(*whole).substr(standin::kHeaderSize));
    if (!text) return std::nullopt;
    boost::json::object json = boost::json::parse(*text).as_object();
    if (standin::frameTag(*whole) == standin::kPushTag) {
      pushes.push_back(json);
      return boost::json::object{{"push", true}};
    }
    EXPECT_EQ(standin::frameTag(*whole), expected) << "a reply that no request waits for";
    return json;
  }

  Client client_;
  std::uint16_t tag_ = 1;
};

}  // namespace standintest
