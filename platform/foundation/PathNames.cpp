/*
 * Splits and joins paths purely as text. The functions that take a path apart drop trailing
 * separators first, so "a/b/" and "a/b" give the same parts, and both extension functions rely on
 * one search for the dot. The checks at the end look at names exactly as given, without trimming.
 */
#include "platform/foundation/PathNames.h"

namespace platform {

namespace {

constexpr auto npos = std::string_view::npos;

// `path` without trailing separators; a lone "/" stays.
std::string_view trimmed(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// Position of the extension's "." in `path` (already trimmed), or npos.
std::size_t extensionDot(std::string_view path) {
  const auto slash = path.rfind('/');
  const auto componentStart = slash == npos ? 0 : slash + 1;
  const auto dot = path.rfind('.');
  // Comparing with the component's start rules out both a dot in a folder name and a leading one:
  // in "a.b/c" the dot is at 1 and the component starts at 4.
  if (dot == npos || dot <= componentStart || dot + 1 == path.size()) return npos;
  return dot;
}

}  // namespace

std::string lastPathComponent(std::string_view path) {
  path = trimmed(path);
  if (path == "/") return "/";
  const auto slash = path.rfind('/');
  return std::string(slash == npos ? path : path.substr(slash + 1));
}

std::string deletingLastPathComponent(std::string_view path) {
  path = trimmed(path);
  if (path == "/") return "/";
  // For "a//b" this finds 2 and the loop steps back to 1, leaving "a"; reaching 0 means that only
  // the root is left.
  auto slash = path.rfind('/');
  if (slash == npos) return "";
  while (slash > 0 && path[slash - 1] == '/') --slash;
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string pathExtension(std::string_view path) {
  path = trimmed(path);
  const auto dot = extensionDot(path);
  return dot == npos ? "" : std::string(path.substr(dot + 1));
}

std::string deletingPathExtension(std::string_view path) {
  path = trimmed(path);
  const auto dot = extensionDot(path);
  return std::string(dot == npos ? path : path.substr(0, dot));
}

std::string appendingPathComponent(std::string_view path, std::string_view component) {
  if (path.empty()) return std::string(component);
  if (component.empty()) return std::string(path);
  std::string result(trimmed(path));
  // Trimming leaves at least one character, so back() is valid, and only a lone "/" still ends in
  // a separator here.
  if (result.back() != '/') result += '/';
  while (!component.empty() && component.front() == '/') component.remove_prefix(1);
  result += component;
  return result;
}

std::string appendingPathExtension(std::string_view path, std::string_view extension) {
  std::string result(path);
  if (extension.empty()) return result;
  result += '.';
  result += extension;
  return result;
}

bool hasParentComponent(std::string_view path) noexcept {
  std::size_t start = 0;
  // With <= the empty piece after a final "/" is visited too; the last piece sets start to size +
  // 1, which ends the loop.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool isAcceptableRelativeName(std::string_view name) noexcept {
  if (name.empty() || name.front() == '/' || name.front() == '~') return false;
  if (name.find('\0') != npos) return false;
  return !hasParentComponent(name);
}

bool isSafeFileName(std::string_view name) noexcept {
  // The length is given because the set holds a NUL, at which a plain literal would end. Two dots
  // are refused anywhere, so "a..b" fails here though hasParentComponent lets it pass.
  return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == npos && name.find("..") == npos;
}

}  // namespace platform
