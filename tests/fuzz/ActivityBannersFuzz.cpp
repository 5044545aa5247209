// The activity banners from any server list's "activity" (the input as
// JSON: a list of records, or one record): each record's command splits into
// a kind and an argument without "::", its picture name is a plain ".png" or
// ".jpg" name or none, and a banner made of it never fails unsafely; the
// offer window shows the first record of type 3 or 4, or none.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/VxScene.h"
#include "events/ActivityViewerContent.h"
#include "events/AlertActivity.h"
#include "net/GameConnection.h"
#include "platform/foundation/Value.h"
#include "tests/fuzz/FuzzHeadlessDirector.h"

namespace {

using platform::Value;

void check(bool condition) {
  if (!condition) std::abort();
}

bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void checkRecord(const Value& record) {
  const std::string kind = ActivityViewerContent::getFunctionType(record);
  const std::string argument = ActivityViewerContent::getFunctionAction(record);
  check(kind.find("::") == std::string::npos);
  check(argument.find("::") == std::string::npos);
  const std::string command = platform::stringValue(platform::get(record, "cmd"));
  check(command.rfind(kind, 0) == 0);
  if (command.find("::") == std::string::npos) check(argument.empty());

  const std::string name = ActivityViewerContent::pictureName(record);
  if (!name.empty()) {
    std::string low = name;
    for (char& c : low) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    check(endsWith(low, ".png") || endsWith(low, ".jpg"));
    check(name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
          name.find(".qy") == std::string::npos);
  }

  Ref<ActivityViewerContent> banner = ActivityViewerContent::create(record);
  check(banner != nullptr);
  fuzzRunningScene().addChild(banner);
  const std::int64_t id = record.is_object() ? platform::int64Value(platform::get(record, "id")) : 0;
  check(banner->getActivityId() == id);
  // Without the resource loader no picture can be there: no tap to take.
  check(banner->picture() == nullptr);
  ActivityViewerContent::hideKeyboard(banner.get());
  banner->removeFromParentAndCleanup(true);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  startHeadlessFuzzDirector("activity-banners-fuzz");
  fuzzRunningScene();
  warmFuzzTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<Value> parsed =
      platform::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed) return 0;
  if (parsed->is_array()) {
    for (const Value& record : parsed->as_array()) checkRecord(record);
  } else {
    checkRecord(*parsed);
  }

  GameConnection::share().setServerInfo(platform::Dict{{"activity", *parsed}});
  Value offer;
  for (const Value& record : GameConnection::share().getAllActivity()) {
    const std::int64_t type = platform::int64Value(platform::get(record, "type"));
    if (type == 3 || type == 4) {
      offer = record;
      break;
    }
  }
  Ref<AlertActivity> window = AlertActivity::node();
  check(window != nullptr);
  window->setWindowType(AlertActivity::kWindowType);
  fuzzRunningScene().addChild(window);
  check((window->banner() != nullptr) == !offer.is_null());
  if (window->banner())
    check(window->banner()->getActivityId() == platform::int64Value(platform::get(offer, "id")));
  window->removeFromParentAndCleanup(true);
  GameConnection::share().setServerInfo(Value());
  return 0;
}
