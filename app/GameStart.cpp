#include "app/GameStart.h"

#include <algorithm>
#include <cmath>

#include "app/AppHooks.h"
#include "app/GameLoading.h"
#include "app/GameSoundManager.h"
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

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

constexpr std::string_view kPassStart = "ConnPost_passStart";
constexpr std::string_view kSelectServerPlayer = "ConnPost_selectServerPlayer";
constexpr std::string_view kDoStartDirect = "ConnPost_doStartDirect";
constexpr std::string_view kURL = "URL";

constexpr const char* kBold = "Verdana-Bold";
constexpr const char* kHeiti = "STHeitiTC-Medium";
constexpr const char* kSystemFont = "Helvetica";
constexpr float kSystemFontSize = 14;
constexpr _vxColor4B kBlack{0, 0, 0, 255};
constexpr _vxColor4B kWhite{255, 255, 255, 255};
constexpr _vxColor4B kGold{250, 190, 60, 255};

// The one start screen, and the flag of setOpen.
Ref<GameStart>& currentScreen() {
  static Ref<GameStart> screen;
  return screen;
}
bool openFlag = false;

bool pad() { return gameui::StringSprite::isPad(); }
float byDevice(float onPad, float onPhone) { return pad() ? onPad : onPhone; }
CGSize win() { return VxDirector::sharedDirector()->winSize(); }
CGPoint centre() { return CGPoint{win().width / 2, win().height / 2}; }
// A window point as a position in a menu placed at the window centre.
CGPoint inMenu(CGPoint windowPoint) {
  return CGPoint{windowPoint.x - centre().x, windowPoint.y - centre().y};
}

void click() {
  if (GameSoundManager* sound = GameSoundManager::shared()) sound->click();
}

Dict snsUserInfo() {
  auto& hook = GameStart::account().userInfo;
  return hook ? hook() : SNSHelper::getUserInfo();
}
bool snsLogined() { return platform::boolValue(platform::get(snsUserInfo(), "isLogined")); }
void snsLogin() {
  if (auto& hook = GameStart::account().login) {
    hook();
  } else if (SNSHelper* helper = SNSHelper::shared()) {
    helper->login();
  }
}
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

VxNode* gameScene() {
  if (auto& hook = gameapp::appHooks().gameScene) {
    if (VxScene* scene = hook()) return scene;
  }
  return VxDirector::sharedDirector()->runningScene();
}

bool isInGame() {
  auto& hook = gameapp::appHooks().isInGame;
  return hook && hook();
}

void resetIntroStep() {
  if (auto& hook = gameapp::appHooks().resetIntroStep) hook();
}

std::string bundleVersion() { return platform::Device::current().bundleVersion(); }

void purgeCaches() {
  VxSpriteFrameCache::sharedSpriteFrameCache()->removeUnusedSpriteFrames();
  VxTextureCache::sharedTextureCache()->removeUnusedTextures();
  VxLabelBMFont::purgeCachedData();
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
}

Ref<VxSprite> sprite(const std::string& path) {
  if (path.empty()) return nullptr;
  return VxSprite::spriteWithFile(path);
}

template <class Parent>
void addAt(const Ref<Parent>& holder, const Ref<VxNode>& node, CGPoint at, int z, int tag = -1) {
  VxNode* parent = holder.get();
  if (!parent || !node) return;
  node->setPosition(at);
  if (tag >= 0) {
    parent->addChild(node, z, tag);
  } else {
    parent->addChild(node, z);
  }
}

Ref<VxLabelFX> shadowLabel(const std::string& text, const char* font, float size, CGSize offset, float blur,
                           _vxColor4B fill) {
  return VxLabelFX::labelWithString(text, font, size, offset, blur, kBlack, fill);
}

// An image button of "<base>_1.png" and "<base>_2.png".
Ref<VxMenuItemImage> imageItem(const std::string& base, platform::Object* target,
                               const VxMenuItem::Action& action) {
  return VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", target, action);
}
Ref<VxMenuItemImage> imageItem(const std::string& base, VxMenuItem::Block block) {
  return VxMenuItemImage::itemWithNormalImage(base + "_1.png", base + "_2.png", std::move(block));
}

}  // namespace

GameStart::~GameStart() = default;

GameStart::Account& GameStart::account() {
  static Account account;
  return account;
}

// ---- Class operations ----

Ref<GameStart> GameStart::makeScreen() { return makeNode<GameStart>(); }

void GameStart::show() {
  // Only one start screen at a time: one still on the scene goes first.
  if (Ref<GameStart> previous = currentScreen()) {
    currentScreen() = nullptr;
    if (previous->parent()) previous->removeFromParentAndCleanup(true);
  }
  Ref<GameStart> screen = makeScreen();
  if (!screen) return;
  if (VxNode* scene = gameScene()) scene->addChild(screen, kZ);
  currentScreen() = screen;
  screen->showStart();
}

void GameStart::create() {
  if (!currentScreen()) {
    Ref<GameStart> screen = makeScreen();
    if (!screen) return;
    if (VxNode* scene = gameScene()) scene->addChild(screen, kZ);
    currentScreen() = screen;
  }
  currentScreen()->showCreate();
}

void GameStart::list() {
  if (!currentScreen()) {
    Ref<GameStart> screen = makeScreen();
    if (!screen) return;
    if (VxNode* scene = gameScene()) scene->addChild(screen, kZ);
    currentScreen() = screen;
  }
  currentScreen()->showServer();
}

void GameStart::hide() {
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

GameStart* GameStart::share() {
  if (!currentScreen()) currentScreen() = makeScreen();
  return currentScreen().get();
}

GameStart* GameStart::current() { return currentScreen().get(); }

// ---- Node life ----

bool GameStart::init() {
  if (!VxLayer::init()) return false;
  setContentSize(win());
  setTouchEnabled(true);
  return true;
}

void GameStart::onEnter() {
  VxLayer::onEnter();
  fillNamePools();
  sex_ = 1;
  GameConnection::addPost(kDoStartDirect, this, VX_SEL(GameStart::doStartDirectNote));
}

void GameStart::onExit() {
  unschedule(VX_SEL(GameStart::showPlayersAfterHide));
  GameConnection::removePostTarget(this);
  observingURL_ = false;
  input_role_name_.reset();
  cleanAll();
  VxLayer::onExit();
}

void GameStart::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

bool GameStart::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (nameInput_) editRoleNameEnd(nullptr);
  return true;
}

// ---- Pages ----

void GameStart::cleanAll() {
  for (VxNode* node :
       {static_cast<VxNode*>(menu_.get()), static_cast<VxNode*>(content_.get()),
        static_cast<VxNode*>(scrollLayer_.get()), static_cast<VxNode*>(layer_start_.get()),
        static_cast<VxNode*>(layer_server_.get()), static_cast<VxNode*>(layer_create_.get())}) {
    if (node && node->parent()) node->removeFromParentAndCleanup(true);
  }
  menu_ = nullptr;
  content_ = nullptr;
  scrollLayer_ = nullptr;
  layer_start_ = nullptr;
  layer_server_ = nullptr;
  layer_create_ = nullptr;
  server1_ = nullptr;
  server2_ = nullptr;
  selectTarget_ = nullptr;
  listPlayer_ = nullptr;
  moved_.clear();
  isLoadPlayerList_ = false;
  ++playersRequest_;
  isShowPlayerList_ = false;
  isHidePlayerList_ = false;
  selectServerId_ = -1;
  serverPlayrs_.clear();
  name_label_ = nullptr;
  note_bg_ = nullptr;
  panel_ = nullptr;
  serverLabel_ = nullptr;
  serverLabelText_.clear();
  hideVersion();
  removeInputField();
  removeChildByTag(kBackgroundTag, true);
  if (portrait_) {
    portrait_->stopAllActions();
    if (portrait_->parent()) portrait_->removeFromParentAndCleanup(true);
    portrait_ = nullptr;
  }
  purgeCaches();
}

void GameStart::loadMenu(VxNode* page) {
  menu_ = VxMenu::node();
  if (!menu_ || !page) return;
  menu_->setPosition(centre());
  page->addChild(menu_);
}

void GameStart::showCloseBtn(VxNode* /*page*/) {
  if (!menu_) return;
  auto picture = sprite("images/ui/button/bt_close.png");
  auto pressed = sprite("images/ui/button/bt_close.png");
  if (!picture || !pressed) return;
  const CGSize size = picture->contentSize();
  auto normal = VxNode::node();
  normal->setContentSize(CGSize{size.width * 1.2f, size.height * 1.2f});
  picture->setAnchorPoint(CGPointZero);
  picture->setPosition(CGPoint{size.width * 0.1f, size.height * 0.1f});
  normal->addChild(picture);
  pressed->setScale(1.2f);
  pressed->setAnchorPoint(CGPointZero);
  auto selected = VxNode::node();
  selected->setContentSize(normal->contentSize());
  selected->addChild(pressed);
  platform::WeakRef<GameStart> weak(this);
  auto item = VxMenuItemImage::itemWithNormalSprite(normal, selected, [weak](platform::Object*) {
    if (Ref<GameStart> screen = weak.lock()) screen->doCloseBtn();
  });
  if (!item) return;
  item->setPosition(inMenu(CGPoint{win().width - byDevice(32, 16), win().height - byDevice(28, 14)}));
  menu_->addChild(item);
}

void GameStart::showStart() {
  GameConnection& link = GameConnection::share();
  if (layer_server_ && link.isConnection()) link.logout();
  if (layer_create_) link.logout();

  cleanAll();
  layer_start_ = VxLayer::node();
  addChild(layer_start_);
  loadMenu(layer_start_.get());
  loadStartBackground();

  const CGPoint c = centre();
  addAt(layer_start_, sprite("logo.png"), CGPoint{c.x, c.y + byDevice(50, 40)}, -99);

  if (auto start = imageItem("images/start/btn-start", this, VX_SEL(GameStart::doStart))) {
    start->setTag(kStartTag);
    start->setScale(1.4f);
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
  if (platform::utf16Length(notice) >= 2) {
    showNoticeBoard(notice);
    if (!observingURL_) {
      GameConnection::addPost(kURL, this, VX_SEL(GameStart::openURLNote));
      observingURL_ = true;
    }
  }

  showVersion();
  updateLoginUserInfo();
}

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
  label->setAnchorPoint(CGPoint{0.5f, 0});
  const CGPoint at = pad() ? CGPoint{win().width / 2, 125} : CGPoint{win().width / 2, 50};
  if (!pad()) label->setScale(0.7f);
  label->setPosition(at);

  // A black outline of one point: the label drawn black 24 times around its
  // place into a texture that lies under it.
  const CGSize size = label->contentSize();
  auto outline = VxRenderTexture::renderTextureWithWidth(static_cast<int>(size.width + 2),
                                                         static_cast<int>(size.height + 2));
  if (outline) {
    const _vxColor3B colour = label->color();
    const _vxBlendFunc blend = label->blendFunc();
    const bool visible = label->visible();
    const CGPoint anchor = label->anchorPoint();
    const CGPoint base{size.width * anchor.x + 1, size.height * anchor.y + 1};
    label->setColor(_vxColor3B{0, 0, 0});
    label->setBlendFunc(_vxBlendFunc{GL_SRC_ALPHA, GL_ONE});
    label->setVisible(true);
    const float scale = label->scale();
    label->setScale(1);
    outline->begin();
    for (int degrees = 0; degrees < 360; degrees += 15) {
      const double a = degrees * M_PI / 180.0;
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
    outline->setPosition(CGPoint{at.x - (size.width * anchor.x - size.width / 2) * scale,
                                 at.y - (size.height * anchor.y - size.height / 2) * scale});
    layer_start_->addChild(outline);
  }
  layer_start_->addChild(label);
  serverLabel_ = label;
}

std::string GameStart::noticeMarkup(std::string_view notice, int fontSize) {
  std::string markup;
  for (const std::string& item : platform::split(notice, "|")) {
    const std::vector<std::string> parts = platform::split(item, "#");
    const std::string text = gameui::markupEscape(parts[0]);
    if (parts.size() >= 2 && std::string_view(parts[1]).find("::") == std::string_view::npos) {
      markup += gameui::formatText("%@#38d3ff#%i#0#URL%@|",
                                   {text, static_cast<long long>(fontSize), gameui::markupEscape(parts[1])});
    } else {
      markup += gameui::formatText("%@#ffffff#%i#0|", {text, static_cast<long long>(fontSize)});
    }
  }
  return markup;
}

void GameStart::showNoticeBoard(const std::string& notice) {
  note_bg_ = sprite("images/start/note.png");
  if (!note_bg_) return;
  note_bg_->setAnchorPoint(CGPointZero);
  note_bg_->setPosition(CGPointZero);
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
  text->parse();

  CGSize contentSize = text->contentSize();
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
  panel_->updateContentToTop();
  note_bg_->addChild(panel_);
}

std::optional<std::string> GameStart::noticeLinkAddress(std::string_view argument) {
  if (argument.empty()) return std::nullopt;
  // A scheme: letters, digits, "+", "-" or "." after a letter, then "://".
  std::string address;
  const std::size_t colon = argument.find("://");
  bool hasScheme =
      colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(argument[0]));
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
  if (note.hasValue()) {
    openURL(note.value);
  }
}

void GameStart::doStartDirectNote(const platform::Notification& /*note*/) { doStartDirect(); }

void GameStart::updateLoginUserInfo() {
  if (!layer_start_) return;
  if (menu_) {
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
  hideVersion();
  const std::string text =
      gameui::formatText("v%@", {gameui::formatText("%@_%i", {bundleVersion(), static_cast<long long>(8)})});
  if (auto label = shadowLabel(text, kBold, 18, CGSize{0, 0}, 0, kGold)) {
    label->setAnchorPoint(CGPoint{1, 0});
    label->setPosition(pad() ? CGPoint{win().width - 18, 8} : CGPoint{win().width - 9, 4});
    addChild(label, 100, kVersionTag);
  }
}

void GameStart::hideVersion() { removeChildByTag(kVersionTag, true); }

void GameStart::loadStartBackground() {
  removeChildByTag(kBackgroundTag, true);
  auto layer = VxLayer::node();
  layer->setAnchorPoint(CGPointZero);
  addChild(layer, -100, kBackgroundTag);
  const CGSize size = layer->contentSize();
  const CGPoint c{size.width / 2, size.height / 2};
  addAt(layer, sprite("images/start/start-bg/bg1.jpg"), c, 1);
  if (auto ship = sprite("images/start/start-bg/ship.png")) {
    addAt(layer, ship, c, 2);
    const CGPoint up{c.x, c.y + byDevice(6, 3)};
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
  if (layer_create_) {
    image = pad() ? "images/start/create/bg-create.jpg" : "images/ui/wback/bg-create.jpg";
    removeChildByTag(kBackgroundTag, true);
  }
  if (getChildByTag(kBackgroundTag)) return;
  if (auto background = sprite(image)) {
    background->setAnchorPoint(CGPointZero);
    const CGSize size = background->contentSize();
    background->setPosition(CGPoint{(win().width - size.width) / 2, (win().height - size.height) / 2});
    addChild(background, -100, kBackgroundTag);
  }
}

void GameStart::showContent() {
  content_ = VxLayer::node();
  addChild(content_, -99);
  const CGSize w = win();
  const float cx = w.width / 2;
  const float cy = w.height / 2;
  addAt(content_, sprite("images/start/title.png"), CGPoint{cx, cy + byDevice(270, 135)}, 0);
  const std::string dir = "images/start/content/";
  addAt(content_, sprite(dir + "bar-1.png"), CGPoint{cx, cy + byDevice(265, 132)}, -100);
  addAt(content_, sprite(dir + "bar-2.png"), CGPoint{cx, byDevice(500, 215)}, -100);
  addAt(content_, sprite(dir + "bar-3.png"), CGPoint{cx, byDevice(70, 0)}, -100);
  addAt(content_, sprite(dir + "page-index.png"), CGPoint{cx, byDevice(95, 15)}, -100);
  if (auto back = sprite(dir + "bg.png")) {
    back->setAnchorPoint(CGPoint{0.5f, 1});
    back->setScaleY(580);
    addAt(content_, back, CGPoint{cx, cy + byDevice(263, 131)}, -101);
  }
}

Ref<VxMenuItem> GameStart::getServerBtn(const Value& server) {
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
  if (item) item->setTag(platform::intValue(platform::get(server, "id")));
  return item;
}

std::int32_t GameStart::pageCount(std::size_t servers) {
  return static_cast<std::int32_t>(servers / static_cast<std::size_t>(kServersPerPage) + 1);
}

void GameStart::showServer() {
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
      const int row = k / 2;
      const float x = (k % 2 == 0 ? -1.0f : 1.0f) * byDevice(150, 75);
      const float y = pad() ? static_cast<float>(60 - 90 * row) : static_cast<float>((60 - 90 * row) / 2);
      button->setPosition(CGPoint{x, y});
      pageMenu->addChild(button);
    }
    layers.push_back(page);
  }
  showScorllLayer(layers);
  showVersion();
}

void GameStart::showScorllLayer(const VxScrollLayer::Pages& pages) {
  scrollLayer_ = VxScrollLayer::nodeWithLayers(pages, 0);
  if (!scrollLayer_) return;
  scrollLayer_->setPagesIndicatorNormalColor(_vxColor4B{255, 255, 255, 255});
  scrollLayer_->setPagesIndicatorSelectedColor(_vxColor4B{178, 67, 0, 255});
  if (!pad()) {
    scrollLayer_->setPagesIndicatorSize(3);
    scrollLayer_->setPagesIndicatorPosition(CGPoint{win().width / 2, 15});
  }
  scrollLayer_->setContentSize(win());
  scrollLayer_->updatePages();
  layer_server_->addChild(scrollLayer_, 10);
}

void GameStart::doStart(platform::Object* /*sender*/) {
  if (!checkSNSValid()) return;
  click();
  if (GameConnection::share().checkCurrentServerCanEnter()) GameConnection::post(kPassStart);
}

void GameStart::doStartDirect() {
  if (GameConnection::share().checkCurrentServerCanEnter()) GameConnection::post(kPassStart);
}

void GameStart::doCloseBtn() {
  if (isInGame()) {
    closeWindow();
  } else {
    showStart();
  }
}

void GameStart::closeWindow() {
  Ref<GameStart> keep(this);
  hide();
  if (auto& hook = gameapp::appHooks().showAll) hook();
}

// ---- Player list ----

void GameStart::doSelectServer(platform::Object* sender) {
  if (isLoadPlayerList_ || isShowPlayerList_ || isHidePlayerList_) return;
  auto* button = dynamic_cast<VxNode*>(sender);
  if (!button) return;
  if (!GameConnection::share().checkServerCanEnter(button->tag())) return;
  if (!snsLogined()) {
    snsLogin();
    return;
  }
  click();
  hidePlayerList();
  if (button->tag() == selectServerId_) {
    selectServerId_ = -1;
    return;
  }
  selectTarget_ = button;
  isLoadPlayerList_ = true;
  selectServerId_ = button->tag();
  isShowPlayerList_ = false;
  requestPlayers();
}

void GameStart::requestPlayers() {
  showLoading(true);
  const std::uint32_t request = ++playersRequest_;
  const GameConnection::ServerPlayersCall reply(
      "didLoadPlayers", [request](platform::Object* target, const Value& players) {
        auto* self = dynamic_cast<GameStart*>(target);
        if (self && self->playersRequest_ == request) self->didLoadPlayers(players);
      });
  GameConnection::share().getServerPlayers(Value(snsUserInfo()), selectServerId_, this, reply);
}

void GameStart::showLoading(bool loading) {
  if (!layer_server_) return;
  layer_server_->removeChildByTag(kLoadingTag, true);
  if (!loading || !selectTarget_) return;
  // Under the tapped button, where the list will open.
  auto label = shadowLabel(gameui::localizedText("start_loading_players"), kHeiti, byDevice(22, 13),
                           CGSize{-1.5f, -1.5f}, 2, _vxColor4B{232, 178, 72, 255});
  if (!label) return;
  CGPoint at = selectTarget_->convertToWorldSpace(CGPointZero);
  at = layer_server_->convertToNodeSpace(at);
  const CGSize size = selectTarget_->contentSize();
  label->setPosition(CGPoint{at.x + size.width / 2, at.y - byDevice(24, 12)});
  layer_server_->addChild(label, 200, kLoadingTag);
}

void GameStart::didLoadPlayers(const Value& players) {
  // A reply for a page that has gone since (cleanAll) is dropped.
  if (!isLoadPlayerList_) return;
  isLoadPlayerList_ = false;
  showLoading(false);
  serverPlayrs_ = players.is_array() ? players.as_array() : List();
  showPlayers();
}

namespace {

// The row of a server button in its page's menu: its index / 2.
int rowOf(VxNode* button) {
  VxNode* menu = button ? button->parent() : nullptr;
  if (!menu || !menu->children()) return 0;
  VxArray* items = menu->children();
  for (std::uint32_t i = 0; i < items->count(); ++i) {
    if (items->objectAtIndex(i) == button) return static_cast<int>(i / 2);
  }
  return 0;
}

}  // namespace

void GameStart::showPlayersAfterHide(float /*dt*/) { showPlayers(); }

void GameStart::showPlayers() {
  isShowPlayerList_ = true;
  if (isHidePlayerList_) return;
  if (!selectTarget_ || !layer_server_) {
    isShowPlayerList_ = false;
    return;
  }
  const CGSize w = win();
  const bool top = selectTarget_ == server1_ || selectTarget_ == server2_;
  const float beforeMoveY = selectTarget_->position().y;
  float tappedOffset = 0;
  moved_.clear();
  auto move = [&](VxNode* button, float offset) {
    const CGPoint home = button->position();
    moved_.push_back(Moved{button, home, offset});
    button->stopAllActions();
    button->runAction(VxMoveTo::actionWithDuration(0.15f, CGPoint{home.x, home.y + offset}));
  };
  if (scrollLayer_) {
    for (const auto& page : scrollLayer_->pages()) {
      VxNode* pageMenu = page->getChildByTag(kBackgroundTag);
      if (!pageMenu || !pageMenu->children()) continue;
      const bool samePage = selectTarget_->parent() == pageMenu;
      const int t = rowOf(selectTarget_.get()) + 1;
      VxArray* items = pageMenu->children();
      for (std::uint32_t i = 0; i < items->count(); ++i) {
        auto* button = dynamic_cast<VxNode*>(items->objectAtIndex(i));
        if (!button) continue;
        const int r = static_cast<int>(i / 2);
        float offset = 0;
        if (top) {
          offset = pad() ? static_cast<float>(30 * r - 90) : static_cast<float>(15 * r - 55);
        } else if (samePage) {
          if (r + 1 > t) {
            offset = pad() ? static_cast<float>(30 * r - 120) : static_cast<float>(15 * r - 63);
          } else {
            offset = pad() ? static_cast<float>(30 * (r + 1) - 10) : static_cast<float>(15 * (r + 1) - 8);
          }
        } else {
          continue;
        }
        if (button == selectTarget_.get()) tappedOffset = offset;
        move(button, offset);
      }
    }
  }

  VxNode* menu = selectTarget_->parent();
  VxNode* holder = menu ? menu->parent() : nullptr;
  listPlayer_ = sprite("images/start/server/player-list-bg.png");
  if (!listPlayer_) {
    listPlayer_ = VxSprite::node();
    listPlayer_->setContentSize(CGSize{w.width, byDevice(200, 100)});
  }
  listPlayer_->setAnchorPoint(CGPoint{0.5f, 0.5f});
  listPlayer_->setScaleX(1);
  listPlayer_->setScaleY(0);
  if (top) {
    listPlayer_->setPosition(CGPoint{w.width / 2, w.height / 2 + byDevice(60, 25)});
  } else {
    const float y = w.height / 2 + beforeMoveY - byDevice(94, 47) + tappedOffset;
    listPlayer_->setPosition(CGPoint{w.width / 2, std::trunc(y)});
  }
  if (holder) holder->addChild(listPlayer_, 100, kPlayerListTag);

  platform::WeakRef<GameStart> weak(this);
  listPlayer_->runAction(
      VxSequence::actions(VxScaleTo::actionWithDuration(0.15f, 1, 1), VxCallBlock::actionWithBlock([weak] {
                            if (Ref<GameStart> screen = weak.lock()) screen->isShowPlayerList_ = false;
                          })));

  const CGSize listSize = listPlayer_->contentSize();
  const float xs[] = {w.width / 2 - byDevice(260, 130), w.width / 2, w.width / 2 + byDevice(260, 130)};
  for (std::size_t e = 0; e < 3; ++e) {
    Ref<VxSimpleButton> slot;
    const bool hasPlayer = e < serverPlayrs_.size();
    if (hasPlayer) {
      const Value& player = serverPlayrs_[e];
      slot = VxSimpleButton::spriteWithFile("images/start/server/p1.png", "images/start/server/p2.png");
      if (!slot) slot = VxSimpleButton::spriteWithSize(pad() ? CGSize{200, 120} : CGSize{100, 60}, nullptr);
      slot->setTag(platform::intValue(platform::get(player, "id")));
      const CGSize size = slot->contentSize();
      if (auto name = shadowLabel(platform::stringValue(platform::get(player, "name")), kHeiti, 22,
                                  CGSize{-1.5f, -1.5f}, 2, _vxColor4B{232, 178, 72, 255})) {
        name->setHorizontalAlignment(0);
        name->setAnchorPoint(CGPoint{0, 1});
        name->setPosition(CGPoint{size.width - byDevice(12, 6), size.height - byDevice(10, 5)});
        slot->addChild(name, 2);
      }
      const std::string level = gameui::localizedFormat(
          "start_level", {static_cast<long long>(platform::intValue(platform::get(player, "level")))});
      if (auto label =
              shadowLabel(level, kHeiti, 20, CGSize{-1.5f, -1.5f}, 2, _vxColor4B{222, 207, 168, 255})) {
        label->setHorizontalAlignment(0);
        label->setAnchorPoint(CGPointZero);
        label->setPosition(CGPoint{size.width - byDevice(12, 6), byDevice(10, 5)});
        slot->addChild(label, 2);
      }
      if (auto head =
              gameui::RoleIconViewerContent::create(platform::intValue(platform::get(player, "rid")), 2)) {
        head->setPosition(CGPoint{size.width / 2, size.height / 2});
        slot->addChild(head, 1);
      }
    } else {
      slot = VxSimpleButton::spriteWithFile("images/start/server/p3.png");
      if (!slot) slot = VxSimpleButton::spriteWithSize(pad() ? CGSize{200, 120} : CGSize{100, 60}, nullptr);
      slot->setTouchScale(1.1f);
      slot->setTag(0);
      const CGSize size = slot->contentSize();
      if (auto name = shadowLabel(gameui::localizedText("start_create"), kHeiti, 24, CGSize{-1.5f, -1.5f}, 2,
                                  _vxColor4B{232, 178, 72, 255})) {
        name->setAnchorPoint(CGPoint{0, 1});
        name->setPosition(CGPoint{size.width - byDevice(12, 6), size.height - byDevice(10, 5)});
        slot->addChild(name, 2);
      }
      if (auto role = shadowLabel(gameui::localizedText("start_role"), kHeiti, 24, CGSize{-1.5f, -1.5f}, 2,
                                  _vxColor4B{222, 207, 168, 255})) {
        role->setAnchorPoint(CGPointZero);
        role->setPosition(CGPoint{size.width - byDevice(12, 6), byDevice(10, 5)});
        slot->addChild(role, 2);
      }
    }
    slot->setPriority(kSlotPriority);
    slot->setTarget(this);
    slot->setCall(VX_SEL(GameStart::selectPlayer));
    slot->setPosition(CGPoint{xs[e], listSize.height / 2});
    listPlayer_->addChild(slot, 1);
  }
}

void GameStart::hidePlayerList() {
  if (listPlayer_) {
    isHidePlayerList_ = true;
    Ref<VxSprite> list = listPlayer_;
    list->stopAllActions();
    list->setScaleX(1);
    list->setScaleY(1);
    platform::WeakRef<GameStart> weak(this);
    list->runAction(VxSequence::actions(VxScaleTo::actionWithDuration(0.15f, 1, 0),
                                        VxCallBlock::actionWithBlock([weak, list] {
                                          list->removeAllChildrenWithCleanup(true);
                                          if (list->parent()) list->removeFromParentAndCleanup(true);
                                          if (Ref<GameStart> screen = weak.lock())
                                            screen->didHidePlayerList();
                                        })));
    for (const Moved& moved : moved_) {
      moved.button->stopAllActions();
      moved.button->runAction(VxMoveTo::actionWithDuration(0.15f, moved.home));
    }
    moved_.clear();
  } else {
    isHidePlayerList_ = false;
  }
  listPlayer_ = nullptr;
}

void GameStart::didHidePlayerList() {
  isHidePlayerList_ = false;
  if (isShowPlayerList_) scheduleOnce(VX_SEL(GameStart::showPlayersAfterHide), 0.001f);
}

void GameStart::selectPlayer(platform::Object* sender) {
  auto* slot = dynamic_cast<VxNode*>(sender);
  if (!slot) return;
  const std::int32_t id = slot->tag() < 1 ? -1 : slot->tag();
  GameConnection& link = GameConnection::share();
  if (isInGame() && id == link.currentPlayerId() && link.currentServerId() == selectServerId_) {
    doCloseBtn();
    return;
  }
  resetIntroStep();
  GameConnection::post(kSelectServerPlayer, Value(Dict{{"sid", selectServerId_}, {"pid", id}}));
}

// ---- Creation page ----

void GameStart::fillNamePools() {
  randomName1_.clear();
  randomLastName1_.clear();
  randomName0_.clear();
  randomLastName0_.clear();
  for (const Value& row : GameDB::shared().getNames()) {
    const int sexOfName = platform::intValue(platform::get(row, "sex"));
    const int kind = platform::intValue(platform::get(row, "t"));
    const std::string text = platform::stringValue(platform::get(row, "n"));
    if (sexOfName == 0) {
      randomLastName0_.push_back(text);
      randomLastName1_.push_back(text);
    } else if (sexOfName == 1 && kind == 1) {
      randomLastName1_.push_back(text);
    } else if (sexOfName == 1 && kind == 2) {
      randomName1_.push_back(text);
    } else if (sexOfName == 2 && kind == 1) {
      randomLastName0_.push_back(text);
    } else if (sexOfName == 2 && kind == 2) {
      randomName0_.push_back(text);
    }
  }
  for (int i = 1; i <= 9; ++i) {
    randomLastName1_.push_back(
        gameui::localizedText(gameui::formatText("start_last_name_%i", {static_cast<long long>(i)})));
  }
  for (int i = 1; i <= 9; ++i) {
    randomName1_.push_back(
        gameui::localizedText(gameui::formatText("start_name_%i", {static_cast<long long>(i)})));
  }
}

const std::vector<std::string>& GameStart::namePool(int sexOfPool, bool familyNames) const {
  if (sexOfPool == 1) return familyNames ? randomLastName1_ : randomName1_;
  return familyNames ? randomLastName0_ : randomName0_;
}

std::size_t GameStart::randomNameIndex(std::size_t n, std::uint32_t draw) {
  if (n <= 1) return 0;
  const std::uint64_t r = draw % (100 * static_cast<std::uint64_t>(n - 1));
  const auto index = static_cast<std::size_t>((static_cast<double>(r) + 100) / 100 + 0.5 - 1);
  return std::min(index, n - 1);
}

std::string GameStart::getRoleName() {
  auto draw = [](const std::vector<std::string>& pool) -> std::string {
    if (pool.empty()) return {};
    return pool[randomNameIndex(pool.size(), platform::Random::shared().uniform32())];
  };
  return draw(namePool(sex_, true)) + draw(namePool(sex_, false));
}

void GameStart::doGetRoleName() {
  select_role_name_ = getRoleName();
  if (name_label_) name_label_->setString(select_role_name_);
  if (nameInput_) nameInput_->setText(select_role_name_);
  input_role_name_.reset();
}

std::string GameStart::portraitPath(std::int32_t roleId) {
  return gameui::formatText("images/start/role/player_sbig_%i.png", {static_cast<long long>(roleId)});
}

VxMenuItemToggle* GameStart::roleToggle(std::int32_t roleId) const {
  return menu_ ? dynamic_cast<VxMenuItemToggle*>(menu_->getChildByTag(roleId)) : nullptr;
}

Ref<VxNode> GameStart::getRoleLabelSprite(std::int32_t roleId, float width, float height) {
  const Value row = GameDB::shared().getRoleInfo(roleId);
  if (row.is_null()) return VxNode::node();
  const Value& office = platform::get(row, "office");
  const Value& info = platform::get(row, "info");
  if (office.is_null() || info.is_null()) return nullptr;
  const Value skill = GameDB::shared().getSkillInfo(platform::intValue(platform::get(row, "sk")));
  const std::string jobText =
      gameui::localizedFormat("start_job", {platform::stringValue(platform::get(row, "job"))});
  const std::string skillText =
      gameui::localizedFormat("start_skill", {platform::stringValue(platform::get(skill, "name"))});
  const std::string officeText = gameui::localizedFormat("start_office", {platform::stringValue(office)});
  if (jobText.empty() || skillText.empty() || officeText.empty()) return nullptr;

  auto node = VxNode::node();
  node->setContentSize(CGSize{width, height});
  node->setAnchorPoint(CGPoint{0.5f, 0.5f});
  const float size = byDevice(15, 19);
  auto label = [&](const std::string& text, float fontSize, _vxColor4B fill) {
    auto made =
        VxLabelFX::labelWithString(text, CGSize{0, 0}, 1, kBold, fontSize, CGSize{0, 0}, 0, kBlack, fill);
    return made;
  };
  auto title = label(platform::stringValue(office), byDevice(22, 24), kWhite);
  auto infoLabel = label(platform::stringValue(info), size, _vxColor4B{150, 150, 150, 255});
  const _vxColor4B orange{240, 150, 28, 255};
  auto job = label(jobText, size, orange);
  auto skillLabel = label(skillText, size, orange);
  auto officeLabel = label(officeText, size, orange);
  if (!title || !infoLabel || !job || !skillLabel || !officeLabel) return node;
  for (auto* each : {infoLabel.get(), job.get(), skillLabel.get(), officeLabel.get()})
    each->setAnchorPoint(CGPoint{0, 0.5f});
  if (pad()) {
    title->setPosition(CGPoint{width / 2, 108});
    infoLabel->setPosition(CGPoint{20, 80});
    job->setPosition(CGPoint{20, 50});
    skillLabel->setPosition(CGPoint{135, 50});
    officeLabel->setPosition(CGPoint{20, 25});
  } else {
    const CGSize t = title->contentSize();
    title->setPosition(CGPoint{(t.width / 2 + 138) / 2, height - 10});
    const float left = title->position().x - t.width / 2;
    auto below = [&](VxNode* line, VxNode* previous, float previousHeight) {
      line->setPosition(
          CGPoint{left, previous->position().y - previousHeight / 2 - 2 - line->contentSize().height / 2});
    };
    infoLabel->setPosition(
        CGPoint{left, title->position().y - t.height / 2 - 2 - infoLabel->contentSize().height / 2});
    below(job.get(), infoLabel.get(), infoLabel->contentSize().height);
    below(skillLabel.get(), job.get(), job->contentSize().height);
    below(officeLabel.get(), skillLabel.get(), skillLabel->contentSize().height);
  }
  for (auto* each : {title.get(), infoLabel.get(), job.get(), skillLabel.get(), officeLabel.get()})
    node->addChild(each);
  return node;
}

void GameStart::showCreate() {
  const CGSize w = win();
  const CGSize box = pad() ? CGSize{250, 228} : CGSize{216, 100};
  const float margin = byDevice(36, 18);
  const float offset = (!pad() && std::max(w.width, w.height) == 568) ? 44 : 0;

  cleanAll();
  layer_create_ = VxLayer::node();

  std::vector<CGPoint> centres;
  if (pad()) {
    centres = {CGPoint{margin + box.width / 2, w.height - margin - box.height / 2},
               CGPoint{margin + box.width / 2, w.height / 2},
               CGPoint{margin + box.width / 2, margin + box.height / 2}};
  } else {
    CGPoint at{offset + box.width / 2, w.height - box.height / 2 - 5};
    for (int i = 0; i < 3; ++i) {
      centres.push_back(at);
      at.y -= box.height + 5.25f;
    }
  }
  for (const CGPoint& at : centres) {
    auto holder = VxNode::node();
    holder->setContentSize(box);
    holder->setAnchorPoint(CGPoint{0.5f, 0.5f});
    if (auto back = sprite("images/start/create/role_button_bg.png")) {
      const CGSize size = back->contentSize();
      back->setScaleX(size.width > 0 ? box.width / size.width : 1);
      back->setScaleY(size.height > 0 ? box.height / size.height : 1);
      back->setPosition(CGPoint{box.width / 2, box.height / 2});
      holder->addChild(back);
    }
    addAt(layer_create_, holder, at, 0);
  }
  std::vector<Ref<VxNode>> descriptions;
  for (std::int32_t role : {1, 3, 5}) descriptions.push_back(getRoleLabelSprite(role, box.width, box.height));

  addChild(layer_create_);
  loadMenu(layer_create_.get());
  showCloseBtn(layer_create_.get());
  loadBackground();

  const char* padPoints[] = {"{-420,290}", "{-280,290}",  "{-420,60}",
                             "{-280,60}",  "{-420,-175}", "{-280,-175}"};
  const char* phonePoints[] = {"{-210,125}", "{-56,86}",   "{-210,20}",
                               "{-56,-19}",  "{-210,-86}", "{-56,-124}"};
  for (std::int32_t role = 1; role <= 6; ++role) {
    auto off = VxMenuItemImage::itemWithNormalImage("images/start/create/bt_c1.png",
                                                    "images/start/create/bt_c1.png");
    auto on = VxMenuItemImage::itemWithNormalImage("images/start/create/bt_c2.png",
                                                   "images/start/create/bt_c2.png");
    if (!off || !on) continue;
    auto toggle = VxMenuItemToggle::itemWithTarget(this, VX_SEL(GameStart::doSelectRole), {off, on});
    if (!toggle) continue;
    toggle->setTag(role);
    const platform::Point point =
        platform::pointFromString(pad() ? padPoints[role - 1] : phonePoints[role - 1]);
    const CGPoint at{point.x, point.y};
    toggle->setPosition(at);
    if (!pad()) toggle->setScale(1.15f);
    menu_->addChild(toggle);
    if (auto head = gameui::RoleIconViewerContent::create(role, 1)) {
      head->setScale(byDevice(0.68f, 0.78f));
      head->setAnchorPoint(CGPoint{0.5f, 0});
      const CGSize size = toggle->contentSize();
      const float scale = toggle->scale();
      const CGPoint corner{centre().x + at.x + size.width * scale / 2,
                           centre().y + at.y - size.height * scale / 2};
      addAt(layer_create_, head, corner, 5);
    }
  }
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    if (descriptions[i]) addAt(layer_create_, descriptions[i], centres[i], 1);
  }

  if (pad()) {
    if (auto create = imageItem("images/start/btn-start", this, VX_SEL(GameStart::doCreate))) {
      create->setTag(kStartTag);
      create->setPosition(inMenu(CGPoint{w.width / 2 + 110, w.height / 2 - 310}));
      menu_->addChild(create);
    }
  } else if (auto create = imageItem("images/ui/wback/btn-start", this, VX_SEL(GameStart::doCreate))) {
    create->setTag(kStartTag);
    create->setScale(0.9f);
    create->setPosition(inMenu(CGPoint{w.width / 2 + 110, w.height / 2 - 137.5f}));
    menu_->addChild(create);
  }

  auto nameBox = sprite(pad() ? "images/start/create/bg-input.png" : "images/ui/wback/bg-input.png");
  if (!nameBox) {
    nameBox = VxSprite::node();
    nameBox->setContentSize(pad() ? CGSize{200, 40} : CGSize{150, 24});
  }
  addAt(layer_create_, nameBox, pad() ? CGPoint{620, 176} : CGPoint{w.width / 2 + 110, 82}, 12, kNameBoxTag);
  name_label_ = shadowLabel("", kHeiti, 18, CGSize{-1.5f, -1.5f}, 2, kWhite);
  if (name_label_) {
    name_label_->setAnchorPoint(CGPoint{0, 0.5f});
    const CGSize size = nameBox->contentSize();
    name_label_->setPosition(pad() ? CGPoint{5, size.height / 2 - 2} : CGPoint{2, size.height / 2 - 1});
    nameBox->addChild(name_label_);
  }

  platform::WeakRef<GameStart> weak(this);
  if (auto dice = imageItem("images/start/create/btn_random", [weak](platform::Object*) {
        if (Ref<GameStart> screen = weak.lock()) screen->doGetRoleName();
      })) {
    auto diceMenu = VxMenu::node();
    diceMenu->setPosition(centre());
    if (pad()) {
      dice->setPosition(inMenu(CGPoint{w.width / 2 + 205, w.height / 2 - 207}));
    } else {
      dice->setScale(1.4f);
      dice->setPosition(inMenu(CGPoint{w.width / 2 + 185.5f, w.height / 2 - 78.5f}));
    }
    diceMenu->addChild(dice);
    layer_create_->addChild(diceMenu, 999);
  }

  if (auto open = VxMenuItemImage::itemWithNormalImage("images/btn-tmp.png", "images/btn-tmp.png",
                                                       [weak](platform::Object*) {
                                                         if (Ref<GameStart> screen = weak.lock())
                                                           screen->doShowInput();
                                                       })) {
    open->setOpacity(0);
    if (pad()) {
      open->setPosition(inMenu(CGPoint{w.width / 2 + 78, w.height / 2 - 207}));
      open->setScaleX(10);
      open->setScaleY(2);
    } else {
      open->setPosition(inMenu(CGPoint{w.width / 2 + 92, w.height / 2 - 78.5f}));
      open->setScaleX(15);
      open->setScaleY(2.5f);
    }
    menu_->addChild(open);
  }

  select_role_id_ = 1;
  showSelectRole();
  doGetRoleName();
  if (VxMenuItemToggle* first = roleToggle(1)) first->setSelectedIndex(1);
}

void GameStart::doSelectRole(platform::Object* sender) {
  auto* toggle = dynamic_cast<VxMenuItemToggle*>(sender);
  if (!toggle) return;
  click();
  if (VxMenuItemToggle* previous = roleToggle(select_role_id_)) previous->setSelectedIndex(0);
  select_role_id_ = toggle->tag();
  showSelectRole();
  sex_ = toggle->tag() % 2;
  toggle->setSelectedIndex(1);
  doGetRoleName();
}

void GameStart::showSelectRole() {
  if (portrait_) {
    portrait_->stopAllActions();
    if (portrait_->parent()) portrait_->removeFromParentAndCleanup(true);
    portrait_ = nullptr;
  }
  auto picture = sprite(portraitPath(select_role_id_));
  if (!picture) return;
  picture->setAnchorPoint(CGPoint{0.5f, 0});
  if (pad()) {
    picture->setPosition(CGPoint{630, 200});
  } else {
    picture->setScale(0.82f);
    picture->setPosition(CGPoint{win().width / 2 + 105, 80});
  }
  addChild(picture, -1);
  portrait_ = picture;
}

void GameStart::doShowInput() {
  if (nameInput_) return;
  showInputField();
}

void GameStart::showInputField() {
  const CGSize w = win();
  CGRect frame;
  std::string font = kBold;
  float size = 16;
  if (pad()) {
    frame = CGRect{{495, w.height - 570}, {190, 28}};
  } else {
    const float x = std::max(w.width, w.height) == 568 ? 300.75f : 256.75f;
    frame = CGRect{{x, 68}, {150.25f, 21}};
    size = 11;
  }
  nameInput_ = VxTextField::fieldWithFrame(frame);
  if (!nameInput_) return;
  nameInput_->setFont(font, size);
  nameInput_->setBorderStyle(VxTextField::BorderStyle::RoundedRect);
  nameInput_->setText(input_role_name_ ? *input_role_name_ : select_role_name_);
  nameInput_->setDelegate(this);
  nameInput_->setReturnKeyType(VxTextField::ReturnKeyType::Done);
  nameInput_->setHidden(true);
  nameInput_->addToView();
  nameInput_->becomeFirstResponder();
  if (layer_create_) {
    Ref<VxTextField> field = nameInput_;
    layer_create_->runAction(
        VxSequence::actions(VxMoveTo::actionWithDuration(0.2f, CGPoint{0, byDevice(380, 160)}),
                            VxCallBlock::actionWithBlock([field] { field->setHidden(false); })));
  }
}

void GameStart::removeInputField() {
  if (!nameInput_) return;
  Ref<VxTextField> field = std::exchange(nameInput_, nullptr);
  field->setDelegate(nullptr);
  field->removeFromSuperview();
}

float GameStart::systemTextWidth(const std::string& text, float fontSize) {
  platform::TextStyle style;
  style.fontName = kSystemFont;
  style.fontSize = fontSize;
  auto size = platform::FontRasterizer::shared().measure(text, style);
  return size ? size->width : 0;
}

void GameStart::editRoleNameEnd(platform::Object* /*sender*/) {
  if (!nameInput_) return;
  if (layer_create_) {
    layer_create_->stopAllActions();
    layer_create_->runAction(VxMoveTo::actionWithDuration(0.2f, CGPointZero));
  }
  Ref<VxTextField> field = std::exchange(nameInput_, nullptr);
  field->setDelegate(nullptr);
  field->resignFirstResponder();
  field->removeFromSuperview();

  const float fontSize = name_label_ ? name_label_->fontSize() : 18;
  const float limit = byDevice(175, 275);
  std::string kept;
  float width = 0;
  const std::string typed = field->text();
  for (std::size_t at = 0; at < typed.size();) {
    const std::string character = typed.substr(at, platform::decodeUtf8(typed, at).size);
    width += systemTextWidth(character, fontSize);
    if (width > limit) break;
    kept += character;
    at += character.size();
  }
  input_role_name_ = kept;
  if (name_label_) {
    name_label_->setString(kept);
    name_label_->setVisible(true);
  }
}

bool GameStart::acceptsNameReplacement(std::string_view replacement) {
  if (replacement.empty() || replacement.size() > 10) return true;
  const auto b0 = static_cast<unsigned char>(replacement[0]);
  const auto b1 = replacement.size() > 1 ? static_cast<unsigned char>(replacement[1]) : 0;
  if (b0 == 0xF0 && b1 >= 0x80 && b1 <= 0x9F) return false;
  if (b0 == 0xE2 && b1 >= 0x80 && b1 <= 0x9E) return false;
  if (b0 >= 0x31 && b0 <= 0x3A && b1 == 0xE2) return false;
  return true;
}

bool GameStart::textField(VxTextField* /*field*/, NSRange /*range*/, const std::string& replacement) {
  return acceptsNameReplacement(replacement);
}

bool GameStart::textFieldShouldReturn(VxTextField* /*field*/) {
  editRoleNameEnd(nullptr);
  return true;
}

void GameStart::textFieldDidEndEditing(VxTextField* /*field*/) { editRoleNameEnd(nullptr); }

bool GameStart::textFieldShouldEndEditing(VxTextField* /*field*/) { return true; }

GameStart::NameCheck GameStart::checkNameLength(std::string_view name) {
  NameCheck check;
  for (char c : name) {
    if (c != ' ') check.name.push_back(c);
  }
  const std::size_t bytes = check.name.size();
  if (bytes == 0) {
    check.refusal = "start_input_name";
  } else if (bytes < 4) {
    check.refusal = "start_not_use";
  } else if (bytes >= 16) {
    check.refusal = "start_name_long";
  }
  return check;
}

void GameStart::doCreate(platform::Object* /*sender*/) {
  click();
  if (nameInput_) {
    select_role_name_ = nameInput_->text();
    if (name_label_) name_label_->setString(select_role_name_);
    if (input_role_name_) input_role_name_ = nameInput_->text();
  }
  const NameCheck check = checkNameLength(input_role_name_ ? *input_role_name_ : select_role_name_);
  if (!check.refusal.empty()) {
    gameui::ShowItem::showItemAct(gameui::localizedText(check.refusal));
    return;
  }
  if (!GameFilter::validContract(check.name)) {
    if (gameui::Window* window = gameui::Window::shared()) window->setVisible(true);
    gameui::ShowItem::showItemAct(gameui::localizedText("start_not_use"));
    return;
  }
  if (systemTextWidth(check.name, kSystemFontSize) > 75) {
    gameui::ShowItem::showItemAct(gameui::localizedText("start_not_use"));
    return;
  }
  resetIntroStep();
  GameLoading::showMessage("", true);
  GameConnection::share().newPlayer(check.name, select_role_id_);
}
