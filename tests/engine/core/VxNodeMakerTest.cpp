// Each node class's class-level node() makes an instance of that class (not
// of the base class whose maker it would otherwise inherit), made with its
// init, that enters a running scene, draws and leaves it.

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "engine/core/VxDirector.h"
#include "engine/core/VxNodeRGBA.h"
#include "engine/core/VxScene.h"
#include "engine/input/VxLayer.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItem.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/input/VxMenuItemToggle.h"
#include "engine/nodes/VxClippingNode.h"
#include "engine/nodes/VxLabelBMFont.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxProgressTimer.h"
#include "engine/nodes/VxRenderTexture.h"
#include "engine/particles/VxParticleSystem.h"
#include "engine/tilemap/VxTMXTiledMap.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

// Pairs a type-erased maker with the type_info its product must report. The reference member stays
// valid because type_info objects live until the program ends.
struct MakerCase {
  const char* name;
  std::function<Ref<VxNode>()> make;
  const std::type_info& type;
};

// Wraps T::node() for the table. A class without its own maker would still compile here through
// the inherited one and return the base class, and the typeid comparison in the test catches that.
template <class T>
MakerCase makerCase(const char* name) {
  return MakerCase{name, [] { return Ref<VxNode>(T::node()); }, typeid(T)};
}

class VxNodeMakerTest : public vxtest::HeadlessDirector {
 protected:
  VxNodeMakerTest() : HeadlessDirector(64, 64) {}
};

TEST_F(VxNodeMakerTest, NodeMakesTheReceivingClassThatRunsDrawsAndLeaves) {
  attachView(64, 64);
  // A fatal assertion inside a helper returns only from the helper, so the test has to stop itself
  // here.
  ASSERT_FALSE(HasFatalFailure());
  auto scene = VxScene::node();
  // The first case is added before any drawScene call, yet is expected to be running, so the scene
  // must already run when this returns.
  director_->runWithScene(scene);

  const MakerCase cases[] = {
      makerCase<VxNode>("VxNode"),
      makerCase<VxNodeRGBA>("VxNodeRGBA"),
      makerCase<VxScene>("VxScene"),
      makerCase<VxLayer>("VxLayer"),
      makerCase<VxLayerColor>("VxLayerColor"),
      makerCase<VxMenu>("VxMenu"),
      makerCase<VxMenuItem>("VxMenuItem"),
      makerCase<VxMenuItemSprite>("VxMenuItemSprite"),
      makerCase<VxMenuItemImage>("VxMenuItemImage"),
      makerCase<VxMenuItemToggle>("VxMenuItemToggle"),
      makerCase<VxLabelTTF>("VxLabelTTF"),
      makerCase<VxLabelBMFont>("VxLabelBMFont"),
      makerCase<VxRenderTexture>("VxRenderTexture"),
      makerCase<VxClippingNode>("VxClippingNode"),
      makerCase<VxProgressTimer>("VxProgressTimer"),
      makerCase<VxParticleSystem>("VxParticleSystem"),
      makerCase<VxTMXTiledMap>("VxTMXTiledMap"),
  };
  for (const MakerCase& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<VxNode> made = c.make();
    ASSERT_TRUE(made);
    // typeid applied to a reference of polymorphic type gives the dynamic type, that of the object
    // actually made, not VxNode.
    const VxNode& madeNode = *made;
    EXPECT_EQ(typeid(madeNode), c.type) << "made a " << made->className();
    EXPECT_EQ(made->tag(), kVxNoTag);
    EXPECT_EQ(made->parent(), nullptr);

    // A scene is only ever run, never added.
    if (c.type == typeid(VxScene)) continue;
    ASSERT_TRUE(scene->addChild(made, 0, 7));
    EXPECT_TRUE(made->isRunning());
    director_->drawScene();
    // The local Ref keeps the node alive after the scene drops it, so its state can still be read
    // below.
    scene->removeChildByTag(7, true);
    EXPECT_FALSE(made->isRunning());
    EXPECT_EQ(made->parent(), nullptr);
  }
  // Each added case used tag 7 and was removed by it, so a hit here means a node stayed behind.
  EXPECT_EQ(scene->getChildByTag(7), nullptr);
}

TEST_F(VxNodeMakerTest, NodeMadeLabelAndRenderTextureStartEmpty) {
  attachView(64, 64);
  ASSERT_FALSE(HasFatalFailure());

  auto label = VxLabelTTF::node();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->string(), "");
  EXPECT_EQ(label->fontName(), "Helvetica");
  EXPECT_FLOAT_EQ(label->fontSize(), 12);
  // Setting text on a label made without any arguments must give it a size, so the default font
  // and size have to be usable for measuring.
  label->setString("Aa");
  EXPECT_GT(label->contentSize().width, 0);
  EXPECT_GT(label->contentSize().height, 0);

  // Without initWithWidth there is nothing to draw into: begin and end leave
  // the matrices and the framebuffer alone, and nothing is read back.
  auto rt = VxRenderTexture::node();
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt->texture(), nullptr);
  EXPECT_EQ(rt->sprite(), nullptr);
  EXPECT_EQ(rt->contentSize(), CGSizeZero);
  rt->begin();
  rt->end();
  EXPECT_FALSE(rt->newCGImage());
}

}  // namespace
