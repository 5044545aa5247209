// Bytes from the game server: chunks of any size go through the link's frame
// cutter and reply decoder; every whole frame is cut, every delivered reply
// is a dictionary, and nothing reads or grows out of bounds.
//
// Input: pairs of (chunk length byte, chunk) fed to the link in turn. The
// same bytes, enciphered with the reply key, also go straight to the reply
// decoder, so that its inflating and parsing are reached.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/GameLinkSocket.h"
#include "platform/crypto/Aes.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

constexpr char kReplyKey[] = "a1b2c3d4e5f60718";

class NullSocket : public GameLinkSocket {
 public:
  void write(platform::Bytes, std::int64_t) override {}
  void read(std::int64_t, std::size_t) override {}
  void close() override { ++closes; }
  int closes = 0;
};

class Receiver : public platform::Object {
 public:
  void didReply(const platform::Value& reply, const platform::Value&) {
    if (!reply.is_object()) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string bundle = vxfuzz::useScratchFolders();
  const std::string defaults =
      std::string(R"({"GameReplyKey": ")") + kReplyKey + R"(", "GameMaxBodyLength": 4096})";
  vxfuzz::writeWhole(bundle + "/settings-defaults.json", reinterpret_cast<const std::uint8_t*>(defaults.data()),
                     defaults.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NullSocket socket;
  static Ref<Receiver> receiver = make<Receiver>();
  GameConnection& link = GameConnection::share();
  link.setLinkSocket(&socket);
  link.setPushHandler([](const platform::Value& push) {
    if (!push.is_object()) std::abort();
  });
  GameConnectionRequest::removeAll();
  link.dropReceiveData();
  link.preparePushListener();
  for (int i = 0; i < 3; ++i) GameConnection::request("a", "id::1", receiver.get(), VX_SEL(Receiver::didReply));

  platform::ByteView input(data, size);
  std::size_t at = 0;
  while (at < size) {
    std::size_t length = std::min<std::size_t>(input[at] % 48 + 1, size - at - 1);
    ++at;
    link.socket(&socket, input.subspan(at, length), 0);
    at += length;
    // Whole frames never stay in the buffer (a closed link drops it).
    if (link.loadReceiveLength() != 0) std::abort();
  }

  platform::Bytes padded(data, data + size);
  padded.resize((size + 15) / 16 * 16, 0);
  auto body = platform::crypto::aes128EcbEncrypt(padded, platform::asView(kReplyKey));
  if (!body || !GameConnectionRequest::decodeReply(*body).is_object()) std::abort();
  return 0;
}
