// The loader of a full-screen transition picture; a path holding "/", "\\" or ".." names no file and shows
// nothing.
#pragma once

#include "platform/foundation/Value.h"
#include "ui/BaseLoaderViewerContent.h"

namespace gameui {

class InbetweeningViewerContent : public BaseLoaderViewerContent {
 public:
  static Ref<InbetweeningViewerContent> node() { return makeNode<InbetweeningViewerContent>(); }
  static Ref<InbetweeningViewerContent> create(const platform::Dict& info);
  // Content size of the window; keeps the dictionary.
  void loadData(const platform::Dict& info);
  // The dictionary's "path" under type 81.
  void showInbetweeningViewer();
  void onExit() override;
  const platform::Dict& iKonInfo() const { return iKonInfo_; }

 private:
  platform::Dict iKonInfo_;
};

}  // namespace gameui
