#pragma once
// Ease actions: each wraps an interval action and reshapes its progress. The
// ease's own steps produce t from 0 to 1; the wrapped action's update receives
// f(t) instead, so a move can start slowly, overshoot, bounce or spring.
// Everything is computed in 32-bit floats.

#include "engine/actions/VxActionInterval.h"

// Wraps an interval action and passes its progress through unchanged; the base
// of every ease.
class VxActionEase : public VxActionInterval {
 public:
  VxActionEase() = default;

  // Null when the action is null.
  static Ref<VxActionEase> actionWithAction(const Ref<VxActionInterval>& action);
  // Duration = the wrapped action's duration; the wrapped action is retained.
  virtual bool initWithAction(const Ref<VxActionInterval>& action);

  // Same class around a copy of the wrapped action; the tag is not copied.
  Ref<VxAction> copy() const override;
  // The interval start, then the wrapped action starts on the same target.
  void startWithTarget(platform::Object* target) override;
  // Stops the wrapped action, then itself.
  void stop() override;
  // The wrapped action's update with f(t); here f(t) = t.
  void update(float t) override;
  // Same class around the wrapped action's reverse; null when that has none.
  Ref<VxFiniteTimeAction> reverse() const override;

  VxActionInterval* inner() const { return inner_.get(); }

 protected:
  // Makes a T with initWithAction(action, args...); null when that fails.
  template <class T, class... Args>
  static Ref<T> wrap(const Ref<VxActionInterval>& action, Args... args) {
    auto ease = make<T>();
    return ease->initWithAction(action, args...) ? ease : nullptr;
  }
  // The wrapped action's copy and reverse as interval actions (null when it has none).
  Ref<VxActionInterval> innerCopy() const;
  Ref<VxActionInterval> innerReverse() const;
  // Hands f(t) to the wrapped action.
  void apply(float f);

  Ref<VxActionInterval> inner_;
};

// ---- rate eases: powers of t -------------------------------------------------

class VxEaseRateAction : public VxActionEase {
 public:
  static Ref<VxEaseRateAction> actionWithAction(const Ref<VxActionInterval>& action, float rate);
  using VxActionEase::initWithAction;
  virtual bool initWithAction(const Ref<VxActionInterval>& action, float rate);

  // Same class, same rate.
  Ref<VxAction> copy() const override;
  // Same class around the wrapped action's reverse with rate 1 / rate.
  Ref<VxFiniteTimeAction> reverse() const override;

  float rate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }

 protected:
  float rate_ = 0.0f;
};

// f(t) = t^rate; reverses into an ease-in of rate 1 / rate.
class VxEaseIn : public VxEaseRateAction {
 public:
  static Ref<VxEaseIn> actionWithAction(const Ref<VxActionInterval>& action, float rate);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};

// f(t) = t^(1 / rate); reverses into an ease-out of rate 1 / rate.
class VxEaseOut : public VxEaseRateAction {
 public:
  static Ref<VxEaseOut> actionWithAction(const Ref<VxActionInterval>& action, float rate);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};

// Ease-in on the first half, ease-out on the second; reverses into itself, same rate.
class VxEaseInOut : public VxEaseRateAction {
 public:
  static Ref<VxEaseInOut> actionWithAction(const Ref<VxActionInterval>& action, float rate);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};

// ---- exponential -------------------------------------------------------------

class VxEaseExponentialIn : public VxActionEase {
 public:
  static Ref<VxEaseExponentialIn> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseExponentialOut.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseExponentialOut : public VxActionEase {
 public:
  static Ref<VxEaseExponentialOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseExponentialIn.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseExponentialInOut : public VxActionEase {
 public:
  static Ref<VxEaseExponentialInOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};

// ---- polynomial --------------------------------------------------------------

// Powers of a given order (6 by default); odd orders have an inflection.
class VxEasePolynomial : public VxActionEase {
 public:
  static Ref<VxEasePolynomial> actionWithAction(const Ref<VxActionInterval>& action);
  // Order 6, no inflection.
  bool initWithAction(const Ref<VxActionInterval>& action) override;

  // Same class, same order.
  Ref<VxAction> copy() const override;
  Ref<VxFiniteTimeAction> reverse() const override;

  unsigned polynomialOrder() const { return polynomialOrder_; }
  // Also sets the in-out scale 2 × 0.5^(1 / order) and whether the order is odd.
  void setPolynomialOrder(unsigned order);

 protected:
  // Same class as T around `action`, carrying this order.
  template <class T>
  Ref<T> withOrder(const Ref<VxActionInterval>& action) const {
    auto ease = wrap<T>(action);
    if (ease) ease->setPolynomialOrder(polynomialOrder_);
    return ease;
  }

  unsigned polynomialOrder_ = 6;
  float intersetValue_ = 1.7817974f;
  bool hasInflection_ = false;
};

class VxEasePolynomialIn : public VxEasePolynomial {
 public:
  static Ref<VxEasePolynomialIn> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEasePolynomialOut, same order.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEasePolynomialOut : public VxEasePolynomial {
 public:
  static Ref<VxEasePolynomialOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEasePolynomialIn, same order.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEasePolynomialInOut : public VxEasePolynomial {
 public:
  static Ref<VxEasePolynomialInOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};

// ---- sine --------------------------------------------------------------------

class VxEaseSineIn : public VxActionEase {
 public:
  static Ref<VxEaseSineIn> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseSineOut.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseSineOut : public VxActionEase {
 public:
  static Ref<VxEaseSineOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseSineIn.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseSineInOut : public VxActionEase {
 public:
  static Ref<VxEaseSineInOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};

// ---- elastic -----------------------------------------------------------------

// A spring with a period (0.3 by default). A period of 0 is replaced when the
// curve is first evaluated strictly inside (0, 1): by 0.3 for the in and out
// members, by 0.45 for the in-out member.
class VxEaseElastic : public VxActionEase {
 public:
  static Ref<VxEaseElastic> actionWithAction(const Ref<VxActionInterval>& action);
  static Ref<VxEaseElastic> actionWithAction(const Ref<VxActionInterval>& action, float period);
  // Period 0.3.
  bool initWithAction(const Ref<VxActionInterval>& action) override;
  virtual bool initWithAction(const Ref<VxActionInterval>& action, float period);

  // Same class, same period.
  Ref<VxAction> copy() const override;
  // Null: only the concrete members have an opposite.
  Ref<VxFiniteTimeAction> reverse() const override;

  float period() const { return period_; }
  void setPeriod(float period) { period_ = period; }

 protected:
  float period_ = 0.3f;
};

class VxEaseElasticIn : public VxEaseElastic {
 public:
  static Ref<VxEaseElasticIn> actionWithAction(const Ref<VxActionInterval>& action);
  static Ref<VxEaseElasticIn> actionWithAction(const Ref<VxActionInterval>& action, float period);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseElasticOut, same period.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseElasticOut : public VxEaseElastic {
 public:
  static Ref<VxEaseElasticOut> actionWithAction(const Ref<VxActionInterval>& action);
  static Ref<VxEaseElasticOut> actionWithAction(const Ref<VxActionInterval>& action, float period);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseElasticIn, same period.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseElasticInOut : public VxEaseElastic {
 public:
  static Ref<VxEaseElasticInOut> actionWithAction(const Ref<VxActionInterval>& action);
  static Ref<VxEaseElasticInOut> actionWithAction(const Ref<VxActionInterval>& action, float period);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};

// ---- bounce ------------------------------------------------------------------

class VxEaseBounce : public VxActionEase {
 public:
  static Ref<VxEaseBounce> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  Ref<VxFiniteTimeAction> reverse() const override;

  // Three bounces of shrinking height: 1 at t = 4/11, 8/11, 10/11 and 1, dipping to
  // 0.75, 0.9375 and 0.984375 in between.
  float bounceTime(float t) const;
};

class VxEaseBounceIn : public VxEaseBounce {
 public:
  static Ref<VxEaseBounceIn> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseBounceOut.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseBounceOut : public VxEaseBounce {
 public:
  static Ref<VxEaseBounceOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseBounceIn.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseBounceInOut : public VxEaseBounce {
 public:
  static Ref<VxEaseBounceInOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};

// ---- back: overshoots the range 0..1 -----------------------------------------

class VxEaseBackIn : public VxActionEase {
 public:
  static Ref<VxEaseBackIn> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseBackOut.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseBackOut : public VxActionEase {
 public:
  static Ref<VxEaseBackOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // VxEaseBackIn.
  Ref<VxFiniteTimeAction> reverse() const override;
};

class VxEaseBackInOut : public VxActionEase {
 public:
  static Ref<VxEaseBackInOut> actionWithAction(const Ref<VxActionInterval>& action);
  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};
