#pragma once
// Hands every touch event of the GL view to registered delegates in priority
// order (lower first; among equal priorities the latest registration first).
// Targeted delegates are offered each touch alone, may claim it when it begins
// and then alone receive its later phases, and may swallow it so that nobody
// after them sees it; standard delegates get the set of touches that is left.
//
// While an event is being dispatched, registrations, removals and priority
// changes made by callbacks are queued and applied once the event is over.

#include <cstdint>
#include <vector>

#include "engine/core/VxEvent.h"
#include "engine/core/VxStandardTouchHandler.h"
#include "engine/core/VxTargetedTouchHandler.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/core/VxTouchHandler.h"
#include "engine/core/VxTouchSet.h"
#include "platform/foundation/Object.h"

class VxTouchDispatcher : public platform::Object, public VxTouchDelegate {
 public:
  using TargetedHandlers = std::vector<Ref<VxTargetedTouchHandler>>;
  using StandardHandlers = std::vector<Ref<VxStandardTouchHandler>>;
  using Queue = std::vector<Ref<platform::Object>>;

  VxTouchDispatcher();

  // Empty lists, dispatching on.
  virtual bool init();
  // Older name of the shared director's touchDispatcher().
  static VxTouchDispatcher* sharedDispatcher();

  // Registers the delegate; it is held until it is unregistered. Registering
  // a delegate twice adds a second handler. A delegate that is not an Object
  // is refused.
  void addTargetedDelegate(VxTouchOneByOneDelegate* delegate, std::int32_t priority, bool swallowsTouches);
  void addStandardDelegate(VxTouchAllAtOnceDelegate* delegate, std::int32_t priority);
  // Unregisters the delegate's first handler in each list; null is ignored.
  void removeDelegate(platform::Object* delegate);
  void removeAllDelegates();
  // Changes the priority of the delegate's handler and re-sorts the lists.
  void setPriority(std::int32_t priority, platform::Object* delegate);
  // The delegate's handler (targeted first, then standard, then one waiting
  // to be added), or null.
  Ref<VxTouchHandler> findHandler(platform::Object* delegate) const;

  // The view's events; dropped while dispatchEvents is off.
  void touchesBegan(VxTouchSet* touches, VxEvent* event) override;
  void touchesMoved(VxTouchSet* touches, VxEvent* event) override;
  void touchesEnded(VxTouchSet* touches, VxEvent* event) override;
  void touchesCancelled(VxTouchSet* touches, VxEvent* event) override;

  bool dispatchEvents() const { return dispatchEvents_; }
  void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }

  // The live handler lists, in the order they are served.
  const TargetedHandlers& targetedHandlers() const { return targetedHandlers_; }
  // The same live list, under the name the scrolling panels read it by.
  const TargetedHandlers& panelTargetedHandlers() const { return targetedHandlers_; }
  const StandardHandlers& standardHandlers() const { return standardHandlers_; }
  bool isLocked() const { return locked_; }

 protected:
  // The steps behind the operations above. They act at once, without regard
  // to a running dispatch.
  void forceAddHandler(const Ref<VxTargetedTouchHandler>& handler, TargetedHandlers& array);
  void forceAddHandler(const Ref<VxStandardTouchHandler>& handler, StandardHandlers& array);
  void forceRemoveDelegate(platform::Object* delegate);
  void forceRemoveAllDelegates();
  // Takes the first entry naming the delegate (a handler of it, or the
  // delegate itself) off the queue, with every other entry equal to it.
  bool removeDelegate(platform::Object* delegate, Queue& queue);
  void rearrangeHandlers(TargetedHandlers& array);
  void rearrangeHandlers(StandardHandlers& array);
  // Dispatches one event of phase `type` (kVxTouchBegan ... kVxTouchCancelled).
  void touches(VxTouchSet* touches, VxEvent* event, int type);

 private:
  struct PriorityChange {
    Ref<platform::Object> delegate;
    std::int32_t priority = 0;
  };

  void addHandler(const Ref<VxTouchHandler>& handler, platform::Object* delegate);
  void applyQueuedChanges();

  TargetedHandlers targetedHandlers_;
  StandardHandlers standardHandlers_;
  bool locked_ = false;
  bool toAdd_ = false;
  bool toRemove_ = false;
  Queue handlersToAdd_;
  Queue handlersToRemove_;
  std::vector<PriorityChange> prioritiesToSet_;
  bool toQuit_ = false;
  bool dispatchEvents_ = true;
};
