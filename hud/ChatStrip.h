#pragma once
// The HUD's chat strip (tag 1002 of the HUD root) as the HUD and the world
// reach it. The strip itself belongs to the chat, which stands above the
// world: the HUD makes it through the world hook makeChatStrip (a bare layer
// when the hook is empty) and the strip registers itself here, weakly, from
// entering the scene to leaving it.

#include "platform/foundation/Object.h"

class VxNode;

class ChatStrip {
 public:
  virtual ~ChatStrip() = default;

  // Opens the strip: nothing while the HUD is slid out, while it is open or
  // while the chat window is open.
  virtual void EventOpenChat(platform::Object* sender) = 0;
  // Closes it.
  virtual void EventCloseChat(platform::Object* sender) = 0;
  virtual bool isChatOpen() const = 0;
  // On the pad: empties the text field and forgets the private target.
  virtual void clearChatText() = 0;
  // The HUD shows / hides the input field with itself.
  virtual void showInputTextField() = 0;
  virtual void hideInputTextField() = 0;
  virtual bool isInputTextFieldShown() const = 0;
  // The node whose box holds the lines the open strip shows, or null: a
  // window's or dialog's box that cuts it hides the strip as one that cuts
  // a button of it does (GameUI::shadeParts).
  virtual VxNode* linesView() const { return nullptr; }

  // The strip on the scene, or null.
  static ChatStrip* current();
  // A node that is a ChatStrip registers itself; another node is ignored.
  // Unregistering a node that is not the current strip changes nothing.
  static void registerStrip(VxNode* strip);
  static void unregisterStrip(VxNode* strip);
  // The current strip's clearChatText, when there is one.
  static void clearText();
};
