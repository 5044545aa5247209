#pragma once
// What can be muted and disabled as a whole: the engine, a sound source, a
// long audio source, a group of these, the audio manager and the facade.

class VaAudioInterruptProtocol {
 public:
  virtual ~VaAudioInterruptProtocol() = default;

  virtual bool mute() const = 0;
  virtual void setMute(bool muteValue) = 0;
  virtual bool enabled() const = 0;
  virtual void setEnabled(bool enabledValue) = 0;

 protected:
  VaAudioInterruptProtocol() = default;
  VaAudioInterruptProtocol(const VaAudioInterruptProtocol&) = default;
  VaAudioInterruptProtocol& operator=(const VaAudioInterruptProtocol&) = default;
};
