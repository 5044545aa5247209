// The bag filter: the button and its drop-down of five options, the
// one-shot callback, the 0.5-s tap guard, the names shown, and the layout on
// both devices.

#include "items/ItemSizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/VxLabelTTF.h"
#include "items/SizerMumber.h"
#include "tests/items/ItemsFixture.h"
#include "ui/localizedFormat.h"

namespace itemstest {
namespace {

// The owner: notes each index it is called with, and re-arms when told.
class SizerOwner : public platform::Object {
 public:
  std::vector<int> calls;
  Ref<ItemSizer> sizer;
  bool rearm = false;
  void updatePackage(std::int32_t index) {
    calls.push_back(index);
    if (rearm) arm();
  }
  void arm() {
    sizer->setTarget(this);
    sizer->setCall(VX_SEL(SizerOwner::updatePackage));
  }
};

class ItemSizerTest : public ItemsFixture {
 protected:
  ItemSizer* showSizer(Idiom idiom = Idiom::Phone) {
    start(idiom);
    owner_ = make<SizerOwner>();
    owner_->sizer = ItemSizer::node();
    ItemSizer* sizer = owner_->sizer.get();
    sizer->setAnchorPoint(CGPoint{1, 0.5f});
    sizer->setPosition(CGPoint{300, 250});
    scene_->addChild(owner_->sizer, 2147483647);
    owner_->arm();
    sizer->setSelectIndex(1);
    return sizer;
  }
  void TearDown() override {
    if (owner_) owner_->sizer = nullptr;
    owner_ = nullptr;
    ItemsFixture::TearDown();
  }
  std::vector<SizerMumber*> options(ItemSizer* sizer) {
    std::vector<SizerMumber*> out;
    VxNode* list = sizer->dropDown();
    if (!list || !list->children()) return out;
    for (std::uint32_t i = 0; i < list->children()->count(); ++i) {
      if (auto* option = dynamic_cast<SizerMumber*>(list->children()->objectAtIndex(i))) out.push_back(option);
    }
    return out;
  }
  // Opens the list with a tap on the button, past the guard.
  void openList(ItemSizer* sizer) {
    advance(0.6);
    tap(centreOf(sizer));
    ASSERT_NE(sizer->dropDown(), nullptr);
  }
  static std::string shownName(ItemSizer* sizer) { return sizer->label()->string(); }

  Ref<SizerOwner> owner_;
};

TEST_F(ItemSizerTest, ListOffersFiveFiltersAndNeverJewels) {
  ItemSizer* sizer = showSizer();
  EXPECT_EQ(owner_->calls, (std::vector<int>{1}));
  EXPECT_EQ(shownName(sizer), gameui::localizedText("item_sizer_all"));
  openList(sizer);
  std::vector<int> types;
  for (SizerMumber* option : options(sizer)) types.push_back(option->type());
  EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 4, 5}));
  // The owner may still show jewels on the button.
  sizer->setSelectIndex(6);
  EXPECT_EQ(shownName(sizer), gameui::localizedText("item_sizer_jewel"));
  sizer->setSelectIndex(9);
  EXPECT_EQ(sizer->selectIndex(), 9);
  EXPECT_EQ(shownName(sizer), gameui::localizedText("item_sizer_jewel"));
}

TEST_F(ItemSizerTest, ChoosingCallsTheOwnerOnceUntilItArmsAgain) {
  ItemSizer* sizer = showSizer();
  owner_->arm();
  // The option already shown closes the list and calls nobody.
  openList(sizer);
  tap(centreOf(options(sizer)[0]));
  EXPECT_EQ(sizer->dropDown(), nullptr);
  EXPECT_EQ(owner_->calls, (std::vector<int>{1}));

  // Another option: its name, one call, target and selector cleared.
  openList(sizer);
  tap(centreOf(options(sizer)[3]));
  EXPECT_EQ(sizer->dropDown(), nullptr);
  EXPECT_EQ(sizer->selectIndex(), 4);
  EXPECT_EQ(shownName(sizer), gameui::localizedText("item_sizer_fate"));
  EXPECT_EQ(owner_->calls, (std::vector<int>{1, 4}));
  EXPECT_EQ(sizer->target(), nullptr);

  // Not re-armed: the name changes, nobody is called.
  openList(sizer);
  tap(centreOf(options(sizer)[4]));
  EXPECT_EQ(shownName(sizer), gameui::localizedText("item_sizer_material"));
  EXPECT_EQ(owner_->calls, (std::vector<int>{1, 4}));

  // An owner that re-arms in its callback hears every choice.
  owner_->rearm = true;
  owner_->arm();
  openList(sizer);
  tap(centreOf(options(sizer)[1]));
  openList(sizer);
  tap(centreOf(options(sizer)[2]));
  EXPECT_EQ(owner_->calls, (std::vector<int>{1, 4, 2, 3}));
}

TEST_F(ItemSizerTest, SecondTapWithinHalfASecondIsIgnored) {
  ItemSizer* sizer = showSizer();
  openList(sizer);
  advance(0.25);
  tap(centreOf(sizer));
  EXPECT_NE(sizer->dropDown(), nullptr);
  // A tap that ends outside the button raises the guard too.
  advance(0.3);
  press(centreOf(sizer));
  release(CGPoint{10, 10});
  EXPECT_TRUE(sizer->isDelay());
  advance(0.3);
  tap(centreOf(sizer));
  EXPECT_NE(sizer->dropDown(), nullptr);
  advance(0.3);
  tap(centreOf(sizer));
  EXPECT_EQ(sizer->dropDown(), nullptr);
}

TEST_F(ItemSizerTest, PressedOptionLiftedOutsideOnlyLosesItsHighlight) {
  ItemSizer* sizer = showSizer();
  owner_->arm();
  openList(sizer);
  SizerMumber* option = options(sizer)[2];
  press(centreOf(option));
  EXPECT_TRUE(option->highlight()->visible());
  EXPECT_EQ(option->label()->color(), (_vxColor3B{255, 255, 255}));
  release(CGPoint{5, 5});
  EXPECT_FALSE(option->highlight()->visible());
  EXPECT_EQ(option->label()->color(), (_vxColor3B{200, 200, 200}));
  EXPECT_NE(sizer->dropDown(), nullptr);
  EXPECT_EQ(owner_->calls, (std::vector<int>{1}));
}

TEST_F(ItemSizerTest, ListHangsUnderTheButtonOnBothDevices) {
  for (const Idiom idiom : {Idiom::Phone, Idiom::Pad}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    ItemSizer* sizer = showSizer(idiom);
    const float scale = idiom == Idiom::Pad ? 1.0f : 1.6f;
    const CGSize face = idiom == Idiom::Pad ? CGSize{100, 28} : CGSize{50, 14};
    EXPECT_EQ(sizer->contentSize(), (CGSize{face.width * scale, face.height * scale}));
    EXPECT_EQ(sizer->label()->position(), (CGPoint{idiom == Idiom::Pad ? 8.0f : 10.0f, face.height * scale / 2}));
    openList(sizer);
    VxNode* list = sizer->dropDown();
    // The list's top edge meets the button's bottom edge (1 point lower on
    // the pad); the first option starts 2 points under the list's top.
    const CGPoint top = list->convertToWorldSpace(CGPoint{0, list->contentSize().height});
    const CGPoint bottom = sizer->convertToWorldSpace(CGPoint{0, 0});
    EXPECT_NEAR(top.y, bottom.y - (idiom == Idiom::Pad ? 1 : 0), 1e-3);
    const std::vector<SizerMumber*> all = options(sizer);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0]->position().y, list->contentSize().height - 2);
    EXPECT_EQ(all[1]->position().y, all[0]->position().y - all[0]->contentSize().height);
    sizer->removeFromParentAndCleanup(true);
  }
}

}  // namespace
}  // namespace itemstest
