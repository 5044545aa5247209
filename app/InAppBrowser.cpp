/*
 * Builds a web page panel over the game and runs it from opening to closing. show makes the panel,
 * has the modal presenter put it up and only then sets the title and the address. The web view
 * reports back to the panel as its delegate, and those calls switch the white background on while
 * a page loads and off when it has finished or failed. A touch closes the panel only when it both
 * begins and ends on the close button.
 */
#include "app/InAppBrowser.h"

#include <algorithm>

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/input/VxLayerColor.h"
#include "engine/nodes/VxLabelTTF.h"
#include "platform/app/SystemBrowser.h"
#include "ui/VxModalPresenter.h"
#include "ui/localizedFormat.h"

namespace {

constexpr const char* kBrowserTitleFont = "Helvetica-Bold";
constexpr float kBrowserTitleSize = 16;
constexpr float kCloseCaptionSize = 13;
constexpr _vxColor4B kCloseButtonColour{40, 96, 200, 255};
// The close button sits on the bar's right, this far from the edge.
constexpr float kCloseMargin = 6;
constexpr float kClosePadding = 10;
constexpr float kCloseHeight = 22;

}  // namespace

InAppBrowser* InAppBrowser::show(const std::string& url, const std::string& title) {
  const CGSize win = VxDirector::sharedDirector()->winSize();
  // The longer side goes across whichever way the window reports itself: 768 by 1024 gives a panel
  // 1024 wide and 768 high.
  const float width = std::max(win.width, win.height);
  const float height = std::min(win.width, win.height);
  auto browser = browserWithFrame(CGRect{{0, 0}, {width, height}});
  // Shown first, so that nothing is handed to the opener for a browser that
  // cannot be shown.
  if (!browser || !VxModalPresenter::presentModalView(browser)) return nullptr;
  browser->setTitle(title);
  browser->setUrl(url);
  return browser.get();
}

InAppBrowser* InAppBrowser::show(const std::string& url) { return show(url, ""); }

void InAppBrowser::hide() { VxModalPresenter::dismissModalView(); }

Ref<InAppBrowser> InAppBrowser::browserWithFrame(const CGRect& frame) {
  auto browser = make<InAppBrowser>();
  if (!browser || !browser->initWithFrame(frame)) return nullptr;
  return browser;
}

bool InAppBrowser::initWithFrame(const CGRect& frame) {
  if (!VxLayer::init()) return false;
  const float w = frame.size.width;
  const float h = frame.size.height;
  setContentSize(frame.size);
  setPosition(frame.origin);

  // The white background starts under the bar and reaches past the bottom,
  // as tall as the panel.
  background_ = VxLayerColor::layerWithColor(kBackgroundColour, w, h);
  webView_ = VxWebView::viewWithSize(CGSize{w, h});
  bar_ = VxLayerColor::layerWithColor(kBarColour, w, kBarHeight);
  // The panel cannot do without these three or the close button. The title label and the button's
  // caption may be missing, and it is still built.
  if (!background_ || !webView_ || !bar_) return false;
  background_->setPosition(CGPoint{0, -kBarHeight});
  webView_->setPosition(CGPointZero);
  // The web view fills the whole panel and the bar covers its top, so the inset starts the page
  // below the bar.
  webView_->setContentInsetTop(kBarHeight);
  webView_->setDelegate(this);
  bar_->setPosition(CGPoint{0, h - kBarHeight});

  // The bar: the title in the middle, the close button on the right.
  titleLabel_ = VxLabelTTF::labelWithString("", kBrowserTitleFont, kBrowserTitleSize);
  if (titleLabel_) {
    titleLabel_->setPosition(CGPoint{w / 2, kBarHeight / 2});
    bar_->addChild(titleLabel_, 1);
  }
  auto caption = VxLabelTTF::labelWithString(gameui::localizedText("browser_close"), kBrowserTitleFont,
                                             kCloseCaptionSize);
  const float captionWidth = caption ? caption->contentSize().width : 30;
  // A caption 40 wide makes a button of 60, and a missing one counts as 30 and makes 50. On a
  // panel 1024 wide the first stands at x 958, and at y 4 in the bar.
  const float buttonWidth = captionWidth + 2 * kClosePadding;
  const float buttonHeight = kCloseHeight;
  closeButton_ = VxLayerColor::layerWithColor(kCloseButtonColour, buttonWidth, buttonHeight);
  if (!closeButton_) return false;
  closeButton_->setPosition(CGPoint{w - kCloseMargin - buttonWidth, (kBarHeight - buttonHeight) / 2});
  if (caption) {
    caption->setPosition(CGPoint{buttonWidth / 2, buttonHeight / 2});
    closeButton_->addChild(caption, 1);
  }
  bar_->addChild(closeButton_, 1);

  // The bar over the page, the page over the background.
  addChild(background_, 0);
  addChild(webView_, 1);
  addChild(bar_, 2);
  return true;
}

void InAppBrowser::setTitle(const std::string& title) {
  // Kept apart from the label, so title() answers even when the label could not be made.
  title_ = title;
  if (titleLabel_) titleLabel_->setString(title);
}

void InAppBrowser::setUrl(std::string_view url) {
  if (url.empty()) return;
  const auto address = platform::SystemBrowser::addressForLink(url);
  if (!address) return;
  if (background_) background_->setVisible(true);
  if (webView_) webView_->loadRequest(*address);
}

void InAppBrowser::webViewDidStartLoad(VxWebView* /*webView*/) {
  if (background_) background_->setVisible(true);
}

void InAppBrowser::webViewDidFinishLoad(VxWebView* /*webView*/) {
  if (background_) background_->setVisible(false);
}

// A failed load takes the background away just as a finished one does.
void InAppBrowser::webView(VxWebView* /*webView*/, const std::string& /*error*/) {
  if (background_) background_->setVisible(false);
}

CGPoint InAppBrowser::closeButtonCenter() const {
  if (!closeButton_) return CGPointZero;
  const CGSize size = closeButton_->contentSize();
  return closeButton_->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
}

bool InAppBrowser::onCloseButton(VxTouch* touch) const {
  if (!touch || !closeButton_ || !visible()) return false;
  const CGPoint local = closeButton_->convertToNodeSpace(touch->locationInGL());
  const CGSize size = closeButton_->contentSize();
  // The edges count as part of the button.
  return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool InAppBrowser::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  closePressed_ = onCloseButton(touch);
  // Claims touches off the button too, so that vxTouchEnded follows for them as well.
  return true;
}

void InAppBrowser::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  const bool tapped = closePressed_ && onCloseButton(touch);
  // Cleared before hide(), which takes this panel away, and also when the finger has slid off the
  // button.
  closePressed_ = false;
  if (tapped) hide();
}
