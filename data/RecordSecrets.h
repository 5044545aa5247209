#pragma once
// The keychain items that name a record file and hold its password, shared by
// the static tables (GameDB) and the account store (BaseGameConfig). An item's
// account is the lowercase hex MD5 of the word ("file_" or "password_"), an
// underscore and the record's name: two underscores between them. Earlier
// builds left out the underscore; their items are moved to the new account
// when first looked up there, and removed once moved (see below).

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Keychain;
}

namespace recordsecrets {

// The account of the record `name`'s item of `kind` ("file_" or "password_").
std::string account(std::string_view kind, std::string_view name);
// The account earlier builds used (one underscore). Nothing for a name that
// starts with an underscore: its old account is the new account of the name
// without it.
std::optional<std::string> oldAccount(std::string_view kind, std::string_view name);

// The value of the item kept under the new account, when `isValid` accepts
// it. Else a valid value kept under the old account is moved: stored under
// the new account and, once that is saved, deleted from the old one (when
// the save fails it stays there, to be moved again on a later run). An old
// item that holds the new item's value is a move whose removal was not saved
// yet: it is deleted too. Nothing when neither account holds a valid value.
std::optional<std::string> find(platform::Keychain& keychain, std::string_view service, std::string_view kind,
                                std::string_view name, bool (*isValid)(std::string_view));

// Deletes the old-account item of (`kind`, `name`), which the new account
// superseded, and answers the value it held when the deletion is saved;
// nothing when there was none or the keychain could not be saved (the item
// is then deleted by the next save that succeeds, or found again next run).
std::optional<std::string> forgetOld(platform::Keychain& keychain, std::string_view service,
                                     std::string_view kind, std::string_view name);

}  // namespace recordsecrets
