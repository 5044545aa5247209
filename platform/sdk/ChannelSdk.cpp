#include "platform/sdk/ChannelSdk.h"

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/sdk/StandinChannelSdk.h"

namespace platform {

namespace {

ChannelSdk*& installed() {
  static ChannelSdk* sdk = nullptr;
  return sdk;
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

ChannelSdk& ChannelSdk::shared() {
  if (ChannelSdk* sdk = installed()) return *sdk;
  // Made once and kept for the process, as the operator's library is.
  static StandinChannelSdk* standin = new StandinChannelSdk(RunLoop::main());
  return *standin;
}

void ChannelSdk::setShared(ChannelSdk* sdk) { installed() = sdk; }

}  // namespace platform
