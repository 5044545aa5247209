/*
 * Lays the site's answers on an endpoint. The server list and the tables are serialized and
 * enciphered once, when their serve function is called, while the player list is asked for and
 * enciphered anew at each request. A later change to the list or the world therefore needs another
 * serve call.
 */
#include "tools/standin/WebSite.h"

#include <boost/json/serialize.hpp>
#include <utility>

#include "tools/standin/GameFrames.h"

namespace standin {

std::string serverListPath(std::string_view version, bool enciphered) {
  std::string path = std::string(kServerListFolder) + "/servers." + std::string(version);
  if (enciphered) {
    path += ".dat";
  }
  return path;
}

std::string encipherList(std::string_view json) { return encipherZeroPadded(json); }

void serveServerList(WebEndpoint& endpoint, std::string_view version, const boost::json::object& list) {
  const std::string json = boost::json::serialize(list);
  endpoint.answer(serverListPath(version, true), WebAnswer{.body = encipherList(json)});
  endpoint.answer(serverListPath(version, false), WebAnswer{.body = json});
}

void servePlayerList(WebEndpoint& endpoint, PlayerLister players) {
  // The callback moves into the handler and lives as long as the endpoint keeps it, so what it
  // captures must last that long.
  endpoint.handle(std::string(kPlayerListPath), [players = std::move(players)](const WebRequest& request) {
    auto sns = request.queryValue("sns");
    auto sid = request.queryValue("sid");
    if (!sns || !sid) {
      return WebAnswer{.status = 400, .body = "sns and sid are wanted"};
    }
    return WebAnswer{.body = encipherList(boost::json::serialize(players(*sns, *sid)))};
  });
}

std::string tablePath(std::string_view dbVersion, std::string_view table) {
  return std::string(kTablesFolder) + "/" + std::string(dbVersion) + "/" + std::string(table);
}

std::string encipherTable(std::string_view json) { return encipherCompressed(json, kTableKey); }

void serveTables(WebEndpoint& endpoint, std::string_view dbVersion, const SampleWorld& world) {
  for (const auto& table : sampleTables()) {
    // A sample table the world does not hold is skipped, so its path gets no answer from here.
    if (const auto* json = world.table(table.name)) {
      endpoint.answer(tablePath(dbVersion, table.name),
                      WebAnswer{.body = encipherTable(boost::json::serialize(*json))});
    }
  }
}

}  // namespace standin
