/*
 * Draws one of the achievement store's two lists as a column of rows and hands the finished
 * achievements to the log window. Creation sets the size and starts the store, whose reply comes
 * back as a refresh post. That post, or a store already ready on entering, leads to
 * showSuccessList, which rebuilds the content from nothing each time. The view listens for the
 * post just while it is on stage.
 */
#include "events/SuccessView.h"

#include <algorithm>
#include <string>

#include "events/SuccessLog.h"
#include "net/GameConnection.h"
#include "ui/VxPanel.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

// ---- The view ----

Ref<SuccessView> SuccessView::viewWithDimension(float width, float height) {
  Ref<SuccessView> view = node();
  if (!view) return view;
  view->setContentSize(CGSize{width, height});
  SuccessHelper::start();
  return view;
}

SuccessView::~SuccessView() {
  // The post target is a bare pointer to this view, so it has to be off the list before the object
  // goes.
  GameConnection::removePostTarget(this);
  SuccessHelper::stopAll();
}

void SuccessView::onEnter() {
  VxLayer::onEnter();
  GameConnection::addPost(SuccessHelper::kRefreshPost, this, VX_SEL(SuccessView::showSuccessListNote));
  // A reply that came before the view was on stage reached no listener here, so a ready store is
  // drawn at once; otherwise the first drawing waits for the post.
  if (SuccessHelper* store = SuccessHelper::existing(); store && store->isReady()) showSuccessList();
}

void SuccessView::onExit() {
  GameConnection::removePostTarget(this);
  removeAllChildrenWithCleanup(true);
  VxLayer::onExit();
}

void SuccessView::showSuccessListNote(const platform::Notification& /*note*/) { showSuccessList(); }

void SuccessView::showSuccessList() {
  removeAllChildrenWithCleanup(true);
  SuccessHelper* store = SuccessHelper::existing();
  if (!store) return;
  const std::vector<SuccessLine> lines = store->getSuccessesInfo(type_);
  // With no store or no lines the view stays empty, and the lasting list then has no log button
  // either.
  if (lines.empty()) return;
  Ref<VxLayer> content = VxLayer::node();
  for (const SuccessLine& line : lines) {
    if (Ref<SuccessComponent> row = SuccessComponent::create(line)) content->addChild(row);
  }
  successLinearLayout(*content, 10);

  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  const bool lasting = type_ == SuccessHelper::kLasting;
  if (lasting) {
    if (Ref<VxSimpleButton> log = VxSimpleButton::spriteWithFile("images/ui/button/bts_check_success_1.png",
                                                                 "images/ui/button/bts_check_success_2.png",
                                                                 this, VX_SEL(SuccessView::showSuccessLog))) {
      if (!pad) log->setScale(1.3f);
      log->setPosition(CGPoint{size.width / 2, pad ? 27.5f : 17.0f});
      addChild(log, 2, kLogButtonTag);
    }
  }
  // On a phone both lists end 5 points below the view's top. With a height of 240 the lasting
  // panel is 202.5 high from 32.5, the daily one 225 high from 10, and both reach 235. On a pad
  // both reach the top, the lasting one starting at 55 to leave the button its band.
  const float band = pad ? 55.0f : 37.5f;
  const float viewHeight = lasting ? size.height - band : (pad ? size.height : size.height - 15);
  const float bottom = lasting ? (pad ? 55.0f : 32.5f) : (pad ? 0.0f : 10.0f);
  const float contentWidth = content->contentSize().width;
  Ref<VxPanel> panel = VxPanel::panelWithContent(content, CGSize{contentWidth, std::max(0.0f, viewHeight)});
  if (!panel) return;
  panel->setPosition(CGPoint{(size.width - contentWidth) / 2, bottom});
  addChild(panel, 1, kPanelTag);
  panel->showScrollBar("images/ui/common/scroll3.png");
  panel->updateContentToTopAndSetAligning(1);
  panel->updateContentToTop();
}

void SuccessView::showSuccessLog(platform::Object* /*sender*/) {
  // The lines go in before the window opens, because the log reads them as it enters and clears
  // them as it leaves.
  if (SuccessHelper* store = SuccessHelper::existing()) SuccessLog::addSuccessLog(store->getSuccessesLog());
  if (gameui::Window* host = gameui::Window::shared()) host->showWindow(SuccessLog::kWindowType);
}
