#pragma once
// The set-up the stand-in's world tests share: a World in memory over the
// sample world's tables and a set of map grids, whose pushes are kept for the
// test to read, and a way to sign a channel user in and enter a new
// character on a connection.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/MapGrid.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/Servers.h"
#include "tools/standin/World.h"

namespace standintest {

struct Pushed {
  std::uint64_t connection;
  std::string name;
  boost::json::value data;  // an object, or a list ("taskPush")
};

class WorldBench {
 public:
  // The sample world's maps, read from the resources the stand-in serves.
  WorldBench() : grids_(sampleGrids(tables)) { prepare(world); }
  explicit WorldBench(std::map<std::int64_t, standin::MapGrid> grids) : grids_(std::move(grids)) {
    prepare(world);
  }
  virtual ~WorldBench() = default;

  // Gives `w` (a world reopened from a file, say) the same tables and grids,
  // its pushes kept with the others.
  void prepare(standin::World& w) {
    w.setSampleWorld(&tables);
    w.setMapGrids(grids_);
    w.setPushSink([this](std::uint64_t connection, const std::string& name, boost::json::value data) {
      pushes.push_back({connection, name, std::move(data)});
    });
  }

  // Signs channel user `sid` in on `connection`, makes a character of role
  // `roleId` called `name` and enters it; answers its id, or 0 when the
  // account could not make it (it has made it before).
  std::int64_t enter(standin::World& w, const std::string& sid, const std::string& name,
                     std::uint64_t connection, std::int64_t roleId = 2) {
    using boost::json::object;
    standin::Reply sns = w.loginSNS(object{{"t", 8}, {"sid", sid}, {"session", "s"}}, "127.0.0.1", 9000);
    const object& d = sns.data.as_object();
    EXPECT_EQ(w.login1(connection, object{{"user", d.at("uid")}, {"key", d.at("key")}}).status, 1);
    standin::Reply made = w.create(connection, object{{"name", name}, {"rid", roleId}});
    if (made.status != 1) return 0;
    const std::int64_t id = made.data.as_object().at("id").as_int64();
    EXPECT_EQ(w.enter(connection, object{{"id", id}}).status, 1);
    return id;
  }
  std::int64_t enter(const std::string& sid, const std::string& name, std::uint64_t connection,
                     std::int64_t roleId = 2) {
    return enter(world, sid, name, connection, roleId);
  }

  // The pushes since the last call, and forgets them.
  std::vector<Pushed> taken() { return std::exchange(pushes, {}); }

  static std::map<std::int64_t, standin::MapGrid> sampleGrids(const standin::SampleWorld& tables) {
    std::string error;
    auto grids = standin::loadMapGrids(tables, standin::Servers::defaultResourcesFolder(), &error);
    EXPECT_TRUE(grids) << error;
    return grids ? std::move(*grids) : std::map<std::int64_t, standin::MapGrid>{};
  }

  standin::SampleWorld tables = *standin::SampleWorld::load();

 private:
  std::map<std::int64_t, standin::MapGrid> grids_;

 public:
  std::vector<Pushed> pushes;
  standin::World world;
};

}  // namespace standintest
