#pragma once
// What a long audio source tells its delegate; both are optional.

class VaLongAudioSource;

class VaLongAudioSourceDelegate {
 public:
  virtual ~VaLongAudioSourceDelegate() = default;

  // The file played to its end (after its last loop).
  virtual void vaAudioSourceDidFinishPlaying(VaLongAudioSource* audioSource) { (void)audioSource; }
  // Another file was loaded.
  virtual void vaAudioSourceFileDidChange(VaLongAudioSource* audioSource) { (void)audioSource; }

 protected:
  VaLongAudioSourceDelegate() = default;
  VaLongAudioSourceDelegate(const VaLongAudioSourceDelegate&) = default;
  VaLongAudioSourceDelegate& operator=(const VaLongAudioSourceDelegate&) = default;
};
