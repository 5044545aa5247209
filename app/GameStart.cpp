// The start screen: the class's operations, the node's life and the start page
// with its notice board, account line and version.
#include "app/GameStart.h"

#include <algorithm>
#include <cmath>

#include "app/AppHooks.h"
#include "app/GameLoading.h"
#include "app/SNSHelper.h"
#include "data/BaseGameConfig.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/GameFilter.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxRepeatForever.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxBMFontConfiguration.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "platform/app/Device.h"
#include "platform/app/SystemBrowser.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "platform/text/FontRasterizer.h"
#include "ui/AnimationPlayer.h"
#include "ui/IconViewerContent.h"
#include "ui/RichTextLayout.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "app/gameStartSupport.h"


using platform::Dict;
using platform::List;
using platform::Value;
using namespace gamestart;

namespace {

// Posted by doStart and doStartDirect once the current server can be entered.
constexpr std::string_view kPassStart = "ConnPost_passStart";
// Observed from onEnter to onExit and handled by doStartDirectNote.
constexpr std::string_view kDoStartDirect = "ConnPost_doStartDirect";
// Observed only after showStart has put up a notice board. The note's value is the argument of the
// tapped link.
constexpr std::string_view kURL = "URL";
constexpr _vxColor4B kGold{250, 190, 60, 255};

// The one start screen, and the flag of setOpen.
Ref<GameStart>& currentScreen() {
  // This strong reference keeps the screen alive even when no scene holds it. Code that drops the
  // screen must clear this as well as detach the node.
  static Ref<GameStart> screen;
  return screen;
}
// Independent of the screen itself: isOpen reports true while this is set, even with no screen
// made, and hide leaves it as it is.
bool openFlag = false;

// A hook set in GameStart::account() takes the place of the helper. With neither a hook nor a
// helper the call does nothing. snsGuestRegist follows the same order.
void snsEnterUserCenter() {
  if (auto& hook = GameStart::account().enterUserCenter) {
    hook();
  } else if (SNSHelper* helper = SNSHelper::shared()) {
    helper->enterUserCenter();
  }
}
void snsGuestRegist() {
  if (auto& hook = GameStart::account().guestRegist) {
    hook();
  } else if (SNSHelper* helper = SNSHelper::shared()) {
    helper->guestRegist();
  }
}

// A hook that returns null falls through to the director's running scene, which may itself be
// missing, so callers test the result before adding to it.
VxNode* hookedOrRunningScene() {
  if (auto& hook = gameapp::appHooks().gameScene) {
    if (VxScene* scene = hook()) return scene;
  }
  return VxDirector::sharedDirector()->runningScene();
}

std::string bundleVersion() { return platform::Device::current().bundleVersion(); }

// Drops what nothing uses any more, so it has an effect only after the nodes showing the pictures
// are let go. cleanAll and hide therefore call it last.
void purgeCaches() {
  VxSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
  VxTextureCache::sharedTextureCache()->removeUnusedTextures();
  VxLabelBMFont::purgeCachedData();
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
}

}  // namespace


GameStart::~GameStart() = default;

// One set of hooks for the whole program, made on first use. Callers get a reference and can
// change the hooks in place.
GameStart::Account& GameStart::account() {
  static Account account;
  return account;
}

// ---- Class operations ----

Ref<GameStart> GameStart::makeScreen() { return makeNode<GameStart>(); }

// Always starts with a fresh screen, unlike create and list, which go on with an existing one. The
// new screen joins the scene before showStart builds the page. If makeScreen fails, no screen is
// current afterwards.
void GameStart::show() {
  // Only one start screen at a time: one still on the scene goes first.
  if (Ref<GameStart> previous = currentScreen()) {
    // The holder is emptied before the node is detached, so code that runs during the removal no
    // longer finds the old screen as the current one. The local reference keeps the object alive
    // until the removal is done.
    currentScreen() = nullptr;
    if (previous->parent()) previous->removeFromParentAndCleanup(true);
  }
  Ref<GameStart> screen = makeScreen();
  if (!screen) return;
  if (VxNode* scene = hookedOrRunningScene()) scene->addChild(screen, kZ);
  currentScreen() = screen;
  screen->showStart();
}

// Goes on with the current screen where it stands and adds only a newly made one to the scene.
// showCreate then replaces whatever page was up.
void GameStart::create() {
  if (!currentScreen()) {
    Ref<GameStart> screen = makeScreen();
    if (!screen) return;
    if (VxNode* scene = hookedOrRunningScene()) scene->addChild(screen, kZ);
    currentScreen() = screen;
  }
  currentScreen()->showCreate();
}

void GameStart::list() {
  if (!currentScreen()) {
    Ref<GameStart> screen = makeScreen();
    if (!screen) return;
    if (VxNode* scene = hookedOrRunningScene()) scene->addChild(screen, kZ);
    currentScreen() = screen;
  }
  currentScreen()->showServer();
}

void GameStart::hide() {
  // Taking the screen out of the holder first means that isOpen no longer counts it while onExit
  // runs. The local reference is then released before the purge, so that pictures held by the
  // screen alone can be dropped too.
  Ref<GameStart> screen = std::exchange(currentScreen(), nullptr);
  if (screen && screen->parent()) screen->removeFromParentAndCleanup(true);
  screen = nullptr;
  purgeCaches();
}

bool GameStart::isOpen() { return currentScreen() != nullptr || openFlag; }
void GameStart::setOpen(bool open) { openFlag = open; }

void GameStart::updateUserInfo() {
  if (currentScreen()) currentScreen()->updateLoginUserInfo();
}

// Makes a screen when there is none, but neither adds it to a scene nor builds a page. From then
// on isOpen reports true.
GameStart* GameStart::share() {
  if (!currentScreen()) currentScreen() = makeScreen();
  return currentScreen().get();
}

// Unlike share, this makes nothing and returns null when there is no screen.
GameStart* GameStart::current() { return currentScreen().get(); }

// ---- Node life ----

bool GameStart::init() {
  if (!VxLayer::init()) return false;
  setContentSize(win());
  setTouchEnabled(true);
  return true;
}

// Runs each time the node enters a scene, so the name pools are filled and the sex is set back to
// 1 again on every entry. The observer added here is taken off in onExit.
void GameStart::onEnter() {
  VxLayer::onEnter();
  fillNamePools();
  sex_ = 1;
  GameConnection::addPost(kDoStartDirect, this, VX_SEL(GameStart::doStartDirectNote));
}

void GameStart::onExit() {
  unschedule(VX_SEL(GameStart::showPlayersAfterHide));
  // Takes off every observer of this node, the link observer from showStart included. The flag
  // below must be cleared with it, or a later showStart would take the observer for present and
  // links would do nothing.
  GameConnection::removePostTarget(this);
  observingURL_ = false;
  input_role_name_.reset();
  // The page is taken down while the node's own exit is still to come, so no page, label or input
  // field is left over for the next entry.
  cleanAll();
  VxLayer::onExit();
}

// Registered as a swallowing delegate. As vxTouchBegan claims each touch, touches do not pass on
// to delegates that come after this one in priority.
void GameStart::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

bool GameStart::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  // A touch beside an open name field ends the editing, as if the field had been left.
  if (nameInput_) editRoleNameEnd(nullptr);
  return true;
}

// ---- Pages ----

void GameStart::cleanAll() {
  // Each page builder calls this first, so one page at a time hangs on the node. Fields that are
  // null or already detached are passed over. The casts give the different node types one pointer
  // type for the list.
  for (VxNode* node :
       {static_cast<VxNode*>(menu_.get()), static_cast<VxNode*>(content_.get()),
        static_cast<VxNode*>(scrollLayer_.get()), static_cast<VxNode*>(layer_start_.get()),
        static_cast<VxNode*>(layer_server_.get()), static_cast<VxNode*>(layer_create_.get())}) {
    if (node && node->parent()) node->removeFromParentAndCleanup(true);
  }
  // The loop above works on raw pointers, so the references are dropped only after it. Cleared
  // earlier, a node could be destroyed before its turn.
  menu_ = nullptr;
  content_ = nullptr;
  bottomBar_ = nullptr;
  pageMark_ = nullptr;
  topBar_ = nullptr;
  scrollLayer_ = nullptr;
  layer_start_ = nullptr;
  layer_server_ = nullptr;
  layer_create_ = nullptr;
  server1_ = nullptr;
  server2_ = nullptr;
  selectTarget_ = nullptr;
  loadingOn_ = nullptr;
  listPlayer_ = nullptr;
  moved_.clear();
  isLoadPlayerList_ = false;
  // Moves the request number on, so that a number taken before this cleanup no longer matches.
  ++playersRequest_;
  isShowPlayerList_ = false;
  isHidePlayerList_ = false;
  selectServerId_ = -1;
  serverPlayrs_.clear();
  name_label_ = nullptr;
  dice_ = nullptr;
  note_bg_ = nullptr;
  ship_ = nullptr;
  panel_ = nullptr;
  serverLabel_ = nullptr;
  serverLabelText_.clear();
  // The version label, the input field and the background hang on the screen itself and not on a
  // page layer, so removing the layers above does not take them along.
  hideVersion();
  removeInputField();
  removeChildByTag(kBackgroundTag, true);
  if (portrait_) {
    // The portrait's actions are stopped before it is detached, so that none goes on moving a node
    // that has left the page.
    portrait_->stopAllActions();
    if (portrait_->parent()) portrait_->removeFromParentAndCleanup(true);
    portrait_ = nullptr;
  }
  // Comes last, when the fields no longer hold the old page's nodes and their pictures can count
  // as unused.
  purgeCaches();
}

// Replaces menu_ with an empty menu whose origin is the middle of the screen. Item positions count
// from there, which is why the pages pass screen points through inMenu. Without a page the menu is
// made but not attached.
void GameStart::loadMenu(VxNode* page) {
  menu_ = VxMenu::node();
  if (!menu_ || !page) return;
  menu_->setPosition(centre());
  page->addChild(menu_);
}

void GameStart::showCloseBtn(VxNode* /*page*/) {
  // The button goes into menu_, so loadMenu must have run for the page first.
  if (!menu_) return;
  auto picture = sprite("images/ui/button/bt_close.png");
  auto pressed = sprite("images/ui/button/bt_close.png");
  if (!picture || !pressed) return;
  const CGSize size = picture->contentSize();
  auto normal = VxNode::node();
  // The item is a fifth larger than its picture, which widens the area that takes touches. The
  // picture is set in by a tenth on each side to stay centred: a picture 50 wide gives an item 60
  // wide with 5 free left and right.
  normal->setContentSize(CGSize{size.width * 1.2f, size.height * 1.2f});
  picture->setAnchorPoint(CGPointZero);
  picture->setPosition(CGPoint{size.width * 0.1f, size.height * 0.1f});
  normal->addChild(picture);
  // Scaled from its lower-left corner, the pressed picture fills the whole enlarged item, so it
  // seems to grow around its centre when touched.
  pressed->setScale(1.2f);
  pressed->setAnchorPoint(CGPointZero);
  auto selected = VxNode::node();
  selected->setContentSize(normal->contentSize());
  selected->addChild(pressed);
  // The item belongs to a menu that this screen holds. A strong reference in the handler would
  // close a circle and keep the screen alive for good.
  platform::WeakRef<GameStart> weak(this);
  auto item = VxMenuItemImage::itemWithNormalSprite(normal, selected, [weak](platform::Object*) {
    if (Ref<GameStart> screen = weak.lock()) screen->doCloseBtn();
  });
  if (!item) return;
  // Half the picture from the top-right corner: the picture stays whole on
  // the screen (28 and 14 from the top would cut its upper edge).
  item->setPosition(inMenu(CGPoint{win().width - byDevice(32, 16), win().height - byDevice(32, 16)}));
  menu_->addChild(item);
}

void GameStart::showStart() {
  GameConnection& link = GameConnection::share();
  // Must come before cleanAll, since the layer fields tell which page is being left. Leaving the
  // server page logs out only when connected; leaving the create page logs out in either case.
  // From any other page the connection stays as it is.
  if (layer_server_ && link.isConnection()) link.logout();
  if (layer_create_) link.logout();

  cleanAll();
  layer_start_ = VxLayer::node();
  addChild(layer_start_);
  // The start button, the server button and the account buttons all go into this menu, so it has
  // to exist before any of them.
  loadMenu(layer_start_.get());
  loadStartBackground();

  const CGPoint c = centre();
  addAt(layer_start_, sprite("logo.png"), CGPoint{c.x, c.y + byDevice(50, 40)}, -99);

  if (auto start = imageItem("images/start/btn-start", this, VX_SEL(GameStart::doStart))) {
    start->setTag(kStartTag);
    start->setScale(1.4f);
    // Fixed at 240 on the pad. On the phone it is 50 below the middle, so a screen 320 high puts
    // it at 110.
    start->setPosition(inMenu(CGPoint{c.x, pad() ? 240 : win().height / 2 - 50}));
    menu_->addChild(start);
  }
  platform::WeakRef<GameStart> weak(this);
  if (auto servers = imageItem("images/start/btn-select-server", [weak](platform::Object*) {
        if (Ref<GameStart> screen = weak.lock()) screen->showServer();
      })) {
    servers->setTag(kServerTag);
    servers->setPosition(inMenu(CGPoint{c.x, byDevice(85, 20)}));
    menu_->addChild(servers);
  }

  showServerLabel();

  const std::string notice =
      platform::stringValue(platform::get(GameConnection::share().serverInfo(), "notice"));
  // A notice of fewer than two UTF-16 units counts as none, so a single character such as "0"
  // brings up no board.
  if (platform::utf16Length(notice) >= 2) {
    showNoticeBoard(notice);
    // cleanAll leaves this observer in place, so coming back to the start page from another one
    // would add it a second time without the flag.
    if (!observingURL_) {
      GameConnection::addPost(kURL, this, VX_SEL(GameStart::openURLNote));
      observingURL_ = true;
    }
  }

  showVersion();
  updateLoginUserInfo();
}

// Names the server from the saved configuration. With no saved id (0) it falls back to the
// connection's current server under a different caption. A server the connection does not know
// gets no label.
void GameStart::showServerLabel() {
  std::int32_t id = GameConfigure::shared().serverId();
  std::string caption = gameui::localizedText("start_near_in");
  if (id == 0) {
    id = GameConnection::share().currentServerId();
    caption = gameui::localizedText("start_in");
  }
  const Value& entry = GameConnection::share().getServerInfoById(id);
  if (entry.is_null()) return;
  std::string text =
      gameui::formatText("%@ %@", {caption, platform::stringValue(platform::get(entry, "name"))});
  // For these three states the message replaces the whole text, caption and server name included.
  // Any other state keeps both.
  switch (platform::intValue(platform::get(entry, "status"))) {
    case 4:
      text = gameui::localizedText("start_close_info");
      break;
    case 3:
      text = gameui::localizedText("start_maintenance");
      break;
    case 0:
      text = gameui::localizedText("start_close");
      break;
    default:
      break;
  }
  serverLabelText_ = text;
  auto label = VxLabelTTF::labelWithString(text, kBold, 22);
  if (!label) return;
  // Anchored at its lower edge, the label grows upwards from the point it is given.
  label->setAnchorPoint(CGPoint{0.5f, 0});
  const CGPoint at = pad() ? CGPoint{win().width / 2, 125} : CGPoint{win().width / 2, 50};
  if (!pad()) label->setScale(0.7f);
  label->setPosition(at);

  // A black outline of one point: the label drawn black 24 times around its
  // place into a texture that lies under it.
  const CGSize size = label->contentSize();
  // Two points larger each way than the text, which leaves one point on every side for the shifted
  // copies.
  auto outline = VxRenderTexture::renderTextureWithWidth(static_cast<int>(size.width + 2),
                                                         static_cast<int>(size.height + 2));
  if (outline) {
    // The label itself serves as the brush for its outline, so everything changed for the drawing
    // is remembered here and put back after outline->end().
    const _vxColor3B colour = label->color();
    const _vxBlendFunc blend = label->blendFunc();
    const bool visible = label->visible();
    const CGPoint anchor = label->anchorPoint();
    // The label's anchor point inside the texture, one point in from the edges. Text of 100 by 20
    // with this anchor gives 51 and 1.
    const CGPoint base{size.width * anchor.x + 1, size.height * anchor.y + 1};
    label->setColor(_vxColor3B{0, 0, 0});
    // Additive blending lets the alpha of the overlapping copies build up, while black adds
    // nothing to the colour. The rim becomes denser but stays black.
    label->setBlendFunc(_vxBlendFunc{GL_SRC_ALPHA, GL_ONE});
    label->setVisible(true);
    const float scale = label->scale();
    // Drawn at full size, as the texture is measured from the unscaled text. The outline gets the
    // label's scale afterwards, so the two still match.
    label->setScale(1);
    outline->begin();
    for (int degrees = 0; degrees < 360; degrees += 15) {
      const double a = degrees * M_PI / 180.0;
      // Each step moves the text one point in another direction: up at 0 degrees, to the right at
      // 90.
      label->setPosition(
          CGPoint{base.x + static_cast<float>(std::sin(a)), base.y + static_cast<float>(std::cos(a))});
      label->visit();
    }
    outline->end();
    label->setScale(scale);
    label->setPosition(at);
    label->setColor(colour);
    label->setBlendFunc(blend);
    label->setVisible(visible);
    outline->setScale(scale);
    // The outline is placed by its centre but the label by its anchor, so this works out the
    // label's centre. On the phone, text 20 high at y 50 with scale 0.7 gives 50 + 10 * 0.7 = 57.
    outline->setPosition(CGPoint{at.x - (size.width * anchor.x - size.width / 2) * scale,
                                 at.y - (size.height * anchor.y - size.height / 2) * scale});
    // Added before the label at the same depth, so it is drawn first and lies beneath.
    layer_start_->addChild(outline);
  }
  layer_start_->addChild(label);
  serverLabel_ = label;
}

// Turns a notice into the markup that StringSprite parses. "|" separates the items and "#" an
// item's text from its link. With size 18, "Hello|Forum#forum" becomes
// "Hello#ffffff#18#0|Forum#38d3ff#18#0#URLforum|".
std::string GameStart::noticeMarkup(std::string_view notice, int fontSize) {
  std::string markup;
  for (const std::string& item : platform::split(notice, "|")) {
    const std::vector<std::string> parts = platform::split(item, "#");
    // Escaping comes after both splits, so the notice's own "|" and "#" still work as separators.
    const std::string text = gameui::markupEscape(parts[0]);
    // An item is a link only if its second part has no "::" in it. Otherwise its text is shown as
    // plain white text and the second part is left out. Parts after the second are ignored.
    if (parts.size() >= 2 && std::string_view(parts[1]).find("::") == std::string_view::npos) {
      markup += gameui::formatText("%@#38d3ff#%i#0#URL%@|",
                                   {text, static_cast<long long>(fontSize), gameui::markupEscape(parts[1])});
    } else {
      markup += gameui::formatText("%@#ffffff#%i#0|", {text, static_cast<long long>(fontSize)});
    }
  }
  return markup;
}

// Needs layer_start_ in place. The text goes into a content node, that into a scrolling panel, and
// the panel onto the board. If the text or the panel cannot be made, the board stays up empty.
void GameStart::showNoticeBoard(const std::string& notice) {
  note_bg_ = sprite("images/start/note.png");
  if (!note_bg_) return;
  note_bg_->setAnchorPoint(CGPointZero);
  // A little in from the screen's lower-left corner, so that the board's
  // frame shows whole, its bottom and left side too.
  note_bg_->setPosition(pad() ? CGPoint{8, 8} : CGPoint{4, 4});
  layer_start_->addChild(note_bg_);
  const CGSize board = note_bg_->contentSize();

  const int fontSize = pad() ? 18 : 28;
  auto text = gameui::StringSprite::node();
  if (!text) return;
  text->setContentStr(noticeMarkup(notice, fontSize));
  text->setFontName(std::string(kBold));
  text->setColorStr(std::string("ffffff"));
  text->setViewSize(pad() ? CGSize{board.width - 40, 1} : CGSize{2 * board.width - 40, 2});
  text->setFontSize(fontSize);
  text->setRowHeight(fontSize + 2);
  text->setIsWrapping(true);
  // Parsed once everything above is set, since the size read next is that of the laid-out text.
  text->parse();

  CGSize contentSize = text->contentSize();
  // A short notice still gets content of this least height and hangs from its top. On the pad, a
  // board 300 high gives 235, so text 100 high leaves 135 empty below it.
  const float least = board.height - byDevice(65, 32.5f);
  if (contentSize.height < least) contentSize.height = least;
  auto content = VxNode::node();
  content->setContentSize(contentSize);
  text->setAnchorPoint(CGPoint{0.5f, 1});
  text->setPosition(CGPoint{contentSize.width / 2, contentSize.height});
  content->addChild(text);

  const CGSize view =
      pad() ? CGSize{board.width - 40, board.height - 80} : CGSize{board.width - 20, board.height - 40};
  panel_ = VxPanel::panelWithContent(content, view);
  if (!panel_) return;
  panel_->setPosition(pad() ? CGPoint{20, 20} : CGPoint{10, 10});
  panel_->showScrollBar(VxPanel::kScrollBarImage);
  // Brings the first lines into view; the reader scrolls down from there.
  panel_->updateContentToTop();
  note_bg_->addChild(panel_);
}

// Makes an address out of a link's argument, or gives none when the argument is empty or the
// system browser cannot open the result.
std::optional<std::string> GameStart::noticeLinkAddress(std::string_view argument) {
  if (argument.empty()) return std::nullopt;
  // A scheme: letters, digits, "+", "-" or "." after a letter, then "://".
  std::string address;
  // Asking for something before "://" makes sure there is a first character to test. The casts to
  // unsigned char matter for non-ASCII text, because the character tests are undefined for
  // negative values.
  const std::size_t colon = argument.find("://");
  bool hasScheme =
      colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(argument[0]));
  // One character outside the allowed set means that the text before "://" is no scheme, and the
  // loop ends there.
  for (std::size_t i = 0; hasScheme && i < colon; ++i) {
    const char c = argument[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') hasScheme = false;
  }
  address = hasScheme ? std::string(argument) : "http://" + std::string(argument);
  if (!platform::SystemBrowser::isOpenable(address)) return std::nullopt;
  return address;
}

void GameStart::openURL(const Value& object) {
  if (auto address = noticeLinkAddress(platform::stringValue(object)))
    platform::SystemBrowser::openURL(*address);
}

void GameStart::openURLNote(const platform::Notification& note) {
  // A note posted without a value is ignored.
  if (note.hasValue()) {
    openURL(note.value);
  }
}

// Starts without a tap on the button, so doStartDirect makes no click and leaves out doStart's
// account check.
void GameStart::doStartDirectNote(const platform::Notification& /*note*/) { doStartDirect(); }

void GameStart::updateLoginUserInfo() {
  // updateUserInfo may call this while another page is up. Only the start page shows the account,
  // so elsewhere nothing happens.
  if (!layer_start_) return;
  if (menu_) {
    // The old buttons and the old welcome line go first, so repeated calls leave one of each. The
    // bind button also disappears this way once the player is no longer a guest.
    menu_->removeChildByTag(kLinkBackTag, true);
    menu_->removeChildByTag(kBindTag, true);
  }
  layer_start_->removeChildByTag(kWelcomeTag, true);
  const Dict info = snsUserInfo();
  const bool logined = platform::boolValue(platform::get(info, "isLogined"));
  const bool guest = platform::boolValue(platform::get(info, "isGuest"));
  const CGSize w = win();

  if (menu_) {
    if (auto back = VxMenuItemImage::itemWithNormalImage("images/start/btn-link-back.png", "", this,
                                                         VX_SEL(GameStart::linkButtonBackCall))) {
      back->setTag(kLinkBackTag);
      back->setAnchorPoint(CGPoint{0, 1});
      back->setPosition(inMenu(CGPoint{byDevice(10, 5), w.height}));
      menu_->addChild(back);
    }
    // Binding is offered only to a guest who is logged in. A player who is not logged in has just
    // the back button, which then leads to the login.
    if (guest && logined) {
      if (auto bind = imageItem("images/start/btn-start-bind", this, VX_SEL(GameStart::linkButtonBackCall))) {
        bind->setTag(kBindTag);
        bind->setScale(1.2f);
        bind->setPosition(inMenu(pad() ? CGPoint{300, w.height - 35} : CGPoint{150, w.height - 17}));
        menu_->addChild(bind);
      }
    }
  }

  const std::string text =
      logined
          ? gameui::localizedFormat("start_welcome", {platform::stringValue(platform::get(info, "username"))})
          : gameui::localizedText("start_no_logon");
  if (auto label = shadowLabel(text, kBold, 22, CGSize{0, 0}, 0, kGold)) {
    label->setAnchorPoint(CGPoint{0, 0.5f});
    if (pad()) {
      label->setPosition(CGPoint{90, w.height - 35});
    } else {
      label->setScale(0.8f);
      label->setPosition(CGPoint{45, w.height - 17});
    }
    layer_start_->addChild(label, 10, kWelcomeTag);
  }
}

void GameStart::linkButtonBackCall(platform::Object* sender) {
  if (!checkSNSValid()) return;
  auto* item = dynamic_cast<VxNode*>(sender);
  if (!item) return;
  // Both account buttons share this handler and are told apart by the tags that
  // updateLoginUserInfo gives them.
  if (item->tag() == kLinkBackTag) {
    if (snsLogined()) {
      snsEnterUserCenter();
    } else {
      snsLogin();
    }
  } else if (item->tag() == kBindTag) {
    snsGuestRegist();
  }
}

void GameStart::showVersion() {
  // Makes the call repeatable: the old label goes before a new one is added, and the place is
  // worked out again for the present page.
  hideVersion();
  // Bundle version X gives "vX_8".
  const std::string text =
      gameui::formatText("v%@", {gameui::formatText("%@_%i", {bundleVersion(), static_cast<long long>(8)})});
  if (auto label = shadowLabel(text, kBold, 18, CGSize{0, 0}, 0, kGold)) {
    label->setAnchorPoint(CGPoint{1, 0});
    const float margin = pad() ? 18.0f : 9.0f;
    CGPoint at{win().width - margin, pad() ? 8.0f : 4.0f};
    // Over the frame's bottom bar where the two meet (the phone's bar lies
    // across the screen's lower edge): the label stands on the bar's top.
    VxNode* bar =
        content_ && bottomBar_ && bottomBar_->parent() == content_.get() ? bottomBar_.get() : nullptr;
    // A bar exists only after showContent, so pages with a frame must build it before calling
    // showVersion. On the start page there is none and the label stays at the lower right.
    if (bar) {
      const CGRect box = bar->boundingBox();
      // The label is anchored at its lower-right corner, so it reaches to the left from at.x. At
      // 471 and 80 wide it covers 391 to 471, which meets a bar that runs from 40 to 440.
      const float left = at.x - label->contentSize().width;
      const float right = box.origin.x + box.size.width;
      const bool across = left < right && at.x > box.origin.x;
      const float top = box.origin.y + box.size.height;
      if (across && at.y < top && at.y + label->contentSize().height > box.origin.y) {
        // The frame leaves no room beside it at its foot (the phone's bar
        // lies on the screen's lower edge): the label goes above the frame,
        // at the screen's upper left (the close button holds the upper
        // right), in the middle of the band between the two. Where even
        // that band is too low, it stands on the bar inside the frame's side.
        const float height = label->contentSize().height * label->scaleY();
        // Without a top bar this is the screen's height, which leaves no band above it, so the
        // label ends up on the bottom bar.
        const float frameTop =
            topBar_ ? topBar_->boundingBox().origin.y + topBar_->boundingBox().size.height : win().height;
        // With a screen 320 high, a frame top at 300 and a label 12 high, the label fits and
        // stands at 300 + (20 - 12) / 2 = 304.
        if (frameTop + height <= win().height) {
          label->setAnchorPoint(CGPointZero);
          at = CGPoint{margin, frameTop + (win().height - frameTop - height) / 2};
        } else {
          at.y = top;
          // Still anchored at its right edge, the label is drawn in to stay a margin inside the
          // bar's right end: a bar ending at 440 with margin 9 gives at most 431.
          at.x = std::min(at.x, right - margin);
        }
      }
    }
    label->setPosition(at);
    addChild(label, 100, kVersionTag);
  }
}

void GameStart::hideVersion() { removeChildByTag(kVersionTag, true); }

void GameStart::loadStartBackground() {
  // Cleared by tag first, so that a second call does not stack another background on the first.
  removeChildByTag(kBackgroundTag, true);
  auto layer = VxLayer::node();
  layer->setAnchorPoint(CGPointZero);
  addChild(layer, -100, kBackgroundTag);
  const CGSize size = layer->contentSize();
  const CGPoint c{size.width / 2, size.height / 2};
  // The depths order the scene from back to front: sky picture 1, ship 2, clouds 3, the second
  // picture 10, then the two figures at 11 and 12. The second picture thus covers the ship and
  // clouds but not the figures.
  addAt(layer, sprite("images/start/start-bg/bg1.jpg"), c, 1);
  ship_ = nullptr;
  if (auto ship = sprite("images/start/start-bg/ship.png")) {
    ship_ = ship;
    addAt(layer, ship, c, 2);
    const CGPoint up{c.x, c.y + byDevice(6, 3)};
    // The ship drifts up and back down in 4.5 seconds. Each round ends where it began, so the
    // repeat shows no jump. The cast is needed because the repeat takes an interval action, while
    // the sequence comes back as a more general type.
    ship->runAction(
        VxRepeatForever::actionWithAction(boost::dynamic_pointer_cast<VxActionInterval>(VxSequence::actions(
            VxMoveTo::actionWithDuration(2.25f, up), VxMoveTo::actionWithDuration(2.25f, c)))));
  }
  struct Loop {
    const char* folder;
    CGPoint anchor;
    CGPoint at;
    int z;
  };
  // Places count from the centre, with the phone's distances half of the pad's.
  const Loop loops[] = {
      {"images/start/start-bg/cloud/", CGPointZero, CGPointZero, 3},
      {"images/start/start-bg/p1/", CGPoint{0.5f, 0},
       CGPoint{c.x + byDevice(244, 122), c.y - byDevice(318, 159)}, 11},
      {"images/start/start-bg/p2/", CGPoint{0.5f, 0},
       CGPoint{c.x + byDevice(350, 175), c.y - byDevice(198, 99)}, 12},
  };
  for (const Loop& loop : loops) {
    gameui::AnimationPlayer::Frames frames =
        gameui::AnimationPlayer::loadFileByFileFullPath(loop.folder, "%d.png");
    // A folder without frames is passed over, and the rest of the background still appears.
    if (frames.empty()) continue;
    auto viewer = gameui::AnimationPlayer::makeViewer();
    if (!viewer) continue;
    viewer->setAnchorPoint(loop.anchor);
    addAt(layer, viewer, loop.at, loop.z);
    viewer->playAnimation(frames, 0.1f);
  }
  addAt(layer, sprite("images/start/start-bg/bg2.png"), c, 10);
}

void GameStart::loadBackground() {
  std::string image = "images/start/start-bg.jpg";
  // The create page has a picture of its own and removes whatever background is there. The other
  // pages keep a background that is already up.
  if (layer_create_) {
    image = pad() ? "images/start/create/bg-create.jpg" : "images/ui/wback/bg-create.jpg";
    removeChildByTag(kBackgroundTag, true);
  }
  if (getChildByTag(kBackgroundTag)) return;
  if (auto background = sprite(image)) {
    background->setAnchorPoint(CGPointZero);
    const CGSize size = background->contentSize();
    // A picture narrower or lower than the screen (the phones' pictures on
    // the tall phone) grows, keeping its shape, until it covers it.
    float k = 1;
    // The larger of the two ratios covers the screen both ways. A picture of 480 by 320 on a
    // screen of 568 by 320 gives about 1.18. A picture with no size is left at 1, which avoids
    // dividing by zero.
    if (size.width > 0 && size.height > 0)
      k = std::max({1.0f, win().width / size.width, win().height / size.height});
    background->setScale(k);
    // What overhangs is shared equally by both sides. In that example the picture becomes about
    // 379 high and starts about 29 below the screen's lower edge.
    background->setPosition(
        CGPoint{(win().width - size.width * k) / 2, (win().height - size.height * k) / 2});
    addChild(background, -100, kBackgroundTag);
  }
}

// Builds the frame behind a page, one step above the background. It also sets topBar_ and
// bottomBar_, which showVersion measures, and pageMark_, on which showScorllLayer places its dots,
// so it has to run before both.
void GameStart::showContent() {
  content_ = VxLayer::node();
  addChild(content_, -99);
  const CGSize w = win();
  const float cx = w.width / 2;
  const float cy = w.height / 2;
  addAt(content_, sprite("images/start/title.png"), CGPoint{cx, cy + byDevice(270, 135)}, 0);
  const std::string dir = "images/start/content/";
  topBar_ = sprite(dir + "bar-1.png");
  addAt(content_, topBar_, CGPoint{cx, cy + byDevice(265, 132)}, -100);
  addAt(content_, sprite(dir + "bar-2.png"), CGPoint{cx, byDevice(500, 215)}, -100);
  bottomBar_ = sprite(dir + "bar-3.png");
  // On the phone the bar stands on the screen's lower edge (centred on it,
  // half of it would hang below the screen).
  const float barY = bottomBar_ && !pad() ? bottomBar_->contentSize().height / 2 : 0.0f;
  addAt(content_, bottomBar_, CGPoint{cx, byDevice(70, barY)}, -100);
  // The page dots' pill stands on the bottom bar's gold rule (the bar's top
  // texels), not across it.
  pageMark_ = sprite(dir + "page-index.png");
  // Reads the place the bar was given just above. On the phone, a bar 32 high is centred at 16 and
  // has its top at 32; a pill 10 high then has its centre at 37.
  const float barTop = bottomBar_ ? bottomBar_->position().y + bottomBar_->contentSize().height / 2
                                  : byDevice(86, 16);
  addAt(content_, pageMark_,
        CGPoint{cx, barTop + (pageMark_ ? pageMark_->contentSize().height / 2 : byDevice(16, 8))}, -100);
  if (auto back = sprite(dir + "bg.png")) {
    back->setAnchorPoint(CGPoint{0.5f, 1});
    // A line picture stretched down from under the top bar to the bottom
    // bar: 580 points on the pad, the phone's half-height page half as far.
    back->setScaleY(byDevice(580, 290));
    addAt(content_, back, CGPoint{cx, cy + byDevice(263, 131)}, -101);
  }
}

Ref<VxMenuItem> GameStart::getServerBtn(const Value& server) {
  // Runs on both pictures, because the item shows one or the other and each needs its own name
  // label and status icon.
  auto decorate = [&](const Ref<VxSprite>& image) {
    if (!image) return;
    const CGSize size = image->contentSize();
    const std::string name = platform::stringValue(platform::get(server, "name"));
    if (!name.empty()) {
      if (auto label = shadowLabel(name, kHeiti, 20, CGSize{-1.5f, -1.5f}, 2, kWhite)) {
        label->setPosition(CGPoint{size.width / 2 - byDevice(20, 10), size.height / 2});
        image->addChild(label, 1);
      }
    }
    const Value& status = platform::get(server, "status");
    const int code = platform::intValue(status);
    // Icons are used for states 1 to 3. Any other state, or none at all, leaves the button without
    // one.
    if (!status.is_null() && code >= 1 && code <= 3) {
      if (auto icon = sprite(
              gameui::formatText("images/start/server/status-%i.png", {static_cast<long long>(code)}))) {
        icon->setAnchorPoint(CGPoint{1, 0.5f});
        icon->setPosition(CGPoint{size.width - byDevice(30, 15), size.height / 2});
        image->addChild(icon, 1);
      }
    }
  };
  auto normal = sprite("images/start/server/btn-bg_1.png");
  auto selected = sprite("images/start/server/btn-bg_2.png");
  // With the picture missing, an empty sprite of fixed size keeps the button touchable and gives
  // the name and icon a size to be placed by.
  if (!normal) {
    normal = VxSprite::node();
    normal->setContentSize(pad() ? CGSize{260, 70} : CGSize{130, 35});
  }
  if (!selected) {
    selected = VxSprite::node();
    selected->setContentSize(normal->contentSize());
  }
  decorate(normal);
  decorate(selected);
  auto item =
      VxMenuItemImage::itemWithNormalSprite(normal, selected, this, VX_SEL(GameStart::doSelectServer));
  // The tag carries the server's id to doSelectServer, which is shared by all server buttons.
  if (item) item->setTag(platform::intValue(platform::get(server, "id")));
  return item;
}

std::int32_t GameStart::pageCount(std::size_t servers) {
  // Never less than one, so even an empty server list gives the scroller a page.
  return static_cast<std::int32_t>(servers / static_cast<std::size_t>(kServersPerPage) + 1);
}

void GameStart::showServer() {
  // Checked before cleanAll, so a refusal leaves the present page untouched.
  if (!checkSNSValid()) return;
  click();
  cleanAll();
  layer_server_ = VxLayer::node();
  addChild(layer_server_);
  loadMenu(layer_server_.get());
  showCloseBtn(layer_server_.get());
  loadBackground();
  showContent();

  const CGSize w = win();
  const float cx = w.width / 2;
  const float cy = w.height / 2;
  addAt(layer_server_, sprite("images/start/server/select-server.png"), CGPoint{cx, cy + byDevice(270, 135)},
        0);
  addAt(layer_server_, sprite("images/start/server/msg-last.png"),
        CGPoint{cx - byDevice(150, 75), cy + byDevice(220, 110)}, 0);
  addAt(layer_server_, sprite("images/start/server/msg-offer.png"),
        CGPoint{cx + byDevice(150, 75), cy + byDevice(220, 110)}, 0);

  GameConnection& link = GameConnection::share();
  // The left button is the last server used, the right one the recommended server. Each falls back
  // to the current server when its id is 0, so both can show the same one.
  std::int32_t last = GameConfigure::shared().serverId();
  if (last == 0) last = link.currentServerId();
  std::int32_t offer = link.recommendServerId();
  if (offer == 0) offer = link.currentServerId();
  if (auto button = getServerBtn(link.getServerInfoById(last))) {
    button->setPosition(inMenu(CGPoint{cx - byDevice(150, 75), cy + byDevice(160, 80)}));
    menu_->addChild(button);
    server1_ = button;
  }
  if (auto button = getServerBtn(link.getServerInfoById(offer))) {
    button->setPosition(inMenu(CGPoint{cx + byDevice(150, 75), cy + byDevice(160, 80)}));
    menu_->addChild(button);
    server2_ = button;
  }

  // Gives the reference below something to refer to when the connection has no list, and spares a
  // copy when it has one.
  static const List kNone;
  const List* all = link.getAllServer();
  const List& servers = all ? *all : kNone;
  const std::int32_t pages = pageCount(servers.size());
  VxScrollLayer::Pages layers;
  for (std::int32_t p = 0; p < pages; ++p) {
    auto page = VxLayer::node();
    auto pageMenu = VxMenu::node();
    pageMenu->setPosition(centre());
    page->addChild(pageMenu, 0, kBackgroundTag);
    for (std::int32_t k = 0; k < kServersPerPage; ++k) {
      const std::size_t index = static_cast<std::size_t>(p * kServersPerPage + k);
      if (index >= servers.size()) break;
      auto button = getServerBtn(servers[index]);
      if (!button) continue;
      // Buttons fill two columns row by row, counted from the centre. On the pad k = 0 stands at
      // (-150, 60) and k = 3 at (150, -30); the phone halves both values.
      const int row = k / 2;
      const float x = (k % 2 == 0 ? -1.0f : 1.0f) * byDevice(150, 75);
      const float y = pad() ? static_cast<float>(60 - 90 * row) : static_cast<float>((60 - 90 * row) / 2);
      button->setPosition(CGPoint{x, y});
      pageMenu->addChild(button);
    }
    layers.push_back(page);
  }
  // Relies on pageMark_ from showContent, and showVersion after it on the two bars.
  showScorllLayer(layers);
  showVersion();
}

void GameStart::showScorllLayer(const VxScrollLayer::Pages& pages) {
  scrollLayer_ = VxScrollLayer::nodeWithLayers(pages, 0);
  if (!scrollLayer_) return;
  scrollLayer_->setPagesIndicatorNormalColor(_vxColor4B{255, 255, 255, 255});
  scrollLayer_->setPagesIndicatorSelectedColor(_vxColor4B{178, 67, 0, 255});
  if (!pad()) scrollLayer_->setPagesIndicatorSize(3);
  // The dots stand in the middle of their pill.
  if (pageMark_) scrollLayer_->setPagesIndicatorPosition(pageMark_->position());
  // The size is set before updatePages, so that the pages are laid out for the full screen.
  scrollLayer_->setContentSize(win());
  scrollLayer_->updatePages();
  layer_server_->addChild(scrollLayer_, 10);
}

void GameStart::doStart(platform::Object* /*sender*/) {
  if (!checkSNSValid()) return;
  click();
  // Nothing is posted when the server cannot be entered, and the start page stays up.
  if (GameConnection::share().checkCurrentServerCanEnter()) GameConnection::post(kPassStart);
}

void GameStart::doStartDirect() {
  if (GameConnection::share().checkCurrentServerCanEnter()) GameConnection::post(kPassStart);
}

void GameStart::doCloseBtn() {
  // During a game the server page was opened over it, so closing returns to the game. Otherwise it
  // leads back to the start page, where showStart also ends a login made on the page being left.
  if (isInGame()) {
    closeWindow();
  } else {
    showStart();
  }
}

void GameStart::closeWindow() {
  // hide gives up the holder's reference and the scene's, which may be the last ones. This one
  // keeps the object alive until the method returns.
  Ref<GameStart> keep(this);
  hide();
  if (auto& hook = gameapp::appHooks().showAll) hook();
}

