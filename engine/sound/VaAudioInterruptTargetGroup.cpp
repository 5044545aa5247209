/*
 * Keeps one mute and one enabled value for a set of retained objects. Setters return early when
 * the value is unchanged; otherwise they store it first and then tell each member, so a member
 * added during the round already gets the new value.
 */
#include "engine/sound/VaAudioInterruptTargetGroup.h"

#include <algorithm>

VaAudioInterruptTargetGroup::VaAudioInterruptTargetGroup() { children_.reserve(32); }

bool VaAudioInterruptTargetGroup::init() {
  mute_ = false;
  enabled_ = true;
  return true;
}

void VaAudioInterruptTargetGroup::addAudioInterruptTarget(platform::Object* audioInterruptTarget) {
  auto* target = dynamic_cast<VaAudioInterruptProtocol*>(audioInterruptTarget);
  if (!target) return;
  target->setMute(mute_);
  target->setEnabled(enabled_);
  children_.push_back(Member{Ref<platform::Object>(audioInterruptTarget), target});
}

void VaAudioInterruptTargetGroup::removeAudioInterruptTarget(platform::Object* audioInterruptTarget) {
  // An object added twice is held, and told, twice; this drops both entries.
  std::erase_if(children_, [audioInterruptTarget](const Member& member) {
    return member.object.get() == audioInterruptTarget;
  });
}

void VaAudioInterruptTargetGroup::setMute(bool muteValue) {
  if (muteValue == mute_) return;
  mute_ = muteValue;
  // A copy: a member may leave the group while it is told.
  const auto members = children_;
  // The copy retains the members too, so one removed midway is still alive, and still told, at its
  // turn.
  for (const auto& member : members) member.target->setMute(muteValue);
}

void VaAudioInterruptTargetGroup::setEnabled(bool enabledValue) {
  if (enabledValue == enabled_) return;
  enabled_ = enabledValue;
  const auto members = children_;
  for (const auto& member : members) member.target->setEnabled(enabledValue);
}
