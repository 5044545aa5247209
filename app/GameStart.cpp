#include "app/GameStart.h"

namespace {
bool openFlag = false;
}

GameStart::~GameStart() = default;
void GameStart::show() {}
void GameStart::create() {}
void GameStart::list() {}
void GameStart::hide() {}
bool GameStart::isOpen() { return openFlag; }
void GameStart::setOpen(bool open) { openFlag = open; }
void GameStart::updateUserInfo() {}
GameStart* GameStart::share() { return nullptr; }
GameStart* GameStart::current() { return nullptr; }
void GameStart::showStart() {}
void GameStart::showServer() {}
void GameStart::showCreate() {}
void GameStart::updateLoginUserInfo() {}
void GameStart::showVersion() {}
void GameStart::hideVersion() {}
void GameStart::cleanAll() {}
void GameStart::loadMenu(VxNode*) {}
void GameStart::showCloseBtn(VxNode*) {}
void GameStart::loadStartBackground() {}
void GameStart::loadBackground() {}
void GameStart::showContent() {}
Ref<VxMenuItem> GameStart::getServerBtn(const platform::Value&) { return nullptr; }
void GameStart::showScorllLayer(const VxScrollLayer::Pages&) {}
void GameStart::doStart(platform::Object*) {}
void GameStart::doStartDirect() {}
void GameStart::doCloseBtn() {}
void GameStart::closeWindow() {}
void GameStart::linkButtonBackCall(platform::Object*) {}
void GameStart::doSelectServer(platform::Object*) {}
void GameStart::openURL(const platform::Value&) {}
void GameStart::didLoadPlayers(const platform::Value&) {}
void GameStart::showPlayers() {}
void GameStart::hidePlayerList() {}
void GameStart::selectPlayer(platform::Object*) {}
void GameStart::doSelectRole(platform::Object*) {}
void GameStart::showSelectRole() {}
Ref<VxNode> GameStart::getRoleLabelSprite(std::int32_t, float, float) { return nullptr; }
std::string GameStart::getRoleName() { return {}; }
void GameStart::doGetRoleName() {}
void GameStart::doShowInput() {}
void GameStart::showInputField() {}
void GameStart::removeInputField() {}
void GameStart::editRoleNameEnd(platform::Object*) {}
void GameStart::doCreate(platform::Object*) {}
bool GameStart::textField(VxTextField*, NSRange, const std::string&) { return true; }
bool GameStart::textFieldShouldReturn(VxTextField*) { return true; }
void GameStart::textFieldDidEndEditing(VxTextField*) {}
bool GameStart::textFieldShouldEndEditing(VxTextField*) { return true; }
bool GameStart::init() { return VxLayer::init(); }
void GameStart::onEnter() { VxLayer::onEnter(); }
void GameStart::onExit() { VxLayer::onExit(); }
void GameStart::registerWithTouchDispatcher() {}
bool GameStart::vxTouchBegan(VxTouch*, VxEvent*) { return true; }
std::int32_t GameStart::pageCount(std::size_t servers) { return static_cast<std::int32_t>(servers / 8 + 1); }
std::string GameStart::noticeMarkup(std::string_view, int) { return {}; }
std::optional<std::string> GameStart::noticeLinkAddress(std::string_view) { return std::nullopt; }
bool GameStart::acceptsNameReplacement(std::string_view) { return true; }
GameStart::NameCheck GameStart::checkNameLength(std::string_view) { return {}; }
std::size_t GameStart::randomNameIndex(std::size_t, std::uint32_t) { return 0; }
std::string GameStart::portraitPath(std::int32_t) { return {}; }
const std::vector<std::string>& GameStart::namePool(int, bool) const { return randomName1_; }
