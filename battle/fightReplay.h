#pragma once
// Battle submissions and replays: a battle record travels to the game server
// as a submission text and comes back as a replay body. A submission is the
// record's compact JSON, enciphered with AES-256-CBC (zero IV, PKCS#7
// padding) under the lowercase MD5 hex digest of the pass phrase, compressed
// as a zlib stream (at the default level, or as stored blocks when the cipher
// text exceeds 64 KiB) and written as base64 on one line. A replay body is
// read the other way round (its stream may be zlib or gzip), under a cap on
// the inflated size, and the record it holds is checked before anything plays
// it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

// The submission text of a record; empty when the key cannot be made.
std::string fightSubmissionText(const platform::Dict& record, std::string_view passPhrase);

// The record a replay body holds, or nothing when the body is not base64, does
// not inflate within `maxInflated` bytes, does not decipher, is no JSON object
// or is no playable record (fightRecordIsPlayable).
std::optional<platform::Dict> fightReplayDecode(std::string_view body, std::string_view passPhrase,
                                                std::size_t maxInflated);

// Whether a record from outside may be played: "1" and "2" are team texts of
// three parts whose members have at least 16 fields (index 0-14, type 1-6,
// quality 0-5) and a figure name that may name a file; "f" is text whose
// entries have known codes and whose effect names may name files; the
// background and particle names may name files.
bool fightRecordIsPlayable(const platform::Dict& record);

// Whether a replay address is http or https on one of `hosts` (host names
// compared without case; the port is not compared).
bool fightReplayAddressAllowed(std::string_view url, const std::vector<std::string>& hosts);
