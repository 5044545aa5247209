#pragma once
// Passes mute and enable settings on to a list of members, in the order they
// were added. A member added later takes the group's current settings.

#include <vector>

#include "engine/sound/VaAudioInterruptProtocol.h"
#include "platform/foundation/Object.h"

class VaAudioInterruptTargetGroup : public platform::Object, public VaAudioInterruptProtocol {
 public:
  VaAudioInterruptTargetGroup();

  virtual bool init();

  // Gives the member the group's mute and enabled values, then keeps it
  // (retained). An object that does not adopt VaAudioInterruptProtocol is
  // ignored.
  void addAudioInterruptTarget(platform::Object* audioInterruptTarget);
  // Removes that very object.
  void removeAudioInterruptTarget(platform::Object* audioInterruptTarget);

  bool mute() const override { return mute_; }
  void setMute(bool muteValue) override;
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabledValue) override;

 private:
  struct Member {
    Ref<platform::Object> object;
    VaAudioInterruptProtocol* target;
  };

  std::vector<Member> children_;
  bool mute_ = false;
  bool enabled_ = true;
};
