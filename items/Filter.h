#pragma once
// The older bag window's quality filter: a drop-down button with the current
// choice's name on it; the button opens a list of five choices (all, purple,
// blue, green, orange), and a choice shows its name, closes the list and
// tells the target (the bag window, held weakly) its quality through
// setItemQuality (-1, 3, 2, 1, 4).
//
// Elements by index, which is also the tag: 1 the list background and 3 the
// current choice's label are children of the filter; 2 the drop-down button
// and 4 to 8 the choices are items of its menu. Its menu takes no touches
// from the dispatcher: the owner forwards its touches to vxTouchBegan /
// Moved / Ended. Only while its list is open does the filter take touches
// from the dispatcher itself, ahead of the bag's cards (the open list lies
// over them), and swallow those that land on the list or the button, so
// that a choice tapped over a card never reaches the card too.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/VxResizeListener.h"
#include "engine/core/VxTouchDelegateProtocol.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/WeakRef.h"

class Filter : public VxSprite, public VxTouchOneByOneDelegate, public VxResizeListener {
 public:
  static constexpr int kListBackTag = 1;
  static constexpr int kDropDownTag = 2;
  static constexpr int kLabelTag = 3;
  static constexpr int kFirstChoice = 4;
  static constexpr int kLastChoice = 8;
  // The open list's place among the touch handlers: ahead of the bag's card
  // grid (-127), level with the detail box (the newer of the two first).
  static constexpr std::int32_t kOpenListPriority = -128;
  static constexpr const char* kListBackImage = "images/ui/panel/filterBack.png";
  static constexpr const char* kDropDownImage = "images/ui/panel/bt_filterBack.png";
  static constexpr const char* kChoiceImage = "images/ui/panel/filterItem.png";

  static Ref<Filter> node() { return makeNode<Filter>(); }

  // The menu and elements 1 to 8, laid out, the list closed.
  void onEnter() override;
  void onExit() override;

  static std::string getFontName();
  static float getFontSize();
  // The text colour of a choice; white outside 5 to 8.
  static _vxColor3B getFontColor(int index);
  // The text of a choice; nothing outside 4 to 8.
  static std::optional<std::string> getStringName(int index);
  // The quality a choice sends; nothing outside 4 to 8.
  static std::optional<std::int32_t> qualityOfChoice(int index);

  // The current choice's label shows the text in the colour.
  void setTXTString(const std::string& text, const _vxColor3B& color);
  // Shows or hides the list background and the five choices; the filter
  // takes the dispatcher's touches while they are shown on the stage.
  void setDownItemsVisible(bool visible);
  // A choice item: the bare label, pressed the choice picture with the label on it.
  Ref<VxMenuItem> addDownButton(int index);
  // Makes the element of the index (a second time replaces it), then lays out.
  void addFilterItem(int index);
  void initPosition();
  // Lays the elements out again when a label under the filter changed its
  // size by itself (a phone raises the letters of a window that entered the
  // scene or was shrunk), so that the button keeps holding it.
  void descendantResized(VxNode* node) override;
  // One element by index (1 to 8; others ignored); removal lays out again.
  void removeFilterItem(int index);
  void showFilterItem(int index);
  void hideFilterItem(int index);
  void changeFilterPosition(CGPoint point, int index);
  // The label shows choice 4 to 8 (others ignored); the target is not told.
  void setFilterItem(int index);

  // Touches the owner forwards, and while the list is open the dispatcher's:
  // the menu first, else claimed on the open list's background, bounds
  // included.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchMoved(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;
  void vxTouchCancelled(VxTouch* touch, VxEvent* event) override;

  // The button and choices' handler: the button opens or closes the list; a
  // choice is shown, closes the list and goes to the target.
  void tapped(platform::Object* sender);

  Ref<platform::Object> target() const { return target_.lock(); }
  void setTarget(platform::Object* target) { target_ = target; }
  VxMenu* filterMenu() const { return filterMenu_.get(); }
  // The element of the index, null when absent.
  VxNode* filterItem(int index) const;
  bool isListOpen() const;

 private:
  Ref<VxMenu> filterMenu_;
  // Registers with the dispatcher, or leaves it, once each way.
  void takeListTouches(bool take);

  bool isMenuTouch_ = false;
  bool takesListTouches_ = false;
  platform::WeakRef<platform::Object> target_;
};
