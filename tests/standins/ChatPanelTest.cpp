// The chat window's frame and input row on the pad and both phones, with the
// application's pictures: the frame on the screen, the row's parts inside
// it, the hint right of the channel button, the text field level with the
// row between the channel and the emoticon buttons, on the view while the
// window is and gone with it.

#include "social/ChatPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/items/worldBoxes.h"
#include "tests/support/EveryDevice.h"
#include "tests/ui/OverlayFixture.h"

namespace {

using vxtest::overlap;
using vxtest::worldBox;

class ChatPanelTest : public vxtest::OverlayFixture {
 protected:
  ChatPanelTest() { bundleResources_ = true; }

  static bool chatBoxInside(const CGRect& inner, const CGRect& outer) {
    constexpr float kSlack = 0.5f;
    return inner.origin.x >= outer.origin.x - kSlack && inner.origin.y >= outer.origin.y - kSlack &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width + kSlack &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height + kSlack;
  }
};

TEST_F(ChatPanelTest, TheInputRowLiesInsideTheFrameWithTheFieldBetweenItsButtons) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    start(device.idiom, device.tall);
    Ref<ChatPanel> panel = ChatPanel::node();
    ASSERT_NE(panel, nullptr);
    scene_->addChild(panel, 10);
    EXPECT_EQ(ChatPanel::getChatPanel(), panel.get());
    VxSprite* frame = panel->chatLayer();
    ASSERT_NE(frame, nullptr);
    const CGRect screen{{0, 0}, {width_, height_}};
    const CGRect frameBox = worldBox(frame);
    EXPECT_TRUE(chatBoxInside(frameBox, screen));

    VxNode* channel = frame->getChildByTag(ChatPanel::kChannelTag);
    VxNode* emoticon = frame->getChildByTag(ChatPanel::kEmoticonTag);
    VxNode* send = frame->getChildByTag(ChatPanel::kSendTag);
    VxNode* hint = frame->getChildByTag(ChatPanel::kHintTag);
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(emoticon, nullptr);
    ASSERT_NE(send, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(channel->getChildByTag(ChatPanel::kChannelLabelTag), nullptr);
    const std::vector<std::pair<std::string, CGRect>> row = {{"channel", worldBox(channel)},
                                                             {"emoticon", worldBox(emoticon)},
                                                             {"send", worldBox(send)},
                                                             {"hint", worldBox(hint)}};
    for (const auto& [name, box] : row) EXPECT_TRUE(chatBoxInside(box, frameBox)) << name;
    EXPECT_FALSE(overlap(row[3].second, row[0].second)) << "hint and channel";
    EXPECT_FALSE(overlap(row[3].second, row[1].second)) << "hint and emoticon";

    // The field (view points, origin top-left) on the row's height, from
    // right of the channel button to left of the emoticon button.
    VxTextField* field = panel->textBox();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->parent(), scene_.get());
    const CGRect f = field->frame();
    const float rowY = channel
                           ->convertToWorldSpace(
                               CGPoint{channel->contentSize().width / 2, channel->contentSize().height / 2})
                           .y;
    EXPECT_NEAR(height_ - (f.origin.y + f.size.height / 2), rowY, 0.5f);
    EXPECT_GE(f.origin.x, row[0].second.origin.x + row[0].second.size.width);
    EXPECT_LE(f.origin.x + f.size.width, row[1].second.origin.x);
    EXPECT_GT(f.size.width, 0);

    panel->removeFromParentAndCleanup(true);
    EXPECT_EQ(field->parent(), nullptr);
    EXPECT_EQ(ChatPanel::getChatPanel(), nullptr);
  }
}

}  // namespace
