/*
 * Turns linear progress into curved progress for a wrapped interval action. A factory builds the
 * ease through wrap, which gives it the wrapped action and its duration; from then on update
 * computes f(t) and apply passes it to the wrapped action. Copies and reverses are built the same
 * way around a copy or reverse of the wrapped action, so a failure there yields null instead of a
 * half-built ease. Family bases without an update of their own pass t through unchanged.
 */
#include "engine/actions/VxActionEase.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = kPi * 2.0f;
// Sets how far the back eases leave the range: with 1.70158 the curve dips to about -0.1, or rises
// to about 1.1 on the way out.
constexpr float kBackOvershoot = 1.70158f;
// The in-out curve halves its result, so it needs a larger factor, about 2.595, to keep the same
// overshoot of about 0.1.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;
// Replaces a zero period, which would divide by zero.
constexpr float kElasticDefaultPeriod = 0.3f;
// Used only when an in-out ease meets a period of 0; one made without a period gets 0.3 from the
// shared init.
constexpr float kElasticInOutDefaultPeriod = 0.3f * 1.5f;

// t = 0 and t = 1 pass unchanged for the curves that guard their ends.
bool isEnd(float t) { return t == 0.0f || t == 1.0f; }

}  // namespace

// ---- VxActionEase ------------------------------------------------------------

Ref<VxActionEase> VxActionEase::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxActionEase>(action);
}

bool VxActionEase::initWithAction(const Ref<VxActionInterval>& action) {
  // The null test must come first because the duration is read from the action. On failure inner_
  // stays unset, and wrap then drops the new ease.
  if (!action || !VxActionInterval::initWithDuration(action->duration())) return false;
  inner_ = action;
  return true;
}

// Each curve overrides this with its own type; inheriting it would produce a plain ease that has
// lost the curve.
Ref<VxAction> VxActionEase::copy() const { return wrap<VxActionEase>(innerCopy()); }

void VxActionEase::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void VxActionEase::stop() {
  if (inner_) inner_->stop();
  VxActionInterval::stop();
}

// The linear case. Derived curves replace this method and finish with apply, so the wrapped action
// is driven from one place.
void VxActionEase::update(float t) { apply(t); }

Ref<VxFiniteTimeAction> VxActionEase::reverse() const { return wrap<VxActionEase>(innerReverse()); }

// The wrapped action's copy comes back as a general action and is narrowed here, since an ease
// needs an interval action's duration. A null result makes initWithAction fail, so the outer copy
// is null too.
Ref<VxActionInterval> VxActionEase::innerCopy() const {
  return inner_ ? platform::cast<VxActionInterval>(inner_->copy()) : nullptr;
}

Ref<VxActionInterval> VxActionEase::innerReverse() const {
  return inner_ ? platform::cast<VxActionInterval>(inner_->reverse()) : nullptr;
}

// Nothing is clamped: back and elastic curves send values below 0 or above 1, and the wrapped
// action receives them as they are.
void VxActionEase::apply(float f) {
  if (inner_) inner_->update(f);
}

// ---- rate --------------------------------------------------------------------

Ref<VxEaseRateAction> VxEaseRateAction::actionWithAction(const Ref<VxActionInterval>& action,
                                                         float rate) {
  return wrap<VxEaseRateAction>(action, rate);
}

bool VxEaseRateAction::initWithAction(const Ref<VxActionInterval>& action, float rate) {
  if (!VxActionEase::initWithAction(action)) return false;
  // Kept as given. The ease-out curve and the reverses that use 1 / rate divide by it, so it has
  // to be nonzero.
  rate_ = rate;
  return true;
}

Ref<VxAction> VxEaseRateAction::copy() const { return wrap<VxEaseRateAction>(innerCopy(), rate_); }

Ref<VxFiniteTimeAction> VxEaseRateAction::reverse() const {
  return wrap<VxEaseRateAction>(innerReverse(), 1.0f / rate_);
}

Ref<VxEaseIn> VxEaseIn::actionWithAction(const Ref<VxActionInterval>& action, float rate) {
  return wrap<VxEaseIn>(action, rate);
}
Ref<VxAction> VxEaseIn::copy() const { return wrap<VxEaseIn>(innerCopy(), rate_); }
// A rate above 1 starts slowly: with rate 2, t = 0.5 gives 0.25.
void VxEaseIn::update(float t) { apply(powf(t, rate_)); }
// The exponent is inverted while the class stays the same: rate 2 becomes 0.5, so t = 0.25 gives
// 0.0625 here and 0.5 in the reverse.
Ref<VxFiniteTimeAction> VxEaseIn::reverse() const { return wrap<VxEaseIn>(innerReverse(), 1.0f / rate_); }

Ref<VxEaseOut> VxEaseOut::actionWithAction(const Ref<VxActionInterval>& action, float rate) {
  return wrap<VxEaseOut>(action, rate);
}
Ref<VxAction> VxEaseOut::copy() const { return wrap<VxEaseOut>(innerCopy(), rate_); }
// A rate above 1 starts fast: with rate 2, t = 0.5 gives about 0.707.
void VxEaseOut::update(float t) { apply(powf(t, 1.0f / rate_)); }
Ref<VxFiniteTimeAction> VxEaseOut::reverse() const {
  return wrap<VxEaseOut>(innerReverse(), 1.0f / rate_);
}

Ref<VxEaseInOut> VxEaseInOut::actionWithAction(const Ref<VxActionInterval>& action, float rate) {
  return wrap<VxEaseInOut>(action, rate);
}
Ref<VxAction> VxEaseInOut::copy() const { return wrap<VxEaseInOut>(innerCopy(), rate_); }
void VxEaseInOut::update(float t) {
  // u runs from 0 to 2, one unit for each half, and the halves meet at 0.5. With rate 2, t = 0.25
  // gives 0.5 * 0.25 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
  const float u = t * 2.0f;
  apply(u < 1.0f ? 0.5f * powf(u, rate_) : 1.0f - 0.5f * powf(2.0f - u, rate_));
}
// The curve is symmetric, f(1 - t) = 1 - f(t), so the rate is kept and not inverted.
Ref<VxFiniteTimeAction> VxEaseInOut::reverse() const { return wrap<VxEaseInOut>(innerReverse(), rate_); }

// ---- exponential -------------------------------------------------------------

Ref<VxEaseExponentialIn> VxEaseExponentialIn::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseExponentialIn>(action);
}
Ref<VxAction> VxEaseExponentialIn::copy() const { return wrap<VxEaseExponentialIn>(innerCopy()); }
// At t = 0 the power alone would give 2^-10, about 0.001, and the action would start slightly
// displaced. At t = 1 the exponent is 0 and the result is exactly 1; t = 0.5 gives 0.03125.
void VxEaseExponentialIn::update(float t) { apply(t == 0.0f ? 0.0f : exp2f(10.0f * (t - 1.0f))); }
Ref<VxFiniteTimeAction> VxEaseExponentialIn::reverse() const {
  // Running backwards needs 1 - f(1 - t), which for this curve is exactly the out curve. The sine,
  // polynomial, elastic, bounce and back pairs swap for the same reason.
  return wrap<VxEaseExponentialOut>(innerReverse());
}

Ref<VxEaseExponentialOut> VxEaseExponentialOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseExponentialOut>(action);
}
Ref<VxAction> VxEaseExponentialOut::copy() const { return wrap<VxEaseExponentialOut>(innerCopy()); }
// Here the end needs the guard, since 1 - 2^-10 stops just short of 1. For t = 0.5 the result is
// 0.96875.
void VxEaseExponentialOut::update(float t) { apply(t == 1.0f ? 1.0f : 1.0f - exp2f(-10.0f * t)); }
Ref<VxFiniteTimeAction> VxEaseExponentialOut::reverse() const {
  return wrap<VxEaseExponentialIn>(innerReverse());
}

Ref<VxEaseExponentialInOut> VxEaseExponentialInOut::actionWithAction(
    const Ref<VxActionInterval>& action) {
  return wrap<VxEaseExponentialInOut>(action);
}
Ref<VxAction> VxEaseExponentialInOut::copy() const { return wrap<VxEaseExponentialInOut>(innerCopy()); }
void VxEaseExponentialInOut::update(float t) {
  // Both ends are guarded, because the formula would give about 0.0005 at the start and 0.9995 at
  // the end.
  if (isEnd(t)) return apply(t);
  const float u = t * 2.0f;
  // The in curve squeezed into the first half, the out curve into the second: t = 0.25 gives
  // 0.015625 and t = 0.75 gives 0.984375.
  apply(u < 1.0f ? 0.5f * exp2f(10.0f * (u - 1.0f)) : 0.5f * (2.0f - exp2f(-10.0f * (u - 1.0f))));
}
Ref<VxFiniteTimeAction> VxEaseExponentialInOut::reverse() const {
  return wrap<VxEaseExponentialInOut>(innerReverse());
}

// ---- polynomial --------------------------------------------------------------

Ref<VxEasePolynomial> VxEasePolynomial::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEasePolynomial>(action);
}

bool VxEasePolynomial::initWithAction(const Ref<VxActionInterval>& action) {
  if (!VxActionEase::initWithAction(action)) return false;
  // Init puts the order back to 6, so another order has to be set afterwards, as withOrder does.
  // The scale below is 2 * 0.5^(1/6), matching that order.
  polynomialOrder_ = 6;
  hasInflection_ = false;
  intersetValue_ = 1.7817974f;
  return true;
}

void VxEasePolynomial::setPolynomialOrder(unsigned order) {
  // Chosen so that the in-out halves meet: at t = 0.5 the scaled base is 0.5^(1 / order), and
  // raising it to the order gives 0.5. For order 2 the scale is about 1.414. The order must not be
  // 0, as it is the divisor.
  intersetValue_ = 2.0f * powf(0.5f, 1.0f / static_cast<float>(order));
  polynomialOrder_ = order;
  // An odd power keeps the sign of a negative base, and the out and in-out curves need to know
  // that.
  hasInflection_ = order % 2 == 1;
}

Ref<VxAction> VxEasePolynomial::copy() const { return withOrder<VxEasePolynomial>(innerCopy()); }
Ref<VxFiniteTimeAction> VxEasePolynomial::reverse() const {
  return withOrder<VxEasePolynomial>(innerReverse());
}

Ref<VxEasePolynomialIn> VxEasePolynomialIn::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEasePolynomialIn>(action);
}
Ref<VxAction> VxEasePolynomialIn::copy() const { return withOrder<VxEasePolynomialIn>(innerCopy()); }
void VxEasePolynomialIn::update(float t) { apply(powf(t, static_cast<float>(polynomialOrder_))); }
Ref<VxFiniteTimeAction> VxEasePolynomialIn::reverse() const {
  return withOrder<VxEasePolynomialOut>(innerReverse());
}

Ref<VxEasePolynomialOut> VxEasePolynomialOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEasePolynomialOut>(action);
}
Ref<VxAction> VxEasePolynomialOut::copy() const { return withOrder<VxEasePolynomialOut>(innerCopy()); }
void VxEasePolynomialOut::update(float t) {
  // t - 1 is zero or negative, which powf accepts because the exponent is a whole number. Order 2
  // at t = 0.5 gives p = 0.25 and a result of 0.75; order 3 gives p = -0.125, which is added
  // instead, for 0.875.
  const float p = powf(t - 1.0f, static_cast<float>(polynomialOrder_));
  apply(hasInflection_ ? p + 1.0f : 1.0f - p);
}
Ref<VxFiniteTimeAction> VxEasePolynomialOut::reverse() const {
  return withOrder<VxEasePolynomialIn>(innerReverse());
}

Ref<VxEasePolynomialInOut> VxEasePolynomialInOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEasePolynomialInOut>(action);
}
Ref<VxAction> VxEasePolynomialInOut::copy() const {
  return withOrder<VxEasePolynomialInOut>(innerCopy());
}
void VxEasePolynomialInOut::update(float t) {
  const float order = static_cast<float>(polynomialOrder_);
  // With order 2, t = 0.25 gives (1.414 * 0.25)^2 = 0.125. The second half measures back from the
  // end, so t = 0.75 gives p = 0.125 and 0.875.
  if (t < 0.5f) return apply(powf(intersetValue_ * t, order));
  const float p = powf(intersetValue_ * (t - 1.0f), order);
  apply(hasInflection_ ? p + 1.0f : 1.0f - p);
}
Ref<VxFiniteTimeAction> VxEasePolynomialInOut::reverse() const {
  return withOrder<VxEasePolynomialInOut>(innerReverse());
}

// ---- sine --------------------------------------------------------------------

Ref<VxEaseSineIn> VxEaseSineIn::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseSineIn>(action);
}
Ref<VxAction> VxEaseSineIn::copy() const { return wrap<VxEaseSineIn>(innerCopy()); }
// A quarter cosine wave: flat at the start, about 0.293 at t = 0.5.
void VxEaseSineIn::update(float t) { apply(1.0f - cosf(t * kHalfPi)); }
Ref<VxFiniteTimeAction> VxEaseSineIn::reverse() const { return wrap<VxEaseSineOut>(innerReverse()); }

Ref<VxEaseSineOut> VxEaseSineOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseSineOut>(action);
}
Ref<VxAction> VxEaseSineOut::copy() const { return wrap<VxEaseSineOut>(innerCopy()); }
void VxEaseSineOut::update(float t) { apply(sinf(t * kHalfPi)); }
Ref<VxFiniteTimeAction> VxEaseSineOut::reverse() const { return wrap<VxEaseSineIn>(innerReverse()); }

Ref<VxEaseSineInOut> VxEaseSineInOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseSineInOut>(action);
}
Ref<VxAction> VxEaseSineInOut::copy() const { return wrap<VxEaseSineInOut>(innerCopy()); }
// Half a cosine wave, flat at both ends: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5.
void VxEaseSineInOut::update(float t) { apply(-0.5f * (cosf(kPi * t) - 1.0f)); }
Ref<VxFiniteTimeAction> VxEaseSineInOut::reverse() const {
  return wrap<VxEaseSineInOut>(innerReverse());
}

// ---- elastic -----------------------------------------------------------------

Ref<VxEaseElastic> VxEaseElastic::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseElastic>(action);
}
Ref<VxEaseElastic> VxEaseElastic::actionWithAction(const Ref<VxActionInterval>& action, float period) {
  return wrap<VxEaseElastic>(action, period);
}

bool VxEaseElastic::initWithAction(const Ref<VxActionInterval>& action) {
  // Going through the two-argument form keeps the period set in one place, and factories called
  // without a period arrive here.
  return initWithAction(action, kElasticDefaultPeriod);
}

bool VxEaseElastic::initWithAction(const Ref<VxActionInterval>& action, float period) {
  if (!VxActionEase::initWithAction(action)) return false;
  period_ = period;
  return true;
}

Ref<VxAction> VxEaseElastic::copy() const { return wrap<VxEaseElastic>(innerCopy(), period_); }
Ref<VxFiniteTimeAction> VxEaseElastic::reverse() const { return nullptr; }

Ref<VxEaseElasticIn> VxEaseElasticIn::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseElasticIn>(action);
}
Ref<VxEaseElasticIn> VxEaseElasticIn::actionWithAction(const Ref<VxActionInterval>& action,
                                                       float period) {
  return wrap<VxEaseElasticIn>(action, period);
}
Ref<VxAction> VxEaseElasticIn::copy() const { return wrap<VxEaseElasticIn>(innerCopy(), period_); }
void VxEaseElasticIn::update(float t) {
  if (isEnd(t)) return apply(t);
  // The replacement is stored, so period() and later copies or reverses see 0.3 as well.
  if (period_ == 0.0f) period_ = kElasticDefaultPeriod;
  // A quarter-period shift puts the sine at -1 when u is 0, so the curve arrives at 1 at its end.
  const float s = period_ / 4.0f;
  const float u = t - 1.0f;
  // The swing grows as u rises from -1 to 0. With period 0.3, t = 0.5 gives -0.03125 * 0.5, about
  // -0.016, a small move backwards.
  apply(-exp2f(10.0f * u) * sinf((u - s) * kTwoPi / period_));
}
Ref<VxFiniteTimeAction> VxEaseElasticIn::reverse() const {
  return wrap<VxEaseElasticOut>(innerReverse(), period_);
}

Ref<VxEaseElasticOut> VxEaseElasticOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseElasticOut>(action);
}
Ref<VxEaseElasticOut> VxEaseElasticOut::actionWithAction(const Ref<VxActionInterval>& action,
                                                         float period) {
  return wrap<VxEaseElasticOut>(action, period);
}
Ref<VxAction> VxEaseElasticOut::copy() const { return wrap<VxEaseElasticOut>(innerCopy(), period_); }
void VxEaseElasticOut::update(float t) {
  if (isEnd(t)) return apply(t);
  if (period_ == 0.0f) period_ = kElasticDefaultPeriod;
  const float s = period_ / 4.0f;
  // The swing dies away around 1. The same shift makes the sine -1 at t = 0, so the curve sets out
  // from 0; with period 0.3, t = 0.5 gives about 1.016.
  apply(exp2f(-10.0f * t) * sinf((t - s) * kTwoPi / period_) + 1.0f);
}
Ref<VxFiniteTimeAction> VxEaseElasticOut::reverse() const {
  return wrap<VxEaseElasticIn>(innerReverse(), period_);
}

Ref<VxEaseElasticInOut> VxEaseElasticInOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseElasticInOut>(action);
}
Ref<VxEaseElasticInOut> VxEaseElasticInOut::actionWithAction(const Ref<VxActionInterval>& action,
                                                             float period) {
  return wrap<VxEaseElasticInOut>(action, period);
}
Ref<VxAction> VxEaseElasticInOut::copy() const {
  return wrap<VxEaseElasticInOut>(innerCopy(), period_);
}
void VxEaseElasticInOut::update(float t) {
  if (isEnd(t)) return apply(t);
  if (period_ == 0.0f) period_ = kElasticInOutDefaultPeriod;
  const float s = period_ / 4.0f;
  // u runs from -1 to 1 and changes sign at the midpoint, where wave is -1 and both branches give
  // 0.5, so the halves join without a jump.
  const float u = t * 2.0f - 1.0f;
  const float wave = sinf((u - s) * kTwoPi / period_);
  apply(u < 0.0f ? -0.5f * exp2f(10.0f * u) * wave : exp2f(-10.0f * u) * wave * 0.5f + 1.0f);
}
Ref<VxFiniteTimeAction> VxEaseElasticInOut::reverse() const {
  return wrap<VxEaseElasticInOut>(innerReverse(), period_);
}

// ---- bounce ------------------------------------------------------------------

Ref<VxEaseBounce> VxEaseBounce::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseBounce>(action);
}
Ref<VxAction> VxEaseBounce::copy() const { return wrap<VxEaseBounce>(innerCopy()); }
Ref<VxFiniteTimeAction> VxEaseBounce::reverse() const { return wrap<VxEaseBounce>(innerReverse()); }

// Four pieces of one parabola. The factor 7.5625 is 2.75 squared, so the first piece climbs from 0
// to 1 exactly at t = 1 / 2.75.
float VxEaseBounce::bounceTime(float t) const {
  // Thresholds compare in double precision, offsets are floats.
  if (t < 1.0 / 2.75) return 7.5625f * t * t;
  if (t < 2.0 / 2.75) {
    // Recentres t on the middle of this arc, where the height is lowest. For t = 0.5 the offset is
    // about -0.045, giving 0.015625 + 0.75 = 0.765625. The later arcs work alike, each narrower
    // and shallower.
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

Ref<VxEaseBounceIn> VxEaseBounceIn::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseBounceIn>(action);
}
Ref<VxAction> VxEaseBounceIn::copy() const { return wrap<VxEaseBounceIn>(innerCopy()); }
// The out bounce turned end for end: t = 0.5 gives 1 - 0.765625 = 0.234375. Returning the ends
// directly keeps rounding out of them.
void VxEaseBounceIn::update(float t) { apply(isEnd(t) ? t : 1.0f - bounceTime(1.0f - t)); }
Ref<VxFiniteTimeAction> VxEaseBounceIn::reverse() const { return wrap<VxEaseBounceOut>(innerReverse()); }

Ref<VxEaseBounceOut> VxEaseBounceOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseBounceOut>(action);
}
Ref<VxAction> VxEaseBounceOut::copy() const { return wrap<VxEaseBounceOut>(innerCopy()); }
void VxEaseBounceOut::update(float t) { apply(isEnd(t) ? t : bounceTime(t)); }
Ref<VxFiniteTimeAction> VxEaseBounceOut::reverse() const { return wrap<VxEaseBounceIn>(innerReverse()); }

Ref<VxEaseBounceInOut> VxEaseBounceInOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseBounceInOut>(action);
}
Ref<VxAction> VxEaseBounceInOut::copy() const { return wrap<VxEaseBounceInOut>(innerCopy()); }
void VxEaseBounceInOut::update(float t) {
  if (isEnd(t)) return apply(t);
  // Each half plays a whole bounce curve at double speed and half height: t = 0.25 gives 0.234375
  // * 0.5, about 0.117, and t = 0.75 gives about 0.883.
  apply(t < 0.5f ? (1.0f - bounceTime(1.0f - t * 2.0f)) * 0.5f : bounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f);
}
Ref<VxFiniteTimeAction> VxEaseBounceInOut::reverse() const {
  return wrap<VxEaseBounceInOut>(innerReverse());
}

// ---- back --------------------------------------------------------------------

Ref<VxEaseBackIn> VxEaseBackIn::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseBackIn>(action);
}
Ref<VxAction> VxEaseBackIn::copy() const { return wrap<VxEaseBackIn>(innerCopy()); }
void VxEaseBackIn::update(float t) {
  // The bracket is negative for small t, which pulls the action back before it advances: t = 0.5
  // gives about -0.088. No end guard is used, as the formula itself leads to 0 and 1.
  apply(t * t * ((kBackOvershoot + 1.0f) * t - kBackOvershoot));
}
Ref<VxFiniteTimeAction> VxEaseBackIn::reverse() const { return wrap<VxEaseBackOut>(innerReverse()); }

Ref<VxEaseBackOut> VxEaseBackOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseBackOut>(action);
}
Ref<VxAction> VxEaseBackOut::copy() const { return wrap<VxEaseBackOut>(innerCopy()); }
void VxEaseBackOut::update(float t) {
  // Measured from the end, so u is negative and the overshoot falls beyond 1: t = 0.5 gives about
  // 1.088.
  const float u = t - 1.0f;
  apply(u * u * ((kBackOvershoot + 1.0f) * u + kBackOvershoot) + 1.0f);
}
Ref<VxFiniteTimeAction> VxEaseBackOut::reverse() const { return wrap<VxEaseBackIn>(innerReverse()); }

Ref<VxEaseBackInOut> VxEaseBackInOut::actionWithAction(const Ref<VxActionInterval>& action) {
  return wrap<VxEaseBackInOut>(action);
}
Ref<VxAction> VxEaseBackInOut::copy() const { return wrap<VxEaseBackInOut>(innerCopy()); }
void VxEaseBackInOut::update(float t) {
  const float u = t * 2.0f;
  // The first half dips below 0: t = 0.25 gives u = 0.5 and about -0.1.
  if (u < 1.0f) return apply(u * u * ((kBackInOutOvershoot + 1.0f) * u - kBackInOutOvershoot) * 0.5f);
  // Shifted so that v reaches 0 at the end. At the midpoint v is -1 and the result 0.5, meeting
  // the first half; t = 0.75 gives about 1.1.
  const float v = u - 2.0f;
  apply(v * v * ((kBackInOutOvershoot + 1.0f) * v + kBackInOutOvershoot) * 0.5f + 1.0f);
}
Ref<VxFiniteTimeAction> VxEaseBackInOut::reverse() const {
  return wrap<VxEaseBackInOut>(innerReverse());
}
