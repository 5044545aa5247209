/*
 * Passes an address to the system's opener and shows it as a label, telling the delegate of the
 * start and then of one outcome. The stored request changes only after the opener has taken the
 * address, so a failed load leaves the earlier address on show.
 */
#include "ui/VxWebView.h"

#include "engine/nodes/VxLabelTTF.h"
#include "platform/app/SystemBrowser.h"

namespace {

constexpr const char* kWebViewFont = "Verdana";
constexpr _vxColor3B kAddressColour{96, 96, 96};

}  // namespace

Ref<VxWebView> VxWebView::viewWithSize(CGSize size) {
  auto view = make<VxWebView>();
  if (!view || !view->initWithSize(size)) return nullptr;
  return view;
}

bool VxWebView::initWithSize(CGSize size) {
  return initWithColor(_vxColor4B{255, 255, 255, 0}, size.width, size.height);
}

VxWebViewDelegate* VxWebView::delegate() const {
  Ref<platform::Object> target = delegate_.lock();
  return dynamic_cast<VxWebViewDelegate*>(target.get());
}

void VxWebView::loadRequest(const std::string& url) {
  // A delegate may let go of the view during a callback; this keeps it alive to the end of the
  // load.
  Ref<VxWebView> keep(this);
  if (VxWebViewDelegate* target = delegate()) target->webViewDidStartLoad(this);
  if (!platform::SystemBrowser::isOpenable(url)) {
    if (VxWebViewDelegate* target = delegate()) target->webView(this, kErrorRefused);
    return;
  }
  if (!platform::SystemBrowser::openURL(url)) {
    if (VxWebViewDelegate* target = delegate()) target->webView(this, kErrorNotOpened);
    return;
  }
  request_ = url;
  layoutAddress();
  if (VxWebViewDelegate* target = delegate()) target->webViewDidFinishLoad(this);
}

void VxWebView::setContentInsetTop(float inset) {
  contentInsetTop_ = inset;
  layoutAddress();
}

void VxWebView::layoutAddress() {
  // Before the first address there is nothing to place; an inset set earlier is stored and used
  // once a load succeeds.
  if (request_.empty()) return;
  const CGSize size = contentSize();
  if (!addressLabel_) {
    addressLabel_ = VxLabelTTF::labelWithString(request_, kWebViewFont, 14);
    if (!addressLabel_) return;
    addressLabel_->setColor(kAddressColour);
    addChild(addressLabel_, 1);
  } else {
    addressLabel_->setString(request_);
  }
  // Centred in the part below the inset, with y upward: a view 300 high with an inset of 40 puts
  // the label at 130, the middle of the lower 260.
  addressLabel_->setPosition(CGPoint{size.width / 2, (size.height - contentInsetTop_) / 2});
}
