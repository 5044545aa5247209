#pragma once
// The chat window (window type 31), a layer on the chat's own base rather than
// a framed window. Until the social subsystem builds its content it is an
// empty window-sized layer; the lines it will show are those ListenChatData
// keeps.

#include "engine/input/VxLayer.h"

class ChatPanelBase : public VxLayer {};

class ChatPanel : public ChatPanelBase {
 public:
  static constexpr int kWindowType = 31;

  static Ref<ChatPanel> node() { return makeNode<ChatPanel>(); }
};
