/*
 * Keeps one weak reference to the strip on the scene, so a strip destroyed without unregistering
 * simply reads as none; current() casts the node across to the interface each time it is asked.
 */
#include "hud/ChatStrip.h"

#include "engine/core/VxNode.h"
#include "platform/foundation/WeakRef.h"

namespace {

platform::WeakRef<VxNode>& registeredStrip() {
  static platform::WeakRef<VxNode> strip;
  return strip;
}

}  // namespace

ChatStrip* ChatStrip::current() { return dynamic_cast<ChatStrip*>(registeredStrip().lock().get()); }

void ChatStrip::registerStrip(VxNode* strip) {
  if (dynamic_cast<ChatStrip*>(strip)) registeredStrip() = platform::WeakRef<VxNode>(strip);
}

void ChatStrip::unregisterStrip(VxNode* strip) {
  if (registeredStrip().lock().get() == strip) registeredStrip().reset();
}

void ChatStrip::clearText() {
  if (ChatStrip* strip = current()) strip->clearChatText();
}
