#pragma once
// The root of the action family: what the action manager and the container
// actions drive. An action is started on a target, stepped once per frame
// (or updated with a progress by its container) until it answers isDone, then
// stopped. It never retains its target.

#include <cstdint>
#include <string>

#include "platform/foundation/Object.h"

// The tag of an action that has none.
inline constexpr int kVxActionNoTag = -1;

class VxAction : public platform::Object {
 public:
  VxAction() = default;

  // A new action made with init.
  static Ref<VxAction> action();
  // No target, tag kVxActionNoTag.
  virtual bool init();

  // "<VxAction = 0x... | Tag = -1>".
  std::string description() const override;

  // A new, unstarted action of the same class with the same parameters. The
  // base answers a plain VxAction carrying the tag; every subclass with
  // parameters or a class of its own overrides it.
  virtual Ref<VxAction> copy() const;

  // Sets target and originalTarget and resets any progress; subclasses read
  // the target's starting state here.
  virtual void startWithTarget(platform::Object* target);
  // Clears target; originalTarget stays, so the manager still finds the action's entry.
  virtual void stop();
  // Advances by dt seconds; nothing in the base.
  virtual void step(float dt);
  // Applies progress t (0 at the start, 1 at the end); nothing in the base.
  virtual void update(float t);
  // Whether the action has finished; the base answers true.
  virtual bool isDone() const;

  // The object modified while the action runs; null before start and after stop.
  platform::Object* target() const { return target_; }
  // The object the action was last started on.
  platform::Object* originalTarget() const { return originalTarget_; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  platform::Object* originalTarget_ = nullptr;  // not retained
  platform::Object* target_ = nullptr;          // not retained
  int tag_ = kVxActionNoTag;
};
