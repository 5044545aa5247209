#pragma once
// The start screen between start-up and the world: the title page (start
// button, chosen server, notice board, account bar), the server page (every
// server of the server list in pages of 8, and under a tapped server the
// account's characters on it in three slots), and the character-creation
// page (six roles, their class descriptions, a portrait, a random or typed
// name and the create button).
//
// One start screen exists at a time; the class operations make, show and
// remove it, and the game scene drives it through them as the login road
// advances. It lies on the game scene at z 32767 and, while it is in the
// scene, claims every touch (targeted, priority -100, swallowing); the menus
// of its pages (priority -128) and the player slots (-255) are served first.
//
// What it needs of the world goes through gameapp::appHooks() (the game
// scene, whether a player is in the world, showAll, the tutorial reset).
//
// Data from outside is handled defensively: notice links open only http and
// https addresses (a link with a scheme keeps it, one without gets "http://");
// the notice markup can only make "URL" links; the player list is fetched
// asynchronously (the screen shows its loading state meanwhile); names go to
// the server as a dictionary value; random draws from empty or one-name pools
// are safe.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/VxLayer.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "ui/VxPanel.h"
#include "ui/VxScrollLayer.h"
#include "ui/VxTextField.h"

class GameStart : public VxLayer, public VxTextFieldDelegate {
 public:
  static constexpr int kZ = 32767;
  static constexpr std::int32_t kTouchPriority = -100;
  static constexpr std::int32_t kSlotPriority = -255;
  static constexpr std::int32_t kServersPerPage = 8;
  static constexpr int kBackgroundTag = 123;
  static constexpr int kVersionTag = 8888;
  static constexpr int kWelcomeTag = 21301;
  static constexpr int kLinkBackTag = 701;
  static constexpr int kBindTag = 702;
  static constexpr int kPlayerListTag = 1333;
  static constexpr int kNameBoxTag = 789;
  static constexpr int kStartTag = 101;
  static constexpr int kServerTag = 102;
  // The loading mark shown on the server page while a player list is fetched.
  static constexpr int kLoadingTag = 1334;

  GameStart() = default;
  ~GameStart() override;

  // ---- Class operations.
  // A new start screen on the game scene at kZ, remembered, on its title page.
  static void show();
  // The creation page (a start screen made as show does when none exists).
  static void create();
  // The server page (a start screen made when none exists).
  static void list();
  // Removes the start screen with clean-up, forgets it and purges the
  // engine's caches of what is no longer used.
  static void hide();
  static bool isOpen();
  // Marks the start screen open or closed without making one (tests of
  // others that only ask isOpen).
  static void setOpen(bool open);
  static void updateUserInfo();
  // The current start screen; when none exists, one is made and remembered
  // without a parent.
  static GameStart* share();
  // The current one or null.
  static GameStart* current();

  // The channel account as the screen sees it: the login dictionary
  // (SNSHelper::getUserInfo) and the account screens. Replaceable, so that
  // tests can sign in without a channel; empty slots answer the defaults
  // (SNSHelper's dictionary and the shared wrapper's screens).
  struct Account {
    std::function<platform::Dict()> userInfo;
    std::function<void()> login;
    std::function<void()> enterUserCenter;
    std::function<void()> guestRegist;
  };
  static Account& account();

  // ---- Pages.
  void showStart();
  void showServer();
  void showCreate();
  void updateLoginUserInfo();
  void showVersion();
  void hideVersion();
  void cleanAll();
  void loadMenu(VxNode* page);
  void showCloseBtn(VxNode* page);
  void loadStartBackground();
  void loadBackground();
  void showContent();
  Ref<VxMenuItem> getServerBtn(const platform::Value& server);
  void showScorllLayer(const VxScrollLayer::Pages& pages);

  // ---- Actions.
  void doStart(platform::Object* sender);
  void doStartDirect();
  void doCloseBtn();
  void closeWindow();
  void linkButtonBackCall(platform::Object* sender);
  void doSelectServer(platform::Object* sender);
  // "URL" handler: opens the link argument.
  void openURL(const platform::Value& object);
  bool checkSNSValid() const { return true; }

  // ---- Player list.
  void didLoadPlayers(const platform::Value& players);
  void showPlayers();
  void hidePlayerList();
  void selectPlayer(platform::Object* sender);

  // ---- Creation page.
  void doSelectRole(platform::Object* sender);
  void showSelectRole();
  Ref<VxNode> getRoleLabelSprite(std::int32_t roleId, float width, float height);
  std::string getRoleName();
  void doGetRoleName();
  void doShowInput();
  void showInputField();
  void removeInputField();
  void editRoleNameEnd(platform::Object* sender);
  void doCreate(platform::Object* sender);

  // VxTextFieldDelegate.
  bool textField(VxTextField* field, NSRange range, const std::string& replacement) override;
  bool textFieldShouldReturn(VxTextField* field) override;
  void textFieldDidEndEditing(VxTextField* field) override;
  bool textFieldShouldEndEditing(VxTextField* field) override;

  // ---- Node life.
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void registerWithTouchDispatcher() override;
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  // ---- Rules, as data (tested apart from the screen).
  // Pages of the server pager: servers / 8 + 1.
  static std::int32_t pageCount(std::size_t servers);
  // The notice text as rich-text markup: items split at "|", text and link
  // argument split at "#"; texts and arguments lose the markup's separators,
  // and an argument holding "::" (which would name another link action)
  // leaves its item plain text.
  static std::string noticeMarkup(std::string_view notice, int fontSize);
  // The address a notice link opens: the argument with "http://" before it
  // unless it already has a scheme; nothing for an empty argument or an
  // address the system browser refuses (any scheme but http, https and mailto).
  static std::optional<std::string> noticeLinkAddress(std::string_view argument);
  // The filter of the name field: whether a replacement text may go in.
  static bool acceptsNameReplacement(std::string_view replacement);
  // The name without blanks (" ") and the key of the rule it breaks by
  // length ("start_input_name", "start_not_use", "start_name_long"), or an
  // empty key when its length passes.
  struct NameCheck {
    std::string name;
    std::string refusal;
    // Refused for a markup token or special character (GameFilter).
    bool byFilter = false;
  };
  static NameCheck checkNameLength(std::string_view name);
  // The width rule of a name: at most 75 points wide in the system font at
  // the system font size.
  static bool nameFitsWidth(const std::string& name);
  // Every rule a new character's name is held to before "new" goes out, in
  // order: the length rule, GameFilter::validContract ("start_not_use",
  // byFilter), the width rule ("start_not_use"). The stand-in game server
  // holds names to the same rules but the width (tools/standin/PlayerNames.h).
  static NameCheck checkName(std::string_view typed);
  // The index a 32-bit draw gives in a pool of n names: r = draw mod 100 (n -
  // 1), r / 100 rounded to the nearest; 0 for pools of one or none.
  static std::size_t randomNameIndex(std::size_t n, std::uint32_t draw);
  // The role portrait of a role id.
  static std::string portraitPath(std::int32_t roleId);

  // ---- State, for the game scene and tests.
  VxNode* layerStart() const { return layer_start_.get(); }
  VxNode* layerServer() const { return layer_server_.get(); }
  VxNode* layerCreate() const { return layer_create_.get(); }
  VxMenu* menu() const { return menu_.get(); }
  // The frame's bottom bar among the page's artwork (showContent).
  VxNode* bottomBar() const { return bottomBar_.get(); }
  // The dark pill the page dots stand on.
  VxNode* pageMark() const { return pageMark_.get(); }
  VxScrollLayer* scrollLayer() const { return scrollLayer_.get(); }
  VxSprite* listPlayer() const { return listPlayer_.get(); }
  VxNode* noteBoard() const { return note_bg_.get(); }
  // The title page's ship picture (null elsewhere).
  VxNode* ship() const { return ship_.get(); }
  // The server page's frame artwork (showContent; null elsewhere).
  VxNode* content() const { return content_.get(); }
  // The text that says a player list is loading (null when none is).
  VxNode* loadingMark() const;
  VxLabelFX* nameLabel() const { return name_label_.get(); }
  VxTextField* nameInput() const { return nameInput_.get(); }
  // The creation page's dice button (null elsewhere).
  VxNode* diceButton() const { return dice_.get(); }
  VxNode* portrait() const { return portrait_.get(); }
  // Where a name may stand on the creation page: the name box, in the page's
  // resting coordinates, less the part the dice button covers.
  CGRect nameRoom() const;
  std::int32_t selectServerId() const { return selectServerId_; }
  std::int32_t selectRoleId() const { return select_role_id_; }
  std::int32_t sex() const { return sex_; }
  const std::string& selectRoleName() const { return select_role_name_; }
  const std::optional<std::string>& inputRoleName() const { return input_role_name_; }
  bool isLoadPlayerList() const { return isLoadPlayerList_; }
  bool isShowPlayerList() const { return isShowPlayerList_; }
  bool isHidePlayerList() const { return isHidePlayerList_; }
  const platform::List& serverPlayers() const { return serverPlayrs_; }
  const std::vector<std::string>& namePool(int sexOfPool, bool familyNames) const;
  // The server label of the title page (null when none).
  VxNode* serverLabel() const { return serverLabel_.get(); }
  // The caption and name of the server label ("" when none).
  const std::string& serverLabelText() const { return serverLabelText_; }

 private:
  static Ref<GameStart> makeScreen();
  // The player list shown again once the hidden one has gone (scheduled).
  void showPlayersAfterHide(float dt);
  void openURLNote(const platform::Notification& note);
  void doStartDirectNote(const platform::Notification& note);
  void fillNamePools();
  void showServerLabel();
  void showNoticeBoard(const std::string& notice);
  // Asks for the selected server's players; only the reply to the latest
  // request, while the page it was made for stands, reaches didLoadPlayers.
  void requestPlayers();
  void showLoading(bool loading);
  static void showButtonFace(VxNode* button, bool shown);
  // Moves the server buttons to make room for the list (sign +1) or back (-1).
  void moveServerButtons(int direction);
  void didHidePlayerList();
  VxMenuItemToggle* roleToggle(std::int32_t roleId) const;
  // The longest beginning of a typed name whose characters, each measured
  // alone in the system font at the name label's size, are at most 175
  // points wide together on a pad (275 on a phone), and no wider than the
  // name label's room in the name box, as the label draws it.
  std::string nameWithinWidth(const std::string& typed) const;
  // The longest beginning of a text that the name field shows whole,
  // without scrolling its first characters out of sight.
  static std::string textWithinField(const VxTextField& field, const std::string& text);
  // Font metrics of the system font for the name rules.
  static float systemTextWidth(const std::string& text, float fontSize);

  Ref<VxMenu> menu_;
  Ref<VxLayer> content_;
  Ref<VxSprite> bottomBar_;
  Ref<VxSprite> pageMark_;
  Ref<VxSprite> topBar_;
  Ref<VxScrollLayer> scrollLayer_;
  Ref<VxLayer> layer_start_;
  Ref<VxLayer> layer_server_;
  Ref<VxLayer> layer_create_;
  std::int32_t select_role_id_ = 1;
  std::string select_role_name_;
  std::optional<std::string> input_role_name_;
  Ref<VxLabelFX> name_label_;
  Ref<VxNode> dice_;
  std::vector<std::string> randomName1_, randomLastName1_, randomName0_, randomLastName0_;
  std::int32_t sex_ = 1;
  Ref<VxTextField> nameInput_;
  bool isLoadPlayerList_ = false;
  // Counts player-list requests; cleanAll counts too, so that no reply of an
  // earlier request or page is taken for the present one.
  std::uint32_t playersRequest_ = 0;
  std::int32_t selectServerId_ = -1;
  Ref<VxNode> server1_;
  Ref<VxNode> server2_;
  Ref<VxNode> selectTarget_;
  // The server button showing the loading text, while it does.
  Ref<VxNode> loadingOn_;
  Ref<VxSprite> listPlayer_;
  bool isShowPlayerList_ = false;
  bool isHidePlayerList_ = false;
  Ref<VxSprite> note_bg_;
  Ref<VxNode> ship_;
  Ref<VxPanel> panel_;
  platform::List serverPlayrs_;

  // The buttons moved for the open list and their offsets.
  struct Moved {
    Ref<VxNode> button;
    CGPoint home;
    float offset;
  };
  std::vector<Moved> moved_;
  Ref<VxNode> portrait_;
  Ref<VxNode> serverLabel_;
  std::string serverLabelText_;
  bool observingURL_ = false;
};
