#pragma once
// An NPC's message, queued by the alert queue: the message with an OK button
// and, when a cancel call is given, a cancel button. OK sends the call to
// the target; cancel, or a tap outside the buttons, sends the cancel call.

#include <cstdint>
#include <string>

#include "quest/FramedAlert.h"

class MessageNPCAlert : public FramedAlert {
 public:
  static Ref<MessageNPCAlert> node() { return makeNode<MessageNPCAlert>(); }

  void setMessage(const std::string& message) { setText(message); }
  const Call& canel() const { return cancel_; }
  void setCanel(const Call& cancel) { cancel_ = cancel; }
  std::int32_t npcId() const { return npcId_; }
  void setNpcId(std::int32_t npcId) { npcId_ = npcId; }

 protected:
  std::vector<Button> makeButtons() override;
  void tappedOutside() override { send(cancel_); }

 private:
  Call cancel_;
  std::int32_t npcId_ = 0;
};
