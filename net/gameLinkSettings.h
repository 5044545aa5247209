#pragma once
// Settings of the server link, read from the user defaults (their defaults are
// registered from the bundle's settings-defaults.json). None is ever logged.

#include <cstddef>
#include <string>

// "GameReplyKey": the AES-128 key of reply bodies, 16 bytes of text.
std::string gameReplyKey();
// "GameMaxBodyLength": the longest frame body the link takes or sends, in
// bytes (default 16 MiB); a value below 1 counts as the default.
std::size_t gameMaxBodyLength();
// "GameMaxReplyLength": the longest JSON text a reply body may inflate to, in
// bytes (default 16 MiB); a value below 1 counts as the default. A longer
// reply is refused as one that does not inflate.
std::size_t gameMaxReplyLength();

// "GameReplyTimeout": the seconds a request waits for its reply (default 20)
// before the link gives it the failure reply; a value that is not above 0
// counts as the default. Measured on the main run loop's clock.
double gameReplyTimeout();

// "GameWebServer": the base URL of the game's web server, which serves the
// server list (default "http://127.0.0.1:8080"), without a trailing "/".
std::string gameWebServer();
// "GameServerListPlainFallback": when the enciphered server list does not
// parse, fetch the plain one (default false: report the failure).
bool gameServerListPlainFallback();

inline constexpr std::size_t kGameDefaultMaxBodyLength = 16u << 20;
inline constexpr std::size_t kGameDefaultMaxReplyLength = 16u << 20;
inline constexpr double kGameDefaultReplyTimeout = 20.0;
