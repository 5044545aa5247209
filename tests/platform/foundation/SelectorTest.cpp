/*
 * Checks how a selector made from a class method is named, compared and called. Hero and Monster
 * are unrelated Object subclasses that record the calls they receive, so a test builds a selector
 * with VX_SEL or VX_SEL_OF, invokes it on a target and reads the record to see whether the method
 * ran. Equality looks at the method name alone, while a call also depends on the target's class.
 */
#include "platform/foundation/Selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Object;
using platform::Selector;

class Hero : public Object {
 public:
  void update(float dt) { calls.push_back("Hero.update " + std::to_string(static_cast<int>(dt))); }
  void hit(int amount) { calls.push_back("Hero.hit " + std::to_string(amount)); }
  void hit(int amount, int times) { calls.push_back("Hero.hit " + std::to_string(amount * times)); }
  // Const with a mutable counter, so that the macro is also tried on a const method.
  void peek(float) const { ++peeks; }
  std::vector<std::string> calls;
  mutable int peeks = 0;
};

class Monster : public Object {
 public:
  void update(float) { ++updates; }
  void tick(float) {}
  int updates = 0;
};

class BossHero : public Hero {};

TEST(SelectorTest, TakesTheMethodNameAndComparesByNameOnly) {
  auto heroUpdate = VX_SEL(Hero::update);
  auto monsterUpdate = VX_SEL(Monster::update);
  auto monsterTick = VX_SEL(Monster::tick);
  EXPECT_EQ(heroUpdate.name(), "update");
  EXPECT_EQ(VX_SEL(Hero::peek).name(), "peek");
  EXPECT_EQ(heroUpdate, monsterUpdate);
  EXPECT_NE(heroUpdate, monsterTick);
}

TEST(SelectorTest, SelectorNameDropsQualifiers) {
  struct Case {
    std::string_view qualified, expected;
  };
  for (const Case& c : {Case{"Hero::update", "update"}, Case{"game::Hero::update", "update"},
                        Case{"update", "update"}, Case{"&Hero::update", "update"}, Case{" & update", "update"}}) {
    EXPECT_EQ(platform::detail::selectorName(c.qualified), c.expected) << c.qualified;
  }
}

TEST(SelectorTest, CallsTheMethodOnTargetsOfItsClassOrSubclasses) {
  auto hero = make<Hero>();
  auto boss = make<BossHero>();
  auto update = VX_SEL(Hero::update);
  update(hero.get(), 2.0f);
  update(boss.get(), 3.0f);
  EXPECT_EQ(hero->calls, std::vector<std::string>{"Hero.update 2"});
  EXPECT_EQ(boss->calls, std::vector<std::string>{"Hero.update 3"});

  auto peek = VX_SEL(Hero::peek);
  peek(hero.get(), 1.0f);
  EXPECT_EQ(hero->peeks, 1);
}

TEST(SelectorTest, ATargetOfAnotherClassANullTargetOrAnEmptySelectorDoNothing) {
  auto monster = make<Monster>();
  auto heroUpdate = VX_SEL(Hero::update);
  // A matching name is not enough: Monster has its own update(float), yet its counter must stay 0.
  heroUpdate(monster.get(), 1.0f);
  EXPECT_EQ(monster->updates, 0);
  heroUpdate(nullptr, 1.0f);

  Selector<float> empty;
  EXPECT_FALSE(empty);
  empty(monster.get(), 1.0f);
  EXPECT_EQ(monster->updates, 0);
}

TEST(SelectorTest, PicksOneOverloadByItsArguments) {
  auto hero = make<Hero>();
  auto hitOnce = VX_SEL_OF(Hero, hit, int);
  auto hitMany = VX_SEL_OF(Hero, hit, int, int);
  EXPECT_EQ(hitOnce.name(), "hit");
  hitOnce(hero.get(), 5);
  hitMany(hero.get(), 5, 3);
  // The two-argument overload records the product, 5 * 3 = 15, which shows which overload ran.
  EXPECT_EQ(hero->calls, (std::vector<std::string>{"Hero.hit 5", "Hero.hit 15"}));
}

}  // namespace
