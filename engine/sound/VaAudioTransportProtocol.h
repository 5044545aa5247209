#pragma once
// The transport controls of something that plays: each answers whether it
// worked.

class VaAudioTransportProtocol {
 public:
  virtual ~VaAudioTransportProtocol() = default;

  virtual bool play() = 0;
  virtual bool pause() = 0;
  virtual bool stop() = 0;
  virtual bool rewind() = 0;

 protected:
  VaAudioTransportProtocol() = default;
  VaAudioTransportProtocol(const VaAudioTransportProtocol&) = default;
  VaAudioTransportProtocol& operator=(const VaAudioTransportProtocol&) = default;
};
