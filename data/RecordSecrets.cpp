/*
 * Finds, moves and clears keychain items whose account is an MD5 of kind and record name. find
 * prefers the present account and falls back to the earlier one, while forgetOld touches just the
 * earlier one. Both get their accounts from the same two helpers, so changing what either helper
 * hashes loses track of items already stored.
 */
#include "data/RecordSecrets.h"

#include "platform/crypto/Md5.h"
#include "platform/store/Keychain.h"

namespace recordsecrets {

std::string account(std::string_view kind, std::string_view name) {
  std::string text(kind);
  text += '_';
  text += name;
  return platform::crypto::md5Hex(text);
}

std::optional<std::string> oldAccount(std::string_view kind, std::string_view name) {
  // With kind "file_", the old text for "_x" and the new text for "x" are both "file__x", so
  // treating it as old could delete another record's live item.
  if (name.starts_with('_')) return std::nullopt;
  std::string text(kind);
  text += name;
  return platform::crypto::md5Hex(text);
}

std::optional<std::string> find(platform::Keychain& keychain, std::string_view service, std::string_view kind,
                                std::string_view name, bool (*isValid)(std::string_view)) {
  const std::string current = account(kind, name);
  const std::optional<std::string> old = oldAccount(kind, name);
  std::optional<std::string> kept = keychain.find(service, current);
  if (kept && isValid(*kept)) {
    if (old && keychain.find(service, *old) == kept) keychain.remove(service, *old);
    return kept;
  }
  if (!old) return std::nullopt;
  std::optional<std::string> moved = keychain.find(service, *old);
  if (!moved || !isValid(*moved)) return std::nullopt;
  if (keychain.set(service, current, *moved)) keychain.remove(service, *old);
  return moved;
}

std::optional<std::string> forgetOld(platform::Keychain& keychain, std::string_view service,
                                     std::string_view kind, std::string_view name) {
  const std::optional<std::string> old = oldAccount(kind, name);
  if (!old) return std::nullopt;
  std::optional<std::string> value = keychain.find(service, *old);
  if (!value || !keychain.remove(service, *old)) return std::nullopt;
  return value;
}

}  // namespace recordsecrets
