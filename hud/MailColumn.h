#pragma once
// What the HUD asks of its mail-button column (part 1004). The column
// itself lives in social/, above this folder: it implements this interface
// and registers itself while it is on the stage. The registration is weak:
// once the column's object is gone, `shared()` answers null without the
// column having to say so. GameUI makes the column through the world hook
// `makeMailColumn`; without one it stands a bare transparent layer in its
// place.
//
// Every call runs on the main thread.

#include "platform/foundation/Object.h"

class MailColumn {
 public:
  // The size of the column's layer, on both devices.
  static constexpr float kWidth = 720;
  static constexpr float kHeight = 60;

  // The column on the stage, null when none is (or it has gone).
  static MailColumn* shared();
  // Registers `column`, whose lifetime is that of `owner` (normally the same
  // object). A later registration replaces an earlier one.
  static void setShared(platform::Object* owner, MailColumn* column);
  // Clears the registration only when it names `column`, so that a column
  // leaving late does not unregister a newer one.
  static void clearShared(const MailColumn* column);

  // Lays the buttons out for the mails held now.
  virtual void showMailList() = 0;
  // The function bar unfolded (raise) or folded (lower).
  virtual void moveTop() = 0;
  virtual void moveDown() = 0;

 protected:
  MailColumn() = default;
  ~MailColumn() = default;
  MailColumn(const MailColumn&) = default;
  MailColumn& operator=(const MailColumn&) = default;
};
