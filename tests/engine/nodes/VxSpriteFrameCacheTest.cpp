/*
 * Exercises the shared sprite frame cache and the frames it hands out: sheet parsing, lookup by
 * name or alias, removal, and the link from a frame to its texture. Most tests build a sheet
 * dictionary with the helpers, feed it to the cache directly or through a plist file written by
 * the fixture, then look frames up by name and check their values. The cache is a single shared
 * object that also remembers which sheet files it has read, so the order of adds, file rewrites
 * and removals inside a test decides what each expectation proves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "tests/engine/nodes/SpriteFixture.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// A sheet dictionary; a negative format leaves the metadata out.
Dict sheet(int format, const Dict& frames, const std::string& textureFileName = "") {
  Dict d;
  if (format >= 0) {
    Dict metadata{{"format", format}};
    // The texture name lives inside the metadata, so a negative format drops it as well. An empty
    // name leaves the key out altogether, which is how the tests describe a sheet that names no
    // texture.
    if (!textureFileName.empty()) metadata["textureFileName"] = textureFileName;
    d["metadata"] = metadata;
  }
  d["frames"] = frames;
  return d;
}

// A one-frame format-1 sheet.
Dict oneFrame(const std::string& name) {
  // The rect and the sizes are strings because format 1 packs them that way. Callers that need a
  // texture name take only the "frames" entry of this result and wrap it again with sheet().
  return sheet(1,
               Dict{{name, Dict{{"frame", "{{0,0},{8,8}}"}, {"offset", "{0,0}"}, {"sourceSize", "{8,8}"}}}});
}

class VxSpriteFrameCacheTest : public vxtest::SpriteFixture {
 protected:
  static VxSpriteFrameCache* cache() { return VxSpriteFrameCache::sharedSpriteFrameCache(); }
  // The lookup follows aliases too, so a true answer doesn't prove that a frame is registered
  // under this very name.
  static bool has(const std::string& name) { return cache()->spriteFrameByName(name) != nullptr; }
};

TEST_F(VxSpriteFrameCacheTest, EachFormatReadsItsOwnKeysInPixels) {
  struct Case {
    const char* label;
    int format;
    Dict frame;
    CGRect rect;
    bool rotated;
    CGPoint offset;
    CGSize original;
  };
  // Each expected value is in pixels. The first case passes -1, so sheet() writes no metadata and
  // the parser has to fall back to the format 0 keys; its width of -32 must come out as 32. In the
  // format 3 case the 100 x 100 size inside textureRect differs from spriteSize on purpose, so
  // reading the wrong one gives 100 x 100 instead of 30 x 40.
  const Case cases[] = {
      {"format 0 without metadata, negative original width",
       -1,
       Dict{{"x", 1},
            {"y", 2},
            {"width", 30},
            {"height", 40},
            {"offsetX", 1.5},
            {"offsetY", -2},
            {"originalWidth", -32},
            {"originalHeight", 44}},
       {{1, 2}, {30, 40}},
       false,
       {1.5f, -2},
       {32, 44}},
      {"format 1 ignores rotated",
       1,
       Dict{{"frame", "{{3,4},{10,20}}"}, {"offset", "{1,-1}"}, {"sourceSize", "{12,22}"}, {"rotated", true}},
       {{3, 4}, {10, 20}},
       false,
       {1, -1},
       {12, 22}},
      {"format 2 reads rotated",
       2,
       Dict{{"frame", "{{3,4},{10,20}}"}, {"offset", "{1,-1}"}, {"sourceSize", "{12,22}"}, {"rotated", true}},
       {{3, 4}, {10, 20}},
       true,
       {1, -1},
       {12, 22}},
      {"format 3 takes the origin of textureRect and the size of spriteSize",
       3,
       Dict{{"spriteSize", "{30,40}"},
            {"spriteOffset", "{2,3}"},
            {"spriteSourceSize", "{34,46}"},
            {"textureRect", "{{2,4},{100,100}}"},
            {"textureRotated", true}},
       {{2, 4}, {30, 40}},
       true,
       {2, 3},
       {34, 46}},
      {"missing keys read as zero", 2, Dict{}, {}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share the frame name "f", so the previous one has to go first; otherwise a lookup
    // could be answered by a stale frame.
    cache()->removeSpriteFrames();
    cache()->addSpriteFramesWithDictionary(sheet(c.format, Dict{{"f", c.frame}}), "sheet.png");
    VxSpriteFrame* f = cache()->spriteFrameByName("f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rectInPixels(), c.rect);
    EXPECT_EQ(f->rotated(), c.rotated);
    EXPECT_EQ(f->offsetInPixels(), c.offset);
    EXPECT_EQ(f->originalSizeInPixels(), c.original);
    EXPECT_EQ(f->textureFilename(), "sheet.png");
    EXPECT_EQ(f->storedTexture(), nullptr) << "nothing is loaded for a frame known by name";
  }

  cache()->removeSpriteFrames();
  // The frame carries an "x" key that format 0 would read, so its absence shows that format 7
  // doesn't fall back to that layout.
  cache()->addSpriteFramesWithDictionary(sheet(7, Dict{{"f", Dict{{"x", 1}}}}), "sheet.png");
  EXPECT_FALSE(has("f")) << "an unknown format has no frame layout";
}

TEST_F(VxSpriteFrameCacheTest, AliasesFindTheirFrameUntilItGoes) {
  // Builds a format 3 frame whose x origin is the only part of its rect that varies: "1" gives
  // "{{1,0},{4,4}}".
  auto frame3 = [](const char* x, List aliases) {
    return Dict{
        {"textureRect", std::string("{{") + x + ",0},{4,4}}"}, {"spriteSize", "{4,4}"}, {"aliases", aliases}};
  };
  cache()->addSpriteFramesWithDictionary(
      sheet(3, Dict{{"hero", frame3("1", List{"h1", "shared"})}, {"npc", frame3("2", List{"n1"})}}), "t.png");
  // A later sheet's alias of the same name replaces the earlier mapping.
  cache()->addSpriteFramesWithDictionary(sheet(3, Dict{{"boss", frame3("3", List{"shared"})}}), "t.png");

  // These compare pointers: an alias must yield the very same frame object, not an equal copy.
  EXPECT_EQ(cache()->spriteFrameByName("h1"), cache()->spriteFrameByName("hero"));
  EXPECT_EQ(cache()->spriteFrameByName("shared"), cache()->spriteFrameByName("boss"));
  EXPECT_EQ(cache()->spriteFrameByName("nobody"), nullptr);

  cache()->removeSpriteFrameByName("h1");  // by alias: the frame and the alias go
  EXPECT_FALSE(has("hero"));
  EXPECT_FALSE(has("h1"));

  cache()->removeSpriteFrameByName("npc");  // by name: the alias stays, finding nothing
  EXPECT_FALSE(has("n1"));
  // The local reference keeps this frame alive, and its address is compared below to show that the
  // old alias reaches the new frame.
  auto again = VxSpriteFrame::frameWithTextureFilename("t.png", CGRect{{0, 0}, {4, 4}});
  cache()->addSpriteFrame(again, "npc");
  EXPECT_EQ(cache()->spriteFrameByName("n1"), again.get()) << "the alias was kept";
}

TEST_F(VxSpriteFrameCacheTest, SheetFilesNameTheirTexture) {
  struct Case {
    const char* plist;
    const char* metadataTexture;
    const char* expected;
  };
  // A texture named in the metadata is resolved against the sheet's own folder, so "icons.pvr.vxz"
  // in ui/icons.plist becomes "ui/icons.pvr.vxz". With no name given, the sheet's path is used
  // with its extension changed to .png.
  const Case cases[] = {
      {"ui/icons.plist", "icons.pvr.vxz", "ui/icons.pvr.vxz"},
      {"ui/bag.plist", "", "ui/bag.png"},
      {"top.plist", "atlas.png", "atlas.png"},
      {"plain.plist", "", "plain.png"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plist);
    // A fresh name per sheet, f0 to f3, means that finding it proves this file was read and not an
    // earlier one.
    const std::string name = "f" + std::to_string(n++);
    writeSheet(c.plist, Value(sheet(1, oneFrame(name)["frames"].as_object(), c.metadataTexture)));
    cache()->addSpriteFramesWithFile(c.plist);
    ASSERT_TRUE(has(name));
    EXPECT_EQ(cache()->spriteFrameByName(name)->textureFilename(), c.expected);
  }

  // The metadata names another texture, so the check below shows that the name passed by the
  // caller wins.
  writeSheet("given.plist", Value(sheet(1, oneFrame("g")["frames"].as_object(), "ignored.png")));
  cache()->addSpriteFramesWithFile("given.plist", std::string("mine.png"));
  ASSERT_TRUE(has("g"));
  EXPECT_EQ(cache()->spriteFrameByName("g")->textureFilename(), "mine.png");
}

TEST_F(VxSpriteFrameCacheTest, SheetsLoadOnceUntilTheCacheForgetsThem) {
  writeSheet("a.plist", Value(oneFrame("f1")));
  cache()->addSpriteFramesWithFile("a.plist");
  ASSERT_TRUE(has("f1"));

  // Rewriting the file under the same path makes a second read visible: f2 can only turn up if the
  // cache opens the file again.
  writeSheet("a.plist", Value(oneFrame("f2")));
  cache()->addSpriteFramesWithFile("a.plist");
  EXPECT_FALSE(has("f2")) << "the same name is read once";

  cache()->addSpriteFramesWithFile("./a.plist");
  EXPECT_TRUE(has("f2")) << "another spelling is another sheet";

  // Two calls are needed because f1 and f2 came from different contents of the file, and each
  // dictionary names just one of them.
  cache()->removeSpriteFramesFromDictionary(oneFrame("f1"));
  cache()->removeSpriteFramesFromDictionary(oneFrame("f2"));
  EXPECT_FALSE(has("f1"));
  cache()->addSpriteFramesWithFile("a.plist");
  EXPECT_FALSE(has("f2")) << "removing by dictionary keeps the sheet loaded";

  // No frame of this sheet is cached by now, so what counts here is that the loaded mark goes and
  // the next add reads f2 from disk.
  cache()->removeSpriteFramesFromFile("a.plist");
  cache()->addSpriteFramesWithFile("a.plist");
  EXPECT_TRUE(has("f2")) << "removing the sheet forgets it";

  // A missing sheet counts as loaded.
  cache()->addSpriteFramesWithFile("late.plist");
  // The file exists only from here on, after the failed load has already marked its name.
  writeSheet("late.plist", Value(oneFrame("late")));
  cache()->addSpriteFramesWithFile("late.plist");
  EXPECT_FALSE(has("late"));

  // Removing any one frame, even an absent one, forgets every sheet.
  cache()->removeSpriteFrameByName("absent");
  cache()->addSpriteFramesWithFile("late.plist");
  EXPECT_TRUE(has("late"));

  // removeUnusedSpriteFrames forgets them only when it removed something.
  cache()->addSpriteFramesWithFile("a.plist");
  // The add above marks the sheet as loaded again, so f3 stays hidden until that mark is dropped.
  writeSheet("a.plist", Value(oneFrame("f3")));
  // The cache now contains just f2 and late. Holding both leaves nothing unused, so the first
  // sweep removes nothing and keeps the loaded marks.
  Ref<VxSpriteFrame> held1(cache()->spriteFrameByName("f2"));
  Ref<VxSpriteFrame> held2(cache()->spriteFrameByName("late"));
  cache()->removeUnusedSpriteFrames();
  cache()->addSpriteFramesWithFile("a.plist");
  EXPECT_FALSE(has("f3")) << "nothing was removed";
  // Now only the cache holds late, so the next sweep removes it and, having removed something,
  // forgets the sheets.
  held2 = nullptr;
  cache()->removeUnusedSpriteFrames();
  EXPECT_FALSE(has("late"));
  cache()->addSpriteFramesWithFile("a.plist");
  EXPECT_TRUE(has("f3"));

  // Unlike the sweep, this also drops frames held elsewhere: f2 goes although held1 still refers
  // to it.
  cache()->removeSpriteFrames();
  EXPECT_FALSE(has("f2"));
  cache()->addSpriteFramesWithFile("a.plist");
  EXPECT_TRUE(has("f3"));
}

TEST_F(VxSpriteFrameCacheTest, RemoveUnusedKeepsFramesHeldElsewhere) {
  cache()->addSpriteFramesWithDictionary(
      sheet(3, Dict{{"shown",
                     Dict{{"spriteSize", "{4,4}"}, {"spriteSourceSize", "{4,4}"}, {"aliases", List{"s"}}}},
                    {"animated", Dict{{"spriteSize", "{4,4}"}}}}),
      "t.png");
  // This reference stands in for an outside owner and is what spares the frame from the sweep.
  Ref<VxSpriteFrame> animationHolds(cache()->spriteFrameByName("animated"));
  auto sprite = VxSprite::spriteWithSpriteFrameName("shown");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->contentSize(), (CGSize{4, 4}));

  cache()->removeUnusedSpriteFrames();
  EXPECT_FALSE(has("shown")) << "a sprite copies its frame's values and does not hold it";
  EXPECT_FALSE(has("s"));
  EXPECT_TRUE(has("animated"));
  EXPECT_EQ(sprite->contentSize(), (CGSize{4, 4}));
}

TEST_F(VxSpriteFrameCacheTest, PointsAndPixelsFollowTheScaleFactor) {
  // With a factor of 2, points are pixels halved: the frame {{10,20},{64,32}} reads as
  // {{5,10},{32,16}} in points.
  vxContentScaleFactor = 2;
  cache()->addSpriteFramesWithDictionary(
      sheet(2, Dict{{"f",
                     Dict{{"frame", "{{10,20},{64,32}}"}, {"offset", "{4,-2}"}, {"sourceSize", "{80,40}"}}}}),
      "t.png");
  VxSpriteFrame* f = cache()->spriteFrameByName("f");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->rect(), (CGRect{{5, 10}, {32, 16}}));
  EXPECT_EQ(f->offset(), (CGPoint{2, -1}));
  EXPECT_EQ(f->originalSize(), (CGSize{40, 20}));

  // Setting the size in points leaves the pixel size at 80 x 40, whereas setRect and
  // setOffsetInPixels below update both units.
  f->setOriginalSize(CGSize{1, 1});
  EXPECT_EQ(f->originalSizeInPixels(), (CGSize{80, 40})) << "the original sizes are set separately";
  f->setRect(CGRect{{1, 2}, {3, 4}});
  EXPECT_EQ(f->rectInPixels(), (CGRect{{2, 4}, {6, 8}}));
  f->setOffsetInPixels(CGPoint{6, 8});
  EXPECT_EQ(f->offset(), (CGPoint{3, 4}));

  // This factory takes its rect in points and uses the rect's size as the original size, so 3 x 4
  // points become 6 x 8 pixels.
  auto made = VxSpriteFrame::frameWithTextureFilename("t.png", CGRect{{1, 2}, {3, 4}});
  EXPECT_EQ(made->rectInPixels(), (CGRect{{2, 4}, {6, 8}}));
  EXPECT_EQ(made->originalSizeInPixels(), (CGSize{6, 8}));
  EXPECT_EQ(made->offsetInPixels(), CGPointZero);
  EXPECT_FALSE(made->rotated());
}

TEST_F(VxSpriteFrameCacheTest, FramesKnownByNameAskTheTextureCacheEachTime) {
  writePng("pic.png", 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200));
  auto byName = VxSpriteFrame::frameWithTextureFilename("pic.png", CGRect{{0, 0}, {2, 2}});
  Ref<VxTexture2D> fetched = byName->texture();
  ASSERT_TRUE(fetched);
  // The frame fetches its texture through the shared texture cache, so both routes must end at the
  // same object, while the frame itself still stores none.
  EXPECT_EQ(fetched, VxTextureCache::sharedTextureCache()->addImage("pic.png"));
  EXPECT_EQ(byName->storedTexture(), nullptr);

  auto copied = byName->copy();
  EXPECT_EQ(copied->storedTexture(), nullptr) << "a copy of a frame known by name is known by name";
  EXPECT_EQ(copied->textureFilename(), "pic.png");
  EXPECT_EQ(copied->texture(), fetched);
  EXPECT_EQ(copied->rect(), byName->rect());

  auto own = solidTexture(8, 8);
  // A frame made from a texture object stores it, and its copy shares that same texture instead of
  // going back to a file name.
  auto held = VxSpriteFrame::frameWithTexture(own, CGRect{{0, 0}, {8, 8}}, true, CGPoint{1, 2}, CGSize{9, 9});
  auto heldCopy = held->copy();
  EXPECT_EQ(heldCopy->storedTexture(), own.get());
  EXPECT_TRUE(heldCopy->rotated());
  EXPECT_EQ(heldCopy->offsetInPixels(), (CGPoint{1, 2}));
  EXPECT_EQ(heldCopy->originalSizeInPixels(), (CGSize{9, 9}));

  EXPECT_EQ(VxSpriteFrame::frameWithTextureFilename("missing.png", CGRectZero)->texture(), nullptr);
}

TEST_F(VxSpriteFrameCacheTest, RemovingByTextureComparesTheTexturesThemselves) {
  writePng("pic.png", 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200));
  auto own = solidTexture(8, 8);
  // This frame knows its texture only by file name, so removal has to match it through the object
  // that the texture cache holds for pic.png. The second frame stores its texture directly.
  cache()->addSpriteFramesWithDictionary(oneFrame("byName"), "pic.png");
  cache()->addSpriteFramesWithDictionary(oneFrame("held"), own);

  cache()->removeSpriteFramesFromTexture(VxTextureCache::sharedTextureCache()->addImage("pic.png").get());
  EXPECT_FALSE(has("byName"));
  EXPECT_TRUE(has("held"));
  cache()->removeSpriteFramesFromTexture(own.get());
  EXPECT_FALSE(has("held"));
}

TEST_F(VxSpriteFrameCacheTest, Descriptions) {
  auto f = VxSpriteFrame::frameWithTextureFilename("a.png", CGRect{{1, 2}, {3, 4}}, true, CGPoint{5, 6},
                                                   CGSize{7, 8});
  const std::string text = f->description();
  // The text contains an address that changes between runs, so only the start is matched here and
  // the remainder is searched for separately.
  EXPECT_EQ(text.rfind("<VxSpriteFrame = 0x", 0), 0u) << text;
  EXPECT_NE(text.find(" | Texture=a.png, Rect = (1.00,2.00,3.00,4.00)> rotated:1 offset=(5.00,6.00)"),
            std::string::npos)
      << text;

  cache()->addSpriteFrame(f, "a");
  const std::string cacheText = cache()->description();
  EXPECT_EQ(cacheText.rfind("<VxSpriteFrameCache = 0x", 0), 0u) << cacheText;
  // The count of 1 requires the shared cache to have been empty before this test added its frame.
  EXPECT_NE(cacheText.find(" | num of sprite frames =  1>"), std::string::npos) << cacheText;
}

}  // namespace
