#pragma once
// The game's web site as the stand-in serves it on a WebEndpoint: the server
// list and the player list of a game server, and the static tables. The lists
// are JSON texts zero-padded to whole 16-byte blocks and enciphered with
// AES-128-ECB under kReplyKey (not compressed); the server list is also served
// plain. A table is its JSON compressed with zlib, zero-padded and enciphered
// with AES-128-ECB under kTableKey.

#include <functional>
#include <string>
#include <string_view>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "tools/standin/SampleWorld.h"
#include "tools/standin/WebEndpoint.h"

namespace standin {

// The folder of the server list files and the path of the player list.
inline constexpr std::string_view kServerListFolder = "/game/config/qy";
inline constexpr std::string_view kPlayerListPath = "/api/game/userPlayers";
// The folder of the static tables (the server list's "db_path" points at it)
// and their key.
inline constexpr std::string_view kTablesFolder = "/game/db";
inline constexpr std::string_view kTableKey = "Tpa9Wn2kEu6yHj4r";

// "/game/config/qy/servers.<version>.dat" (enciphered) or
// "/game/config/qy/servers.<version>" (plain).
std::string serverListPath(std::string_view version, bool enciphered);

// The body of an enciphered list: `json` zero-padded and enciphered.
std::string encipherList(std::string_view json);

// Serves `list` at both server list paths of `version`; a later call
// replaces the list.
void serveServerList(WebEndpoint& endpoint, std::string_view version, const boost::json::object& list);

// The characters of the account (channel number `sns`, channel user id `sid`)
// on this game server. Called on the endpoint's thread.
using PlayerLister = std::function<boost::json::array(const std::string& sns, const std::string& sid)>;

// Serves kPlayerListPath?sns=..&sid=..: the enciphered array `players` gives
// for the decoded query values. A request without both gets 400.
void servePlayerList(WebEndpoint& endpoint, PlayerLister players);

// "/game/db/<dbVersion>/<table>".
std::string tablePath(std::string_view dbVersion, std::string_view table);

// The body of a table whose JSON is `json`.
std::string encipherTable(std::string_view json);

// Serves every table of `world` at its tablePath for `dbVersion`; other table
// names get 404.
void serveTables(WebEndpoint& endpoint, std::string_view dbVersion, const SampleWorld& world);

}  // namespace standin
