// The support-ticket client: the word filter and the reply rule as data, the
// list's lines, and the reporter against the stand-in's ticket service on a
// virtual clock: the poll's times and fields, the banner, the five requests
// and what each refuses to send.

#include "app/GameReporter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Strings.h"
#include "tests/app/TicketFixture.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;
using standin::WebFields;

std::string field(const WebFields& fields, const std::string& name) {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return "<none>";
}

TEST(GameReporterRulesTest, FilteredWordsBecomeOneStarPerUtf16Unit) {
  // The emoji is four bytes in UTF-8 but two units in UTF-16, so it has to turn into two stars,
  // not one or four. In the chained check further down, "ab" first turns "abc" into "**c", and
  // "*c" then matches the last two characters, which gives "***".
  const std::vector<std::string> words = {"石家庄", "乌鲁木齐", "ab", "😀"};
  const std::pair<const char*, const char*> cases[] = {
      {"我在石家庄，不在石家庄外", "我在***，不在***外"},
      {"乌鲁木齐", "****"},
      {"xaby", "x**y"},
      {"笑😀", "笑**"},  // a character outside the BMP is two units
      {"没有敏感词", "没有敏感词"},
      {"", ""},
  };
  for (const auto& [text, filtered] : cases) EXPECT_EQ(GameReporter::filterText(text, words), filtered) << text;
  // The words apply one after another: the second sees the first's stars.
  EXPECT_EQ(GameReporter::filterText("abc", {"ab", "*c"}), "***");

  // The configured list: four place names, two of three and two of four
  // characters, each filtered.
  const std::vector<std::string> configured = GameReporter::filterWords();
  // Stops here on a wrong count, before the loop derives its expectations from the words
  // themselves.
  ASSERT_EQ(configured.size(), 4u);
  std::vector<std::size_t> lengths;
  // Each word is placed twice in the text, so a filter that replaces just the first occurrence
  // fails. The number of stars comes from the word's own UTF-16 length.
  for (const std::string& word : configured) {
    lengths.push_back(platform::utf16Length(word));
    EXPECT_EQ(GameReporter::filterText("在" + word + "和" + word), "在" + std::string(lengths.back(), '*') + "和" +
                                                                      std::string(lengths.back(), '*'));
  }
  // Sorting makes the comparison independent of the order in which the words are configured.
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(lengths, (std::vector<std::size_t>{3, 3, 4, 4}));
}

TEST(GameReporterRulesTest, OnlyDictionariesWithRetOneAndAnArrayOfDataAreUsed) {
  // "Ret" counts as one whether it comes as a number or as text, and the elements of "Data" are
  // not checked: the bare 7 still counts as one entry. An empty array is a usable reply with 0
  // tickets, which differs from nullopt, a reply that must be ignored.
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {R"({"Ret":1,"Data":[{"Id":1},{"Id":2}]})", 2},
      {R"({"Ret":1,"Data":[]})", 0},
      {R"({"Ret":"1","Data":[7]})", 1},
      {R"({"Ret":0,"Data":[]})", std::nullopt},
      {R"({"Ret":1,"Data":{"Id":1}})", std::nullopt},
      {R"({"Ret":1})", std::nullopt},
      {R"([{"Ret":1,"Data":[]}])", std::nullopt},
      {R"({"Ret":1,"Data":[])", std::nullopt},
      {"", std::nullopt},
      {"<html>oops</html>", std::nullopt},
  };
  for (const auto& [body, count] : cases) {
    const auto tickets = GameReporter::decodeReply(body);
    EXPECT_EQ(tickets ? std::optional<std::size_t>(tickets->size()) : std::nullopt, count) << body;
  }
}

class GameReporterTest : public vxtest::TicketFixture {};

TEST_F(GameReporterTest, TheListGivesTitlesCountsAndFilteredMessages) {
  GameReporter* reporter = GameReporter::shared();
  // Three shapes of entry: a ticket whose player message ("T" 1) comes second, a ticket with a "T"
  // 2 message only, and a value that is no dictionary at all.
  reporter->saveReports(List{
      Value(Dict{{"Id", 1}, {"Status", 2}, {"Contents", List{Value(Dict{{"T", 2}, {"M", "您好"}}),
                                                           Value(Dict{{"T", 1}, {"M", "我在石家庄"}})}}}),
      Value(Dict{{"Id", 2}, {"Status", 1}, {"Contents", List{Value(Dict{{"T", 2}, {"M", "客服留言"}})}}}),
      Value("not a ticket"),
  });
  // The number is the index plus one, and the text is the player's message after filtering; the
  // "T" 2 message before it is passed over.
  EXPECT_EQ(reporter->getReportTitleAt(0), " 1. 我在***");
  EXPECT_EQ(reporter->getReportTitleAt(1), " 2. ");  // no message from the player
  EXPECT_EQ(reporter->getReportTitleAt(2), " 3. ");
  // Outside the list the number is still index plus one, but the space after the dot is gone: 3
  // gives " 4." and -1 gives " 0.".
  EXPECT_EQ(reporter->getReportTitleAt(3), " 4.");
  EXPECT_EQ(reporter->getReportTitleAt(-1), " 0.");
  // The count takes in the messages of both sides, unlike the title, which looks for the player's.
  EXPECT_EQ(reporter->getReportContentCountAt(0), 2);
  EXPECT_EQ(reporter->getReportContentCountAt(2), 0);
  EXPECT_EQ(reporter->getReportContentCountAt(3), 0);
  const auto message = reporter->getReportContent(0, 1);
  ASSERT_TRUE(message);
  EXPECT_EQ(platform::stringValue(platform::get(*message, "M")), "我在***");
  EXPECT_EQ(platform::intValue(platform::get(*message, "T")), 1);
  // The copy is the caller's: the list keeps the text as it came.
  EXPECT_EQ(platform::stringValue(platform::get(platform::get(platform::get(reporter->reports()[0], "Contents"), 1), "M")),
            "我在石家庄");
  // An index out of range, for the ticket or for the message, gives an empty optional.
  EXPECT_FALSE(reporter->getReportContent(0, 2));
  EXPECT_FALSE(reporter->getReportContent(5, 0));
  EXPECT_FALSE(reporter->getReportContent(0, -1));
}

TEST_F(GameReporterTest, ThePollPostsTheLoginFieldsAfterThreeSecondsThenEveryHalfHour) {
  startReporter();
  // Stops 0.1 s short of the first check; the next 0.2 s carries the clock past 3 s.
  advance(2.9);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(service_.posts().empty());
  advance(0.2);
  ASSERT_TRUE(settle());
  auto polls = service_.postsTo("/status/");
  ASSERT_EQ(polls.size(), 1u);
  EXPECT_EQ(polls[0].fields, (WebFields{{"serverId", "1"},
                                        {"serverName", "本地一区"},
                                        {"uid", "42"},
                                        {"playerId", "7"},
                                        {"playerName", "玩家一号"}}));

  // Together with the 3.1 s already passed this reaches 1799.5 s, and the later 1.0 s reaches
  // 1800.5 s. The second poll is expected by then, so the half hour runs from the start and not
  // from the first check at 3 s.
  clock_.advance(1800 - 3.1 - 0.5);
  platform::RunLoop::main().runOnce();
  ASSERT_TRUE(settle());
  EXPECT_EQ(service_.postsTo("/status/").size(), 1u);
  advance(1.0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(service_.postsTo("/status/").size(), 2u);

  // Stopped, the poll ends.
  GameReporter::shared()->stop();
  // Two full poll intervals, enough for a timer that was left running to send again.
  clock_.advance(3600);
  platform::RunLoop::main().runOnce();
  ASSERT_TRUE(settle());
  EXPECT_EQ(service_.postsTo("/status/").size(), 2u);
}

TEST_F(GameReporterTest, AnAnsweredTicketShowsTheBannerOnceAndNotOverTheScreens) {
  for (int i = 0; i < 3; ++i) service_.add("1", "7", 1, "问题" + std::to_string(i));
  // Only this ticket gets "Status" 2, the value that calls for a banner.
  service_.answer(2, "已处理");
  GameReporter* reporter = startReporter();
  advance(3.1);
  ASSERT_TRUE(settle());
  advance(0.1);
  ASSERT_EQ(bannersShown(), 1u);
  EXPECT_TRUE(reporter->isNotificationShowing());
  // Holding a reference keeps the banner's address from being reused, so the pointer comparison
  // below really proves that no second banner took its place. It also keeps the tap point
  // readable.
  Ref<GameReporterBanner> banner(reporter->notificationView());

  // A second answer while it shows changes nothing.
  reporter->doCheckTimer();
  ASSERT_TRUE(settle());
  advance(0.1);
  EXPECT_EQ(bannersShown(), 1u);
  EXPECT_EQ(reporter->notificationView(), banner.get());

  // A tap opens the screens: the banner goes and the list loads.
  tap(banner->tapPoint());
  EXPECT_FALSE(reporter->isNotificationShowing());
  EXPECT_TRUE(ReportViewer::hasViewer());
  ASSERT_TRUE(settle());
  // Nothing was saved by hand in this test, so the three tickets come from the load that the tap
  // started.
  EXPECT_EQ(reporter->reports().size(), 3u);

  // With the screens open no banner shows.
  reporter->doCheckTimer();
  ASSERT_TRUE(settle());
  advance(0.1);
  EXPECT_EQ(bannersShown(), 0u);

  // Without an unread answer none shows either.
  ReportViewer::closeViewer();
  service_.postsTo("/read/");
  // Hands the tickets straight to the check without a request. Statuses 1 and 0 both stay quiet.
  reporter->checkStatus(List{Value(Dict{{"Id", 1}, {"Status", 1}}), Value(Dict{{"Id", 2}, {"Status", 0}})});
  advance(0.1);
  EXPECT_EQ(bannersShown(), 0u);
  // stop takes a showing banner away.
  reporter->checkStatus(List{Value(Dict{{"Id", 2}, {"Status", 2}})});
  advance(0.1);
  EXPECT_EQ(bannersShown(), 1u);
  // The banner has to be gone when stop returns, as the clock is not moved before the count.
  reporter->stop();
  EXPECT_EQ(bannersShown(), 0u);
}

TEST_F(GameReporterTest, RequestsCarryTheirFieldsAndLoadTheListAgain) {
  // The service's id is kept because the reporter's calls take list indexes, while the requests
  // carry ids.
  const std::int64_t answered = service_.add("1", "7", 2, "旧问题");
  service_.answer(answered, "客服回复");
  service_.add("1", "7", 1, "等待中");
  GameReporter* reporter = startReporter();
  reporter->loadAllReposts();
  ASSERT_TRUE(settle());
  ASSERT_EQ(reporter->reports().size(), 2u);

  // The "&" and "%" would break up a form body if they were sent unescaped; the service must read
  // the same text back.
  reporter->sendReport("从石家庄来的问题 & 50%", 4);
  ASSERT_TRUE(settle());
  const auto questions = service_.postsTo("/question/");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(field(questions[0].fields, "report"), "从***来的问题 & 50%");
  EXPECT_EQ(field(questions[0].fields, "type"), "4");
  EXPECT_EQ(field(questions[0].fields, "playerId"), "7");
  // One load was asked for above and one follows the send; the reply below brings the count to
  // three.
  EXPECT_EQ(service_.postsTo("/reports/").size(), 2u);  // loaded again after the send
  ASSERT_EQ(reporter->reports().size(), 3u);

  reporter->replyReport("乌鲁木齐也一样", 1);
  ASSERT_TRUE(settle());
  const auto replies = service_.postsTo("/response/");
  ASSERT_EQ(replies.size(), 1u);
  // Index 1 is the second ticket, so id 2 goes out: the index is translated through the loaded
  // list.
  EXPECT_EQ(replies[0].fields, (WebFields{{"id", "2"}, {"m", "****也一样"}}));  // no login fields
  EXPECT_EQ(service_.postsTo("/reports/").size(), 3u);

  // Past the end, and reading a ticket without an unread answer, send nothing.
  const std::size_t before = service_.posts().size();
  // The list holds three tickets by now, so 3 is the first index past its end.
  reporter->replyReport("x", 3);
  reporter->replyReport("x", -1);
  reporter->viewReportAtIndex(3);
  reporter->viewReportAtIndex(1);  // "Status" 0
  ASSERT_TRUE(settle());
  EXPECT_EQ(service_.posts().size(), before);

  reporter->viewReportAtIndex(0);  // "Status" 2
  ASSERT_TRUE(settle());
  const auto reads = service_.postsTo("/read/");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].fields, (WebFields{{"id", std::to_string(answered)}}));
  // Reading moves the ticket from status 2 to 1 on the service, so a later poll no longer finds it
  // unread.
  EXPECT_EQ(service_.ticket(answered)->status, 1);
}

TEST_F(GameReporterTest, WithoutABaseAddressNothingIsSent) {
  GameReporter* reporter = startReporter(false);
  // With a ticket of status 2 at index 0, the reply and the view below have a valid target, which
  // leaves the absent address as the reason why nothing goes out.
  reporter->saveReports(List{Value(Dict{{"Id", 1}, {"Status", 2}})});
  advance(3.1);
  reporter->doCheckTimer();
  reporter->loadAllReposts();
  reporter->sendReport("问题", 1);
  reporter->replyReport("回复", 0);
  reporter->viewReportAtIndex(0);
  reporter->show();
  ASSERT_TRUE(settle());
  // Nothing is kept waiting for an address either.
  EXPECT_EQ(reporter->pendingRequests(), 0u);
  EXPECT_TRUE(web_.received().empty());
  EXPECT_TRUE(ReportViewer::hasViewer());
  EXPECT_EQ(ReportViewer::openViewer()->table2()->rowCount(), 1u);

  // Nor without login fields does the poll send.
  reporter->hide();
  EXPECT_FALSE(ReportViewer::hasViewer());
  // Now the address is there and the login fields are taken away, so each condition is tried by
  // itself.
  reporter->setBaseUri(web_.url(standin::kTicketPrefix));
  reporter->setReportData(std::nullopt);
  reporter->doCheckTimer();
  ASSERT_TRUE(settle());
  EXPECT_TRUE(web_.received().empty());
}

TEST_F(GameReporterTest, UnusableAnswersLeaveTheListAsItWas) {
  GameReporter* reporter = startReporter();
  // One ticket serves as a marker: accepting an empty "Data" by mistake would bring the size to 0.
  reporter->saveReports(List{Value(Dict{{"Id", 9}, {"Status", 1}})});
  const char* bodies[] = {R"({"Ret":0,"Data":[]})", "not json", R"({"Ret":1,"Data":"x"})"};
  for (const char* body : bodies) {
    web_.answer(std::string(standin::kTicketPrefix) + "/reports/", standin::WebAnswer{.body = body});
    reporter->loadAllReposts();
    ASSERT_TRUE(settle());
    EXPECT_EQ(reporter->reports().size(), 1u) << body;
  }
  // The body alone would be a usable, empty list, so here it is the status 500 that must get the
  // answer refused.
  web_.answer(std::string(standin::kTicketPrefix) + "/reports/",
              standin::WebAnswer{.status = 500, .body = R"({"Ret":1,"Data":[]})"});
  reporter->loadAllReposts();
  // The reply to the load and the dropped connection of the poll are both outstanding when settle
  // runs.
  web_.answer(std::string(standin::kTicketPrefix) + "/status/", standin::WebAnswer{.drop = true});
  reporter->doCheckTimer();
  ASSERT_TRUE(settle());
  advance(0.1);
  EXPECT_EQ(reporter->reports().size(), 1u);
  EXPECT_EQ(bannersShown(), 0u);
}

TEST_F(GameReporterTest, AReleasedReporterStillHandlesItsLastAnswer) {
  startReporter();
  GameReporter::shared()->loadAllReposts();
  // Lets go of the shared reporter while its request is still on the way; the request must stay
  // alive until its answer has been handled.
  GameReporter::stopAll();
  EXPECT_FALSE(GameReporter::hasShared());
  EXPECT_EQ(GameReporter::liveRequests(), 1u);
  settleAll();
  EXPECT_EQ(GameReporter::liveRequests(), 0u);
  // The first check after the stop finds no address and sends nothing more.
  advance(3.1);
  settleAll();
  // The one post is the load from before the stop.
  EXPECT_EQ(service_.posts().size(), 1u);
}

}  // namespace
