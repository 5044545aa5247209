// The practice team's formation grid on its own: the drop rules (a table of
// drags from a card or a cell onto the player's column, another column or
// nowhere), the hook after each change, the card marks and their count, and
// the drags that must not start (an empty cell, another member's cell).

#include "guild/ConfigTeamBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/guild/PracticeTeamFixture.h"
#include "tests/support/WorldBox.h"

namespace {

using teamscreentest::kMainRole;

// The grid with a hook that counts its calls.
class GridUnderTest : public ConfigTeamBase {
 public:
  static Ref<GridUnderTest> node() { return makeNode<GridUnderTest>(); }
  void onEnter() override {
    ConfigTeamBase::onEnter();
    setUpRoleDataFun(VX_SEL(GridUnderTest::hooked));
  }
  void hooked() { ++hooks; }
  int hooks = 0;
};

class ConfigTeamBaseTest : public teamscreentest::PracticeTeamFixture {
 protected:
  // The grid on the scene: column 0 (2, 5, 8) the player's, the main
  // character on 2, and what `mine` adds.
  GridUnderTest* openGrid(Idiom idiom, const ConfigTeamBase::Placements& mine = {}) {
    startPractice(idiom);
    grid_ = GridUnderTest::node();
    scene_->addChild(grid_, 20);
    grid_->setColId(0);
    grid_->creatArrangment(ConfigTeamBase::columnPositions(0));
    grid_->setRoleAndMeValue(kMainRole, 2);
    for (const auto& [position, roleId] : mine) grid_->setRoleAndMeValue(roleId, position);
    advance(0.5);
    return grid_.get();
  }
  CGPoint cell(int position) const { return ConfigTeamBase::cellCentre(position); }
  void dragFrom(CGPoint from, CGPoint to) {
    ASSERT_TRUE(grid_->dragBeganAt(from));
    grid_->dragMovedTo(to);
    grid_->dragEndedAt(to);
    advance(0.5);
  }
  int tipToasts() const {
    const std::vector<std::string> shown = sceneLabelTexts();
    return static_cast<int>(std::count(shown.begin(), shown.end(), text("union_par_tips_1")));
  }

  Ref<GridUnderTest> grid_;
};

TEST_F(ConfigTeamBaseTest, CellsAndColumnsFollowTheGridOnBothDevices) {
  struct Case {
    Idiom idiom;
    int position;
    CGPoint centre;
  };
  const Case cases[] = {
      {Idiom::Pad, 0, {450, 180}},  {Idiom::Pad, 4, {660, 170}},   {Idiom::Pad, 8, {870, 160}},
      {Idiom::Phone, 0, {190, 90}}, {Idiom::Phone, 5, {350, 115}}, {Idiom::Phone, 6, {290, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    start(c.idiom);
    const CGPoint at = ConfigTeamBase::cellCentre(c.position);
    EXPECT_FLOAT_EQ(at.x, c.centre.x);
    EXPECT_FLOAT_EQ(at.y, c.centre.y);
  }
  EXPECT_EQ(ConfigTeamBase::columnPositions(0), (ConfigTeamBase::Column{2, 5, 8}));
  EXPECT_EQ(ConfigTeamBase::columnPositions(1), (ConfigTeamBase::Column{1, 4, 7}));
  EXPECT_EQ(ConfigTeamBase::columnPositions(2), (ConfigTeamBase::Column{0, 3, 6}));
  for (int position = 0; position < 9; ++position) {
    const ConfigTeamBase::Column column = ConfigTeamBase::columnPositions(ConfigTeamBase::columnOf(position));
    EXPECT_NE(std::find(column.begin(), column.end(), position), column.end()) << position;
  }
  EXPECT_EQ(ConfigTeamBase::columnOf(9), -1);
  EXPECT_EQ(ConfigTeamBase::columnOf(-1), -1);
}

// The cards stand in a column at the right edge, as many as the company
// has (up to ten): the grid keeps left of that column whatever their count,
// or its right-most cells hide under the lower cards.
TEST_F(ConfigTeamBaseTest, TheGridKeepsLeftOfTheCardsColumn) {
  for (Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    GridUnderTest* grid = openGrid(idiom);
    VxNode* card = grid->roleList()->getChildByTag(ConfigTeamBase::kCardTag);
    ASSERT_NE(card, nullptr);
    const float cardsLeft = vxtest::worldBox(card).origin.x;
    for (int position = 0; position < 9; ++position) {
      VxNode* cell = grid->getChildByTag(ConfigTeamBase::kCellTag + position);
      ASSERT_NE(cell, nullptr);
      const CGRect box = vxtest::worldBox(cell);
      EXPECT_LT(box.origin.x + box.size.width, cardsLeft)
          << "cell " << position << " reaches " << box.origin.x + box.size.width - cardsLeft
          << " pt under the cards";
    }
    grid_->removeFromParentAndCleanup(true);
    grid_ = nullptr;
  }
}

TEST_F(ConfigTeamBaseTest, DropsFollowTheRulesOfTheColumn) {
  // Cards: 0 the main character, 1 hero 12, 2 hero 13.
  enum From { Card1, Card2, Cell2, Cell5, Cell8 };
  struct Case {
    const char* name;
    ConfigTeamBase::Placements before;  // besides the main character on 2
    From from;
    int to;  // a position, or -1 for a point off the grid
    ConfigTeamBase::Placements after;
    int hooks;
    int tips;
  };
  const Case cases[] = {
      {"a card's hero onto an empty own cell", {}, Card1, 5, {{2, 1}, {5, 12}}, 1, 0},
      {"a second hero from the cards replaces the first", {{5, 12}}, Card2, 8, {{2, 1}, {5, -1}, {8, 13}}, 1, 0},
      {"a card's hero onto the main character", {}, Card1, 2, {{2, 1}}, 0, 1},
      {"a card's hero onto another hero", {{5, 12}}, Card2, 5, {{2, 1}, {5, 13}}, 1, 0},
      {"a placed card's hero onto the main character swaps", {{5, 12}}, Card1, 2, {{2, 12}, {5, 1}}, 1, 0},
      {"between two own cells the roles swap", {{8, 12}}, Cell2, 8, {{2, 12}, {8, 1}}, 1, 0},
      {"the main character onto an empty own cell moves", {}, Cell2, 5, {{2, -1}, {5, 1}}, 1, 0},
      {"the main character off the grid stays", {}, Cell2, -1, {{2, 1}}, 0, 1},
      {"the main character onto another column stays", {}, Cell2, 1, {{2, 1}}, 0, 1},
      {"a hero off the grid leaves it", {{8, 12}}, Cell8, -1, {{2, 1}, {8, -1}}, 1, 0},
      {"a hero onto another column leaves the grid", {{5, 13}}, Cell5, 4, {{2, 1}, {5, -1}}, 1, 0},
      {"a card dropped where it already stands", {{5, 12}}, Card1, 5, {{2, 1}, {5, 12}}, 0, 0},
      {"a card dropped on another column", {}, Card1, 0, {{2, 1}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridUnderTest* grid = openGrid(Idiom::Pad, c.before);
    grid->setRoleArId(-1);
    const int figure = c.from == Cell5 ? 5 : c.from == Cell8 ? 8 : -1;
    if (figure >= 0) grid->addChild(VxNode::node(), 1, ConfigTeamBase::kFigureTag + figure);
    const CGPoint start = c.from == Card1   ? cardPoint(grid, 1)
                          : c.from == Card2 ? cardPoint(grid, 2)
                          : c.from == Cell2 ? cell(2)
                          : c.from == Cell5 ? cell(5)
                                            : cell(8);
    advance(8.0);  // the toasts of the case before have gone
    ASSERT_EQ(tipToasts(), 0);
    dragFrom(start, c.to >= 0 ? cell(c.to) : CGPoint{60, 700});
    EXPECT_EQ(grid->roleArMe(), c.after);
    EXPECT_EQ(grid->hooks, c.hooks);
    EXPECT_EQ(tipToasts(), c.tips);
    EXPECT_EQ(grid->roleArId(), -1);
    EXPECT_FALSE(grid->isTouched());
    EXPECT_EQ(grid->currenDropObj(), nullptr);
    if (figure >= 0 && c.after.at(figure) == -1) {
      EXPECT_EQ(grid->getChildByTag(ConfigTeamBase::kFigureTag + figure), nullptr) << "the figure left with it";
    }
    grid_->removeFromParentAndCleanup(true);
    grid_ = nullptr;
  }
}

TEST_F(ConfigTeamBaseTest, ADragStartsOnlyOnACardOrAnOwnRole) {
  GridUnderTest* grid = openGrid(Idiom::Phone);
  // Another member's figure stands on 1; the player has nothing on 5.
  grid->mutableRoleAr()[1] = 30;
  for (int position : {1, 5, 0}) {
    SCOPED_TRACE(position);
    EXPECT_FALSE(grid->dragBeganAt(cell(position)));
    EXPECT_FALSE(grid->isTouched());
    EXPECT_EQ(grid->currenDropObj(), nullptr);
  }
  EXPECT_FALSE(grid->dragBeganAt(CGPoint{20, 300})) << "nothing under the finger";

  // The main character's cell and a card start one; a second finger waits.
  ASSERT_TRUE(grid->dragBeganAt(cell(2)));
  EXPECT_EQ(grid->roleArId(), 2);
  EXPECT_FALSE(grid->dragBeganAt(cardPoint(grid, 1)));
  grid->dragCancelled();
  EXPECT_EQ(grid->currenDropObj(), nullptr);
  EXPECT_EQ(grid->roleArMe(), (ConfigTeamBase::Placements{{2, kMainRole}}));
  advance(0.5);
  ASSERT_TRUE(grid->dragBeganAt(cardPoint(grid, 2)));
  EXPECT_EQ(grid->roleArId(), -1);
  ASSERT_NE(grid->currenDropObj(), nullptr);
  grid->dragEndedAt(ConfigTeamBase::cellCentre(8));
  EXPECT_EQ(grid->hooks, 1);
  EXPECT_EQ(grid->roleArMe(), (ConfigTeamBase::Placements{{2, kMainRole}, {8, 13}}));
}

TEST_F(ConfigTeamBaseTest, CardsAreMarkedAndCountedByThePlayersPlacements) {
  GridUnderTest* grid = openGrid(Idiom::Pad);
  VxNode* list = grid->roleList();
  ASSERT_NE(list, nullptr);
  // The formation's three roles have cards; hero 14 is out of it.
  EXPECT_NE(list->getChildByTag(ConfigTeamBase::kCardTag + 2), nullptr);
  EXPECT_EQ(list->getChildByTag(ConfigTeamBase::kCardTag + 3), nullptr);
  auto marked = [list](int index) {
    return list->getChildByTag(ConfigTeamBase::kCardTag + index)->getChildByTag(ConfigTeamBase::kCardMarkTag) !=
           nullptr;
  };
  EXPECT_TRUE(marked(0));
  EXPECT_FALSE(marked(1));
  EXPECT_EQ(grid->placedCardCount(), 1);
  EXPECT_EQ(grid->onRLabel()->string(), gameui::localizedFormat("union_par_teamcount", {1LL}));

  // Another member's roles on the grid mark nothing; a vacated place neither.
  grid->mutableRoleAr()[1] = 12;
  grid->setRoleAndMeValue(13, 5);
  grid->setRoleAndMeValue(-1, 8);
  EXPECT_TRUE(marked(2));
  EXPECT_FALSE(marked(1));
  EXPECT_EQ(grid->placedCardCount(), 2);
  EXPECT_EQ(grid->onRLabel()->string(), gameui::localizedFormat("union_par_teamcount", {2LL}));
  grid->setRoleAndMeValue(std::nullopt, 5);
  EXPECT_FALSE(marked(2));
  EXPECT_EQ(grid->placedCardCount(), 1);
}

}  // namespace
