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

ChannelSdk& ChannelSdk::shared() {
  if (ChannelSdk* sdk = installed()) return *sdk;
  // Made once and kept for the process, as the operator's library is.
  static StandinChannelSdk* standin = new StandinChannelSdk(RunLoop::main());
  return *standin;
}

void ChannelSdk::setShared(ChannelSdk* sdk) { installed() = sdk; }

}  // namespace platform
