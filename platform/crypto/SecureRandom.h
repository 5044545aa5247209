#pragma once
// Unpredictable random numbers for secrets and identities: names and passwords
// of stored records, UUID texts, made-up link-level addresses. They come from
// OpenSSL's generator (seeded by the system), never from the seedable game
// generator of platform/foundation/Random.h. All calls are thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Bytes.h"

namespace platform::crypto {

// The 36 characters "0" to "9" and "a" to "z", in that order.
inline constexpr std::string_view kDigitsAndLowercase = "0123456789abcdefghijklmnopqrstuvwxyz";

// `count` random bytes.
Bytes randomBytes(std::size_t count);

// A number drawn uniformly from 0 to `bound` - 1; 0 when `bound` is 0.
std::uint32_t randomBelow(std::uint32_t bound);

// `length` characters, each drawn uniformly and independently from
// `alphabet` (a character listed twice is twice as likely); "" when the
// alphabet is empty. The alphabet is taken byte by byte.
std::string randomString(std::size_t length, std::string_view alphabet);

// A new random (version 4) UUID as 36 characters: uppercase hexadecimal
// digits grouped 8-4-4-4-12 by "-", as in "1B4E28BA-2FA1-41D2-883F-0016D3CCA427".
std::string randomUuidString();

// A made-up link-level address: six random bytes as two uppercase hexadecimal
// digits each, joined by ":" ("3A:0F:9C:44:B2:E1"). Each digit is uniform
// over "0" to "F".
std::string randomLinkAddress();

}  // namespace platform::crypto
