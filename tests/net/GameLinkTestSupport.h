#pragma once
// Helpers of the server link's tests: a socket that records what the link
// asks of it, an object that records replies and notifications, and reply
// frames made with zlib and OpenSSL directly (never with the link's code).

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/GameLinkSocket.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "tests/support/TempDir.h"

namespace gamelinktest {

using platform::Bytes;
using platform::Dict;
using platform::Value;

inline constexpr std::string_view kReplyKey = "a1b2c3d4e5f60718";

// The user defaults of the whole executable live in a temporary home.
class HomeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { home_ = std::make_unique<vxtest::ScopedHome>(); }
  void TearDown() override { home_.reset(); }

 private:
  std::unique_ptr<vxtest::ScopedHome> home_;
};
inline ::testing::Environment* const kHome = ::testing::AddGlobalTestEnvironment(new HomeEnvironment);

class FakeSocket : public GameLinkSocket {
 public:
  std::vector<std::pair<Bytes, std::int64_t>> writes;
  std::vector<std::size_t> reads;  // the length each read asked for
  int closes = 0;

  void write(Bytes bytes, std::int64_t tag) override { writes.emplace_back(std::move(bytes), tag); }
  void read(std::int64_t /*tag*/, std::size_t maxLength) override { reads.push_back(maxLength); }
  void close() override { ++closes; }
};

class Recorder : public platform::Object {
 public:
  std::vector<std::pair<Value, Value>> replies;  // reply, argument
  std::vector<platform::Notification> notes;

  void didReply(const Value& reply, const Value& args) { replies.emplace_back(reply, args); }
  void onNote(const platform::Notification& note) { notes.push_back(note); }
};

// Every test starts with an empty live list, a counter at 0, an empty read
// buffer and a fake socket on the shared link.
class GameLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameConnectionRequest::removeAll();
    link().dropReceiveData();
    link().setLinkSocket(&socket);
  }
  void TearDown() override {
    link().setLinkSocket(nullptr);
    link().dropReceiveData();
    link().setPushHandler(nullptr);
    GameConnectionRequest::removeAll();
    GameConnection::removePostTarget(recorder.get());
  }

  static GameConnection& link() { return GameConnection::share(); }
  // One chunk read from the socket.
  void feed(const Bytes& chunk) { link().socket(&socket, chunk, 0); }

  FakeSocket socket;
  Ref<Recorder> recorder = make<Recorder>();
};

inline Bytes hexBytes(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// A zlib stream (gzip = false) or a gzip member of `text`, made by zlib.
inline Bytes compress(std::string_view text, bool gzip) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY),
            Z_OK);
  Bytes out(deflateBound(&stream, text.size()) + 32);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// The text of a zlib stream, inflated by zlib.
inline std::string inflateText(const Bytes& stream) {
  std::string out(1 << 16, '\0');
  uLongf length = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length, stream.data(), stream.size()), Z_OK);
  out.resize(length);
  return out;
}

// `data` padded with zero bytes to whole blocks, enciphered with AES-128-ECB
// by OpenSSL.
inline Bytes encipher(Bytes data, std::string_view key = kReplyKey) {
  data.resize((data.size() + 15) / 16 * 16, 0);
  Bytes out(data.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int length = 0;
  int last = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                     nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_EncryptUpdate(ctx, out.data(), &length, data.data(), static_cast<int>(data.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + length, &last);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<std::size_t>(length + last));
  return out;
}

inline Bytes frame(std::uint16_t tag, const Bytes& body) {
  const auto n = static_cast<std::uint32_t>(body.size());
  // Byte by byte: GCC 12 at -O2 takes a block copy after the six-byte head
  // for a write past its end (-Warray-bounds), whichever way it is written.
  Bytes out;
  out.reserve(6 + body.size());
  for (int shift : {8, 0}) out.push_back(static_cast<std::uint8_t>(tag >> shift));
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(n >> shift));
  for (std::uint8_t byte : body) out.push_back(byte);
  return out;
}

// The frame of a reply whose JSON text is `json`.
inline Bytes replyFrame(std::uint16_t tag, std::string_view json, bool gzip = false,
                        std::string_view key = kReplyKey) {
  return frame(tag, encipher(compress(json, gzip), key));
}

inline Value json(std::string_view text) { return *platform::parseJson(text); }
inline const Value kFailure = json(R"({"s":"0","m":"#ERROR 1"})");

// The request in a frame the link wrote, decoded: {"f": action, "d": parameters}.
inline Value writtenRequest(const Bytes& frame) {
  return json(inflateText(Bytes(frame.begin() + GameConnectionRequest::kHeaderLength, frame.end())));
}
// The requests written to the socket so far, decoded, oldest first.
inline std::vector<Value> writtenRequests(const FakeSocket& socket) {
  std::vector<Value> out;
  for (const auto& [bytes, tag] : socket.writes) out.push_back(writtenRequest(bytes));
  return out;
}
// The parameters of each of `requests` that asks for `action`, in order.
inline std::vector<Value> parametersOf(const std::vector<Value>& requests, std::string_view action) {
  std::vector<Value> out;
  for (const Value& request : requests) {
    if (platform::stringValue(platform::get(request, "f")) == action)
      out.push_back(platform::get(request, "d"));
  }
  return out;
}

// Which live requests answerNewest may answer: those whose caller still
// waits for the reply (it has a target), or any still live (a request whose
// layer left has none).
enum class Waiting { WithTarget, AnyLive };

// Answers the newest live request of `action` written to `socket` with the
// reply `reply`, and runs the main loop once; a failure of the test when no
// such request waits.
inline bool answerNewest(FakeSocket& socket, std::string_view action, std::string_view reply,
                         Waiting waiting = Waiting::WithTarget) {
  const auto& live = GameConnectionRequest::liveRequests();
  for (auto it = live.rbegin(); it != live.rend(); ++it) {
    if (waiting == Waiting::WithTarget && (*it)->target() == nullptr) continue;
    for (const auto& [bytes, tag] : socket.writes) {
      if (tag != (*it)->tag()) continue;
      if (platform::stringValue(platform::get(writtenRequest(bytes), "f")) != action) continue;
      GameConnection::share().socket(&socket, replyFrame(static_cast<std::uint16_t>(tag), reply), 0);
      platform::RunLoop::main().runOnce();
      return true;
    }
  }
  ADD_FAILURE() << "no " << action << " waits for a reply";
  return false;
}

}  // namespace gamelinktest
