#pragma once
// An ordered object array that holds (retains) its items, built on the
// compact record of vxArrayRecord.h. Lookups compare by identity. Engine code
// that needs speed reads the record through data(); everything else uses the
// methods. An index out of range, a null object or a missing array is
// refused: queries answer null (or kVxNotFound), changes do nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/support/vxArrayRecord.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"

class VxArray : public platform::Object {
 public:
  // The platform's array: its items, held, in order.
  using ObjectList = std::vector<Ref<platform::Object>>;
  // A comparison of two items: 1 when the first orders after the second
  // (other answers as the sort in question reads them).
  using Comparison = std::function<long(platform::Object*, platform::Object*)>;
  using SortFunction = long (*)(platform::Object*, platform::Object*, void* context);

  static Ref<VxArray> array();
  static Ref<VxArray> arrayWithCapacity(std::uint32_t capacity);
  static Ref<VxArray> arrayWithArray(const VxArray* other);
  static Ref<VxArray> arrayWithNSArray(const ObjectList& items);

  VxArray();
  ~VxArray() override;

  // Capacity 2.
  virtual bool init();
  virtual bool initWithCapacity(std::uint32_t capacity);
  virtual bool initWithArray(const VxArray* other);
  virtual bool initWithNSArray(const ObjectList& items);
  // A shallow copy: a new array holding the same items.
  virtual Ref<VxArray> copy() const;

  // The record, for engine loops that walk or reorder the slots in place.
  vxArray* data() const { return data_; }

  std::uint32_t count() const { return data_->count; }
  std::uint32_t capacity() const { return data_->capacity; }
  std::uint32_t indexOfObject(const platform::Object* object) const;
  platform::Object* objectAtIndex(std::uint32_t index) const;
  bool containsObject(const platform::Object* object) const;
  platform::Object* lastObject() const;
  // An item picked with the process's random generator; null when empty.
  platform::Object* randomObject() const;
  ObjectList getNSArray() const;
  // Same count, and identical items at every index.
  bool isEqualToArray(const VxArray* other) const;
  // "<VxArray = 0x...> = ( " then "<item description>, " per item, then ")".
  std::string description() const override;

  void addObject(platform::Object* object);
  void addObjectsFromArray(const VxArray* other);
  void addObjectsFromNSArray(const ObjectList& items);
  // `index` may equal the count.
  void insertObject(platform::Object* object, std::uint32_t index);

  void removeObject(const platform::Object* object);
  void removeObjectAtIndex(std::uint32_t index);
  void fastRemoveObject(const platform::Object* object);
  void fastRemoveObjectAtIndex(std::uint32_t index);
  void removeObjectsInArray(const VxArray* other);
  void removeLastObject();
  void removeAllObjects();

  // Swaps the two objects when both are present.
  void exchangeObject(const platform::Object* object1, const platform::Object* object2);
  void exchangeObjectAtIndex(std::uint32_t index1, std::uint32_t index2);
  // The new object is retained before the old one is released, so replacing
  // an object by itself keeps it alive.
  void replaceObjectAtIndex(std::uint32_t index, platform::Object* object);
  void reverseObjects();
  void reduceMemoryFootprint();

  void makeObjectsPerformSelector(const platform::Selector<>& selector);
  void makeObjectsPerformSelector(const platform::Selector<platform::Object*>& selector, platform::Object* object);
  // Calls the selector on `target` once per item, with the item.
  void makeObjectPerformSelectorWithArrayObjects(platform::Object* target,
                                                 const platform::Selector<platform::Object*>& selector);

  // The sorts below call comparisons that must not change the array.
  // Stable; the comparator gets pointers to the slots (platform::Object**).
  void insertionSortUsingCFuncComparator(vxSlotComparator comparator);
  // The C library's quick sort; equal items end in no defined order.
  void qsortUsingCFuncComparator(vxSlotComparator comparator);
  // Stable merge sort.
  void mergesortLUsingCFuncComparator(vxSlotComparator comparator);
  // Stable insertion sort: an item moves down while `method`, called on its
  // predecessor with the item, answers exactly 1.
  template <class C, class R, class A>
  void insertionSort(R (C::*method)(A)) {
    insertionSortWith(comparisonOf<C>(method));
  }
  template <class C, class R, class A>
  void insertionSort(R (C::*method)(A) const) {
    insertionSortWith(comparisonOf<C>(method));
  }
  // Merge sort calling `function(right item, left item, context)`: the left
  // item goes first only on exactly 1, so items that compare equal end in
  // the reverse of their previous order.
  void sortUsingFunction(SortFunction function, void* context);
  // sortUsingFunction with `method` called on the first item with the second.
  template <class C, class R, class A>
  void sortUsingSelector(R (C::*method)(A)) {
    mergeSortWith(comparisonOf<C>(method));
  }
  template <class C, class R, class A>
  void sortUsingSelector(R (C::*method)(A) const) {
    mergeSortWith(comparisonOf<C>(method));
  }

  // Enumeration over the slots: `for (platform::Object* item : *array)`. The
  // array must not change during the loop.
  platform::Object* const* begin() const { return data_->objects; }
  platform::Object* const* end() const { return data_->objects + data_->count; }

 private:
  // A comparison from a member function of C taking a pointer to an object;
  // an item of another class answers 0, as a message it does not understand.
  template <class C, class Method>
  static Comparison comparisonOf(Method method) {
    return [method](platform::Object* receiver, platform::Object* argument) -> long {
      using Argument = std::remove_cv_t<std::remove_pointer_t<typename MethodArgument<Method>::type>>;
      auto* self = dynamic_cast<C*>(receiver);
      auto* other = dynamic_cast<Argument*>(argument);
      if (!self || (argument && !other)) return 0;
      return static_cast<long>((self->*method)(other));
    };
  }
  template <class M>
  struct MethodArgument;
  template <class C, class R, class A>
  struct MethodArgument<R (C::*)(A)> {
    using type = A;
  };
  template <class C, class R, class A>
  struct MethodArgument<R (C::*)(A) const> {
    using type = A;
  };

  void insertionSortWith(const Comparison& comparison);
  void mergeSortWith(const Comparison& comparison);

  vxArray* data_ = nullptr;
};
