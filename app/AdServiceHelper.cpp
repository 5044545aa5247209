/*
 * Keeps one helper in a function-local static: the first shared() makes it, stopAll() releases it,
 * and a later shared() makes a new one.
 */
#include "app/AdServiceHelper.h"

namespace {

Ref<AdServiceHelper>& sharedAdServiceHelper() {
  static Ref<AdServiceHelper> helper;
  return helper;
}

}  // namespace

AdServiceHelper* AdServiceHelper::shared() {
  Ref<AdServiceHelper>& helper = sharedAdServiceHelper();
  if (!helper) helper = make<AdServiceHelper>();
  return helper.get();
}

void AdServiceHelper::stopAll() { sharedAdServiceHelper() = nullptr; }

bool AdServiceHelper::exists() { return sharedAdServiceHelper() != nullptr; }
