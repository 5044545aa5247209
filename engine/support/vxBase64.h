#pragma once
// Standard base64 decoding (RFC 4648 alphabet) for TMX layer data and images
// embedded in particle descriptions. Bytes outside the alphabet (line breaks,
// blanks) are skipped and the first "=" ends the input.

#include <cstdint>

// Decodes `inLength` bytes of `in` into `out`, which has room for at least
// three quarters of `inLength` (rounded down) bytes; `*outLength` receives the
// decoded length in every case. Answers the number of errors, 0 on success.
// A lone symbol before "=" is an error and is reported on standard error.
int vxDecodeBase64Into(const unsigned char* in, std::uint32_t inLength, unsigned char* out,
                       std::uint32_t* outLength);

// Decodes into a new buffer from the C allocator (the caller frees it) and
// answers the decoded length. On a decoding error or a failed allocation it
// answers 0 with `*out` null.
std::uint32_t vxDecodeBase64(const unsigned char* in, std::uint32_t inLength, unsigned char** out);
