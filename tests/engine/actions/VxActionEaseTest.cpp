/*
 * Checks the easing actions, which wrap an interval action and bend the progress it receives.
 * Curve tests skip timing: an ease is built around a recording probe, update is called once, and
 * the value that reached the probe is compared with a hand-computed one. A shared table of
 * factories lets the end-point, copy, reverse and null tests run over the same set of eases, while
 * tests for rate, period and order build their actions directly. The last two tests drive whole
 * actions through start, step and stop, one on a plain object and one on a moving node.
 */
#include "engine/actions/VxActionEase.h"

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/VxMoveBy.h"
#include "engine/core/VxNode.h"

namespace {

// An interval action that records the progress it is given. Its reverse is a
// probe marked as reversed, so tests can see that an ease wraps the reverse.
class Probe : public VxActionInterval {
 public:
  // The duration matters only to tests that step or compare durations; the curve tests call update
  // directly. Tests that check a duration pass one other than 2, so that a wrapper falling back to
  // this default would be noticed.
  static Ref<Probe> probe(float duration = 2.0f, bool reversible = true) {
    auto p = make<Probe>();
    p->initWithDuration(duration);
    p->reversible = reversible;
    return p;
  }
  // Carries the duration and both flags but not the recorded progress, so whatever a copy holds in
  // last came from updates to the copy itself. The copied flag tells it apart from a probe made by
  // reverse().
  Ref<VxAction> copy() const override {
    auto p = probe(duration_, reversible);
    p->reversed = reversed;
    p->copied = true;
    return p;
  }
  // Flips the flag instead of setting it, so reversing twice gives false again: false, true,
  // false. A null result stands for an inner action that has no reverse, which the ease has to
  // pass on.
  Ref<VxFiniteTimeAction> reverse() const override {
    if (!reversible) return nullptr;
    auto p = probe(duration_);
    p->reversed = !reversed;
    return p;
  }
  void update(float t) override { last.push_back(t); }
  // The base stop must still run, because the run test expects the probe's target to be null after
  // the ease is stopped.
  void stop() override {
    stopped = true;
    VxActionInterval::stop();
  }

  // One entry per update, in call order: back() is the latest progress, and the whole vector shows
  // the sequence of steps.
  std::vector<float> last;
  bool reversible = true;
  bool reversed = false;
  bool copied = false;
  bool stopped = false;
};

using Maker = std::function<Ref<VxActionEase>(const Ref<VxActionInterval>&)>;

struct Ease {
  // Serves both as the lookup key for ease() and as the class name expected from copies, so it has
  // to match className() exactly.
  const char* name;
  Maker make;
};

// Every ease with its usual parameters.
const std::vector<Ease>& allEases() {
  // Built once, on the first call, and kept until the program ends, so the references handed out
  // by ease() stay valid. Add a new ease here to have it covered by the end-point, copy and null
  // tests; the reverse pairs are a separate list.
  static const std::vector<Ease> eases = {
      {"VxActionEase", [](auto& a) { return VxActionEase::actionWithAction(a); }},
      {"VxEaseIn", [](auto& a) { return VxEaseIn::actionWithAction(a, 2.0f); }},
      {"VxEaseOut", [](auto& a) { return VxEaseOut::actionWithAction(a, 2.0f); }},
      {"VxEaseInOut", [](auto& a) { return VxEaseInOut::actionWithAction(a, 2.0f); }},
      {"VxEaseExponentialIn", [](auto& a) { return VxEaseExponentialIn::actionWithAction(a); }},
      {"VxEaseExponentialOut", [](auto& a) { return VxEaseExponentialOut::actionWithAction(a); }},
      {"VxEaseExponentialInOut", [](auto& a) { return VxEaseExponentialInOut::actionWithAction(a); }},
      {"VxEasePolynomialIn", [](auto& a) { return VxEasePolynomialIn::actionWithAction(a); }},
      {"VxEasePolynomialOut", [](auto& a) { return VxEasePolynomialOut::actionWithAction(a); }},
      {"VxEasePolynomialInOut", [](auto& a) { return VxEasePolynomialInOut::actionWithAction(a); }},
      {"VxEaseSineIn", [](auto& a) { return VxEaseSineIn::actionWithAction(a); }},
      {"VxEaseSineOut", [](auto& a) { return VxEaseSineOut::actionWithAction(a); }},
      {"VxEaseSineInOut", [](auto& a) { return VxEaseSineInOut::actionWithAction(a); }},
      {"VxEaseElasticIn", [](auto& a) { return VxEaseElasticIn::actionWithAction(a); }},
      {"VxEaseElasticOut", [](auto& a) { return VxEaseElasticOut::actionWithAction(a); }},
      {"VxEaseElasticInOut", [](auto& a) { return VxEaseElasticInOut::actionWithAction(a); }},
      {"VxEaseBounceIn", [](auto& a) { return VxEaseBounceIn::actionWithAction(a); }},
      {"VxEaseBounceOut", [](auto& a) { return VxEaseBounceOut::actionWithAction(a); }},
      {"VxEaseBounceInOut", [](auto& a) { return VxEaseBounceInOut::actionWithAction(a); }},
      {"VxEaseBackIn", [](auto& a) { return VxEaseBackIn::actionWithAction(a); }},
      {"VxEaseBackOut", [](auto& a) { return VxEaseBackOut::actionWithAction(a); }},
      {"VxEaseBackInOut", [](auto& a) { return VxEaseBackInOut::actionWithAction(a); }},
  };
  return eases;
}

const Ease& ease(const std::string& name) {
  for (const auto& e : allEases())
    if (name == e.name) return e;
  // A misspelt name in a test table ends in an exception, and so in a failed test, instead of a
  // reference to nothing.
  throw std::logic_error("no ease " + name);
}

// The progress the ease hands to the wrapped action for t.
float curve(const Maker& make, float t) {
  // A new probe and a new ease for each call keep samples independent, so an ease that changes its
  // own state in update cannot affect the next sample. The ease is not started, since only the
  // mapping from t is wanted, and it must forward the update, because back() needs at least one
  // entry.
  auto probe = Probe::probe();
  auto action = make(probe);
  action->update(t);
  return probe->last.back();
}

// The small tolerance leaves room for curves whose ends come out of float arithmetic; the next
// test demands exact ends from a subset.
TEST(VxActionEaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  for (const auto& e : allEases()) {
    SCOPED_TRACE(e.name);
    EXPECT_NEAR(curve(e.make, 0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(curve(e.make, 1.0f), 1.0f, 1e-6f);
  }
}

// Compares with EXPECT_EQ because these curves would not all meet their ends by formula. An
// exponential 2^(10(t-1)), which gives 2^-5 = 0.03125 at 0.5, would leave 2^-10, about 0.001, at t
// = 0, and a wrapped action would then begin with a small jump.
TEST(VxActionEaseTest, GuardedEasesPassTheEndsExactly) {
  for (const char* name : {"VxEaseExponentialIn", "VxEaseExponentialOut", "VxEaseExponentialInOut",
                           "VxEaseElasticIn", "VxEaseElasticOut", "VxEaseElasticInOut",
                           "VxEaseBounceIn", "VxEaseBounceOut", "VxEaseBounceInOut"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(curve(ease(name).make, 0.0f), 0.0f);
    EXPECT_EQ(curve(ease(name).make, 1.0f), 1.0f);
  }
}

TEST(VxActionEaseTest, CurvesAtCharacteristicPoints) {
  struct Case {
    const char* name;
    float t;
    float expected;
    // A tolerance of 0 asks for the exact value, as the plain ease has to pass t through
    // unchanged. The back rows are looser because -0.1 and 1.1 are rounded figures.
    float tolerance;
  };
  // The values follow from short sums. Rate 2: 0.5^2 = 0.25, and 0.25^(1/2) = 0.5. An in-out curve
  // is the in curve at double speed and half height, so rate 2 at 0.25 gives 0.5^2 / 2 = 0.125.
  // The default order 6 gives 0.5^6 = 0.015625. Bounce out touches 1 at 4/11, 8/11 and 10/11 and
  // dips midway between contacts, for example to 0.75 at 6/11. Bounce in mirrors it: at 0.5, 1 -
  // 0.765625 = 0.234375.
  const Case cases[] = {
      {"VxActionEase", 0.3f, 0.3f, 0.0f},
      {"VxEaseIn", 0.5f, 0.25f, 1e-6f},
      {"VxEaseOut", 0.25f, 0.5f, 1e-6f},
      {"VxEaseInOut", 0.25f, 0.125f, 1e-6f},
      {"VxEaseInOut", 0.75f, 0.875f, 1e-6f},
      {"VxEaseExponentialIn", 0.5f, 0.03125f, 1e-6f},
      {"VxEaseExponentialOut", 0.5f, 0.96875f, 1e-6f},
      {"VxEaseExponentialInOut", 0.25f, 0.015625f, 1e-6f},
      {"VxEaseExponentialInOut", 0.75f, 0.984375f, 1e-6f},
      {"VxEasePolynomialIn", 0.5f, 0.015625f, 1e-6f},
      {"VxEasePolynomialOut", 0.5f, 0.984375f, 1e-6f},
      {"VxEasePolynomialInOut", 0.5f, 0.5f, 1e-6f},
      {"VxEasePolynomialInOut", 0.25f, 0.0078125f, 1e-6f},
      {"VxEaseSineIn", 0.5f, 0.29289323f, 1e-6f},
      {"VxEaseSineOut", 0.5f, 0.70710677f, 1e-6f},
      {"VxEaseSineInOut", 0.5f, 0.5f, 1e-6f},
      {"VxEaseElasticIn", 0.5f, -0.015625f, 1e-5f},
      {"VxEaseElasticOut", 0.5f, 1.015625f, 1e-5f},
      {"VxEaseElasticInOut", 0.5f, 0.5f, 1e-5f},
      {"VxEaseBounceOut", 4.0f / 11.0f, 1.0f, 1e-5f},
      {"VxEaseBounceOut", 8.0f / 11.0f, 1.0f, 1e-5f},
      {"VxEaseBounceOut", 10.0f / 11.0f, 1.0f, 1e-5f},
      {"VxEaseBounceOut", 6.0f / 11.0f, 0.75f, 1e-6f},
      {"VxEaseBounceOut", 9.0f / 11.0f, 0.9375f, 1e-6f},
      {"VxEaseBounceOut", 21.0f / 22.0f, 0.984375f, 1e-6f},
      {"VxEaseBounceIn", 0.5f, 0.234375f, 1e-6f},
      {"VxEaseBounceInOut", 0.25f, 0.1171875f, 1e-6f},
      {"VxEaseBounceInOut", 0.75f, 0.8828125f, 1e-6f},
      {"VxEaseBackIn", 0.42f, -0.1f, 1e-3f},
      {"VxEaseBackOut", 0.58f, 1.1f, 1e-3f},
      {"VxEaseBackInOut", 0.5f, 0.5f, 1e-6f},
  };
  for (const auto& c : cases) {
    // The trace names t as well, because several eases have more than one row.
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
    EXPECT_NEAR(curve(ease(c.name).make, c.t), c.expected, c.tolerance);
  }
}

TEST(VxActionEaseTest, BackEasesLeaveTheUnitRangeAndElasticOutOscillatesAroundOne) {
  // The extremes start at the opposite ends of the unit range, so the sampled curves have to pull
  // them outwards past 0 and 1.
  float lowest = 1.0f;
  float highest = 0.0f;
  bool above = false;
  bool below = false;
  // Samples 0.01 to 0.99 and leaves out both ends, where the curves are pinned to 0 and 1 and say
  // nothing about overshoot.
  for (int i = 1; i < 100; ++i) {
    const float t = static_cast<float>(i) / 100.0f;
    lowest = std::min(lowest, curve(ease("VxEaseBackIn").make, t));
    highest = std::max(highest, curve(ease("VxEaseBackOut").make, t));
    const float elastic = curve(ease("VxEaseElasticOut").make, t);
    above |= elastic > 1.0f;
    below |= elastic < 1.0f;
  }
  // The lowest point can lie between two samples that are 0.01 apart, hence the 2e-3 margin.
  EXPECT_NEAR(lowest, -0.1f, 2e-3f);
  EXPECT_NEAR(highest, 1.1f, 2e-3f);
  EXPECT_TRUE(above && below);
}

TEST(VxActionEaseTest, BounceTimeIsContinuousAtItsThresholds) {
  // The base class is enough here: bounceTime is called directly, so the probe receives no
  // progress.
  auto bounce = VxEaseBounce::actionWithAction(Probe::probe());
  for (double threshold : {1.0 / 2.75, 2.0 / 2.75, 2.5 / 2.75}) {
    SCOPED_TRACE(threshold);
    // Takes the neighbouring floats on either side of the threshold, so the two calls fall on
    // different pieces of the curve. If one piece had a wrong offset, the values would differ by
    // far more than 1e-5.
    const float below = std::nextafter(static_cast<float>(threshold), 0.0f);
    const float above = std::nextafter(static_cast<float>(threshold), 1.0f);
    EXPECT_NEAR(bounce->bounceTime(below), bounce->bounceTime(above), 1e-5f);
  }
  EXPECT_FLOAT_EQ(bounce->bounceTime(1.0f), 1.0f);
}

TEST(VxActionEaseTest, PolynomialOrderSetsItsShape) {
  // The order is 6 unless it is set. With order 3 the cases below become 0.5^3 = 0.125 for in, 1 -
  // 0.125 = 0.875 for out, and 0.5^3 / 2 = 0.0625 for in-out at 0.25.
  auto in = VxEasePolynomialIn::actionWithAction(Probe::probe());
  EXPECT_EQ(in->polynomialOrder(), 6u);
  in->setPolynomialOrder(3);
  EXPECT_EQ(in->polynomialOrder(), 3u);

  struct Case {
    const char* name;
    float t;
    float expected;
  };
  // Order 3 has an inflection: the out and in-out curves add instead of subtract.
  for (const Case& c : {Case{"in", 0.5f, 0.125f}, Case{"out", 0.5f, 0.875f}, Case{"inout", 0.5f, 0.5f},
                        Case{"inout", 0.25f, 0.0625f}, Case{"inout", 0.75f, 0.9375f}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.t));
    auto probe = Probe::probe();
    // Held through the shared polynomial base, which is enough to set the order and update
    // whichever of the three was built. Each case name matches exactly one of the following
    // conditions.
    Ref<VxEasePolynomial> action;
    if (std::string(c.name) == "in") action = VxEasePolynomialIn::actionWithAction(probe);
    if (std::string(c.name) == "out") action = VxEasePolynomialOut::actionWithAction(probe);
    if (std::string(c.name) == "inout") action = VxEasePolynomialInOut::actionWithAction(probe);
    action->setPolynomialOrder(3);
    action->update(c.t);
    EXPECT_NEAR(probe->last.back(), c.expected, 1e-6f);
  }
}

TEST(VxActionEaseTest, ReverseWrapsTheInnerReverseInTheOppositeEase) {
  // In and out swap classes for most families, but the rate-based VxEaseIn and VxEaseOut keep
  // their class and change their rate instead, as the next test shows. In-out eases map to
  // themselves.
  const std::pair<const char*, const char*> pairs[] = {
      {"VxActionEase", "VxActionEase"},
      {"VxEaseIn", "VxEaseIn"},
      {"VxEaseOut", "VxEaseOut"},
      {"VxEaseInOut", "VxEaseInOut"},
      {"VxEaseExponentialIn", "VxEaseExponentialOut"},
      {"VxEaseExponentialOut", "VxEaseExponentialIn"},
      {"VxEaseExponentialInOut", "VxEaseExponentialInOut"},
      {"VxEasePolynomialIn", "VxEasePolynomialOut"},
      {"VxEasePolynomialOut", "VxEasePolynomialIn"},
      {"VxEasePolynomialInOut", "VxEasePolynomialInOut"},
      {"VxEaseSineIn", "VxEaseSineOut"},
      {"VxEaseSineOut", "VxEaseSineIn"},
      {"VxEaseSineInOut", "VxEaseSineInOut"},
      {"VxEaseElasticIn", "VxEaseElasticOut"},
      {"VxEaseElasticOut", "VxEaseElasticIn"},
      {"VxEaseElasticInOut", "VxEaseElasticInOut"},
      {"VxEaseBounceIn", "VxEaseBounceOut"},
      {"VxEaseBounceOut", "VxEaseBounceIn"},
      {"VxEaseBounceInOut", "VxEaseBounceInOut"},
      {"VxEaseBackIn", "VxEaseBackOut"},
      {"VxEaseBackOut", "VxEaseBackIn"},
      {"VxEaseBackInOut", "VxEaseBackInOut"},
  };
  for (const auto& [from, to] : pairs) {
    SCOPED_TRACE(from);
    auto action = ease(from).make(Probe::probe(3.0f));
    auto reversed = platform::cast<VxActionEase>(action->reverse());
    // Has to be an ASSERT, since the lines after it dereference the result.
    ASSERT_TRUE(reversed);
    EXPECT_EQ(reversed->className(), to);
    auto* inner = dynamic_cast<Probe*>(reversed->inner());
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->reversed);
    // 3 is not the probe's default of 2, so this shows the reverse took its duration from the
    // reversed inner action.
    EXPECT_FLOAT_EQ(reversed->duration(), 3.0f);

    // Without an inner reverse there is no reverse (and nothing to crash on).
    EXPECT_FALSE(ease(from).make(Probe::probe(3.0f, false))->reverse());
  }
}

TEST(VxActionEaseTest, ReverseCarriesRatePeriodAndOrder) {
  auto in = VxEaseIn::actionWithAction(Probe::probe(), 2.0f);
  auto once = platform::cast<VxEaseIn>(in->reverse());
  ASSERT_TRUE(once);
  // The rate is inverted, 2 to 1/2, so a second reverse gives 1/0.5 = 2 and the original curve
  // back.
  EXPECT_FLOAT_EQ(once->rate(), 0.5f);
  auto twice = platform::cast<VxEaseIn>(once->reverse());
  ASSERT_TRUE(twice);
  EXPECT_FLOAT_EQ(twice->rate(), 2.0f);
  // The inner action was reversed twice as well, so its flag is false again.
  EXPECT_FALSE(dynamic_cast<Probe*>(twice->inner())->reversed);

  auto out = platform::cast<VxEaseOut>(VxEaseOut::actionWithAction(Probe::probe(), 4.0f)->reverse());
  EXPECT_FLOAT_EQ(out->rate(), 0.25f);
  auto inOut = platform::cast<VxEaseInOut>(VxEaseInOut::actionWithAction(Probe::probe(), 3.0f)->reverse());
  // In-out keeps its rate: 3 stays 3 and does not become 1/3.
  EXPECT_FLOAT_EQ(inOut->rate(), 3.0f);

  // The period must survive the change of class from out to in; 0.7 differs from the default 0.3,
  // so a lost value would show.
  auto elastic = platform::cast<VxEaseElasticIn>(
      VxEaseElasticOut::actionWithAction(Probe::probe(), 0.7f)->reverse());
  ASSERT_TRUE(elastic);
  EXPECT_FLOAT_EQ(elastic->period(), 0.7f);

  auto poly = VxEasePolynomialInOut::actionWithAction(Probe::probe());
  poly->setPolynomialOrder(3);
  auto polyReverse = platform::cast<VxEasePolynomialInOut>(poly->reverse());
  ASSERT_TRUE(polyReverse);
  EXPECT_EQ(polyReverse->polynomialOrder(), 3u);
  // The curve tests expect 0.5 at the midpoint for order 6 and order 3 alike, so this checks that
  // the reversed ease still yields a sound curve, while the line before checks the order itself.
  polyReverse->update(0.5f);
  EXPECT_NEAR(dynamic_cast<Probe*>(polyReverse->inner())->last.back(), 0.5f, 1e-6f);

  // The elastic base has no opposite of its own.
  EXPECT_FALSE(VxEaseElastic::actionWithAction(Probe::probe())->reverse());
}

TEST(VxActionEaseTest, CopyKeepsClassAndParametersAroundACopyOfTheInnerAction) {
  for (const auto& e : allEases()) {
    SCOPED_TRACE(e.name);
    auto probe = Probe::probe(1.5f);
    auto action = e.make(probe);
    // Set only to show that it is dropped: the copy must come back with kVxActionNoTag.
    action->setTag(7);
    auto copy = platform::cast<VxActionEase>(action->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->className(), e.name);
    EXPECT_EQ(copy->tag(), kVxActionNoTag);
    EXPECT_FLOAT_EQ(copy->duration(), 1.5f);
    auto* inner = dynamic_cast<Probe*>(copy->inner());
    ASSERT_NE(inner, nullptr);
    // The copy needs its own inner action; sharing one would let two running eases write progress
    // to the same object.
    EXPECT_NE(inner, probe.get());
    EXPECT_TRUE(inner->copied);
    // Same curve as the original.
    for (float t : {0.2f, 0.45f, 0.8f}) EXPECT_EQ(curve(e.make, t), [&] {
        // Runs the copy in place and returns what its inner probe received. The other side of the
        // comparison comes from a freshly made ease, so exact equality means the copy computes
        // with the same parameters.
        copy->update(t);
        return inner->last.back();
      }());
  }

  // Eases with a parameter are copied with values other than the usual ones, such as order 3
  // instead of 6, so a copy that fell back to defaults would fail.
  auto rate = platform::cast<VxEaseOut>(VxEaseOut::actionWithAction(Probe::probe(), 3.0f)->copy());
  EXPECT_FLOAT_EQ(rate->rate(), 3.0f);
  auto elastic = platform::cast<VxEaseElasticInOut>(
      VxEaseElasticInOut::actionWithAction(Probe::probe(), 0.6f)->copy());
  EXPECT_FLOAT_EQ(elastic->period(), 0.6f);
  auto poly = VxEasePolynomialOut::actionWithAction(Probe::probe());
  poly->setPolynomialOrder(3);
  EXPECT_EQ(platform::cast<VxEasePolynomialOut>(poly->copy())->polynomialOrder(), 3u);
}

TEST(VxActionEaseTest, ElasticPeriodDefaultsAndZeroPeriods) {
  EXPECT_FLOAT_EQ(VxEaseElasticOut::actionWithAction(Probe::probe())->period(), 0.3f);

  // In-out: a zero period becomes 0.45 at the first update strictly inside (0, 1).
  auto inOut = VxEaseElasticInOut::actionWithAction(Probe::probe(), 0.0f);
  inOut->update(0.0f);
  inOut->update(1.0f);
  // Neither end needs the period, so updates at 0 and 1 leave the zero in place.
  EXPECT_EQ(inOut->period(), 0.0f);
  inOut->update(0.5f);
  // Exact on purpose: 0.45000002f is what 0.3f * 1.5f gives, and it lies one float above the
  // literal 0.45f.
  EXPECT_EQ(inOut->period(), 0.45000002f);

  // In and out: a zero period would divide by zero; it is treated as 0.3.
  for (const char* name : {"VxEaseElasticIn", "VxEaseElasticOut"}) {
    SCOPED_TRACE(name);
    for (float t : {0.1f, 0.5f, 0.9f}) {
      auto zeroProbe = Probe::probe();
      auto defaultProbe = Probe::probe();
      Ref<VxEaseElastic> zero, standard;
      if (std::string(name) == "VxEaseElasticIn") {
        zero = VxEaseElasticIn::actionWithAction(zeroProbe, 0.0f);
        standard = VxEaseElasticIn::actionWithAction(defaultProbe, 0.3f);
      } else {
        zero = VxEaseElasticOut::actionWithAction(zeroProbe, 0.0f);
        standard = VxEaseElasticOut::actionWithAction(defaultProbe, 0.3f);
      }
      zero->update(t);
      standard->update(t);
      // Two infinities would compare equal on the next line, so finiteness is checked on its own.
      EXPECT_TRUE(std::isfinite(zeroProbe->last.back()));
      EXPECT_EQ(zeroProbe->last.back(), defaultProbe->last.back());
      EXPECT_FLOAT_EQ(zero->period(), 0.3f);
    }
  }
}

TEST(VxActionEaseTest, NullInnerActionIsRefused) {
  for (const auto& e : allEases()) {
    SCOPED_TRACE(e.name);
    EXPECT_FALSE(e.make(nullptr));
  }
  // These two bases are not in the table, so their null check is written out.
  EXPECT_FALSE(VxEaseElastic::actionWithAction(nullptr, 0.3f));
  EXPECT_FALSE(VxEaseRateAction::actionWithAction(nullptr, 2.0f));
}

TEST(VxActionEaseTest, RunsTheInnerActionOnItsTargetAndStopsIt) {
  auto target = make<platform::Object>();
  auto probe = Probe::probe(1.0f);
  auto action = VxEaseIn::actionWithAction(probe, 2.0f);
  EXPECT_FLOAT_EQ(action->duration(), 1.0f);

  // Starting the ease must also start the inner action, which is why the probe has the target
  // before any step.
  action->startWithTarget(target.get());
  EXPECT_EQ(probe->target(), target.get());
  action->step(0.0f);  // the first step applies progress 0
  action->step(0.5f);
  EXPECT_FALSE(action->isDone());
  action->step(0.5f);
  EXPECT_TRUE(action->isDone());
  // Elapsed 0, 0.5 and 1.0 of 1 second, squared by rate 2: 0, 0.25, 1.
  EXPECT_EQ(probe->last, (std::vector<float>{0.0f, 0.25f, 1.0f}));

  action->stop();
  EXPECT_TRUE(probe->stopped);
  EXPECT_EQ(probe->target(), nullptr);
  EXPECT_EQ(action->target(), nullptr);
  // Stopping clears the current target on both actions, while the ease still remembers which
  // target it was started on.
  EXPECT_EQ(action->originalTarget(), target.get());
}

TEST(VxActionEaseTest, EasedMoveOvershootsAndItsReverseReturns) {
  auto node = VxNode::node();
  node->setPosition(CGPoint{10.0f, 20.0f});
  // The local variable hides the lookup function ease() for the rest of this test.
  auto ease = VxEaseBackOut::actionWithAction(VxMoveBy::actionWithDuration(1.0f, CGPoint{100.0f, 0.0f}));
  ease->startWithTarget(node.get());
  ease->step(0.0f);
  ease->step(0.58f);
  // Progress is about 1.1 at 0.58, so a 100-point move from x = 10 stands near 10 + 110 = 120. The
  // margin of 0.2 allows 0.002 of progress.
  EXPECT_NEAR(node->position().x, 10.0f + 110.0f, 0.2f);  // past the end of the move
  ease->step(0.42f);
  EXPECT_TRUE(ease->isDone());
  EXPECT_NEAR(node->position().x, 110.0f, 1e-3f);
  ease->stop();

  // The reverse begins where the first run ended, at x = 110, and moves by -100. At 0.42 its
  // progress is about -0.1, which puts the node near 110 + 10 = 120 before it turns back to 10.
  auto back = platform::cast<VxEaseBackIn>(ease->reverse());
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->step(0.0f);
  back->step(0.42f);
  EXPECT_NEAR(node->position().x, 110.0f + 10.0f, 0.2f);  // first pulls away from the goal
  back->step(0.58f);
  EXPECT_NEAR(node->position().x, 10.0f, 1e-3f);
  EXPECT_FLOAT_EQ(node->position().y, 20.0f);
}

}  // namespace
