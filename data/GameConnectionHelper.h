#pragma once
// Applies to the player state the replies whose panel went away before they
// arrived: the link posts them as "ConnPost_writeDataSecurity"
// ({"json": reply, "arg": the request's argument dictionary}) and this
// applies each known action the way the panel's own callback would have.

#include <functional>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class GameConfigure;

class GameConnectionHelper : public platform::Object {
 public:
  // The one helper, made on first use (not started).
  static GameConnectionHelper& shared();
  // Ends the one helper; the next shared() makes a new one.
  static void stopAll();

  ~GameConnectionHelper() override;

  // Observes "ConnPost_writeDataSecurity".
  void start();

  // The notification handler. Only a successful reply ("s" 1) with "f" and
  // "d" is applied, to the shared store ("gemInlay" and "gemRemove", which
  // apply from their argument, need no "d"); actions it does not know change
  // nothing. A value that a setter would take from a missing key of "d" or
  // "arg" is not set (a missing "coin1" leaves the silver as it is).
  void writeDataSecurity(const platform::Notification& note);
  // The same for a reply and its argument dictionary, applied to `store`;
  // true when the reply was one of a known action and applied.
  static bool apply(GameConfigure& store, const platform::Value& reply, const platform::Value& arg);

  // Told, after the handler applied a reply to the shared store, the action,
  // the reply's "d" and the argument dictionary: what a higher layer shows of
  // the store (the map sprite's mount) follows through it. One hook for the
  // process; an empty one removes it.
  using AppliedHook =
      std::function<void(std::string_view action, const platform::Value& d, const platform::Value& arg)>;
  static void setAppliedHook(AppliedHook hook);
};
