/*
 * Holds tracking objects by strong reference in a list made on the heap, so an object lives on
 * between tracking() and over() even when no one else holds it.
 */
#include "app/AdTracking.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<std::vector<Ref<AdTracking>>>& trackingList() {
  static std::unique_ptr<std::vector<Ref<AdTracking>>> list;
  return list;
}

}  // namespace

void AdTracking::tracking() {
  auto& list = trackingList();
  if (!list) list = std::make_unique<std::vector<Ref<AdTracking>>>();
  // An object is listed once however often tracking() is called, so one over() ends it.
  if (std::find(list->begin(), list->end(), Ref<AdTracking>(this)) == list->end())
    list->push_back(Ref<AdTracking>(this));
}

void AdTracking::over() {
  auto& list = trackingList();
  if (!list) return;
  // The list may hold the last reference: keep this alive until the end.
  Ref<AdTracking> keep(this);
  list->erase(std::remove(list->begin(), list->end(), keep), list->end());
  if (list->empty()) list.reset();
}

std::size_t AdTracking::trackingCount() { return trackingList() ? trackingList()->size() : 0; }

bool AdTracking::hasTrackingList() { return trackingList() != nullptr; }
