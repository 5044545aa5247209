/*
 * Checks that a batch node keeps three things in step: its list of descendants, the atlas index
 * stored in each sprite, and the quads in the texture atlas that are drawn. Adding or removing a
 * sprite changes the atlas at once, while sorting by z and rewriting changed quads wait for the
 * next visit(). The tests therefore usually make a change, visit, and then read the atlas
 * directly. A quad's red channel serves as the sprite's id, so a quad in the wrong slot can be
 * recognised. Later tests compare sprites that update just their corners with ones that rewrite
 * the whole quad, and check what a sprite keeps once its batch is gone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/VxScene.h"
#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/support/VxArray.h"
#include "tests/engine/nodes/SpriteFixture.h"

namespace {

using vxtest::Rgba;

// Shows the reorder flag, and can make the atlas fail to grow: a failed
// resize leaves the atlas empty with capacity 0, as resizing to 0 does.
class OpenBatch : public VxSpriteBatchNode {
 public:
  // Lets a test see that sorting has been put off until the next visit.
  bool reorderPending() const { return isReorderChildDirty_; }
  // The method is virtual, so adding or inserting a sprite into a full batch ends up here. The
  // atlas is emptied before false is returned, which leaves it to the caller to bring the old
  // quads back.
  bool increaseAtlasCapacity() override {
    if (!failGrowth) return VxSpriteBatchNode::increaseAtlasCapacity();
    textureAtlas()->resizeCapacity(0);
    return false;
  }
  // Can be switched during a test, so a batch can first be filled normally, then fail, then
  // recover.
  bool failGrowth = false;
};

// Batches and sprites made by the helpers share one 16 x 16 texture, as sprites drawn from one
// atlas must.
class VxSpriteBatchNodeTest : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    texture_ = solidTexture(16, 16);
  }

  Ref<OpenBatch> batch(std::uint32_t capacity) {
    auto node = make<OpenBatch>();
    // EXPECT is used because the ASSERT macros need a function returning void, and this one
    // returns the node.
    EXPECT_TRUE(node->initWithTexture(texture_, capacity));
    return node;
  }
  // A sprite whose quad is told apart by its red channel.
  Ref<VxSprite> sprite(GLubyte id) {
    // The rectangle is 4 x 4 and centred on the position, so an unmoved sprite has corners from
    // (-2, -2) to (2, 2). The expected coordinates in later tests follow from this.
    auto s = VxSprite::spriteWithTexture(texture_, CGRect{{0, 0}, {4, 4}});
    s->setColor(_vxColor3B{id, 0, 0});
    return s;
  }
  // Reads the atlas and not the sprite, so it shows what would be drawn. One corner is enough, as
  // a sprite's colour is the same on all four. The index is not checked against the capacity.
  static GLubyte quadId(VxSpriteBatchNode* node, std::uint32_t index) {
    return node->textureAtlas()->quads()[index].bl.colors.r;
  }
  // The cast is unchecked and relies on the descendants being sprites.
  static VxSprite* descendant(VxSpriteBatchNode* node, std::uint32_t index) {
    return static_cast<VxSprite*>(node->descendants()->objectAtIndex(index));
  }

  Ref<VxTexture2D> texture_;
};

// The capacities fit (capacity + 1) * 4 / 3 in whole numbers: 29 gives 30 * 4 / 3 = 40. Adding one
// first is what lets an atlas of capacity 0 grow at all.
TEST_F(VxSpriteBatchNodeTest, AtlasGrowsByAThirdWhenFull) {
  auto node = batch(VxSpriteBatchNode::kDefaultCapacity);
  for (int i = 0; i < 29; ++i) ASSERT_TRUE(node->addChild(sprite(1)));
  EXPECT_EQ(node->textureAtlas()->capacity(), 29u);
  ASSERT_TRUE(node->addChild(sprite(1)));
  EXPECT_EQ(node->textureAtlas()->capacity(), 40u);
  EXPECT_EQ(node->textureAtlas()->totalQuads(), 30u);

  auto empty = make<VxSpriteBatchNode>();
  ASSERT_TRUE(empty->init());
  EXPECT_EQ(empty->textureAtlas()->capacity(), 0u);
  std::vector<unsigned> capacities;
  // From 0 the steps are 1, 2, 4, 6 and 9, for example (4 + 1) * 4 / 3 = 6. Nine sprites just fill
  // the last one, so no further growth follows.
  for (int i = 0; i < 9; ++i) {
    ASSERT_TRUE(empty->addChild(sprite(1)));
    // Records a capacity only when it has changed, so the list holds one entry per growth.
    if (capacities.empty() || capacities.back() != empty->textureAtlas()->capacity()) {
      capacities.push_back(empty->textureAtlas()->capacity());
    }
  }
  EXPECT_EQ(capacities, (std::vector<unsigned>{1, 2, 4, 6, 9}));
}

TEST_F(VxSpriteBatchNodeTest, AFailedGrowthRefusesTheSpriteAndKeepsTheQuads) {
  // Two sprites fill this atlas, so the next one has to make it grow.
  auto node = batch(2);
  ASSERT_TRUE(node->addChild(sprite(10)));
  ASSERT_TRUE(node->addChild(sprite(20)));
  node->failGrowth = true;

  auto refused = sprite(30);
  // Gives the refused sprite a child, to check later that the pair can still be added together.
  refused->addChild(sprite(31));
  // The refusal must leave no half-added state: no parent, batch or index in the sprite, and
  // nothing extra in either list.
  EXPECT_FALSE(node->addChild(refused));
  EXPECT_EQ(refused->parent(), nullptr);
  EXPECT_EQ(refused->batchNode(), nullptr);
  EXPECT_EQ(refused->atlasIndex(), kVxSpriteNoAtlasIndex);
  EXPECT_EQ(node->children()->count(), 2u);
  EXPECT_EQ(node->descendants()->count(), 2u);
  // The failed growth above cut the capacity to 0, so 2 here means the batch has rebuilt the
  // atlas, and the two ids below show that the quads came back too.
  ASSERT_EQ(node->textureAtlas()->capacity(), 2u) << "the atlas gets its size back";
  ASSERT_EQ(node->textureAtlas()->totalQuads(), 2u);
  EXPECT_EQ(quadId(node.get(), 0), 10);
  EXPECT_EQ(quadId(node.get(), 1), 20);

  // The same through a batched sprite and through the direct quads.
  EXPECT_FALSE(descendant(node.get(), 0)->addChild(sprite(40)));
  // The quad is offered for index 2, one past the last slot, so this path needs growth as well.
  EXPECT_FALSE(node->insertQuadFromSprite(sprite(50).get(), 2));
  EXPECT_EQ(node->textureAtlas()->totalQuads(), 2u);

  node->failGrowth = false;
  // The refused sprite can be used again as it is. It brings its child along, making 2 + 2 = 4
  // descendants.
  EXPECT_TRUE(node->addChild(refused));
  EXPECT_EQ(node->descendants()->count(), 4u);
}

// Sorting is deferred: several additions or z changes cost one sort at the next visit.
TEST_F(VxSpriteBatchNodeTest, VisitSortsQuadsIntoZOrder) {
  auto node = batch(29);
  auto z2 = sprite(2), z1 = sprite(1), z0 = sprite(0);
  node->addChild(z2, 2);
  node->addChild(z1, 1);
  node->addChild(z0, 0);
  // Until the visit, slots follow the order of adding, not z.
  EXPECT_EQ(z2->atlasIndex(), 0u);
  EXPECT_EQ(z1->atlasIndex(), 1u);
  EXPECT_EQ(z0->atlasIndex(), 2u);
  EXPECT_TRUE(node->reorderPending());

  node->visit();
  EXPECT_FALSE(node->reorderPending());
  const VxSprite* expected[] = {z0.get(), z1.get(), z2.get()};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(expected[i]->atlasIndex(), i);
    EXPECT_EQ(descendant(node.get(), i), expected[i]);
    // Each id was chosen equal to its z, so after sorting slot i must hold id i.
    EXPECT_EQ(quadId(node.get(), i), i) << "the quads moved with their sprites";
  }

  // Raising z0 from 0 to 5 makes the order z1, z2, z0, which puts it in slot 2 without adding or
  // removing a quad.
  node->reorderChild(z0, 5);
  node->visit();
  EXPECT_EQ(z0->atlasIndex(), 2u);
  EXPECT_EQ(z1->atlasIndex(), 0u);
  EXPECT_EQ(quadId(node.get(), 2), 0);
}

// A sprite's children with negative z are drawn before it and the others after it, and the whole
// group stays together ahead of the next sibling. Sprites are added out of order here so that the
// visit has to sort at both levels.
TEST_F(VxSpriteBatchNodeTest, ChildrenOfABatchedSpriteSurroundIt) {
  auto node = batch(29);
  auto before = sprite(1), parent = sprite(2), after = sprite(3), last = sprite(4);
  node->addChild(parent, 0);
  parent->addChild(after, 1);
  parent->addChild(before, -1);
  node->addChild(last, 1);
  EXPECT_TRUE(parent->isReorderChildDirty());

  node->visit();
  const VxSprite* order[] = {before.get(), parent.get(), after.get(), last.get()};
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(order[i]->atlasIndex(), i);
    EXPECT_EQ(descendant(node.get(), i), order[i]);
    EXPECT_EQ(quadId(node.get(), i), i + 1);
  }
  // Numbering starts at the given index and returns the next free one, so four sprites from 0 give
  // 4.
  EXPECT_EQ(node->rebuildIndexInOrder(node.get(), 0), 4u);
  // The highest and lowest index cover the sprite together with its children, here slots 0 to 2.
  EXPECT_EQ(node->highestAtlasIndexInChild(parent.get()), 2u);
  EXPECT_EQ(node->lowestAtlasIndexInChild(parent.get()), 0u);
  // The slot follows the whole group of the sibling before it: that group ends at 2, so the answer
  // is 3.
  EXPECT_EQ(node->atlasIndexForChild(last.get(), 1), 3u);
  // The sibling before it has a negative z and lies on the other side of the parent, so the place
  // is counted from the parent: 1 + 1 = 2.
  EXPECT_EQ(node->atlasIndexForChild(after.get(), 1), 2u);
  // For the first child with a negative z the answer is the parent's present index, 1. Inserting
  // there would push the parent up by one.
  EXPECT_EQ(node->atlasIndexForChild(before.get(), -1), 1u);

  // A child inserted among them finds its place at once.
  auto middle = sprite(9);
  // Inserting at 2 moves the later sprites from 2 and 3 to 3 and 4, and their quads go with them,
  // without waiting for a visit.
  ASSERT_TRUE(node->insertChildInAtlasAtIndex(middle, 2));
  EXPECT_EQ(descendant(node.get(), 2), middle.get());
  EXPECT_EQ(after->atlasIndex(), 3u);
  EXPECT_EQ(last->atlasIndex(), 4u);
  EXPECT_EQ(quadId(node.get(), 2), 9);
}

TEST_F(VxSpriteBatchNodeTest, BatchedQuadsCarryEachSpritesOwnVertexZ) {
  auto node = batch(8);
  auto parent = sprite(1), child = sprite(2);
  parent->setVertexZ(-3);
  child->setVertexZ(7);  // its own depth, not added to its parent's
  node->addChild(parent);
  parent->addChild(child);
  // Checks all four corners, since a quad with mixed depths would be tilted.
  const auto expectZ = [&node](std::uint32_t index, float z) {
    const auto& q = node->textureAtlas()->quads()[index];
    for (const auto& v : {q.bl.vertices, q.br.vertices, q.tl.vertices, q.tr.vertices})
      EXPECT_EQ(v.z, z) << "quad " << index;
  };
  node->visit();
  ASSERT_EQ(parent->atlasIndex(), 0u);
  ASSERT_EQ(child->atlasIndex(), 1u);
  expectZ(0, -3);
  expectZ(1, 7);

  // A new depth marks the sprite dirty and reaches the atlas at the next draw.
  parent->setVertexZ(5);
  // The atlas still holds the old depth at this point; it changes during the visit that follows.
  EXPECT_TRUE(parent->dirty());
  node->visit();
  expectZ(0, 5);
  expectZ(1, 7);

  // Out of a batch the quad is drawn under the node's own transform: z is 0.
  parent->removeChild(child, true);
  ASSERT_EQ(child->batchNode(), nullptr);
  EXPECT_EQ(child->quad().bl.vertices.z, 0);
  EXPECT_EQ(child->quad().tr.vertices.z, 0);
}

TEST_F(VxSpriteBatchNodeTest, RemovingShiftsTheLaterIndices) {
  auto node = batch(29);
  std::vector<Ref<VxSprite>> sprites;
  for (GLubyte i = 0; i < 10; ++i) {
    sprites.push_back(sprite(i));
    node->addChild(sprites.back());
  }
  // The grandchild takes slot 4, right after its parent in slot 3, which moves sprites 4 to 9 up
  // to slots 5 to 10.
  auto grandchild = sprite(100);
  sprites[3]->addChild(grandchild);
  node->visit();
  ASSERT_EQ(grandchild->atlasIndex(), 4u);

  // Removing a sprite also takes its children out of the atlas, so 11 quads become 9.
  node->removeChild(sprites[3], true);
  EXPECT_EQ(sprites[3]->atlasIndex(), kVxSpriteNoAtlasIndex);
  EXPECT_EQ(sprites[3]->batchNode(), nullptr);
  EXPECT_EQ(grandchild->atlasIndex(), kVxSpriteNoAtlasIndex);
  EXPECT_EQ(grandchild->batchNode(), nullptr);
  EXPECT_EQ(node->textureAtlas()->totalQuads(), 9u);
  // Two slots have closed up below these sprites: sprite 4 was in slot 5 and is now in slot 3.
  for (std::uint32_t i = 4; i < 10; ++i) {
    EXPECT_EQ(sprites[i]->atlasIndex(), i - 1);
    EXPECT_EQ(quadId(node.get(), i - 1), i);
  }
  EXPECT_EQ(sprites[2]->atlasIndex(), 2u);

  node->removeChild(sprite(7), true);  // not a child: nothing happens
  EXPECT_EQ(node->textureAtlas()->totalQuads(), 9u);

  node->removeChildAtIndex(0, true);
  // Sprite 0 was in slot 0, so its neighbour moves down into that place.
  EXPECT_EQ(sprites[1]->atlasIndex(), 0u);

  node->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(node->textureAtlas()->totalQuads(), 0u);
  EXPECT_EQ(node->descendants()->count(), 0u);
  // The vector still holds the sprites, so their state can be read after the batch has let go of
  // them.
  EXPECT_EQ(sprites[5]->batchNode(), nullptr);
  EXPECT_EQ(sprites[5]->atlasIndex(), kVxSpriteNoAtlasIndex);
}

// This way of adding puts a sprite in the list under an index chosen by the caller and leaves the
// atlas alone, so nothing is shifted or sorted.
TEST_F(VxSpriteBatchNodeTest, SpritesWithoutQuadsKeepTheirIndices) {
  auto node = batch(29);
  for (int z = 0; z < 10; ++z) {
    // Leaves a gap at 5, to be filled below between sprites that already have their indices.
    if (z == 5) continue;
    ASSERT_TRUE(node->addSpriteWithoutQuad(sprite(static_cast<GLubyte>(z)), z, z));
  }
  auto five = sprite(5);
  // Returns the batch on success and null on refusal.
  EXPECT_EQ(node->addSpriteWithoutQuad(five, 5, 5), node.get());
  EXPECT_EQ(descendant(node.get(), 5), five.get());
  EXPECT_EQ(five->atlasIndex(), 5u);
  EXPECT_EQ(descendant(node.get(), 6)->atlasIndex(), 6u) << "the others keep their indices";
  EXPECT_FALSE(node->reorderPending());
  EXPECT_EQ(node->textureAtlas()->totalQuads(), 0u) << "no quads were added";

  // Tile layers write their quads straight into the atlas.
  auto tile = sprite(77);
  tile->setPosition(CGPoint{10, 20});
  ASSERT_TRUE(node->insertQuadFromSprite(tile.get(), 0));
  EXPECT_EQ(node->textureAtlas()->totalQuads(), 1u);
  EXPECT_EQ(quadId(node.get(), 0), 77);
  // With the sprite centred on (10, 20), the lower-left corner is (10 - 2, 20 - 2) = (8, 18).
  EXPECT_EQ(node->textureAtlas()->quads()[0].bl.vertices, (_vxVertex3F{8, 18, 0})) << "written transformed";
  // The sprite merely supplied the quad and did not become a child, so one sprite can be reused
  // for many slots.
  EXPECT_EQ(tile->parent(), nullptr);
  tile->setPosition(CGPoint{0, 0});
  // Rewrites the slot in place, so the number of quads does not change.
  ASSERT_TRUE(node->updateQuadFromSprite(tile.get(), 0));
  EXPECT_EQ(node->textureAtlas()->quads()[0].bl.vertices, (_vxVertex3F{-2, -2, 0}));

  EXPECT_EQ(node->addSpriteWithoutQuad(five, 5, 5), nullptr) << "a sprite with a parent is refused";
}

// The blend function is chosen when the batch is created. Setting another texture later leaves it
// alone, even if the new one has premultiplied alpha.
TEST_F(VxSpriteBatchNodeTest, TexturesAndBlending) {
  auto node = batch(4);
  EXPECT_EQ(node->blendFunc(), (_vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
  writePng("alpha.png", 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 128));
  auto premultiplied = VxSprite::spriteWithFile("alpha.png");
  ASSERT_TRUE(premultiplied && premultiplied->texture()->hasPremultipliedAlpha());
  node->setTexture(Ref<VxTexture2D>(premultiplied->texture()));
  EXPECT_EQ(node->texture(), premultiplied->texture());
  EXPECT_EQ(node->blendFunc(), (_vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA})) << "never set back";
  auto premultipliedBatch = VxSpriteBatchNode::batchNodeWithFile("alpha.png");
  // A batch created from the same image does get the premultiplied blend function.
  EXPECT_EQ(premultipliedBatch->blendFunc(), (_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));

  auto batched = sprite(1);
  node->addChild(batched);
  // The whole batch is drawn with one texture, so a texture of its own would have no effect on a
  // batched sprite and is not taken.
  batched->setTexture(solidTexture(2, 2));
  EXPECT_EQ(batched->texture(), texture_.get()) << "a batched sprite keeps its texture";
  // Sprites hold a pointer to the atlas, so replacing it must update each sprite before the old
  // atlas goes away.
  auto replacement = VxTextureAtlas::textureAtlasWithTexture(texture_.get(), 8);
  node->setTextureAtlas(replacement);
  EXPECT_EQ(batched->textureAtlas(), replacement.get()) << "no sprite keeps pointing at the released atlas";

  auto missing = VxSpriteBatchNode::batchNodeWithFile("missing.png");
  ASSERT_TRUE(missing) << "a missing image gives a node, not nothing";
  // Texture name 0 is no texture in GL, yet the node still takes sprites.
  EXPECT_EQ(missing->texture()->name(), 0u);
  EXPECT_TRUE(missing->addChild(sprite(1)));
  EXPECT_EQ(missing->textureAtlas()->capacity(), VxSpriteBatchNode::kDefaultCapacity);
}

TEST_F(VxSpriteBatchNodeTest, HiddenSpritesGetEmptyQuadsAtTheNextDraw) {
  auto node = batch(8);
  auto parent = sprite(1), child = sprite(2);
  parent->setPosition(CGPoint{10, 10});
  node->addChild(parent);
  parent->addChild(child);
  node->visit();
  // Makes sure the slots held real corners first; otherwise the zeros below would prove nothing
  // about hiding.
  ASSERT_NE(node->textureAtlas()->quads()[0].tr.vertices, (_vxVertex3F{}));

  // Hidden sprites keep their slots and get quads with no area, so the other indices need not
  // change.
  parent->setVisible(false);
  EXPECT_TRUE(parent->dirty());
  EXPECT_TRUE(child->dirty()) << "marked with its parent";
  node->visit();
  for (std::uint32_t i = 0; i < 2; ++i) {
    const auto& q = node->textureAtlas()->quads()[i];
    for (const auto& v : {q.bl.vertices, q.br.vertices, q.tl.vertices, q.tr.vertices})
      EXPECT_EQ(v, _vxVertex3F{});
  }
  EXPECT_TRUE(parent->shouldBeHidden());
  // The child's own visible flag was never touched. It is hidden because its parent is.
  EXPECT_TRUE(child->shouldBeHidden());

  // The parent's 4 x 4 rectangle is centred on (10, 10), so its origin is at (8, 8). The child is
  // centred on that origin, which puts its lower-left corner at (6, 6).
  parent->setVisible(true);
  node->visit();
  EXPECT_FALSE(child->shouldBeHidden());
  // The child's corners are in the batch's space: its parent's transform first.
  EXPECT_EQ(node->textureAtlas()->quads()[1].bl.vertices, (_vxVertex3F{6, 6, 0}));
}

// Changes the parent alone, one property at a time, and expects new corners for both parent and
// child. A setter that forgets to mark the sprite dirty fails under its own name.
TEST_F(VxSpriteBatchNodeTest, EveryTransformChangeReachesTheQuadsAtTheNextDraw) {
  struct Change {
    const char* what;
    // Takes the sprite by reference so the same change can be used on batched and unbatched
    // sprites.
    std::function<void(VxSprite&)> make;
  };
  const Change changes[] = {
      {"position",
       [](VxSprite& s) {
         s.setPosition(CGPoint{30, 12});
       }},
      {"rotation", [](VxSprite& s) { s.setRotation(90); }},
      {"rotation x", [](VxSprite& s) { s.setRotationX(30); }},
      {"rotation y", [](VxSprite& s) { s.setRotationY(30); }},
      {"scale", [](VxSprite& s) { s.setScale(2); }},
      {"scale x", [](VxSprite& s) { s.setScaleX(2); }},
      {"scale y", [](VxSprite& s) { s.setScaleY(3); }},
      {"skew x", [](VxSprite& s) { s.setSkewX(20); }},
      {"skew y", [](VxSprite& s) { s.setSkewY(20); }},
      {"anchor point",
       [](VxSprite& s) {
         s.setAnchorPoint(CGPoint{0, 1});
       }},
      {"content size",
       [](VxSprite& s) {
         s.setContentSize(CGSize{10, 6});
       }},
      {"anchor-point rule", [](VxSprite& s) { s.setIgnoreAnchorPointForPosition(true); }},
      {"depth", [](VxSprite& s) { s.setVertexZ(3); }},
  };
  // A corner of the sprite's quad in the batch's space, as the sprite is now.
  const auto corner = [](VxSprite& s, const CGAffineTransform& toBatch) {
    // The offset is the lower-left corner of the rectangle in the sprite's own space. Depth is
    // passed on as it is, because the 2D transform does not affect it.
    const CGPoint p = platform::affineApply(s.offsetPosition(), toBatch);
    return _vxVertex3F{p.x, p.y, s.vertexZ()};
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // A new batch for each change, so that changes do not add up.
    auto node = batch(4);
    auto parent = sprite(1), child = sprite(2);
    parent->setPosition(CGPoint{10, 10});
    child->setPosition(CGPoint{1, 2});
    node->addChild(parent);
    parent->addChild(child);
    node->visit();
    // A copy is needed because the visit overwrites the atlas memory in place.
    const auto quadsBefore =
        std::vector<_vxV3F_C4B_T2F_Quad>(node->textureAtlas()->quads(), node->textureAtlas()->quads() + 2);

    change.make(*parent);
    EXPECT_TRUE(parent->dirty());
    EXPECT_TRUE(child->dirty()) << "its corners follow its parent's transform";
    node->visit();
    const _vxV3F_C4B_T2F_Quad* quads = node->textureAtlas()->quads();
    // The parent sits directly in the batch, so its transform to its parent is already the one to
    // the batch.
    const CGAffineTransform parentToBatch = parent->nodeToParentTransform();
    EXPECT_EQ(quads[0].bl.vertices, corner(*parent, parentToBatch));
    // The child's transform is applied first and the parent's second; the other order would turn
    // or scale the child about the wrong point.
    EXPECT_EQ(quads[1].bl.vertices,
              corner(*child, platform::affineConcat(child->nodeToParentTransform(), parentToBatch)));
    // Rules out a change that has no visible effect, for which a quad never rewritten would also
    // pass.
    EXPECT_NE(quads[0].bl.vertices, quadsBefore[0].bl.vertices);
  }

  // Unbatched, a sprite has no quad to mark.
  auto alone = sprite(3);
  // The setters must also work without a batch, where no slot exists to be updated.
  for (const Change& change : changes) change.make(*alone);
  EXPECT_FALSE(alone->dirty());
}

// A sprite's quad, rectangle, atlas index and batch live outside the sprite,
// in storage handed out again once the sprite is gone: a new sprite must not
// see what an earlier one left there, and sprites alive together must not
// share it (more of them than one block of that storage holds).
TEST_F(VxSpriteBatchNodeTest, EachSpriteHasItsOwnQuadStateFromTheStart) {
  constexpr int kCount = 600;
  {
    // The inner block destroys the batch and its sprites at its end, which frees their storage for
    // the second loop.
    auto node = batch(kCount);
    std::vector<Ref<VxSprite>> batched;
    for (int i = 0; i < kCount; ++i) {
      // The id is cut to one byte, so it repeats after 256 sprites: sprite 300 has id 44. The
      // checks below cut it in the same way.
      auto s = sprite(static_cast<GLubyte>(i));
      // Widths run from 1 to 5 and x from 0 to 7, so neighbours differ and the rectangle stays
      // inside the 16-pixel texture.
      s->setTextureRect(CGRect{{static_cast<float>(i % 8), 0}, {static_cast<float>(1 + i % 5), 3}});
      s->setPosition(CGPoint{static_cast<float>(i), 7});
      s->setFlipX(true);
      s->setVisible(i % 2 == 0);
      ASSERT_TRUE(node->addChild(s));
      batched.push_back(s);
    }
    // Values are read back only after all sprites have been written, so two sprites sharing
    // storage would show the later one's values.
    node->visit();
    for (int i = 0; i < kCount; ++i) {
      SCOPED_TRACE(i);
      const VxSprite& s = *batched[static_cast<std::size_t>(i)];
      EXPECT_EQ(s.atlasIndex(), static_cast<std::uint32_t>(i));
      EXPECT_EQ(s.textureRect().size.width, static_cast<float>(1 + i % 5));
      EXPECT_EQ(s.quad().bl.colors.r, static_cast<GLubyte>(i));
      EXPECT_EQ(s.shouldBeHidden(), i % 2 != 0);
      EXPECT_EQ(quadId(node.get(), static_cast<std::uint32_t>(i)), static_cast<GLubyte>(i));
    }
  }

  // Sprites made after those are gone start as any new sprite does.
  for (int i = 0; i < kCount; ++i) {
    // Uses a width and height different from the first loop's 3-high rectangles, so a leftover
    // rectangle would be seen in the corners.
    auto s = VxSprite::spriteWithTexture(texture_, CGRect{{0, 0}, {4, 2}});
    ASSERT_EQ(s->batchNode(), nullptr);
    EXPECT_EQ(s->atlasIndex(), kVxSpriteNoAtlasIndex);
    EXPECT_EQ(s->textureAtlas(), nullptr);
    EXPECT_FALSE(s->dirty());
    EXPECT_FALSE(s->shouldBeHidden());
    EXPECT_FALSE(s->hasChildren());
    EXPECT_EQ(s->offsetPosition(), CGPointZero);
    const _vxV3F_C4B_T2F_Quad q = s->quad();
    // An unbatched quad is in the sprite's own space, running from (0, 0) to (4, 2), and is not
    // shifted by the anchor point.
    EXPECT_EQ(q.bl.vertices, (_vxVertex3F{0, 0, 0}));
    EXPECT_EQ(q.tr.vertices, (_vxVertex3F{4, 2, 0}));
    EXPECT_EQ(q.tl.colors.r, 255);
    EXPECT_EQ(q.tl.texCoords.u, 0) << "not flipped";
    // Stops after the first bad sprite, to avoid hundreds of repeated messages.
    if (HasFailure()) break;
  }
}

TEST_F(VxSpriteBatchNodeTest, OneDrawCallDrawsTheWholeBatch) {
  attachView(64, 64);
  // Four texels with the top row first: red and green, then blue and white.
  const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  auto texture = VxTexture2D::textureWithData(pixels, kVxPixelRGBA8888, 2, 2, CGSize{2, 2});
  // Takes the nearest texel without smoothing. Each texel is enlarged ten times, and smoothing
  // would mix in its neighbours.
  texture->setAliasTexParameters();
  auto scene = VxScene::node();
  auto empty = VxSpriteBatchNode::batchNodeWithTexture(texture);
  scene->addChild(empty);
  auto node = VxSpriteBatchNode::batchNodeWithTexture(texture);
  scene->addChild(node);

  // Three sprites, each showing one texel, 10 points wide, in a row at y 20.
  const CGRect texels[] = {{{0, 0}, {1, 1}}, {{1, 0}, {1, 1}}, {{0, 1}, {1, 1}}};
  std::vector<Ref<VxSprite>> sprites;
  for (int i = 0; i < 3; ++i) {
    auto s = VxSprite::spriteWithTexture(texture, texels[i]);
    s->setScale(10);
    // The centres are at x 10, 30 and 50. Each sprite is 10 wide, so the first covers 5 to 15 and
    // there are gaps between them.
    s->setPosition(CGPoint{10.0f + 20.0f * i, 20});
    node->addChild(s);
    sprites.push_back(s);
  }
  // The counter is global, so it is set to zero just before the frame that is measured.
  vxDrawCallCount = 0;
  director_->runWithScene(scene);
  EXPECT_EQ(vxDrawCallCount, 1u) << "one for the batch, none for the empty node";
  auto read = gl_->readPixels();
  // The image has its top row first, so height 20 in a view of 64 is row 44.
  const int row = 64 - 20;
  EXPECT_EQ(vxtest::pixelAt(read, 64, 10, row), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(vxtest::pixelAt(read, 64, 30, row), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(vxtest::pixelAt(read, 64, 50, row), (Rgba{0, 0, 255, 255}));

  // A moved sprite is redrawn where it went.
  sprites[0]->setPosition(CGPoint{10, 50});
  director_->drawScene();
  read = gl_->readPixels();
  // The old place is back to the black background, so the sprite was moved and not drawn twice.
  EXPECT_EQ(vxtest::pixelAt(read, 64, 10, row), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(vxtest::pixelAt(read, 64, 10, 64 - 50), (Rgba{255, 0, 0, 255}));
}

}  // namespace

// A moving sprite's update writes only its corners into its atlas slot once
// the slot holds its whole quad; every other change must still reach the
// slot whole. A sprite of a subclass takes the sprite's own updateTransform,
// which writes the whole quad every time: two batches given the same
// sprites and the same changes, one of plain sprites and one of such, must
// end with the same atlas.
class WholeQuadSprite : public VxSprite {
 public:
  // Counts the calls so that the test can prove this route was taken, then leaves the work to the
  // base class.
  void updateTransform() override {
    ++updates;
    VxSprite::updateTransform();
  }
  int updates = 0;
};

TEST_F(VxSpriteBatchNodeTest, AMovingSpriteWritesOnlyItsCornersYetEveryChangeReachesTheAtlas) {
  struct Scene {
    Ref<OpenBatch> node;
    std::vector<Ref<VxSprite>> sprites;  // 0-3 children of the batch, 4 and 5 children of sprite 1
  };
  const auto makeScene = [&](bool plain) {
    // Capacity 6 is exactly what the six sprites need, so adding one more makes the atlas grow.
    Scene scene{batch(6), {}};
    for (int i = 0; i < 6; ++i) {
      Ref<VxSprite> s = plain ? make<VxSprite>() : Ref<VxSprite>(make<WholeQuadSprite>());
      // Each sprite gets its own rectangle, colour, position and rotation, so data written to the
      // wrong slot differs from what belongs there.
      EXPECT_TRUE(s->initWithTexture(texture_, CGRect{{static_cast<float>(i), 0}, {4, 4}}));
      s->setColor(_vxColor3B{static_cast<GLubyte>(10 * i), 0, 0});
      s->setPosition(CGPoint{static_cast<float>(10 * i), 5});
      s->setRotation(static_cast<float>(15 * i));
      scene.sprites.push_back(s);
    }
    for (int i = 0; i < 4; ++i) scene.node->addChild(scene.sprites[static_cast<std::size_t>(i)], i);
    // With z -1 and 1 these go on either side of sprite 1, so after sorting slots 0 to 5 hold
    // sprites 0, 4, 1, 5, 2 and 3.
    scene.sprites[1]->addChild(scene.sprites[4], -1);
    scene.sprites[1]->addChild(scene.sprites[5], 1);
    return scene;
  };
  // Two frames of moving every sprite: the plain ones write corners only.
  const auto moveAll = [](Scene& scene) {
    // The first visit of a new scene fills the slots whole, so it takes a second frame to reach
    // the update that writes corners alone.
    for (int frame = 0; frame < 2; ++frame) {
      for (auto& s : scene.sprites) s->setPosition(CGPoint{s->position().x + 1, s->position().y});
      scene.node->visit();
    }
  };
  struct Change {
    const char* what;
    std::function<void(Scene&)> make;
  };
  const Change changes[] = {
      {"nothing", [](Scene&) {}},
      {"colour",
       [](Scene& s) {
         s.sprites[2]->setColor(_vxColor3B{1, 2, 3});
       }},
      {"opacity", [](Scene& s) { s.sprites[5]->setOpacity(100); }},
      {"opacity through the parent",
       [](Scene& s) {
         // Without cascading, the parent's opacity would not reach sprites 4 and 5.
         s.sprites[1]->setCascadeOpacityEnabled(true);
         s.sprites[1]->setOpacity(50);
       }},
      {"texture rectangle",
       [](Scene& s) {
         s.sprites[0]->setTextureRect(CGRect{{2, 2}, {6, 3}});
       }},
      {"flip", [](Scene& s) { s.sprites[4]->setFlipY(true); }},
      {"vertex rectangle alone",
       [](Scene& s) {
         s.sprites[0]->setVertexRect(CGRect{{0, 0}, {7, 2}});
       }},
      {"skew, scale and anchor point",
       [](Scene& s) {
         s.sprites[3]->setSkewX(10);
         s.sprites[3]->setScaleY(2);
         s.sprites[3]->setAnchorPoint(CGPoint{0, 1});
       }},
      {"texture coordinates alone",
       [](Scene& s) {
         s.sprites[3]->setTextureCoords(CGRect{{1, 1}, {2, 2}});
       }},
      {"hidden and shown again",
       [](Scene& s) {
         s.sprites[1]->setVisible(false);
         // The visit in between puts empty quads in the slots, so showing the sprite again has to
         // bring back more than a position.
         s.node->visit();
         s.sprites[1]->setVisible(true);
       }},
      {"marked dirty",
       [](Scene& s) {
         // Written behind the sprite's back; a dirty mark has its whole quad written again.
         s.node->textureAtlas()->quads()[3] = _vxV3F_C4B_T2F_Quad{};
         // Slot 3 belongs to sprite 5, and the lookup by slot gives the sprite whose quad has just
         // been wiped.
         descendant(s.node.get(), 3)->setDirty(true);
       }},
      {"z order", [](Scene& s) { s.node->reorderChild(s.sprites[0], 9); }},
      {"z order of a sprite's child", [](Scene& s) { s.sprites[1]->reorderChild(s.sprites[4], 5); }},
      {"removal", [](Scene& s) { s.node->removeChild(s.sprites[1], true); }},
      {"a child added to a batched sprite",
       [&](Scene& s) {
         auto extra = make<VxSprite>();
         extra->initWithTexture(texture_, CGRect{{3, 3}, {2, 2}});
         // The atlas is full, so this grows it and shifts slots in one step: the new quad goes
         // just before sprite 2.
         s.sprites[2]->addChild(extra, -1);
       }},
      {"a failed growth",
       [&](Scene& s) {
         // A failed growth empties the atlas for a moment. Corners held nowhere but in the slots
         // have to survive that.
         s.node->failGrowth = true;
         EXPECT_FALSE(s.node->addChild(sprite(99)));
         s.node->failGrowth = false;
       }},
      {"growth",
       [&](Scene& s) {
         // Fourteen quads are needed, so the atlas grows from 6 to 9, then 13, then 18.
         for (int i = 0; i < 8; ++i) s.node->addChild(sprite(static_cast<GLubyte>(100 + i)));
       }},
      {"a new atlas",
       [&](Scene& s) {
         // Empty quads: the next update of each sprite must write its whole quad.
         auto atlas = VxTextureAtlas::textureAtlasWithTexture(texture_.get(), 32);
         // Counts the slots as used, though they are still empty, so the new atlas has as many
         // quads as the old one when it takes over.
         atlas->increaseTotalQuadsWith(s.node->textureAtlas()->totalQuads());
         s.node->setTextureAtlas(atlas);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    Scene plain = makeScene(true), whole = makeScene(false);
    // Declared outside the lambda because the sprites' own quads are compared with this atlas
    // afterwards.
    const VxTextureAtlas* a = nullptr;
    const auto expectSameAtlas = [&](const char* when) {
      SCOPED_TRACE(when);
      a = plain.node->textureAtlas();
      const VxTextureAtlas* b = whole.node->textureAtlas();
      // A failing ASSERT leaves just the lambda, not the test. Checking the counts first keeps the
      // loop from reading a slot that one of the atlases lacks.
      ASSERT_EQ(a->totalQuads(), b->totalQuads());
      for (unsigned i = 0; i < a->totalQuads(); ++i) {
        SCOPED_TRACE(i);
        const _vxV3F_C4B_T2F_Quad& p = *a->quadAt(i);
        const _vxV3F_C4B_T2F_Quad& w = *b->quadAt(i);
        for (auto [pc, wc] : {std::pair{p.tl, w.tl}, {p.bl, w.bl}, {p.tr, w.tr}, {p.br, w.br}}) {
          EXPECT_EQ(pc.vertices, wc.vertices);
          EXPECT_EQ(pc.colors, wc.colors);
          EXPECT_EQ(pc.texCoords.u, wc.texCoords.u);
          EXPECT_EQ(pc.texCoords.v, wc.texCoords.v);
        }
      }
    };
    // Both scenes go through exactly the same steps, so a difference can come only from how a
    // sprite writes its slot.
    for (Scene* scene : {&plain, &whole}) {
      moveAll(*scene);
      change.make(*scene);
      scene->node->visit();
    }
    expectSameAtlas("at the draw after the change");
    // More moves write corners over the changed slots. A colour or texture coordinate that was
    // missed would remain there and still differ.
    for (Scene* scene : {&plain, &whole}) moveAll(*scene);
    expectSameAtlas("after more moves");
    ASSERT_NE(a, nullptr);
    // A batched sprite answers the quad its slot draws, corners included.
    for (platform::Object* item : *plain.node->descendants()) {
      auto* s = static_cast<VxSprite*>(item);
      const _vxV3F_C4B_T2F_Quad q = s->quad();
      const _vxV3F_C4B_T2F_Quad* slot = a->quadAt(s->atlasIndex());
      // Null would mean that the sprite's index lies outside the atlas.
      ASSERT_NE(slot, nullptr);
      EXPECT_EQ(q.bl.vertices, slot->bl.vertices);
      EXPECT_EQ(q.tr.vertices, slot->tr.vertices);
      EXPECT_EQ(q.tl.colors, slot->tl.colors);
    }
    for (auto& s : whole.sprites) {
      // The removal case takes sprites out of their batch, so those are skipped.
      if (s->batchNode()) {
        // Guards the comparison itself: if the override were bypassed, both scenes would take the
        // same short route and agree for the wrong reason.
        EXPECT_GT(static_cast<WholeQuadSprite&>(*s).updates, 0) << "its own update ran";
      }
    }
    if (HasFailure()) break;
  }
}

TEST_F(VxSpriteBatchNodeTest, AMovingSpritesCornersFollowItsRectangleAndOffset) {
  auto node = batch(4);
  auto s = sprite(1);
  // With the anchor point at zero the lower-left corner is the position itself, so (10, 20) plus 4
  // x 4 gives (14, 24).
  s->setAnchorPoint(CGPointZero);
  s->setPosition(CGPoint{10, 20});
  ASSERT_TRUE(node->addChild(s));
  node->visit();
  const auto corners = [&] { return node->textureAtlas()->quads()[0]; };
  ASSERT_EQ(corners().tr.vertices, (_vxVertex3F{14, 24, 0}));

  // The vertex rectangle alone, then a move: the slot's corners span it.
  s->setVertexRect(CGRect{{0, 0}, {7, 2}});
  // The move comes before any visit, so the corners must use the new 7 x 2 rectangle: (11, 20) to
  // (18, 22).
  s->setPosition(CGPoint{11, 20});
  node->visit();
  EXPECT_EQ(corners().bl.vertices, (_vxVertex3F{11, 20, 0}));
  EXPECT_EQ(corners().tr.vertices, (_vxVertex3F{18, 22, 0}));

  // A trimmed frame: the rectangle sits at its offset inside the content.
  s->setTextureRect(CGRect{{0, 0}, {2, 2}}, false, CGSize{4, 6});
  // This visit writes the slot whole, so that the move after it is one that needs new corners
  // alone.
  node->visit();
  s->setPosition(CGPoint{12, 20});
  node->visit();
  // The 2 x 2 rectangle is centred in the 4 x 6 content, at offset ((4 - 2) / 2, (6 - 2) / 2) =
  // (1, 2). Added to the position (12, 20), that gives (13, 22).
  EXPECT_EQ(corners().bl.vertices, (_vxVertex3F{13, 22, 0}));
  EXPECT_EQ(corners().tr.vertices, (_vxVertex3F{15, 24, 0}));
}

TEST_F(VxSpriteBatchNodeTest, APhysicsSpriteIsRewrittenAtEveryDraw) {
  auto node = batch(2);
  // Its position can change without a setter being called, so it cannot rely on a dirty mark as
  // other sprites do.
  auto s = make<VxPhysicsSprite>();
  ASSERT_TRUE(s->initWithTexture(texture_, CGRect{{0, 0}, {4, 4}}));
  node->addChild(s);
  node->visit();
  // Written behind the sprite's back; its update restores it though nothing changed.
  node->textureAtlas()->quads()[0].bl.vertices = _vxVertex3F{99, 99, 99};
  node->visit();
  EXPECT_EQ(node->textureAtlas()->quads()[0].bl.vertices, s->quad().bl.vertices);
  // A batched sprite may answer from its slot, so both sides above could agree on the damaged
  // value. This makes sure that they do not.
  EXPECT_NE(s->quad().bl.vertices, (_vxVertex3F{99, 99, 99}));
}

// A moving sprite's corners live in the atlas slot alone; a sprite that
// outlives its batch node keeps them.
TEST_F(VxSpriteBatchNodeTest, ASpriteOutlivingItsBatchLeavesItAsARemovedOneDoes) {
  // Two equal sprites: one goes through a batch, the other never does and shows what the first
  // should look like afterwards.
  Ref<VxSprite> kept = sprite(7);
  Ref<VxSprite> alone = sprite(7);
  {
    auto node = batch(2);
    node->addChild(kept);
    // Several frames, so that the last positions go to the slot as corners alone. The sprite ends
    // at (2, 2), and the batch is destroyed at the end of the block.
    for (int frame = 0; frame < 3; ++frame) {
      kept->setPosition(CGPoint{static_cast<float>(frame), 2});
      node->visit();
    }
  }
  // It refers to no batch or atlas any more (they are gone): its quad is
  // its own, as a sprite never batched, and changes reach only it.
  EXPECT_EQ(kept->batchNode(), nullptr);
  EXPECT_EQ(kept->textureAtlas(), nullptr);
  // These setters run after the atlas is gone, so they would write to freed memory if the sprite
  // still pointed at its old slot.
  kept->setColor(_vxColor3B{1, 2, 3});
  kept->setOpacity(100);
  // The same position and changes are given to the other sprite, so the two quads can be compared
  // field by field.
  alone->setPosition(kept->position());
  alone->setColor(_vxColor3B{1, 2, 3});
  alone->setOpacity(100);
  const _vxV3F_C4B_T2F_Quad q = kept->quad();
  const _vxV3F_C4B_T2F_Quad expected = alone->quad();
  EXPECT_EQ(q.bl.vertices, expected.bl.vertices);
  EXPECT_EQ(q.tr.vertices, expected.tr.vertices);
  EXPECT_EQ(q.bl.colors.r, expected.bl.colors.r);
  EXPECT_EQ(q.bl.colors.a, expected.bl.colors.a);
}
