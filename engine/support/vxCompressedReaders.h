#pragma once
// Readers of compressed data: whole gzip files, the engine's "VXZ!" container
// (a 16-byte big-endian header before one zlib stream), and zlib or gzip
// streams held in memory. Buffers come from the C allocator; the caller frees
// them. On failure a reader frees what it allocated, sets the buffer to null
// and answers -1 (file readers) or 0 (in-memory inflate); it prints nothing.
// No state; any thread.
//
// Every reader refuses content longer than kVxMaxInflatedSize, and refuses a
// truncated or corrupt stream as a whole rather than answering part of it.

#include <cstdint>

// The most bytes any reader answers (64 MiB).
inline constexpr std::uint32_t kVxMaxInflatedSize = 64u * 1024 * 1024;
// The size hint of vxInflateBuffer (256 KB).
inline constexpr std::uint32_t kVxInflateDefaultHint = 256u * 1024;

// The whole decompressed content of a gzip file (a file that is not gzip
// data is answered as it stands); its length, or -1.
std::int32_t vxReadGzipFile(const char* path, unsigned char** out);

// The payload of a "VXZ!" container; its length, which is the header's
// uncompressed length, or -1. Refused: a file under 16 bytes, another magic,
// a compression type other than 0 (zlib), a version of 3 or more, a length
// above the cap, and a payload that is not a sound zlib stream of exactly
// that length.
std::int32_t vxReadVXZContainer(const char* path, unsigned char** out);

// The content of the zlib or gzip stream (told by its header) in `in`; its
// length, or 0 with a null buffer. `sizeHint` is the expected length. Empty
// content is answered as 0 with a null buffer too.
std::uint32_t vxInflateWithSizeHint(const unsigned char* in, std::uint32_t inLength, unsigned char** out,
                                    std::uint32_t sizeHint);
// vxInflateWithSizeHint with a hint of 256 KB.
std::uint32_t vxInflateBuffer(const unsigned char* in, std::uint32_t inLength, unsigned char** out);
