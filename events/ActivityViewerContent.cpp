#include "events/ActivityViewerContent.h"

#include <string_view>

namespace {

constexpr std::string_view kCommandSeparator = "::";

std::string commandOf(const platform::Value& record) {
  return platform::stringValue(platform::get(record, "cmd"));
}

}  // namespace

std::string ActivityViewerContent::getFunctionType(const platform::Value& record) {
  const std::string command = commandOf(record);
  const auto first = command.find(kCommandSeparator);
  return first == std::string::npos ? command : command.substr(0, first);
}

std::string ActivityViewerContent::getFunctionAction(const platform::Value& record) {
  const std::string command = commandOf(record);
  const auto first = command.find(kCommandSeparator);
  if (first == std::string::npos) return {};
  const auto start = first + kCommandSeparator.size();
  const auto second = command.find(kCommandSeparator, start);
  return command.substr(start, second == std::string::npos ? std::string::npos : second - start);
}
