#pragma once
// The battle model's tests script the numbers a battle draws: while a
// FightScript lives, every roll and pick takes the next number of its list,
// and a draw past the end fails the test (and answers 0).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "battle/fightRoll.h"

namespace fighttest {

class FightScript {
 public:
  FightScript() {
    setFightRandomSource([this] {
      ++taken_;
      if (numbers_.empty()) {
        ADD_FAILURE() << "draw " << taken_ << " was not scripted";
        return std::uint32_t{0};
      }
      const std::uint32_t next = numbers_.front();
      numbers_.pop_front();
      return next;
    });
  }
  ~FightScript() { setFightRandomSource(nullptr); }
  FightScript(const FightScript&) = delete;
  FightScript& operator=(const FightScript&) = delete;

  // Appends numbers to draw, in order.
  FightScript& then(std::initializer_list<std::uint32_t> numbers) {
    numbers_.insert(numbers_.end(), numbers);
    return *this;
  }
  // Numbers that give a roll of 0 (always passes a chance of 0 or more) and
  // 10000 (passes only a chance of 100 or more).
  static constexpr std::uint32_t kPass = 0;
  static constexpr std::uint32_t kFail = 999999;
  FightScript& pass(std::size_t n = 1) {
    numbers_.insert(numbers_.end(), n, kPass);
    return *this;
  }
  FightScript& fail(std::size_t n = 1) {
    numbers_.insert(numbers_.end(), n, kFail);
    return *this;
  }

  std::size_t taken() const { return taken_; }
  std::size_t left() const { return numbers_.size(); }

 private:
  std::deque<std::uint32_t> numbers_;
  std::size_t taken_ = 0;
};

}  // namespace fighttest
