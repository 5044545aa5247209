#pragma once
// The open set of the path finder (AStarPathFinder.cpp): entries of a cost
// and an order, taken cheapest cost first and, among equal costs, smallest
// order first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The search queues its open nodes by cost G + H and order (H, opening
// number). The cost picks a bucket in a ring that covers every cost queued
// (grown when a cost falls outside it), so finding the cheapest entries is a
// step along the ring, whichever way costs move; within a bucket, entries are
// a small binary heap of `Order`. Entries with equal cost and order come out
// in no fixed order among themselves (the search's are unique).
template <class Order>
class AStarOpenQueue {
 public:
  static constexpr std::size_t kFirstRing = 256;
  // A ring grown past this many buckets is let go of after its search.
  static constexpr std::size_t kKeptRing = 1u << 14;

  AStarOpenQueue() { reset(); }

  void clear() {
    if (count_ > 0) {
      for (std::uint64_t cost = lowest_; cost <= highest_; ++cost) ring_[cost & mask_].clear();
    }
    count_ = 0;
  }
  bool empty() const { return count_ == 0; }

  void push(std::uint64_t cost, Order order) {
    if (count_ == 0) {
      lowest_ = highest_ = cost;
    } else {
      const std::uint64_t lowest = std::min(lowest_, cost);
      const std::uint64_t highest = std::max(highest_, cost);
      if (highest - lowest >= ring_.size()) grow(highest - lowest + 1);
      lowest_ = lowest;
      highest_ = highest;
    }
    std::vector<Order>& bucket = ring_[cost & mask_];
    bucket.push_back(order);
    std::push_heap(bucket.begin(), bucket.end(), std::greater<>());
    ++count_;
  }

  // Takes the cheapest entry (the queue must not be empty): its cost and order.
  std::pair<std::uint64_t, Order> pop() {
    while (ring_[lowest_ & mask_].empty()) ++lowest_;
    std::vector<Order>& bucket = ring_[lowest_ & mask_];
    std::pop_heap(bucket.begin(), bucket.end(), std::greater<>());
    const Order order = bucket.back();
    bucket.pop_back();
    --count_;
    return {lowest_, order};
  }

  // Gives back a ring that has grown large.
  void trim() {
    if (ring_.size() > kKeptRing) reset();
  }

 private:
  void reset() {
    std::vector<std::vector<Order>>(kFirstRing).swap(ring_);
    mask_ = kFirstRing - 1;
    count_ = 0;
  }

  // Makes the ring at least `span` buckets long; the entries keep their costs.
  void grow(std::uint64_t span) {
    std::size_t size = ring_.size();
    while (size < span) size *= 2;
    std::vector<std::vector<Order>> ring(size);
    for (std::uint64_t cost = lowest_; cost <= highest_; ++cost) {
      ring[cost & (size - 1)] = std::move(ring_[cost & mask_]);
    }
    ring_.swap(ring);
    mask_ = size - 1;
  }

  std::vector<std::vector<Order>> ring_;
  std::uint64_t mask_ = 0;
  std::uint64_t lowest_ = 0;   // no entry costs less (while there are entries)
  std::uint64_t highest_ = 0;  // no entry costs more
  std::size_t count_ = 0;
};
