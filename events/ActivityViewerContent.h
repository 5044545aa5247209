#pragma once
// The banner of a server activity: its picture ("bg", resource type 80 under
// "activity"), downloaded on demand with the turning indicator meanwhile, is
// a button reacting to a tap by the record's command ("cmd", a kind and an
// argument joined by "::"; kinds compared without regard to case):
//   "url"    opens the in-app browser (http and https only) titled with the
//            record's "name", then the owner's call;
//   "win"    the owner's call, then opens that window (known types only);
//   "input"  ends this banner's code entry (ActivityKey, child kKeyTag,
//            added over the picture); no owner's call;
//   other    the owner's call.
// "bg" names a file only as a plain name ending ".png" or ".jpg"; any other
// leaves the banner without picture. The owner is held weakly.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"
#include "ui/BaseLoaderViewerContent.h"

#include "ui/VxSimpleButton.h"

class ActivityViewerContent : public gameui::BaseLoaderViewerContent {
 public:
  static constexpr int kResourceType = 80;
  static constexpr int kKeyTag = 7865;
  static constexpr int kKeyZ = 10;
  static constexpr std::int32_t kPicturePriority = -2147483647 - 1 + 15;
  static constexpr CGSize kPadSize{565, 474};
  static constexpr CGSize kPhoneSize{282.5f, 237};

  // A new banner with loadData(record) applied.
  static Ref<ActivityViewerContent> create(const platform::Value& record);
  static Ref<ActivityViewerContent> node() { return makeNode<ActivityViewerContent>(); }

  // The command's kind: the text before the first "::", or all of it.
  static std::string getFunctionType(const platform::Value& record);
  // The command's argument: between the first and second "::", or empty.
  static std::string getFunctionAction(const platform::Value& record);
  // The picture's file name when "bg" is a plain name ending ".png" or
  // ".jpg"; empty otherwise.
  static std::string pictureName(const platform::Value& record);
  // Ends the code entry of the node's child kKeyTag; nothing without one.
  static void hideKeyboard(VxNode* node);

  // Sets the content size, keeps the record and shows it.
  void loadData(const platform::Value& record);
  // The record's "id"; 0 without a record.
  std::int64_t getActivityId() const;
  const platform::Value& activity() const { return activity_; }

  // The owner told when the banner is done with (not held).
  void setTarget(platform::Object* target, const platform::Selector<>& call);
  Ref<platform::Object> target() const { return target_.lock(); }

  // The picture, downloading it first when needed (also the download's
  // callback).
  void showActivity();
  // For kind "input": the code entry, once.
  void checkCommand();
  // A tap on the picture.
  void onPress(platform::Object* button);
  void doParentCall();

  VxSimpleButton* picture() const { return picture_.get(); }

 private:
  platform::Value activity_;
  platform::WeakRef<platform::Object> target_;
  platform::Selector<> call_;
  Ref<VxSimpleButton> picture_;
};
