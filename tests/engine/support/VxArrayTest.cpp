/*
 * Checks the array's contract on three fronts: slot storage and growth, ownership of the items
 * through their retain counts, and the exact order each sort leaves behind. Items carry one-letter
 * labels, so a whole array can be compared as a string such as "CBA". The helpers build a list
 * that the test holds and an array that adds its own reference per slot, which is why expected
 * retain counts are the list's one plus one for each slot. Sort keys are separate from labels, so
 * the labels reveal how ties were resolved.
 */
#include "engine/support/VxArray.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/foundation/Random.h"

namespace {

using platform::Object;

// An item with a one-letter label and a sort key; counts its destructions.
class Item : public Object {
 public:
  // The counter is optional, but when given it must outlive the item, since the destructor writes
  // to it.
  Item(char label, int key = 0, int* destroyed = nullptr) : label_(label), key_(key), destroyed_(destroyed) {}
  ~Item() override {
    if (destroyed_) ++*destroyed_;
  }
  char label() const { return label_; }
  int key() const { return key_; }
  std::string description() const override { return std::string(1, label_); }

  // Selector-style comparison: 1 when this item orders after `other`.
  long compare(Item* other) const { return key_ > other->key_ ? 1 : key_ < other->key_ ? -1 : 0; }
  // Ties every pair, which exposes what a sort does with equal items.
  long alwaysEqual(Item*) const { return 0; }

  void touch() { ++touched; }
  // Keeps a plain pointer without taking a reference, so touching an item does not disturb retain
  // counts.
  void touchWith(Object* o) { lastArgument = o; }
  void collect(Object* o) { collected += static_cast<Item*>(o)->label_; }

  int touched = 0;
  Object* lastArgument = nullptr;
  std::string collected;

 private:
  char label_;
  int key_;
  int* destroyed_;
};

// Reads the items in slot order. The cast is unchecked, so the array may hold nothing but Items.
std::string labels(const VxArray& array) {
  std::string out;
  for (Object* o : array) out += static_cast<Item*>(o)->label();
  return out;
}

// Items A, B, C, ... with the given keys (default 0), held by the caller.
std::vector<Ref<Item>> items(const std::string& names, std::vector<int> keys = {}) {
  std::vector<Ref<Item>> out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    out.push_back(make<Item>(names[i], i < keys.size() ? keys[i] : 0));
  }
  return out;
}

// Each slot adds a reference to the caller's. When the list is a temporary, as in
// arrayOf(items("ABC")), the array is the only owner once the statement ends.
Ref<VxArray> arrayOf(const std::vector<Ref<Item>>& list) {
  auto array = VxArray::array();
  for (const auto& item : list) array->addObject(item.get());
  return array;
}

// The arguments point at slots, not at items, as with the C library's qsort; hence the extra
// dereference before the key can be read.
int compareKeys(const void* a, const void* b) {
  const int ka = (*static_cast<Item* const*>(a))->key();
  const int kb = (*static_cast<Item* const*>(b))->key();
  return ka > kb ? 1 : ka < kb ? -1 : 0;
}
int compareNothing(const void*, const void*) { return 0; }
// Answers 2 for "greater": the insertion sort moves only on exactly 1.
int compareWithTwo(const void* a, const void* b) { return compareKeys(a, b) * 2; }

// The context must point to an int, which counts the comparisons. functionEqual ignores its
// context, so a null one is fine there.
long functionCompare(Object* a, Object* b, void* context) {
  ++*static_cast<int*>(context);
  return static_cast<Item*>(a)->compare(static_cast<Item*>(b));
}
long functionEqual(Object*, Object*, void*) { return 0; }

TEST(VxArrayTest, CapacityStartsAtOneOrTwoAndDoublesWhenFull) {
  auto array = VxArray::array();
  EXPECT_EQ(array->capacity(), 2u);
  // A requested capacity of 0 is raised to 1. Growth works by doubling, and twice zero would still
  // be zero.
  EXPECT_EQ(VxArray::arrayWithCapacity(0)->capacity(), 1u);
  auto list = items("ABCDE");
  array->addObject(list[0].get());
  array->addObject(list[1].get());
  EXPECT_EQ(array->capacity(), 2u);
  array->addObject(list[2].get());
  EXPECT_EQ(array->capacity(), 4u);
  array->addObjectsFromArray(arrayOf(items("abcdef")).get());  // 9 items: 4 -> 8 -> 16
  EXPECT_EQ(array->count(), 9u);
  EXPECT_EQ(array->capacity(), 16u);
}

TEST(VxArrayTest, ShrinkingKeepsAtLeastOneSlotAndRemovingNeverShrinks) {
  auto array = VxArray::arrayWithCapacity(8);
  auto list = items("ABC");
  for (const auto& item : list) array->addObject(item.get());
  // Emptying drops the items but keeps all 8 slots; only reduceMemoryFootprint gives them back.
  // With no items left it stops at one slot, and a second call changes nothing.
  array->removeAllObjects();
  EXPECT_EQ(array->capacity(), 8u);
  array->reduceMemoryFootprint();
  EXPECT_EQ(array->capacity(), 1u);
  array->reduceMemoryFootprint();
  EXPECT_EQ(array->capacity(), 1u);
  // Starting from a single slot, three additions grow the capacity 1 -> 2 -> 4, and the next
  // reduction trims it to the three in use.
  array->addObject(list[0].get());
  array->addObject(list[1].get());
  array->addObject(list[2].get());
  EXPECT_EQ(array->capacity(), 4u);
  array->reduceMemoryFootprint();
  EXPECT_EQ(array->capacity(), 3u);
  EXPECT_EQ(labels(*array), "ABC");
}

TEST(VxArrayTest, ArrayHoldsItsItemsUntilRemovedOrDestroyed) {
  int destroyed = 0;
  auto array = VxArray::array();
  {
    auto a = make<Item>('A', 0, &destroyed);
    auto b = make<Item>('B', 0, &destroyed);
    array->addObject(a.get());
    array->addObject(b.get());
    // The same item may occupy several slots, and each slot holds its own reference: the local one
    // plus two slots make 3.
    array->addObject(a.get());
    EXPECT_EQ(a->retainCount(), 3u);
  }
  EXPECT_EQ(destroyed, 0);
  array->removeObjectAtIndex(1);  // B's last owner was the array
  EXPECT_EQ(destroyed, 1);
  // A sits in both remaining slots, yet it is destroyed once, when the last of its references
  // goes. That brings the count from 1 to 2.
  array = nullptr;
  EXPECT_EQ(destroyed, 2);
}

TEST(VxArrayTest, IndexQueriesCompareByIdentity) {
  auto list = items("ABC");
  auto array = arrayOf(list);
  // Shares the label A with list[0] but is another object, so a search by content would wrongly
  // find it.
  auto stranger = make<Item>('A');
  EXPECT_EQ(array->indexOfObject(list[2].get()), 2u);
  EXPECT_EQ(array->indexOfObject(stranger.get()), kVxNotFound);
  // The not-found value is the largest signed 32-bit integer, not UINT32_MAX, so results should be
  // compared with the constant and never with -1.
  EXPECT_EQ(kVxNotFound, 2147483647u);
  EXPECT_EQ(array->indexOfObject(nullptr), kVxNotFound);
  EXPECT_TRUE(array->containsObject(list[1].get()));
  EXPECT_FALSE(array->containsObject(stranger.get()));
  EXPECT_EQ(array->lastObject(), list[2].get());
  EXPECT_EQ(VxArray::array()->lastObject(), nullptr);
}

TEST(VxArrayTest, IndexesOutOfRangeAreRefusedWithoutChange) {
  auto list = items("ABC");
  auto array = arrayOf(list);
  auto extra = make<Item>('X');
  EXPECT_EQ(array->objectAtIndex(3), nullptr);
  // UINT32_MAX is what an index of -1 turns into, for example from count() - 1 on an empty array.
  EXPECT_EQ(array->objectAtIndex(UINT32_MAX), nullptr);
  array->removeObjectAtIndex(3);
  array->fastRemoveObjectAtIndex(7);
  // For insertion the limit is one higher than for the other calls: index 3, equal to the count,
  // would append, while 4 would leave a gap and is refused.
  array->insertObject(extra.get(), 4);
  array->replaceObjectAtIndex(3, extra.get());
  array->exchangeObjectAtIndex(0, 3);
  array->addObject(nullptr);
  array->insertObject(nullptr, 0);
  array->replaceObjectAtIndex(0, nullptr);
  EXPECT_EQ(labels(*array), "ABC");
  // Refused calls must not leave a reference behind, or the item would leak.
  EXPECT_EQ(extra->retainCount(), 1u);

  auto empty = VxArray::array();
  // Removing from an empty array must not let the unsigned count wrap below zero.
  empty->removeLastObject();
  EXPECT_EQ(empty->count(), 0u);
}

TEST(VxArrayTest, RemovalsKeepOrFillTheGapAsNamed) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, so a case can reach items
    // only through the list it is passed.
    void (*change)(VxArray&, const std::vector<Ref<Item>>&);
    const char* expected;
  };
  // Every case starts from ABC, with D, at list index 3, as the item not in the array. Fast
  // removal moves the last item into the gap: taking A out of ABC puts C in slot 0 and gives CB.
  // Plain removal shifts the rest down and gives BC.
  const Case cases[] = {
      {"fast remove at 0", [](VxArray& a, auto&) { a.fastRemoveObjectAtIndex(0); }, "CB"},
      {"remove at 0", [](VxArray& a, auto&) { a.removeObjectAtIndex(0); }, "BC"},
      {"fast remove last", [](VxArray& a, auto&) { a.fastRemoveObjectAtIndex(2); }, "AB"},
      {"fast remove object A", [](VxArray& a, auto& l) { a.fastRemoveObject(l[0].get()); }, "CB"},
      {"remove object B", [](VxArray& a, auto& l) { a.removeObject(l[1].get()); }, "AC"},
      {"remove last object", [](VxArray& a, auto&) { a.removeLastObject(); }, "AB"},
      {"insert at count", [](VxArray& a, auto& l) { a.insertObject(l[3].get(), 3); }, "ABCD"},
      {"insert at 1", [](VxArray& a, auto& l) { a.insertObject(l[3].get(), 1); }, "ADBC"},
      {"exchange A and C", [](VxArray& a, auto& l) { a.exchangeObject(l[0].get(), l[2].get()); }, "CBA"},
      {"exchange with absent", [](VxArray& a, auto& l) { a.exchangeObject(l[0].get(), l[3].get()); }, "ABC"},
      {"exchange absent first", [](VxArray& a, auto& l) { a.exchangeObject(l[3].get(), l[0].get()); }, "ABC"},
      {"exchange at 0 and 2", [](VxArray& a, auto&) { a.exchangeObjectAtIndex(0, 2); }, "CBA"},
      {"replace at 1", [](VxArray& a, auto& l) { a.replaceObjectAtIndex(1, l[3].get()); }, "ADC"},
      {"reverse", [](VxArray& a, auto&) { a.reverseObjects(); }, "CBA"},
      {"remove absent", [](VxArray& a, auto& l) { a.removeObject(l[3].get()); }, "ABC"},
      {"remove all", [](VxArray& a, auto&) { a.removeAllObjects(); }, ""},
  };
  for (const Case& c : cases) {
    // Array and items are rebuilt for each case, so no change carries over into the next.
    auto list = items("ABCD");
    auto array = arrayOf({list[0], list[1], list[2]});
    c.change(*array, list);
    EXPECT_EQ(labels(*array), c.expected) << c.name;
  }
}

TEST(VxArrayTest, RemoveObjectTakesOnlyTheFirstOccurrence) {
  auto list = items("AB");
  auto array = arrayOf({list[0], list[1], list[0]});
  // From A B A only the first A goes, which leaves B A and not just B.
  array->removeObject(list[0].get());
  EXPECT_EQ(labels(*array), "BA");
  array->removeObjectsInArray(arrayOf({list[0], list[1]}).get());
  EXPECT_EQ(array->count(), 0u);

  auto self = arrayOf({list[0], list[1], list[0]});
  // Here the list of items to remove is the very array that shrinks. It must still end up empty,
  // with A's duplicate gone and only the test's own reference to A left.
  self->removeObjectsInArray(self.get());
  EXPECT_EQ(self->count(), 0u);
  EXPECT_EQ(list[0]->retainCount(), 1u);
}

TEST(VxArrayTest, ReverseSwapsAroundAnOddMiddleAndLeavesShortArrays) {
  // In ABCDE the swaps are A with E and B with D, while C stays put. Lengths 0 and 1 have no pair
  // to swap.
  const std::pair<const char*, const char*> cases[] = {{"", ""}, {"A", "A"}, {"AB", "BA"}, {"ABCDE", "EDCBA"}};
  for (const auto& [before, after] : cases) {
    auto array = arrayOf(items(before));
    array->reverseObjects();
    EXPECT_EQ(labels(*array), after) << before;
  }
}

TEST(VxArrayTest, ReplacingAnObjectByItselfKeepsItAlive) {
  int destroyed = 0;
  auto array = VxArray::array();
  // The temporary reference ends with this statement, so the array is A's only owner.
  array->addObject(make<Item>('A', 0, &destroyed).get());
  auto b = make<Item>('B');
  array->addObject(b.get());
  Object* a = array->objectAtIndex(0);
  EXPECT_EQ(a->retainCount(), 1u);
  // The new item has to be retained before the old one is released. As both are A with a count of
  // 1, releasing first would destroy it and leave the slot dangling.
  array->replaceObjectAtIndex(0, a);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(array->objectAtIndex(0), a);
  EXPECT_EQ(a->retainCount(), 1u);
  EXPECT_EQ(labels(*array), "AB");
}

TEST(VxArrayTest, EqualityNeedsTheSameCountAndIdenticalItems) {
  auto list = items("ABC");
  auto abc = arrayOf(list);
  EXPECT_TRUE(abc->isEqualToArray(arrayOf(list).get()));
  // A shorter array that matches as far as it goes is unequal, and the check runs in both
  // directions so that neither side's count alone decides.
  EXPECT_FALSE(abc->isEqualToArray(arrayOf({list[0], list[1]}).get()));
  EXPECT_FALSE(arrayOf({list[0], list[1]})->isEqualToArray(abc.get()));
  // Equal labels on different objects do not count as equal.
  EXPECT_FALSE(abc->isEqualToArray(arrayOf(items("ABC")).get()));
  EXPECT_FALSE(abc->isEqualToArray(nullptr));
  EXPECT_TRUE(VxArray::array()->isEqualToArray(VxArray::array().get()));
}

TEST(VxArrayTest, DescriptionListsItemDescriptions) {
  auto empty = VxArray::array();
  // The text contains the array's own address, so the expected string has to be built from the
  // array under test. Each item, the last included, is followed by a comma and a space.
  const std::string header = "<VxArray = " + fmt::format("{}", static_cast<const void*>(empty.get())) + "> = ( ";
  EXPECT_EQ(empty->description(), header + ")");
  auto list = items("AB");
  auto two = arrayOf(list);
  EXPECT_EQ(two->description(), "<VxArray = " + fmt::format("{}", static_cast<const void*>(two.get())) +
                                    "> = ( A, B, )");
}

TEST(VxArrayTest, RandomObjectIsNilWhenEmptyAndAlwaysAnItem) {
  EXPECT_EQ(VxArray::array()->randomObject(), nullptr);
  // A fixed seed makes the numbers drawn from the shared generator repeatable.
  platform::Random::shared().seed(7);
  auto list = items("ABC");
  auto array = arrayOf(list);
  std::set<Object*> seen;
  for (int i = 0; i < 300; ++i) {
    Object* picked = array->randomObject();
    ASSERT_TRUE(array->containsObject(picked));
    seen.insert(picked);
  }
  // With even odds, 300 draws would miss one of three items with a chance of about 3 * (2/3)^300,
  // which is practically nil. A count below 3 therefore means an item that cannot be picked.
  EXPECT_EQ(seen.size(), 3u);
  // One item: whatever the generator answers, the index stays 0.
  auto one = arrayOf({list[0]});
  for (int i = 0; i < 50; ++i) EXPECT_EQ(one->randomObject(), list[0].get());
}

TEST(VxArrayTest, CopiesShareItemsButNotTheirSlots) {
  auto list = items("ABC");
  auto source = arrayOf(list);
  auto copy = source->copy();
  EXPECT_TRUE(copy->isEqualToArray(source.get()));
  // A copy gets just as many slots as items, 3, whereas the source grew by doubling from 2 to 4.
  EXPECT_EQ(copy->capacity(), 3u);
  // One reference each from the list, the source and the copy.
  EXPECT_EQ(list[0]->retainCount(), 3u);
  copy->removeObjectAtIndex(0);
  EXPECT_EQ(labels(*source), "ABC");
  EXPECT_EQ(labels(*copy), "BC");

  auto fromList = VxArray::arrayWithNSArray(source->getNSArray());
  EXPECT_EQ(labels(*fromList), "ABC");
  EXPECT_EQ(fromList->capacity(), 3u);
  EXPECT_EQ(VxArray::arrayWithNSArray({})->capacity(), 1u);
  // A null source gives null, not an empty array, so callers have to check the result.
  EXPECT_EQ(VxArray::arrayWithArray(nullptr), nullptr);
  // Appending an array to itself must stop at the original count, as a loop that follows the
  // growing count would never end. The six items also outgrow the four slots, so the storage grows
  // during the same call.
  source->addObjectsFromArray(source.get());
  EXPECT_EQ(labels(*source), "ABCABC");
}

TEST(VxArrayTest, SelectorsReachEveryItemOrTheTarget) {
  auto list = items("ABC");
  auto array = arrayOf(list);
  array->makeObjectsPerformSelector(VX_SEL(Item::touch));
  array->makeObjectsPerformSelector(VX_SEL(Item::touchWith), list[2].get());
  for (const auto& item : list) {
    EXPECT_EQ(item->touched, 1);
    EXPECT_EQ(item->lastArgument, list[2].get());
  }
  auto target = make<Item>('T');
  // The roles are swapped here: one target receives the selector once per item, with the item as
  // argument. The collected string shows that this happens in slot order.
  array->makeObjectPerformSelectorWithArrayObjects(target.get(), VX_SEL(Item::collect));
  EXPECT_EQ(target->collected, "ABC");
}

// An item that takes itself out of the array it is told about.
class Leaver : public Item {
 public:
  using Item::Item;
  void leave(Object* array) {
    // The visit is counted before the removal, because removeObject may drop the last reference
    // and destroy this item.
    ++visits;
    static_cast<VxArray*>(array)->removeObject(this);
  }
  int visits = 0;
};

// Two items are owned by the array alone and two are also held by the test, in alternation. If the
// walk simply advanced an index over the live slots, removing A would move C into slot 0 and the
// walk would go on to B, skipping C. The held items report their visits directly; the other two
// can only be followed through the destruction count.
TEST(VxArrayTest, ItemsRemovingThemselvesDuringASelectorAreEachVisitedOnce) {
  int destroyed = 0;
  auto array = VxArray::array();
  auto held1 = make<Leaver>('C');
  auto held2 = make<Leaver>('K');
  array->addObject(make<Leaver>('A', 0, &destroyed).get());  // owned by the array only
  array->addObject(held1.get());
  array->addObject(make<Leaver>('B', 0, &destroyed).get());
  array->addObject(held2.get());
  array->makeObjectsPerformSelector(VX_SEL(Leaver::leave), array.get());
  EXPECT_EQ(array->count(), 0u);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(held1->visits, 1);
  EXPECT_EQ(held2->visits, 1);
}

TEST(VxArrayTest, SlotSortsWithATiedComparatorKeepTheOrder) {
  // All keys are 0 and the comparator ties everything, so any change in the labels would be the
  // sort moving equal items.
  auto list = items("ABCD");
  auto insertion = arrayOf(list);
  insertion->insertionSortUsingCFuncComparator(compareNothing);
  EXPECT_EQ(labels(*insertion), "ABCD");
  auto merge = arrayOf(list);
  merge->mergesortLUsingCFuncComparator(compareNothing);
  EXPECT_EQ(labels(*merge), "ABCD");
}

TEST(VxArrayTest, SlotSortsOrderByKeyAndKeepTiesStable) {
  // Keys: A3 B1 C2 D1 E3 F0 G2; stable ascending: F B D C G A E.
  const std::string names = "ABCDEFG";
  const std::vector<int> keys = {3, 1, 2, 1, 3, 0, 2};
  auto list = items(names, keys);

  auto insertion = arrayOf(list);
  insertion->insertionSortUsingCFuncComparator(compareKeys);
  EXPECT_EQ(labels(*insertion), "FBDCGAE");

  auto merge = arrayOf(list);
  merge->mergesortLUsingCFuncComparator(compareKeys);
  EXPECT_EQ(labels(*merge), "FBDCGAE");

  auto quick = arrayOf(list);
  // The quick sort promises no order among equal keys, so only the keys are compared and not the
  // labels.
  quick->qsortUsingCFuncComparator(compareKeys);
  std::vector<int> sortedKeys;
  for (Object* o : *quick) sortedKeys.push_back(static_cast<Item*>(o)->key());
  EXPECT_TRUE(std::is_sorted(sortedKeys.begin(), sortedKeys.end()));

  // The insertion sort moves an item only on an answer of exactly 1.
  auto two = arrayOf(list);
  two->insertionSortUsingCFuncComparator(compareWithTwo);
  EXPECT_EQ(labels(*two), names);

  auto bySelector = arrayOf(list);
  // This overload takes a member function. It sorts fully because Item::compare answers exactly 1
  // for greater.
  bySelector->insertionSort(&Item::compare);
  EXPECT_EQ(labels(*bySelector), "FBDCGAE");
}

TEST(VxArrayTest, MergeSortOfSlotsHandlesEveryLength) {
  // The lengths include the empty array, a single item, odd counts, and 32 with its neighbours 31
  // and 33, where merging in halves or in doubling runs is easiest to get wrong.
  for (std::uint32_t n = 0; n <= 33; ++n) {
    std::vector<Ref<Item>> list;
    // The keys repeat as 3, 0, 2, 4, 1, so from six items on there are ties for the stability
    // check.
    for (std::uint32_t i = 0; i < n; ++i) list.push_back(make<Item>('a', static_cast<int>((i * 7 + 3) % 5)));
    auto array = arrayOf(list);
    array->mergesortLUsingCFuncComparator(compareKeys);
    ASSERT_EQ(array->count(), n);
    // Stable: equal keys stay in their original order.
    std::vector<std::pair<int, std::uint32_t>> got;
    for (Object* o : *array) {
      auto* item = static_cast<Item*>(o);
      // All these items share one label, so an item's original position is found by identity.
      const auto at = std::find_if(list.begin(), list.end(), [&](const Ref<Item>& r) { return r.get() == item; });
      const auto original = static_cast<std::uint32_t>(at - list.begin());
      got.emplace_back(item->key(), original);
    }
    // Pairs compare by key first and by original index second, so a single check covers both the
    // order and its stability.
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << n;
  }
}

TEST(VxArrayTest, FunctionMergeSortAscendsAndReversesTies) {
  const std::vector<int> keys = {3, 1, 2, 1, 3, 0, 2};
  int calls = 0;
  auto sorted = arrayOf(items("ABCDEFG", keys));
  sorted->sortUsingFunction(functionCompare, &calls);
  EXPECT_GT(calls, 0);
  // Ascending; the pairs of equal keys come out in the reverse of their order.
  EXPECT_EQ(labels(*sorted), "FDBGCEA");

  auto tied = arrayOf(items("ABCD"));
  // With every pair tied, the whole array comes out reversed. The five-item case below shows the
  // same for an odd length.
  tied->sortUsingFunction(functionEqual, nullptr);
  EXPECT_EQ(labels(*tied), "DCBA");

  auto bySelector = arrayOf(items("ABCDEFG", keys));
  bySelector->sortUsingSelector(&Item::compare);
  EXPECT_EQ(labels(*bySelector), "FDBGCEA");
  auto tiedSelector = arrayOf(items("ABCDE"));
  tiedSelector->sortUsingSelector(&Item::alwaysEqual);
  EXPECT_EQ(labels(*tiedSelector), "EDCBA");

  // The sort keeps every item exactly once, held once by the array.
  auto list = items("ABCDEFG", keys);
  auto counted = arrayOf(list);
  counted->sortUsingFunction(functionCompare, &calls);
  // One reference from the list and one from the array. A lost item would show 1 and a doubled one
  // 3.
  for (const auto& item : list) EXPECT_EQ(item->retainCount(), 2u);
}

}  // namespace
