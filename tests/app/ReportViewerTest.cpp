// The ticket screens driven by taps through the view against the stand-in's
// ticket service: opening on the list, tabs and types, choosing a ticket,
// sending new tickets and replies, the empty-text alert, the rows' heights,
// and pictures of the screens on a pad and a phone kept under
// <build>/test-output/ticket-screens/<device>/ for a person to look at.

#include "app/ReportViewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameReporterBanner.h"
#include "app/ReportViewerIphone.h"
#include "engine/nodes/VxDrawNode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "platform/image/PngCodec.h"
#include "tests/app/TicketFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "ui/localizedFormat.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

TEST(ReportViewerRulesTest, ConversationRowsGrowWithTheirMessage) {
  struct Case {
    float measured;
    float pad;
    float phone;
  };
  const Case cases[] = {{17, 38, 27},    {0, 38, 27},  {18, 38, 27}, {18.5f, 38, 28}, {21.5f, 38, 31},
                        {27.2f, 38, 37}, {28, 38, 37}, {40, 50, 49}, {61, 71, 70}};
  for (const Case& c : cases) {
    EXPECT_EQ(ReportViewer::rowHeightFor(c.measured, true), c.pad) << c.measured;
    EXPECT_EQ(ReportViewer::rowHeightFor(c.measured, false), c.phone) << c.measured;
  }
  EXPECT_EQ(ReportViewer::emptyRowHeight(true), 35);
  EXPECT_EQ(ReportViewer::emptyRowHeight(false), 22);
}

class ReportViewerTest : public vxtest::TicketFixture {
 protected:
  CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  void press(VxNode* node) {
    tap(centreOf(node));
    advance(0.25);
  }
  ReportViewer* screen() { return ReportViewer::openViewer(); }

  // Draws the scene and keeps the picture.
  void shoot(const std::string& device, const std::string& name) {
    clearScreen(0.2f, 0.4f, 0.3f, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(width_) * scale_;
    const int h = static_cast<int>(height_) * scale_;
    const auto folder = vxtest::testOutputDir() / "ticket-screens" / device;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(
        platform::writePng(folder / (name + ".png"), pixels_.data(), w, h, static_cast<std::size_t>(w) * 4));
  }
};

TEST_F(ReportViewerTest, OpensOnTheListWithTypeOneAndOnlyOnce) {
  startReporter();
  GameReporter::shared()->show();
  ReportViewer* open = screen();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(ReportViewer::showViewer(), open);
  EXPECT_EQ(onScene<ReportViewer>().size(), 1u);
  EXPECT_EQ(open->selectTab(), 2);
  EXPECT_EQ(open->selectType(), 1);
  EXPECT_EQ(open->selectReportIndex(), -1);
  EXPECT_TRUE(open->conten2()->visible());
  EXPECT_FALSE(open->conten1()->visible());
  EXPECT_EQ(open->contactLabels().size(), 6u);
  EXPECT_EQ(open->contactLabels()[0]->string(), ReportViewer::contactTexts()[0]);

  // Tabs and types: the chosen one white with its mark, the others gold.
  press(open->tbtn(1));
  EXPECT_EQ(open->selectTab(), 1);
  EXPECT_TRUE(open->tabMark(1)->visible());
  EXPECT_FALSE(open->tabMark(2)->visible());
  EXPECT_EQ(open->titleOf(open->tbtn(1))->color(), ReportViewer::kWhite);
  EXPECT_EQ(open->titleOf(open->tbtn(2))->color(), ReportViewer::kGold);
  press(open->tbtn(2));
  press(open->sbtn(4));
  EXPECT_EQ(open->selectType(), 4);
  for (int type = 1; type <= 5; ++type) {
    EXPECT_EQ(open->selectMark(type)->visible(), type == 4) << type;
    EXPECT_EQ(open->titleOf(open->sbtn(type))->color(),
              type == 4 ? ReportViewer::kWhite : ReportViewer::kGold);
  }

  press(open->closeBtn());
  EXPECT_FALSE(ReportViewer::hasViewer());
  EXPECT_TRUE(onScene<ReportViewer>().empty());
}

TEST_F(ReportViewerTest, TextOnTheEmptyConversationBecomesANewTicket) {
  startReporter();
  GameReporter::shared()->show();
  ASSERT_TRUE(settle());
  press(screen()->sbtn(3));
  press(screen()->tbtn(1));
  EXPECT_EQ(screen()->table1()->rowCount(), 0u);
  screen()->inputText()->setText("登录不了");
  press(screen()->sendBtn());
  EXPECT_EQ(screen()->selectTab(), 2);
  EXPECT_EQ(screen()->inputText()->text(), "");
  ASSERT_TRUE(settle());
  ASSERT_EQ(service_.tickets().size(), 1u);
  EXPECT_EQ(service_.tickets()[0].type, 3);
  EXPECT_EQ(service_.tickets()[0].contents[0].text, "登录不了");
  ASSERT_EQ(screen()->table2()->rowCount(), 1u);
}

TEST_F(ReportViewerTest, AChosenTicketShowsItsConversationAndTakesReplies) {
  const std::int64_t id = service_.add("1", "7", 1, "充值没到账");
  service_.answer(id, "请提供订单号");
  startReporter();
  GameReporter::shared()->show();
  ASSERT_TRUE(settle());
  ASSERT_EQ(screen()->table2()->rowCount(), 1u);
  tap(screen()->table2()->rowCenter(0));
  EXPECT_EQ(screen()->selectTab(), 1);
  EXPECT_EQ(screen()->selectReportIndex(), 0);
  EXPECT_EQ(screen()->table1()->rowCount(), 2u);
  ASSERT_TRUE(settle());
  EXPECT_EQ(service_.postsTo("/read/").size(), 1u);  // the unread answer is read

  screen()->inputText()->setText("订单号 12345");
  press(screen()->sendBtn());
  EXPECT_EQ(screen()->inputText()->text(), "");
  EXPECT_EQ(screen()->selectTab(), 1);
  ASSERT_TRUE(settle());
  const auto replies = service_.postsTo("/response/");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].fields[1].second, "订单号 12345");
  // The new list arrived: the conversation has the reply and shows its end.
  ASSERT_EQ(screen()->table1()->rowCount(), 3u);
  VxNode* last = screen()->table1()->rowAt(2);
  const CGPoint bottom = last->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint viewBottom = screen()->table1()->convertToWorldSpace(CGPoint{0, 0});
  EXPECT_LE(bottom.y - viewBottom.y, 400.0f);
  EXPECT_GE(bottom.y, viewBottom.y - 1);
}

TEST_F(ReportViewerTest, AnEmptyTextIsRefusedWithTheAlert) {
  startReporter();
  GameReporter::shared()->show();
  ASSERT_TRUE(settle());
  const std::size_t before = service_.posts().size();
  press(screen()->sendBtn());
  const auto alerts = VxAlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), gameui::localizedText("report_viewer_input_text"));
  EXPECT_EQ(alerts[0]->message(), gameui::localizedText("report_viewer_input_question"));
  ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
  EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), gameui::localizedText("report_viewer_sure"));
  tap(alerts[0]->buttonCenter(0));
  EXPECT_TRUE(VxAlertView::visibleAlerts().empty());
  ASSERT_TRUE(settle());
  EXPECT_EQ(service_.posts().size(), before);
  // The return key sends too, and never puts a line into the field.
  screen()->inputText()->setText("按回车发送");
  EXPECT_FALSE(screen()->textFieldShouldReturn(screen()->inputText()));
  ASSERT_TRUE(settle());
  EXPECT_EQ(service_.postsTo("/question/").size(), 1u);
}

TEST_F(ReportViewerTest, OnThePhoneTheScreenSlidesForTheKeyboardAndSendsAfterTheSlide) {
  start(Idiom::Phone);
  startReporter();
  GameReporter::shared()->show();
  ASSERT_TRUE(settle());
  auto* phone = dynamic_cast<ReportViewerIphone*>(screen());
  ASSERT_NE(phone, nullptr);
  phone->beginEditing();
  advance(0.3);
  EXPECT_FLOAT_EQ(phone->position().y, ReportViewerIphone::kSlide);
  phone->inputText()->setText("手机上的问题");
  EXPECT_FALSE(phone->textFieldShouldReturn(phone->inputText()));
  EXPECT_EQ(service_.postsTo("/question/").size(), 0u);
  advance(0.3);
  EXPECT_FLOAT_EQ(phone->position().y, 0);
  ASSERT_TRUE(settle());
  EXPECT_EQ(service_.postsTo("/question/").size(), 1u);
}

class ReportViewerShowcaseTest : public ReportViewerTest,
                                 public ::testing::WithParamInterface<vxtest::DeviceCase> {};

TEST_P(ReportViewerShowcaseTest, TheScreensAsAPersonSeesThem) {
  const std::string device = GetParam().picture;
  start(GetParam().idiom, GetParam().tall);
  const std::int64_t first = service_.add("1", "7", 2, "充值后元宝没有到账，订单号 20261213，请尽快处理");
  service_.answer(first, "您好，已为您补发，请重新登录查收。如仍有问题请继续回复。");
  service_.add("1", "7", 1, "任务卡在第三章，无法继续");
  service_.add("1", "7", 5, "建议增加好友上限");
  GameReporter* reporter = startReporter();
  advance(3.1);
  ASSERT_TRUE(settle());
  advance(0.1);
  ASSERT_TRUE(reporter->isNotificationShowing());
  shoot(device, "banner");
  // The banner's plate is a picture; the strip itself draws no flat colour.
  GameReporterBanner* banner = reporter->notificationView();
  EXPECT_EQ(banner->opacity(), 0);
  EXPECT_TRUE(banner->children() && banner->children()->count() > 0 &&
              dynamic_cast<VxSprite*>(banner->children()->objectAtIndex(0)) != nullptr);

  tap(reporter->notificationView()->tapPoint());
  ASSERT_TRUE(settle());
  advance(0.3);
  shoot(device, "list");
  tap(screen()->table2()->rowCenter(0));
  ASSERT_TRUE(settle());
  advance(0.3);
  shoot(device, "conversation");
  EXPECT_EQ(screen()->table1()->rowCount(), 2u);
  // Each message's bubble ends above its row's lower edge: the two bubbles
  // keep a gap (on the phones the first one's lower rim met the reply's).
  {
    auto bubbleOf = [](VxNode* row) -> VxNode* {
      for (std::uint32_t i = 0; row->children() && i < row->children()->count(); ++i) {
        if (auto* bubble =
                dynamic_cast<VxDrawNode*>(static_cast<VxNode*>(row->children()->objectAtIndex(i)))) {
          return bubble;
        }
      }
      return nullptr;
    };
    VxNode* question = bubbleOf(screen()->table1()->rowAt(0));
    VxNode* reply = bubbleOf(screen()->table1()->rowAt(1));
    ASSERT_NE(question, nullptr);
    ASSERT_NE(reply, nullptr);
    const CGRect upper = vxtest::worldBox(question);
    const CGRect lower = vxtest::worldBox(reply);
    EXPECT_GE(upper.origin.y - (lower.origin.y + lower.size.height), 4.0f);
  }

  // They stand in a window frame as the game's windows do: the device's
  // frame picture, the caption plate and the round close button in the
  // frame's upper-right corner; under the frame everything is drawn from
  // pictures, no box of flat colour (the clipped lists' windows are clear).
  gameui::WindowComponent* frame = screen()->frame();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->background(), nullptr);
  EXPECT_NE(frame->caption(), nullptr);
  EXPECT_EQ(screen()->closeBtn(), frame->closeButton());
  std::vector<VxNode*> under{frame};
  while (!under.empty()) {
    VxNode* node = under.back();
    under.pop_back();
    if (auto* layer = dynamic_cast<VxLayerColor*>(node)) {
      EXPECT_EQ(layer->opacity(), 0) << "a box of flat colour in the frame";
    }
    for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i) {
      under.push_back(static_cast<VxNode*>(node->children()->objectAtIndex(i)));
    }
  }
  // The close button lies in the frame's upper-right corner (on a phone
  // flush with it: with the screen's right edge on the wide phone).
  // (On the 480-point phone the frame's picture stretches upright past the
  // frame's own box to the screen's full height, its button with it.)
  CGRect frameBox = vxtest::worldBox(frame);
  {
    const CGRect picture = vxtest::worldBox(frame->background());
    const float top =
        std::max(frameBox.origin.y + frameBox.size.height, picture.origin.y + picture.size.height);
    frameBox.origin.y = std::min(frameBox.origin.y, picture.origin.y);
    frameBox.size.height = top - frameBox.origin.y;
  }
  const CGRect closeBox = vxtest::worldBox(screen()->closeBtn());
  const float corner = GetParam().idiom == Idiom::Pad ? 20.0f : 1.0f;
  EXPECT_NEAR(closeBox.origin.x + closeBox.size.width, frameBox.origin.x + frameBox.size.width, corner);
  EXPECT_NEAR(closeBox.origin.y + closeBox.size.height, frameBox.origin.y + frameBox.size.height, corner);
  if (GetParam().tall) {
    EXPECT_NEAR(closeBox.origin.x + closeBox.size.width, 568, 1.0f);
  }

  // The close button lies inside the frame, the send button inside the
  // box, on a wide phone too.
  const CGRect contentBox = vxtest::worldBox(screen()->box());
  for (VxNode* button :
       {static_cast<VxNode*>(screen()->closeBtn()), static_cast<VxNode*>(screen()->sendBtn())}) {
    const CGRect box = button == screen()->closeBtn() ? frameBox : contentBox;
    const CGRect at = vxtest::worldBox(button);
    EXPECT_GE(at.origin.x, box.origin.x);
    EXPECT_LE(at.origin.x + at.size.width, box.origin.x + box.size.width);
    EXPECT_GE(at.origin.y, box.origin.y);
    EXPECT_LE(at.origin.y + at.size.height, box.origin.y + box.size.height);
  }

  // The phones are retina phones, and no text of the screens is smaller
  // than 11 points (22 pixels there).
  if (GetParam().idiom == Idiom::Phone) {
    EXPECT_EQ(scale_, 2);
  }
  for (int tab : {1, 2}) {
    screen()->selectTab(tab);
    std::vector<VxNode*> pending{screen()};
    while (!pending.empty()) {
      VxNode* node = pending.back();
      pending.pop_back();
      if (auto* label = dynamic_cast<VxLabelTTF*>(node)) {
        EXPECT_GE(label->fontSize(), 11) << label->string();
      }
      if (!node->children()) continue;
      for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
        if (auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i))) pending.push_back(child);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, ReportViewerShowcaseTest, ::testing::ValuesIn(vxtest::kEveryDevice),
                         vxtest::DeviceTestName());

}  // namespace
