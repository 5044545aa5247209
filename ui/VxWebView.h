#pragma once
// The page area of an in-game browser. Pages are not drawn in the game: an
// address it loads is handed to the desktop's opener
// (platform::SystemBrowser), and the view shows the address it handed on.
// Loading tells the delegate that it started, then that it finished or
// failed; a failed load leaves the view as it was. The delegate is not held:
// it is referred to weakly and checked before every call.

#include <string>

#include "engine/input/VxLayerColor.h"
#include "platform/foundation/WeakRef.h"

class VxLabelTTF;
class VxWebView;

class VxWebViewDelegate {
 public:
  virtual ~VxWebViewDelegate() = default;
  virtual void webViewDidStartLoad(VxWebView* /*webView*/) {}
  virtual void webViewDidFinishLoad(VxWebView* /*webView*/) {}
  // webView:didFailLoadWithError:
  virtual void webView(VxWebView* /*webView*/, const std::string& /*error*/) {}
};

class VxWebView : public VxLayerColor {
 public:
  // The errors a failed load reports.
  static constexpr const char* kErrorRefused = "unsupported address";
  static constexpr const char* kErrorNotOpened = "the opener did not start";

  VxWebView() = default;

  // A clear view of the size given.
  static Ref<VxWebView> viewWithSize(CGSize size);
  bool initWithSize(CGSize size);

  // The delegate is a platform::Object that is a VxWebViewDelegate (or null).
  void setDelegate(platform::Object* delegate) { delegate_ = delegate; }
  VxWebViewDelegate* delegate() const;

  // Hands the address to the opener; the address must be one it opens
  // (http, https or mailto), anything else fails.
  void loadRequest(const std::string& url);
  // The last address handed on, empty before any.
  const std::string& request() const { return request_; }

  // The page starts this far below the view's top (under a bar over it).
  void setContentInsetTop(float inset);
  float contentInsetTop() const { return contentInsetTop_; }

 private:
  void layoutAddress();

  platform::WeakRef<platform::Object> delegate_;
  std::string request_;
  float contentInsetTop_ = 0;
  Ref<VxLabelTTF> addressLabel_;
};
