#pragma once
// The channel account the game signs in with. Until the channel SDK is
// connected, no channel account is ever signed in: the account reads as
// signed out, and a sign-in with it is refused by the server.

#include "platform/foundation/Value.h"

class SNSHelper {
 public:
  // A new dictionary describing the channel account: "isLogined", "isGuest"
  // (booleans), "SNSID" (8 when signed in, else 0), "username", "sid" (the
  // channel's user id) and "session" (the channel's session id), the last
  // two empty when not signed in. GameConnection::loginSNSUser takes it.
  static platform::Dict getUserInfo();
};
