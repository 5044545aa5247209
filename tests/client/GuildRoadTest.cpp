// The guild on the road, against the stand-in, by taps on the screen, with a
// second player on a plain connection of his own who leads the guild:
// - the client applies from the guild window's list, the leader accepts and
//   the window opened again shows the information face; the leader expels
//   him and the window closes, the guild record gone;
// - team practice with the client as the leader: the activities page's
//   practice row, the team list, a box, the other player joins and places
//   his figure, the client's team screen shows it, the leader's battle
//   (kind 8) runs and the other player reads the same record from the
//   replay he is pushed; then the client as a member joins the other
//   player's team from the list, sees his figure and watches his record
//   (kind 7);
// - the guild window left before the reply to a leave or to a founding: the
//   client's record is then what the stand-in's "init" tells.
// On the pad and on the retina phone; the screens are kept as pictures under
// <build>/test-output/client-road/guild-road-*.png.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "data/GameConfigure.h"
#include "guild/ConfigTeamBase.h"
#include "guild/UnionActivity.h"
#include "guild/UnionActivityItem.h"
#include "guild/UnionCreate.h"
#include "guild/UnionCreateWin.h"
#include "guild/UnionInfo.h"
#include "guild/UnionPanel.h"
#include "guild/UnionPractice.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "guild/UnionPracticeCreatJoin.h"
#include "guild/UnionTab.h"
#include "hud/MainMenu.h"
#include "tests/client/ClientRoadFixture.h"
#include "tests/tools/standin/PlayerLink.h"
#include "tests/tools/standin/StandinTestSupport.h"
#include "tools/standin/FightReports.h"
#include "tools/standin/GuildActions.h"
#include "ui/MessageAlert.h"
#include "ui/VxTextField.h"
#include "ui/Window.h"

namespace {

using boost::json::object;

// Keeps the reply to a request the test sends on the client's link.
class GuildRoadReply : public platform::Object {
 public:
  void didAnswer(const platform::Value& reply, const platform::Value&) {
    value = reply;
    answered = true;
  }
  platform::Value value;
  bool answered = false;
};

class GuildRoadTest : public vxtest::ClientRoadFixture,
                      public ::testing::WithParamInterface<platform::DeviceProfile::Idiom> {
 protected:
  GuildRoadTest() { device_ = GetParam(); }
  void SetUp() override {
    ClientRoadFixture::SetUp();
    servers_.game().keepRequests();
  }
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    FightPlayer::setSpeedFactor(1.0f);
    ClientRoadFixture::TearDown();
  }
  std::string suffix() const { return device_ == platform::DeviceProfile::Idiom::Pad ? "-pad" : "-phone"; }

  static CGPoint guildRoadCentre(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  void guildRoadTap(VxNode* node) { tap(guildRoadCentre(node)); }

  // The guild window as the player opens it: the main menu's guild button
  // when his menu shows one, else the window host as that button calls it
  // (a new character has not unlocked the button yet).
  void openGuildWindow() {
    VxNode* button = nullptr;
    if (MainMenu* menu = MainMenu::existing(); menu && menu->buttonLayer()) {
      button = menu->buttonLayer()->getChildByTag(MainMenu::kUnion);
    }
    if (button && button->visible()) {
      guildRoadTap(button);
    } else {
      gameui::Window::shared()->showWindow(UnionPanel::kWindowType);
    }
    ASSERT_TRUE(pumpUntil([] { return UnionPanel::instance() != nullptr; }, 30.0));
  }
  static void closeWindows() {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
  }
  static UnionCreate* guildList() {
    UnionPanel* panel = UnionPanel::instance();
    return panel ? dynamic_cast<UnionCreate*>(panel->listFace()) : nullptr;
  }
  static std::string clientGuildName() {
    return platform::stringValue(platform::get(GameConfigure::shared().getPlayerAlly(), "n"));
  }

  // The requests named `action` the client sent.
  std::vector<standin::Request> clientRequests(const std::string& action) {
    std::vector<standin::Request> found;
    std::uint64_t client = 0;
    for (const standin::Request& request : servers_.game().received()) {
      if (request.action == "enter" && client == 0) client = request.connection;
      if (request.action == action && request.connection == client) found.push_back(request);
    }
    return found;
  }

  // What the stand-in's "init" tells the client now, asked on its own link.
  platform::Value initRecord() {
    const Ref<GuildRoadReply> reply = platform::make<GuildRoadReply>();
    GameConnection::request("init", "", reply.get(), VX_SEL(GuildRoadReply::didAnswer));
    EXPECT_TRUE(pumpUntil([&] { return reply->answered; }));
    EXPECT_EQ(platform::intValue(platform::get(reply->value, "s")), 1);
    return platform::get(reply->value, "d");
  }

  // The record a replay id stands for, fetched as the client fetches it.
  std::optional<std::string> replayRecord(standintest::PlayerLink& link, std::int64_t id) {
    const object report = link.ask("fightReport", object{{"id", id}});
    if (report.at("s") != 1) return std::nullopt;
    const std::string url(report.at("d").at("url").as_string());
    const std::string path = url.substr(url.find(standin::kFightReportFolder));
    const standintest::HttpReply served = standintest::httpGet(servers_.web().port(), path);
    if (served.status != 200) return std::nullopt;
    return standin::decodeFightSubmission(served.body);
  }
};

TEST_P(GuildRoadTest, AnApplicationTheLeaderAcceptsShowsTheInfoFaceAndHisKickClosesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("投帖少侠");
  ASSERT_GT(characterId, 0);
  standintest::PlayerLink leader(servers_, "guild-leader", "帮主阿乙");
  ASSERT_GT(leader.id, 0);
  ASSERT_EQ(servers_.guilds().found(standin::ListedPlayer{leader.id, "帮主阿乙", 2, 1}, "青龙会").status, 1);
  const std::int64_t guild = servers_.guilds().membership(leader.id)->guild;
  advance(1.5);

  // Without a guild the window shows the list, the guild with its apply
  // button.
  ASSERT_NO_FATAL_FAILURE(openGuildWindow());
  ASSERT_TRUE(pumpUntil([guild] {
    UnionCreate* list = guildList();
    return list && list->applyButton(static_cast<std::int32_t>(guild)) != nullptr && !linkBusy();
  }));
  advance(1.0);
  saveScreen("guild-road-1-list" + suffix());
  guildRoadTap(guildList()->applyButton(static_cast<std::int32_t>(guild)));
  ASSERT_TRUE(
      pumpUntil([this, guild] { return !servers_.guilds().applications(guild).empty() && !linkBusy(); }));
  EXPECT_EQ(guildList()->applyButton(static_cast<std::int32_t>(guild)), nullptr) << "applied once";

  // The leader accepts: the push gives the client his guild.
  const object accepted = leader.ask("allyHDApply", object{{"pid", characterId}, {"state", 1}});
  ASSERT_EQ(accepted.at("s"), 1) << boost::json::serialize(accepted);
  ASSERT_TRUE(pumpUntil([] { return clientGuildName() == "青龙会"; }, 30.0));
  closeWindows();
  advance(0.5);
  ASSERT_NO_FATAL_FAILURE(openGuildWindow());
  ASSERT_TRUE(pumpUntil([] {
    UnionPanel* panel = UnionPanel::instance();
    return panel && panel->hasInfo() && panel->unionInfo() && panel->unionTab() && !linkBusy();
  }));
  advance(1.0);
  UnionPanel* panel = UnionPanel::instance();
  EXPECT_EQ(panel->listFace(), nullptr);
  EXPECT_EQ(panel->duty(), 6);
  EXPECT_EQ(platform::stringValue(platform::get(panel->info(), "name")), "青龙会");
  // The notice the stand-in keeps for the guild, in the notice block.
  ASSERT_NE(panel->unionInfo()->noticeLabel(), nullptr);
  EXPECT_EQ(panel->unionInfo()->noticeLabel()->string(), standin::firstGuildNotice("青龙会"));
  saveScreen("guild-road-2-info" + suffix());

  // The leader expels him: the push closes the window and the record goes.
  ASSERT_EQ(leader.ask("allyKick", object{{"pid", characterId}}).at("s"), 1);
  ASSERT_TRUE(pumpUntil([] { return UnionPanel::instance() == nullptr; }, 30.0));
  EXPECT_FALSE(GameConfigure::shared().getPlayerAlly().is_object());
  EXPECT_FALSE(gameui::Window::shared()->isHasWindowByType(UnionPanel::kWindowType));
  advance(1.0);
  saveScreen("guild-road-3-kicked" + suffix());
  EXPECT_FALSE(platform::get(initRecord(), "ally").is_object());
}

TEST_P(GuildRoadTest, TheLeadersPracticeShowsTheMembersFigureAndBothReadTheSameRecord) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("练兵帮主");
  ASSERT_GT(characterId, 0);
  standintest::PlayerLink member(servers_, "guild-member", "帮众阿丙");
  ASSERT_GT(member.id, 0);
  standin::GuildActions& guilds = servers_.guilds();
  ASSERT_EQ(guilds.found(standin::ListedPlayer{characterId, "练兵帮主", 1, 1}, "铁血盟").status, 1);
  const std::int64_t guild = guilds.membership(characterId)->guild;
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{member.id, "帮众阿丙", 2, 1}, 6).status, 1);
  advance(1.5);

  // The guild window's activities page: its practice row opens the team list.
  ASSERT_NO_FATAL_FAILURE(openGuildWindow());
  UnionActivityItem* practiceRow = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    UnionPanel* panel = UnionPanel::instance();
    UnionTab* tabs = panel ? panel->unionTab() : nullptr;
    auto* page = tabs ? dynamic_cast<UnionActivity*>(tabs->page()) : nullptr;
    if (!page || linkBusy()) return false;
    for (UnionActivityItem* row : page->rows()) {
      if (row->type() == UnionActivityItem::kPractice && row->menu()) practiceRow = row;
    }
    return practiceRow != nullptr;
  }));
  advance(1.0);
  saveScreen("guild-road-4-activities" + suffix());
  VxArray* items = practiceRow->menu()->children();
  ASSERT_TRUE(items && items->count() > 0);
  guildRoadTap(dynamic_cast<VxNode*>(items->objectAtIndex(0)));
  ASSERT_TRUE(pumpUntil([] {
    UnionPracticeCreatJoin* list = UnionPracticeCreatJoin::shown();
    return list && list->createButton() && !linkBusy();
  }));
  // The guild window gives way (on the pad once its fade is over).
  EXPECT_TRUE(pumpUntil([] { return UnionPanel::instance() == nullptr; }, 10.0));
  advance(1.0);
  saveScreen("guild-road-5-team-list" + suffix());

  // Its create button: box selection; a box opens a team with the client as
  // its leader.
  guildRoadTap(UnionPracticeCreatJoin::shown()->createButton());
  ASSERT_TRUE(pumpUntil([] {
    UnionPractice* boxes = UnionPractice::shown();
    return boxes && !boxes->boxButtons().empty() && !linkBusy();
  }));
  advance(1.0);
  saveScreen("guild-road-6-boxes" + suffix());
  const std::int32_t box = UnionPractice::shown()->shownBoxIds().front();
  guildRoadTap(UnionPractice::shown()->boxButtons().front());
  ASSERT_TRUE(pumpUntil([] {
    UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
    return screen && screen->teamLeader() && !linkBusy();
  }));
  UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
  EXPECT_EQ(screen->tbid(), box);
  ASSERT_EQ(clientRequests("allyTTBoxNew").size(), 1u);
  EXPECT_EQ(clientRequests("allyTTBoxNew").front().data.at("tbid").to_number<std::int64_t>(), box);
  const std::int32_t team = screen->teamId();

  // The member finds the team, joins and stands in a column nobody holds.
  const object list = member.ask("allyTTBoxList");
  ASSERT_EQ(list.at("s"), 1);
  ASSERT_EQ(list.at("d").as_array().size(), 1u);
  EXPECT_EQ(list.at("d").as_array()[0].at("tid"), team);
  ASSERT_EQ(member.ask("allyTTBoxAdd", object{{"tid", std::to_string(team)}}).at("s"), 1);
  const std::optional<boost::json::value> joined = member.take("TeamInfo");
  ASSERT_TRUE(joined);
  std::int32_t freePosition = -1;
  for (std::int32_t column = 0; column < 3 && freePosition < 0; ++column) {
    bool taken = false;
    for (const std::int32_t position : ConfigTeamBase::columnPositions(column)) {
      taken = taken || joined->at("mb").as_object().contains(std::to_string(position));
    }
    if (!taken) freePosition = ConfigTeamBase::columnPositions(column)[1];
  }
  ASSERT_GE(freePosition, 0) << boost::json::serialize(*joined);
  ASSERT_EQ(member.ask("allyTTBoxMove", object{{"pos", object{{std::to_string(freePosition), 2}}}}).at("s"),
            1);

  // The leader's screen shows his figure.
  ASSERT_TRUE(pumpUntil(
      [freePosition] {
        UnionPracticeConfigTeam* shown = UnionPracticeConfigTeam::shared();
        return shown && shown->getChildByTag(300 + freePosition) != nullptr;
      },
      30.0));
  advance(1.0);
  EXPECT_TRUE(pumpUntilDownloaded());
  saveScreen("guild-road-7-team" + suffix());

  // The leader's start: the battle of kind 8, and its result to the stand-in.
  FightPlayer::setSpeedFactor(2.0f);
  ASSERT_NE(screen->startbtn(), nullptr);
  guildRoadTap(screen->startbtn());
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }));
  EXPECT_EQ(FightManager::getFightType(), FightTypeByTeam);
  ASSERT_TRUE(pumpUntil([this] { return !clientRequests("allyTTBoxEnd").empty() && !linkBusy(); }, 240.0));
  const standin::Request ended = clientRequests("allyTTBoxEnd").front();
  ASSERT_TRUE(ended.data.contains("fp"));
  const std::optional<std::string> sent =
      standin::decodeFightSubmission(std::string(ended.data.at("fp").as_string()));
  ASSERT_TRUE(sent);

  // The member is pushed the replay and reads the same record.
  const std::optional<boost::json::value> pushed = member.take("allyTTBoxEnd");
  ASSERT_TRUE(pushed);
  const std::optional<std::string> read = replayRecord(member, pushed->at("fp_id").to_number<std::int64_t>());
  ASSERT_TRUE(read);
  EXPECT_EQ(boost::json::parse(*read), boost::json::parse(*sent));

  ASSERT_TRUE(pumpUntil([] {
    FightPlayer* player = FightPlayer::shared();
    return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
  }));
  advance(0.5);
  saveScreen("guild-road-8-result" + suffix());
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil([this] { return FightManager::isFighting() == nullptr && mapShown(1); }));
}

TEST_P(GuildRoadTest, AMemberJoinsTheOtherPlayersTeamSeesHisFigureAndWatchesHisRecord) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("随队少侠");
  ASSERT_GT(characterId, 0);
  standintest::PlayerLink head(servers_, "guild-captain", "队长阿戊");
  ASSERT_GT(head.id, 0);
  standin::GuildActions& guilds = servers_.guilds();
  ASSERT_EQ(guilds.found(standin::ListedPlayer{head.id, "队长阿戊", 2, 1}, "白虎堂").status, 1);
  const std::int64_t guild = guilds.membership(head.id)->guild;
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{characterId, "随队少侠", 1, 1}, 6).status, 1);
  // His team on box 1, his figure in column 0.
  const object opened = head.ask("allyTTBoxNew", object{{"tbid", 1}});
  ASSERT_EQ(opened.at("s"), 1);
  const std::int64_t team = opened.at("d").at("tid").to_number<std::int64_t>();
  ASSERT_EQ(head.ask("allyTTBoxMove", object{{"pos", object{{"2", 2}}}}).at("s"), 1);
  advance(1.5);

  // The activities page's practice row, the list with his team: a join
  // button opens the team screen as a member.
  ASSERT_NO_FATAL_FAILURE(openGuildWindow());
  UnionActivityItem* practiceRow = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    UnionPanel* panel = UnionPanel::instance();
    UnionTab* tabs = panel ? panel->unionTab() : nullptr;
    auto* page = tabs ? dynamic_cast<UnionActivity*>(tabs->page()) : nullptr;
    if (!page || linkBusy()) return false;
    for (UnionActivityItem* row : page->rows()) {
      if (row->type() == UnionActivityItem::kPractice && row->menu()) practiceRow = row;
    }
    return practiceRow != nullptr;
  }));
  advance(1.0);
  VxArray* items = practiceRow->menu()->children();
  ASSERT_TRUE(items && items->count() > 0);
  guildRoadTap(dynamic_cast<VxNode*>(items->objectAtIndex(0)));
  ASSERT_TRUE(pumpUntil([] {
    UnionPracticeCreatJoin* list = UnionPracticeCreatJoin::shown();
    return list && !list->joinButtons().empty() && !linkBusy() && UnionPanel::instance() == nullptr;
  }));
  advance(1.0);
  saveScreen("guild-road-11-team-to-join" + suffix());
  guildRoadTap(UnionPracticeCreatJoin::shown()->joinButtons().front());
  ASSERT_TRUE(pumpUntil([] {
    UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
    return screen && !screen->teamLeader() && !linkBusy();
  }));
  UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
  EXPECT_EQ(screen->teamId(), team);
  EXPECT_EQ(screen->tbid(), 1);
  EXPECT_EQ(screen->startbtn(), nullptr) << "only the leader starts";
  ASSERT_TRUE(pumpUntil(
      [] {
        UnionPracticeConfigTeam* shown = UnionPracticeConfigTeam::shared();
        return shown && shown->getChildByTag(300 + 2) != nullptr;
      },
      30.0))
      << "the leader's figure";
  // The client placed his own figure: the leader hears of both.
  ASSERT_TRUE(pumpUntil([this] { return !clientRequests("allyTTBoxMove").empty() && !linkBusy(); }));
  std::optional<boost::json::value> both = head.latest("TeamInfo");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->at("mb").as_object().size(), 2u) << boost::json::serialize(*both);
  advance(1.0);
  EXPECT_TRUE(pumpUntilDownloaded());
  saveScreen("guild-road-12-member-team" + suffix());

  // The leader fights and sends his record: the client watches it (kind 7)
  // from the replay it is pushed, fetched as the record the leader sent.
  ASSERT_EQ(head.ask("TeamFight", object{{"tid", team}}).at("s"), 1);
  const std::string record = standin::encodeFightSubmission(standin::sampleFightRecords().front());
  const object ended = head.ask("allyTTBoxEnd", object{{"isOK", 1}, {"fp", record}});
  ASSERT_EQ(ended.at("s"), 1);
  FightPlayer::setSpeedFactor(2.0f);
  ASSERT_TRUE(pumpUntil([] { return FightManager::isFighting() != nullptr; }, 60.0));
  EXPECT_EQ(FightManager::getFightType(), FightTypeRecord);
  ASSERT_TRUE(pumpUntil([this] { return !clientRequests("fightReport").empty(); }));
  EXPECT_EQ(clientRequests("fightReport").front().data.at("id"), ended.at("d").at("fp_id"));
  const std::optional<std::string> read =
      replayRecord(head, ended.at("d").at("fp_id").to_number<std::int64_t>());
  ASSERT_TRUE(read);
  EXPECT_EQ(boost::json::parse(*read), boost::json::parse(*standin::decodeFightSubmission(record)));
  ASSERT_TRUE(pumpUntil(
      [] {
        FightPlayer* player = FightPlayer::shared();
        return player && player->getChildByTag(FightPlayer::kResultMenuTag) != nullptr;
      },
      240.0));
  advance(0.5);
  saveScreen("guild-road-13-watched" + suffix());
  FightPlayer::shared()->doBack();
  ASSERT_TRUE(pumpUntil([this] { return FightManager::isFighting() == nullptr && mapShown(1); }));
}

TEST_P(GuildRoadTest, ALeaveWhoseWindowClosedBeforeTheReplyLeavesTheRecordTheInitTells) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("离帮少侠");
  ASSERT_GT(characterId, 0);
  standintest::PlayerLink leader(servers_, "guild-head", "帮主阿丁");
  ASSERT_GT(leader.id, 0);
  standin::GuildActions& guilds = servers_.guilds();
  ASSERT_EQ(guilds.found(standin::ListedPlayer{leader.id, "帮主阿丁", 2, 1}, "飞鹰堂").status, 1);
  const std::int64_t guild = guilds.membership(leader.id)->guild;
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{characterId, "离帮少侠", 1, 1}, 6).status, 1);
  advance(1.5);

  ASSERT_NO_FATAL_FAILURE(openGuildWindow());
  ASSERT_TRUE(pumpUntil([] {
    UnionPanel* panel = UnionPanel::instance();
    return panel && panel->unionInfo() && panel->unionInfo()->button(UnionInfo::kQuitButton) && !linkBusy();
  }));
  EXPECT_EQ(clientGuildName(), "飞鹰堂");
  advance(1.0);
  guildRoadTap(UnionPanel::instance()->unionInfo()->button(UnionInfo::kQuitButton));
  ASSERT_TRUE(pumpUntil([this] { return !onScene<gameui::MessageAlert>().empty(); }, 10.0));
  advance(0.5);
  saveScreen("guild-road-9-leave" + suffix());
  gameui::MessageAlert* confirm = onScene<gameui::MessageAlert>().front();
  ASSERT_NE(confirm->okButton(), nullptr);
  guildRoadTap(confirm->okButton());
  EXPECT_GT(pendingReplies(), 0) << "the leave waits for its reply";
  // The window goes before the reply comes.
  closeWindows();
  runPosted();
  ASSERT_TRUE(pumpUntil([this] { return !clientRequests("allyQuit").empty() && !linkBusy(); }));
  ASSERT_FALSE(guilds.membership(characterId)) << "the stand-in let him go";
  const platform::Value told = initRecord();
  EXPECT_EQ(GameConfigure::shared().getPlayerAlly().is_object(), platform::get(told, "ally").is_object());
  EXPECT_EQ(clientGuildName(), platform::stringValue(platform::get(platform::get(told, "ally"), "n")));
}

TEST_P(GuildRoadTest, AGuildFoundedWhoseWindowClosedBeforeTheReplyLeavesTheRecordTheInitTells) {
  // Silver enough to found a guild.
  servers_.world().setShowcaseBag(true);
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  ASSERT_GT(createAndEnter("开帮少侠"), 0);
  advance(1.5);

  ASSERT_NO_FATAL_FAILURE(openGuildWindow());
  ASSERT_TRUE(pumpUntil([] { return guildList() && guildList()->topButton() && !linkBusy(); }));
  advance(1.0);
  guildRoadTap(guildList()->topButton());
  UnionCreateWin* dialog = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        dialog = dynamic_cast<UnionCreateWin*>(guildList()->getChildByTag(UnionCreate::kCreateDialogTag));
        return dialog && dialog->inputField() && dialog->createButton();
      },
      10.0));
  advance(1.0);
  dialog->inputField()->setText("聚义厅");
  saveScreen("guild-road-10-found" + suffix());
  guildRoadTap(dialog->createButton());
  EXPECT_GT(pendingReplies(), 0) << "the founding waits for its reply";
  // The window goes before the reply comes.
  closeWindows();
  runPosted();
  ASSERT_TRUE(pumpUntil([this] { return !clientRequests("allyCreate").empty() && !linkBusy(); }));
  const std::int32_t characterId = GameConfigure::shared().playerId();
  ASSERT_TRUE(servers_.guilds().membership(characterId)) << "the stand-in made the guild";
  ASSERT_TRUE(pumpUntil([] { return !linkBusy(); }));
  const platform::Value told = initRecord();
  EXPECT_EQ(platform::int64Value(platform::get(GameConfigure::shared().getPlayerInfo(), "coin1")),
            platform::int64Value(platform::get(platform::get(told, "player"), "coin1")));
  EXPECT_EQ(clientGuildName(), platform::stringValue(platform::get(platform::get(told, "ally"), "n")));
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getPlayerAlly(), "duty")),
            platform::intValue(platform::get(platform::get(told, "ally"), "duty")));
}

INSTANTIATE_TEST_SUITE_P(OnThePadAndThePhone, GuildRoadTest,
                         ::testing::Values(platform::DeviceProfile::Idiom::Pad,
                                           platform::DeviceProfile::Idiom::Phone),
                         [](const ::testing::TestParamInfo<platform::DeviceProfile::Idiom>& device) {
                           return device.param == platform::DeviceProfile::Idiom::Pad ? "Pad" : "Phone";
                         });

}  // namespace
