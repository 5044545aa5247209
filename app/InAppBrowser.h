#pragma once
// A web page over the game without leaving it: a full-screen panel in
// landscape with a dark bar carrying a title and a close button, over the
// page area (a VxWebView, which hands the address to the desktop's opener).
// It is shown by the modal presenter, one at a time; the close button,
// InAppBrowser::hide and the game's end take it away.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/VxLayer.h"
#include "ui/VxWebView.h"

class VxLayerColor;
class VxLabelTTF;

class InAppBrowser : public VxLayer, public VxWebViewDelegate {
 public:
  static constexpr float kBarHeight = 30;
  // Black, translucent.
  static constexpr _vxColor4B kBarColour{0, 0, 0, 153};
  static constexpr _vxColor4B kBackgroundColour{255, 255, 255, 255};

  InAppBrowser() = default;

  // A browser the size of the screen in landscape (the longer side across),
  // with the title and address, presented modally; null when it cannot be
  // shown (no running scene).
  static InAppBrowser* show(const std::string& url, const std::string& title);
  static InAppBrowser* show(const std::string& url);
  // Dismisses whatever the modal presenter shows.
  static void hide();

  // A panel of the frame's size (the origin is the node's position).
  static Ref<InAppBrowser> browserWithFrame(const CGRect& frame);
  virtual bool initWithFrame(const CGRect& frame);

  // The bar's title; empty for none.
  void setTitle(const std::string& title);
  const std::string& title() const { return title_; }
  // Loads a link: nothing for an empty text; control characters are taken
  // out, "http://" goes in front of a text with no scheme, and a scheme
  // other than http, https or mailto is refused (the page stays as it was).
  void setUrl(std::string_view url);

  void webViewDidStartLoad(VxWebView* webView) override;
  void webViewDidFinishLoad(VxWebView* webView) override;
  void webView(VxWebView* webView, const std::string& error) override;

  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;
  void vxTouchEnded(VxTouch* touch, VxEvent* event) override;

  VxLayerColor* background() const { return background_.get(); }
  VxWebView* webView() const { return webView_.get(); }
  VxLayerColor* bar() const { return bar_.get(); }
  VxLayerColor* closeButton() const { return closeButton_.get(); }
  // The close button's centre in GL points of the screen (for a tap).
  CGPoint closeButtonCenter() const;

 private:
  bool onCloseButton(VxTouch* touch) const;

  Ref<VxLayerColor> background_;
  Ref<VxWebView> webView_;
  Ref<VxLayerColor> bar_;
  Ref<VxLabelTTF> titleLabel_;
  Ref<VxLayerColor> closeButton_;
  std::string title_;
  bool closePressed_ = false;
};
