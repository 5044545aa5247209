// Bodies from the game's web server: the server list (plain and enciphered)
// and a game server's player list go through the link's list decoder; a list
// is decoded only when it has the wanted shape, and nothing reads out of
// bounds.
//
// The input is decoded as it stands, as a plain and as an enciphered body;
// then it is zero-padded and enciphered with the reply key, as the web server
// sends its lists, so that deciphering, dropping the padding and parsing are
// reached: the enciphered input must decode exactly as the plain input
// without its trailing zero bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/GameConnection.h"
#include "platform/crypto/Aes.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

constexpr char kReplyKey[] = "a1b2c3d4e5f60718";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string bundle = vxfuzz::useScratchFolders();
  const std::string defaults = std::string(R"({"GameReplyKey": ")") + kReplyKey + R"("})";
  vxfuzz::writeWhole(bundle + "/settings-defaults.json", reinterpret_cast<const std::uint8_t*>(defaults.data()),
                     defaults.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ByteView input(data, size);
  GameConnection::decodeServersInfo(input, false);
  GameConnection::decodeServersInfo(input, true);
  GameConnection::decodeServerPlayers(input);

  platform::Bytes padded(data, data + size);
  padded.resize((size + 15) / 16 * 16, 0);
  auto body = platform::crypto::aes128EcbEncrypt(padded, platform::asView(kReplyKey));
  if (!body) std::abort();
  std::size_t text = size;
  while (text > 0 && data[text - 1] == 0) --text;
  const platform::ByteView plain = input.first(text);

  if (GameConnection::decodeServersInfo(*body, true) != GameConnection::decodeServersInfo(plain, false))
    std::abort();
  auto players = GameConnection::decodeServerPlayers(*body);
  auto parsed = platform::parseJson(platform::asString(plain));
  const bool isArray = parsed && parsed->is_array();
  if (players.has_value() != isArray || (players && *players != parsed->get_array())) std::abort();
  return 0;
}
