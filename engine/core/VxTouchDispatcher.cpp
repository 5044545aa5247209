/*
 * Routes a set of touches first through the targeted handlers, touch by touch, and then passes
 * what was not swallowed to the standard handlers. The phase callbacks all end in touches(), which
 * picks the delegate callbacks from a table indexed by phase. The locked_ flag ties dispatch to
 * registration: while it is set, the public changes only fill queues and flags, and
 * applyQueuedChanges works them off when the outermost dispatch ends. Both handler lists must stay
 * sorted by ascending priority, because insertion counts the lower entries and dispatch simply
 * walks by index.
 */
#include "engine/core/VxTouchDispatcher.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// What each phase sends: the standard delegates' callback, the targeted
// delegates' callback (vxTouchBegan, which answers, is handled apart) and the
// phase's selector bit.
struct HandlerHelperData {
  void (VxTouchAllAtOnceDelegate::*touchesSel)(VxTouchSet*, VxEvent*);
  void (VxTouchOneByOneDelegate::*touchSel)(VxTouch*, VxEvent*);
  int type;
};

// Indexed by the phase number, so the rows must stay in the order of the kVxTouch phase constants.
// The null in the first row is never called, because touches() handles the began phase in its own
// branch.
constexpr HandlerHelperData kHandlerHelperData[kVxTouchMax] = {
    {&VxTouchAllAtOnceDelegate::vxTouchesBegan, nullptr, kVxTouchSelectorBeganBit},
    {&VxTouchAllAtOnceDelegate::vxTouchesMoved, &VxTouchOneByOneDelegate::vxTouchMoved, kVxTouchSelectorMovedBit},
    {&VxTouchAllAtOnceDelegate::vxTouchesEnded, &VxTouchOneByOneDelegate::vxTouchEnded, kVxTouchSelectorEndedBit},
    {&VxTouchAllAtOnceDelegate::vxTouchesCancelled, &VxTouchOneByOneDelegate::vxTouchCancelled,
     kVxTouchSelectorCancelledBit},
};

// Relies on the list being sorted already, so that the number of lower priorities is also the
// insertion index. Adding priority 5 to [0, 5, 5, 9] counts one lower entry and inserts at index
// 1, ahead of both existing fives.
template <class Handlers>
void insertByPriority(const typename Handlers::value_type& handler, Handlers& array) {
  // After every lower priority, before every existing handler of the same one.
  const auto lower = std::count_if(array.begin(), array.end(), [&handler](const auto& held) {
    return held->priority() < handler->priority();
  });
  array.insert(array.begin() + lower, handler);
}

template <class Handlers>
void sortByPriority(Handlers& array) {
  // The sort has to be stable: handlers of equal priority keep their relative order, so re-sorting
  // a list that is already in order changes nothing.
  std::stable_sort(array.begin(), array.end(),
                   [](const auto& a, const auto& b) { return a->priority() < b->priority(); });
}

// Takes the first handler of the delegate out of the list; the caller releases
// it once the list is consistent.
template <class Handlers>
typename Handlers::value_type takeFirstHandlerOf(platform::Object* delegate, Handlers& array) {
  auto found = std::find_if(array.begin(), array.end(),
                            [delegate](const auto& handler) { return handler->delegate() == delegate; });
  if (found == array.end()) return nullptr;
  auto handler = std::move(*found);
  array.erase(found);
  return handler;
}

// A reference that keeps `object` alive for a while, unless nobody holds it
// (it is being destroyed, or was not made with make).
template <class T>
Ref<T> holdIfShared(T* object) {
  return object && object->retainCount() > 0 ? Ref<T>(object) : nullptr;
}

}  // namespace

VxTouchDispatcher::VxTouchDispatcher() {
  targetedHandlers_.reserve(8);
  standardHandlers_.reserve(4);
  handlersToAdd_.reserve(8);
  handlersToRemove_.reserve(8);
}

bool VxTouchDispatcher::init() {
  // The queues and flags are reset along with the lists, so that no change left pending from
  // before is applied after a later event.
  forceRemoveAllDelegates();
  handlersToAdd_.clear();
  handlersToRemove_.clear();
  prioritiesToSet_.clear();
  locked_ = toAdd_ = toRemove_ = toQuit_ = false;
  dispatchEvents_ = true;
  return true;
}

// ---------------------------------------------------------------------------
// Registration

void VxTouchDispatcher::forceAddHandler(const Ref<VxTargetedTouchHandler>& handler, TargetedHandlers& array) {
  if (handler) insertByPriority(handler, array);
}

void VxTouchDispatcher::forceAddHandler(const Ref<VxStandardTouchHandler>& handler, StandardHandlers& array) {
  if (handler) insertByPriority(handler, array);
}

void VxTouchDispatcher::addHandler(const Ref<VxTouchHandler>& handler, platform::Object* delegate) {
  if (!handler) return;
  if (!locked_) {
    // The concrete kind decides which list takes the handler; one that is neither targeted nor
    // standard is dropped.
    if (auto targeted = platform::cast<VxTargetedTouchHandler>(handler)) {
      forceAddHandler(targeted, targetedHandlers_);
    } else if (auto standard = platform::cast<VxStandardTouchHandler>(handler)) {
      forceAddHandler(standard, standardHandlers_);
    }
    return;
  }
  // A delegate that unregistered earlier in this event and registers again
  // keeps its registration as it was.
  if (removeDelegate(delegate, handlersToRemove_)) return;
  handlersToAdd_.push_back(handler);
  toAdd_ = true;
}

void VxTouchDispatcher::addTargetedDelegate(VxTouchOneByOneDelegate* delegate, std::int32_t priority,
                                            bool swallowsTouches) {
  // The cast yields null for a delegate that is not an Object. The object pointer is passed on
  // twice: the handler holds it, and addHandler uses it to look for a queued removal.
  auto* object = dynamic_cast<platform::Object*>(delegate);
  addHandler(VxTargetedTouchHandler::handlerWithDelegate(object, priority, swallowsTouches), object);
}

void VxTouchDispatcher::addStandardDelegate(VxTouchAllAtOnceDelegate* delegate, std::int32_t priority) {
  auto* object = dynamic_cast<platform::Object*>(delegate);
  addHandler(VxStandardTouchHandler::handlerWithDelegate(object, priority), object);
}

bool VxTouchDispatcher::removeDelegate(platform::Object* delegate, Queue& queue) {
  // The two queues hold different things: handlersToAdd_ holds handlers, which are matched through
  // their delegate, while handlersToRemove_ holds the delegates themselves.
  auto matches = [delegate](const Ref<platform::Object>& entry) {
    if (auto* handler = dynamic_cast<VxTouchHandler*>(entry.get())) return handler->delegate() == delegate;
    return entry.get() == delegate;
  };
  auto found = std::find_if(queue.begin(), queue.end(), matches);
  if (found == queue.end()) return false;
  // The copy is needed because std::remove takes its value by reference and shifts elements while
  // comparing; passing *found would let that value change midway. It also keeps the entry alive
  // until the queue is whole again.
  const Ref<platform::Object> entry = *found;  // every entry equal to it leaves
  queue.erase(std::remove(queue.begin(), queue.end(), entry), queue.end());
  return true;
}

void VxTouchDispatcher::forceRemoveDelegate(platform::Object* delegate) {
  if (!delegate) return;
  // Released only after both lists are consistent: releasing a handler may
  // release its delegate.
  auto targeted = takeFirstHandlerOf(delegate, targetedHandlers_);
  auto standard = takeFirstHandlerOf(delegate, standardHandlers_);
}

void VxTouchDispatcher::removeDelegate(platform::Object* delegate) {
  // A delegate in the middle of its destruction has no handler left (handlers
  // hold their delegates) and must not be held by the queue.
  if (!delegate || delegate->retainCount() == 0) return;
  if (!locked_) {
    forceRemoveDelegate(delegate);
    return;
  }
  // Registered and unregistered within the same event: nothing happened.
  if (removeDelegate(delegate, handlersToAdd_)) return;
  // The queue holds the delegate until the removal is applied. Its handler stays in the list
  // meanwhile, so the delegate can still be called during the rest of the running event.
  handlersToRemove_.emplace_back(delegate);
  toRemove_ = true;
}

void VxTouchDispatcher::forceRemoveAllDelegates() {
  // Both lists are emptied into locals before anything is released, so a delegate whose
  // destruction calls back into the dispatcher finds empty lists and not half-cleared ones.
  auto standard = std::move(standardHandlers_);
  standardHandlers_.clear();
  auto targeted = std::move(targetedHandlers_);
  targetedHandlers_.clear();
  standard.clear();
  targeted.clear();
}

void VxTouchDispatcher::removeAllDelegates() {
  if (locked_) {
    toQuit_ = true;
  } else {
    forceRemoveAllDelegates();
  }
}

// ---------------------------------------------------------------------------
// Priorities

Ref<VxTouchHandler> VxTouchDispatcher::findHandler(platform::Object* delegate) const {
  if (!delegate) return nullptr;
  for (const auto& handler : targetedHandlers_) {
    if (handler->delegate() == delegate) return handler;
  }
  for (const auto& handler : standardHandlers_) {
    if (handler->delegate() == delegate) return handler;
  }
  // Handlers waiting to be added are searched too, so a callback can find a registration made
  // earlier in the same event. A delegate waiting to be removed is still found in the lists above.
  if (toAdd_) {
    for (const auto& entry : handlersToAdd_) {
      auto* handler = dynamic_cast<VxTouchHandler*>(entry.get());
      if (handler && handler->delegate() == delegate) return Ref<VxTouchHandler>(handler);
    }
  }
  return nullptr;
}

void VxTouchDispatcher::rearrangeHandlers(TargetedHandlers& array) { sortByPriority(array); }

void VxTouchDispatcher::rearrangeHandlers(StandardHandlers& array) { sortByPriority(array); }

void VxTouchDispatcher::setPriority(std::int32_t priority, platform::Object* delegate) {
  // As in removeDelegate, an object nobody holds must not enter the queue, since the queue would
  // take a reference to it.
  if (!delegate || delegate->retainCount() == 0) return;
  if (locked_) {
    // Re-sorting now would reorder the lists the running dispatch is walking.
    prioritiesToSet_.push_back({Ref<platform::Object>(delegate), priority});
    return;
  }
  // Only the first handler found changes, so a delegate registered as both targeted and standard
  // has just its targeted priority updated.
  auto handler = findHandler(delegate);
  if (!handler) return;
  handler->setPriority(priority);
  // The handler may sit in either list, so both are sorted; the one that did not change keeps its
  // order.
  rearrangeHandlers(targetedHandlers_);
  rearrangeHandlers(standardHandlers_);
}

// ---------------------------------------------------------------------------
// Dispatch

void VxTouchDispatcher::touchesBegan(VxTouchSet* touches, VxEvent* event) {
  // The switch is read once per event, so a callback that turns dispatching off does not stop the
  // event already running. The explicit this-> is needed because the parameter hides the method of
  // the same name.
  if (dispatchEvents_) this->touches(touches, event, kVxTouchBegan);
}

void VxTouchDispatcher::touchesMoved(VxTouchSet* touches, VxEvent* event) {
  if (dispatchEvents_) this->touches(touches, event, kVxTouchMoved);
}

void VxTouchDispatcher::touchesEnded(VxTouchSet* touches, VxEvent* event) {
  if (dispatchEvents_) this->touches(touches, event, kVxTouchEnded);
}

void VxTouchDispatcher::touchesCancelled(VxTouchSet* touches, VxEvent* event) {
  if (dispatchEvents_) this->touches(touches, event, kVxTouchCancelled);
}

void VxTouchDispatcher::touches(VxTouchSet* touches, VxEvent* event, int type) {
  // The range check protects the table lookup below, which uses type as its index.
  if (!touches || type < kVxTouchBegan || type >= kVxTouchMax) return;
  // Callbacks may drop the last other reference to any of these.
  const auto keepSelf = holdIfShared(this);
  const auto keepTouches = holdIfShared(touches);
  const auto keepEvent = holdIfShared(event);
  // A callback may start another dispatch. The inner one then finds the lock already set, leaves
  // it set on return and applies nothing, so the outer walk keeps its lists unchanged.
  const bool wasLocked = locked_;
  locked_ = true;

  const std::size_t targetedCount = targetedHandlers_.size();
  const std::size_t standardCount = standardHandlers_.size();
  const bool needsMutableSet = targetedCount > 0 && standardCount > 0;
  // Swallowed touches are taken out of a copy, because the loop below indexes the original set and
  // the caller still owns it. If B of A, B, C is swallowed, the loop still visits all three while
  // the standard delegates get A and C. With only one kind of handler there is nothing to
  // separate, and no copy is made.
  const Ref<VxTouchSet> copy = needsMutableSet ? touches->mutableCopy() : nullptr;
  VxTouchSet* remaining = copy ? copy.get() : touches;
  const HandlerHelperData& helper = kHandlerHelperData[type];

  if (targetedCount > 0) {
    for (std::size_t t = 0; t < touches->count(); ++t) {
      const Ref<VxTouch> touch = touches->allObjects()[t];
      // Callbacks cannot change the list while it is locked; the bound is
      // checked anyway and each handler held through its call.
      for (std::size_t h = 0; h < targetedHandlers_.size(); ++h) {
        const Ref<VxTargetedTouchHandler> handler = targetedHandlers_[h];
        bool held = false;
        if (type == kVxTouchBegan) {
          // The began callback is called whatever the enabled selectors say, and its answer
          // decides the claim. The later phases reach this handler only for touches recorded here.
          held = handler->touchDelegate()->vxTouchBegan(touch.get(), event);
          if (held) handler->claimedTouches()->addObject(touch.get());
        } else if (handler->claimedTouches()->containsObject(touch.get())) {
          held = true;
          if (handler->enabledSelectors() & helper.type) {
            (handler->touchDelegate()->*helper.touchSel)(touch.get(), event);
          }
          // The claim ends with the touch even when the handler's selector for this phase is off;
          // otherwise the finished touch would stay in the claimed set.
          if (helper.type & (kVxTouchSelectorEndedBit | kVxTouchSelectorCancelledBit)) {
            handler->claimedTouches()->removeObject(touch.get());
          }
        }
        // A claim alone does not stop the touch: without swallowing, later targeted handlers and
        // the standard delegates still see it. A swallowing handler removes its touch again in
        // every phase, since each event starts from a new set.
        if (held && handler->swallowsTouches()) {
          if (needsMutableSet) remaining->removeObject(touch.get());
          break;
        }
      }
    }
  }

  // When every touch was swallowed, the standard delegates are not called at all, so they never
  // receive an empty set from here.
  if (standardCount > 0 && remaining->count() > 0) {
    for (std::size_t h = 0; h < standardHandlers_.size(); ++h) {
      const Ref<VxStandardTouchHandler> handler = standardHandlers_[h];
      if (handler->enabledSelectors() & helper.type) {
        (handler->touchDelegate()->*helper.touchesSel)(remaining, event);
      }
    }
  }

  locked_ = wasLocked;
  if (!wasLocked) applyQueuedChanges();
}

void VxTouchDispatcher::applyQueuedChanges() {
  // The flag is cleared and the queue moved to a local before the work starts, so that anything
  // queued meanwhile lands in a fresh queue and cannot disturb this loop. The two queues below
  // follow the same pattern.
  if (toAdd_) {
    toAdd_ = false;
    auto queue = std::move(handlersToAdd_);
    handlersToAdd_.clear();
    // Entries are inserted in the order they were queued, so of two new handlers with equal
    // priority the one queued later is served first.
    for (const auto& entry : queue) {
      if (auto* targeted = dynamic_cast<VxTargetedTouchHandler*>(entry.get())) {
        forceAddHandler(Ref<VxTargetedTouchHandler>(targeted), targetedHandlers_);
      } else if (auto* standard = dynamic_cast<VxStandardTouchHandler*>(entry.get())) {
        forceAddHandler(Ref<VxStandardTouchHandler>(standard), standardHandlers_);
      }
    }
  }
  if (toRemove_) {
    toRemove_ = false;
    auto queue = std::move(handlersToRemove_);
    handlersToRemove_.clear();
    for (const auto& delegate : queue) forceRemoveDelegate(delegate.get());
  }
  // Priorities come after additions and removals, so a handler registered in the same event is
  // found, and a change for a delegate that has gone is ignored. With several changes for one
  // delegate, the last wins.
  if (!prioritiesToSet_.empty()) {
    auto queue = std::move(prioritiesToSet_);
    prioritiesToSet_.clear();
    for (const auto& change : queue) setPriority(change.priority, change.delegate.get());
  }
  // Coming last, this also drops handlers that were added during the same event.
  if (toQuit_) {
    toQuit_ = false;
    forceRemoveAllDelegates();
  }
}
