/*
 * Shows one picture in a node sized to the window, its file named by the "path" entry of a
 * dictionary. The dictionary is stored before showing, because the show method reads it from the
 * field on every run.
 */
#include "ui/InbetweeningViewerContent.h"

#include "engine/core/VxDirector.h"
#include "ui/iconLoaderSupport.h"

namespace gameui {

using namespace iconloader;

Ref<InbetweeningViewerContent> InbetweeningViewerContent::create(const platform::Dict& info) {
  auto loader = node();
  if (loader) loader->loadData(info);
  return loader;
}

void InbetweeningViewerContent::loadData(const platform::Dict& info) {
  setContentSize(VxDirector::sharedDirector()->winSize());
  iKonInfo_ = info;
  showInbetweeningViewer();
}

void InbetweeningViewerContent::showInbetweeningViewer() {
  const std::string path = platform::stringValue(platform::get(iKonInfo_, "path"));
  if (!isPlainName(path)) return;
  showStill({kInbetweeningType, path, VX_SEL(InbetweeningViewerContent::showInbetweeningViewer)});
}

// After an exit, loadData must supply the dictionary again.
void InbetweeningViewerContent::onExit() {
  iKonInfo_.clear();
  BaseLoaderViewerContent::onExit();
}

}  // namespace gameui
