/*
 * Checks the TMX reader from the XML text to the map, tileset, layer and object records it fills.
 * Small builders assemble documents and encode GIDs, so each test spells out just the part it is
 * about. The first tests parse strings with a resource folder given by name; the file fixture
 * points the shared file utilities at a temporary bundle, to follow references from a map to its
 * tileset files. Much of the rest is about bad input: the reader must still return an info object,
 * drop the part it cannot use and go on with what follows.
 */
#include "engine/tilemap/VxTMXMapInfo.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/support/VxFileUtils.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Zlib.h"
#include "tests/support/TempDir.h"

namespace {

using platform::Bytes;

// Writes each GID as four bytes with the lowest first, so 0x80000005 becomes 05 00 00 80.
Bytes gidBytes(const std::vector<std::uint32_t>& gids) {
  Bytes bytes;
  for (std::uint32_t gid : gids)
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(gid >> shift));
  return bytes;
}

std::string base64(const Bytes& bytes) { return platform::crypto::base64Encode(bytes); }

// A <layer> of the given size whose data is `payload` with those attributes.
std::string layerXml(const std::string& name, int width, int height, const std::string& dataAttributes,
                     const std::string& payload, const std::string& layerAttributes = "") {
  // The line breaks and blanks around the payload are deliberate: map files are laid out like
  // this, so the decoder has to cope with white space.
  return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
         "\" " + layerAttributes + "><data " + dataAttributes + ">\n   " + payload + "\n  </data></layer>\n";
}

// The fixed 10 x 10 cells of 32 pixels make the map 320 high, a number the object tests count on
// when they turn y over.
std::string mapXml(const std::string& body, const std::string& orientation = "orthogonal") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
         "\" width=\"10\" height=\"10\" tilewidth=\"32\" tileheight=\"32\">\n" + body + "</map>\n";
}

// The resource folder goes in front of relative sources, so ground.png becomes res/ground.png.
Ref<VxTMXMapInfo> parse(const std::string& xml, const std::string& resources = "res") {
  return VxTMXMapInfo::formatWithXML(xml, resources);
}

std::vector<std::uint32_t> tilesOf(const VxTMXLayerInfo& layer) {
  // A layer without tiles gives an empty list, which can be compared without touching a null
  // pointer.
  if (!layer.tiles()) return {};
  auto count = static_cast<std::size_t>(layer.layerSize().width * layer.layerSize().height);
  return std::vector<std::uint32_t>(layer.tiles(), layer.tiles() + count);
}

// Six GIDs for a layer of 3 x 2. The zero is an empty cell, and the last three carry one flag bit
// each.
const std::vector<std::uint32_t> kGids = {1, 2, 0, 0x80000005u, 0x40000006u, 0x20000007u};

TEST(VxTMXMapInfoTest, ReadsHeaderTilesetAndLayerOfAnOrthogonalMap) {
  auto info = parse(mapXml(
      "<tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"16\" spacing=\"2\" margin=\"1\">"
      "<tileoffset x=\"16\" y=\"8\"/><image source=\"ground.png\" width=\"256\" height=\"256\"/></tileset>\n" +
      layerXml("floor", 3, 2, "encoding=\"base64\"", base64(gidBytes(kGids)), "x=\"2\" y=\"1\"")));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->orientation(), kVxTMXOrientationOrtho);
  EXPECT_EQ(info->mapSize(), (CGSize{10, 10}));
  EXPECT_EQ(info->tileSize(), (CGSize{32, 32}));
  ASSERT_EQ(info->tilesets().size(), 1u);
  const auto& tileset = *info->tilesets()[0];
  EXPECT_EQ(tileset.name(), "ground");
  EXPECT_EQ(tileset.firstGid(), 1u);
  EXPECT_EQ(tileset.tileSize(), (CGSize{32, 16}));
  EXPECT_EQ(tileset.spacing(), 2u);
  EXPECT_EQ(tileset.margin(), 1u);
  // The anchor is the tile offset as a fraction of the tile size: 16 / 32 and 8 / 16.
  EXPECT_EQ(tileset.tileAnchorPoint(), (CGPoint{0.5f, 0.5f}));
  EXPECT_EQ(tileset.sourceImage(), "res/ground.png");
  EXPECT_EQ(tileset.imageSize(), CGSizeZero);  // the layer sets it from the texture
  ASSERT_EQ(info->layers().size(), 1u);
  const auto& layer = *info->layers()[0];
  EXPECT_EQ(layer.name(), "floor");
  EXPECT_EQ(layer.layerSize(), (CGSize{3, 2}));
  EXPECT_EQ(layer.offset(), (CGPoint{2, 1}));
  // The info owns the array until a layer takes it over and clears this flag.
  EXPECT_TRUE(layer.ownTiles());
  // The reader does not work out the GID bounds; these are the starting values that the layer
  // narrows later.
  EXPECT_EQ(layer.minGID(), 100000u);
  EXPECT_EQ(layer.maxGID(), 0u);
  // Flag bits stay in the GIDs as read.
  EXPECT_EQ(tilesOf(layer), kGids);
}

// Names are matched exactly, case included. An unknown name such as staggered, or Isometric with a
// capital, falls back to orthogonal and the rest of the header is still read.
TEST(VxTMXMapInfoTest, OrientationByName) {
  struct Case {
    const char* name;
    int orientation;
  };
  for (const Case& c : {Case{"orthogonal", kVxTMXOrientationOrtho}, Case{"isometric", kVxTMXOrientationIso},
                        Case{"hexagonal", kVxTMXOrientationHex}, Case{"staggered", kVxTMXOrientationOrtho},
                        Case{"Isometric", kVxTMXOrientationOrtho}}) {
    auto info = parse(mapXml("", c.name));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->orientation(), c.orientation) << c.name;
    EXPECT_EQ(info->mapSize(), (CGSize{10, 10})) << c.name;
  }
}

TEST(VxTMXMapInfoTest, PlainZlibAndGzipLayersDecodeToTheSameTiles) {
  const Bytes raw = gidBytes(kGids);
  const std::string zlib = base64(platform::crypto::deflateZlib(raw));
  const std::string gzip = base64(platform::crypto::gzipCompress(raw));
  // Each compressed layer is followed by a plain one, which must not be
  // inflated because of the layer before it.
  auto info = parse(mapXml(layerXml("z", 3, 2, "encoding=\"base64\" compression=\"zlib\"", zlib) +
                           layerXml("p1", 3, 2, "encoding=\"base64\"", base64(raw)) +
                           layerXml("g", 3, 2, "encoding=\"base64\" compression=\"gzip\"", gzip) +
                           layerXml("p2", 3, 2, "encoding=\"base64\"", base64(raw))));
  ASSERT_TRUE(info);
  // Four layers of the same content, so an inflate step that leaked from one layer to the next
  // would show up as missing tiles.
  ASSERT_EQ(info->layers().size(), 4u);
  for (const auto& layer : info->layers()) EXPECT_EQ(tilesOf(*layer), kGids) << layer->name();
}

TEST(VxTMXMapInfoTest, FaultyLayerDataKeepsNoTilesAndTheRestIsRead) {
  const Bytes raw = gidBytes(kGids);
  Bytes corrupt = platform::crypto::deflateZlib(raw);
  // A flipped byte in the middle might still inflate to something. The last byte belongs to the
  // checksum that ends a zlib stream, so changing that too makes the mismatch show.
  corrupt[corrupt.size() / 2] ^= 0xFF;
  corrupt.back() ^= 0xFF;
  struct Case {
    const char* what;
    std::string data;
    std::string payload;
  };
  // A layer of 3 x 2 needs exactly 6 * 4 = 24 bytes. Seven GIDs give 28 and five give 20, and both
  // are refused instead of being cut or padded.
  const std::vector<Case> cases = {
      {"csv", "encoding=\"csv\"", "1,2,0,5,6,7"},
      {"no encoding", "", "AQAAAA=="},
      {"broken base64", "encoding=\"base64\"", "AQAAAAIAAAA="},  // 8 bytes, not 24
      {"lone symbol", "encoding=\"base64\"", "A="},
      {"too long", "encoding=\"base64\"", base64(gidBytes({1, 2, 3, 4, 5, 6, 7}))},
      {"too short", "encoding=\"base64\"", base64(gidBytes({1, 2, 3, 4, 5}))},
      {"empty", "encoding=\"base64\"", ""},
      {"corrupt zlib", "encoding=\"base64\" compression=\"zlib\"", base64(corrupt)},
      {"not compressed", "encoding=\"base64\" compression=\"gzip\"", base64(raw)},
  };
  for (const auto& c : cases) {
    // The reader may report the faults on either stream; capturing both keeps the test output
    // readable. The captures must be ended before the assertions, which can leave the function.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto info = parse(mapXml(layerXml("bad", 3, 2, c.data, c.payload) +
                             layerXml("good", 3, 2, "encoding=\"base64\"", base64(raw)) +
                             "<objectgroup name=\"after\"/>"));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(info) << c.what;
    // The faulty layer stays in the list without tiles, so the layers after it keep their places.
    ASSERT_EQ(info->layers().size(), 2u) << c.what;
    EXPECT_EQ(info->layers()[0]->tiles(), nullptr) << c.what;
    EXPECT_EQ(tilesOf(*info->layers()[1]), kGids) << c.what;
    EXPECT_EQ(info->objectGroups().size(), 1u) << c.what;
  }
}

TEST(VxTMXMapInfoTest, LayerVisibilityAndOpacity) {
  struct Case {
    const char* attributes;
    bool visible;
    std::uint8_t opacity;
  };
  // The word false does not hide a layer, while 0 does. Opacity is scaled by 255 and cut, not
  // rounded: 0.5 gives 127.5 and so 127. NaN ends up as 0.
  const Case cases[] = {
      {"", true, 255},
      {"visible=\"false\"", true, 255},
      {"visible=\"0\"", false, 255},
      {"visible=\"1\" opacity=\"0.5\"", true, 127},
      {"opacity=\"1\"", true, 255},
      {"opacity=\"0\"", true, 0},
      {"opacity=\"nan\"", true, 0},
      {"opacity=\"1e30\"", true, 255},  // saturated, then kept in 8 bits
  };
  for (const auto& c : cases) {
    auto info = parse(mapXml(std::string("<layer name=\"l\" width=\"1\" height=\"1\" ") + c.attributes + "/>"));
    ASSERT_EQ(info->layers().size(), 1u) << c.attributes;
    EXPECT_EQ(info->layers()[0]->visible(), c.visible) << c.attributes;
    EXPECT_EQ(info->layers()[0]->opacity(), c.opacity) << c.attributes;
  }
}

// The group's own offset is in cells, so (2, 1) becomes (64, 32) in pixels and is added to each
// object. An object keeps just the attributes it was given, plus its properties.
TEST(VxTMXMapInfoTest, ObjectGroupsTurnObjectsBottomUp) {
  auto info = parse(mapXml(
      "<objectgroup name=\"spawns\" x=\"2\" y=\"1\">"
      " <properties><property name=\"kind\" value=\"npc\"/></properties>"
      " <object name=\"gate\" type=\"door\" x=\"10\" y=\"16\" width=\"8\" height=\"16\">"
      "  <properties><property name=\"to\" value=\"town\"/></properties></object>"
      " <object name=\"path\" x=\"0\" y=\"0\"><polyline points=\"0,0 5,5\"/></object>"
      " <object name=\"area\" y=\"320\"><polygon points=\"0,0 1,0 1,1\"/></object>"
      " <object gid=\"7\"/>"
      "</objectgroup>"));
  ASSERT_EQ(info->objectGroups().size(), 1u);
  const auto& group = *info->objectGroups()[0];
  EXPECT_EQ(group.groupName(), "spawns");
  EXPECT_EQ(group.positionOffset(), (CGPoint{64, 32}));
  // Looked up as a pointer, so null can tell a missing property from an empty one.
  ASSERT_NE(group.propertyNamed("kind"), nullptr);
  EXPECT_EQ(*group.propertyNamed("kind"), "npc");
  EXPECT_EQ(group.propertyNamed("missing"), nullptr);
  ASSERT_EQ(group.objects().size(), 4u);

  const platform::Dict* gate = group.objectNamed("gate");
  ASSERT_NE(gate, nullptr);
  // 10 from the object plus 64 from the group. The reader stores x and y as numbers because it
  // computes them, whereas width and height stay the text from the file.
  EXPECT_EQ(gate->at("x"), 74);
  // The object's top edge is at 16 + 32 = 48 from the top of the map, and its height of 16 comes
  // off as well, which leaves the bottom edge at 256 from below.
  EXPECT_EQ(gate->at("y"), 320 - 48 - 16);
  EXPECT_EQ(gate->at("type"), "door");
  EXPECT_EQ(gate->at("width"), "8");
  EXPECT_EQ(gate->at("height"), "16");
  EXPECT_EQ(gate->at("to"), "town");
  EXPECT_EQ(group.objectNamed("path")->at("polylinePoints"), "0,0 5,5");
  const platform::Dict* area = group.objectNamed("area");
  EXPECT_EQ(area->at("polygonPoints"), "0,0 1,0 1,1");
  // An attribute that is absent adds no key, so a missing x is not turned into the group's 64.
  EXPECT_FALSE(area->contains("x"));
  // With no height to take off, y is 320 - (320 + 32) = -32, which is below the map and is kept as
  // it is.
  EXPECT_EQ(area->at("y"), 320 - 352);
  const platform::Dict& unnamed = group.objects()[3];
  EXPECT_EQ(unnamed.size(), 1u);
  EXPECT_EQ(unnamed.at("gid"), "7");
  EXPECT_EQ(group.objectNamed("nobody"), nullptr);
}

// The reader remembers which element was opened last and gives each property to it. Closing the
// owner has to reset that, or the property after the object group would land on the wrong element.
TEST(VxTMXMapInfoTest, PropertiesGoToTheirOwners) {
  auto info = parse(mapXml(
      "<properties><property name=\"music\" value=\"town.ogg\"/></properties>"
      "<tileset firstgid=\"5\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">"
      " <tile id=\"3\"><properties><property name=\"solid\" value=\"1\"/></properties></tile>"
      " <property name=\"stray\" value=\"x\"/>"
      "</tileset>"
      "<layer name=\"l\" width=\"1\" height=\"1\"><properties><property name=\"vx_vertexz\" value=\"-3\"/>"
      "</properties></layer>"
      "<objectgroup name=\"g\"><object name=\"o\"/></objectgroup>"
      "<property name=\"after\" value=\"dropped\"/>"));
  EXPECT_EQ(info->properties(), (platform::Dict{{"music", "town.ogg"}}));
  // Tile properties are filed under the GID, which is the tileset's first GID plus the tile's id:
  // 5 + 3 = 8.
  ASSERT_EQ(info->tileProperties().count(8), 1u);
  // A property directly in the tileset follows the last tile.
  EXPECT_EQ(info->tileProperties().at(8), (platform::Dict{{"solid", "1"}, {"stray", "x"}}));
  EXPECT_EQ(info->layers()[0]->properties(), (platform::Dict{{"vx_vertexz", "-3"}}));
  EXPECT_TRUE(info->objectGroups()[0]->properties().empty());
  // The one entry is the object's name, so no property has strayed into it.
  EXPECT_EQ(info->objectGroups()[0]->objects()[0].size(), 1u);
  EXPECT_EQ(info->parentElement(), kVxTMXPropertyNone);
}

TEST(VxTMXMapInfoTest, SizesAboveTheLimitReadAsZero) {
  struct Case {
    const char* width;
    const char* height;
    CGSize size;
  };
  // A side may be up to 65536, and a number that is negative, too large or overflowing reads as 0
  // without affecting the other side. The cell total is limited too: 65536 x 256 is accepted, but
  // 65536 x 65536 sets both sides to 0.
  const Case cases[] = {
      {"65536", "256", {65536, 256}},        {"65537", "1", {0, 1}},
      {"-3", "4", {0, 4}},                   {"99999999999999", "2", {0, 2}},
      {"65536", "65536", {0, 0}},  // too many cells
  };
  for (const auto& c : cases) {
    std::string layer = std::string("<layer name=\"l\" width=\"") + c.width + "\" height=\"" + c.height +
                        "\"><data encoding=\"base64\">AAAAAA==</data></layer>";
    auto info = parse(mapXml(layer));
    ASSERT_EQ(info->layers().size(), 1u);
    EXPECT_EQ(info->layers()[0]->layerSize(), c.size) << c.width << "x" << c.height;
    // The data holds a single GID of four bytes, which fits none of these sizes.
    EXPECT_EQ(info->layers()[0]->tiles(), nullptr);
  }
  auto info = parse("<map width=\"70000\" height=\"-1\" tilewidth=\"8\" tileheight=\"8\"/>");
  EXPECT_EQ(info->mapSize(), CGSizeZero);
}

TEST(VxTMXMapInfoTest, DocumentsThatDoNotParseAddNothing) {
  const std::string layer = layerXml("l", 3, 2, "encoding=\"base64\"", base64(gidBytes(kGids)));
  // The first 200 characters take in the whole map tag and end inside the layer. The size must
  // still be zero, so nothing read before the error may be kept.
  auto broken = parse(mapXml(layer).substr(0, 200));
  ASSERT_TRUE(broken);
  EXPECT_TRUE(broken->layers().empty());
  EXPECT_EQ(broken->mapSize(), CGSizeZero);
  EXPECT_TRUE(parse("")->layers().empty());

  // A DOCTYPE is skipped; its entities are not expanded.
  auto withDoctype = parse(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE map SYSTEM \"http://example.invalid/map.dtd\" "
      "[<!ENTITY e \"expanded\">]>\n<map width=\"2\" height=\"3\"><properties><property name=\"p\" "
      "value=\"&e;\"/></properties>" + layer + "</map>");
  EXPECT_EQ(withDoctype->mapSize(), (CGSize{2, 3}));
  ASSERT_EQ(withDoctype->layers().size(), 1u);
  EXPECT_EQ(tilesOf(*withDoctype->layers()[0]), kGids);
  // Looks at the value as text, whatever the parser left there, and checks just that the entity
  // was not replaced.
  EXPECT_NE(platform::stringValue(platform::get(withDoctype->properties(), "p")), "expanded");
}

// A reader that calls itself for each level would need 200000 stack frames here. The layer after
// the nest shows that reading goes on at the right depth once the unknown elements are closed.
TEST(VxTMXMapInfoTest, DeepNestingDoesNotExhaustTheStack) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  auto info = parse(mapXml(deep + "<layer name=\"after\" width=\"1\" height=\"1\"/>"));
  ASSERT_EQ(info->layers().size(), 1u);
}

TEST(VxTMXMapInfoTest, TilesetGeometry) {
  VxTMXTilesetInfo tileset;
  tileset.setFirstGid(1);
  tileset.setTileSize(CGSize{32, 32});
  tileset.setMargin(1);
  tileset.setSpacing(2);
  EXPECT_EQ(tileset.columns(), 0u);  // no image size yet
  EXPECT_EQ(tileset.rectForGID(9), CGRectZero);
  tileset.setImageSize(CGSize{256, 256});
  // Seven tiles of 32 with gaps of 2 need 236 pixels inside the margins. Eight would need 270,
  // more than the image's 256.
  EXPECT_EQ(tileset.columns(), 7u);
  // GID 9 is tile 8 counted from 0, which with seven columns is column 1 of row 1. Its corner is
  // at 1 + 1 * (32 + 2) = 35 on both axes.
  const CGRect expected{{35, 35}, {32, 32}};
  // The flag bits must be taken off before the tile number is worked out, so each flag leads to
  // the same rectangle.
  for (std::uint32_t flags : {0u, kVxTMXTileHorizontalFlag, kVxTMXTileVerticalFlag, kVxTMXTileDiagonalFlag,
                              kVxTMXFlippedAllFlags})
    EXPECT_EQ(tileset.rectForGID(9 | flags), expected) << flags;
  EXPECT_EQ(tileset.rectForGID(1), (CGRect{{1, 1}, {32, 32}}));

  // Degenerate tiles: no division by zero, no columns, no anchor.
  for (CGSize tile : {CGSize{0, 32}, CGSize{32, 0}, CGSize{-4, 8}}) {
    VxTMXTilesetInfo bad;
    bad.setTileSize(tile);
    bad.setImageSize(CGSize{256, 256});
    // An offset that is not zero makes the anchor divide by the tile size, so a missing check
    // would give an infinity here.
    bad.setTileOffset(CGPoint{4, 4});
    EXPECT_EQ(bad.columns(), 0u);
    EXPECT_EQ(bad.rectForGID(3), CGRectZero);
    EXPECT_TRUE(std::isfinite(bad.tileAnchorPoint().x) && std::isfinite(bad.tileAnchorPoint().y));
  }
  VxTMXTilesetInfo narrow;  // image narrower than one tile
  narrow.setTileSize(CGSize{32, 32});
  narrow.setImageSize(CGSize{16, 64});
  EXPECT_EQ(narrow.columns(), 0u);
}

// Map files on disk, resolved through the file utilities against a temporary
// bundle.
class VxTMXMapInfoFileTest : public testing::Test {
 protected:
  // The bundle belongs to a shared object, so the old one is saved first. The cache is emptied
  // after the switch, so that lookups are made against the new folder.
  void SetUp() override {
    auto* utils = VxFileUtils::sharedFileUtils();
    previousBundle_ = utils->bundle();
    utils->setBundle(bundle_.path());
    utils->purgeCachedEntries();
  }
  // Runs before the fixture's members are destroyed, so the shared utilities never point at a
  // deleted folder.
  void TearDown() override {
    auto* utils = VxFileUtils::sharedFileUtils();
    utils->setBundle(previousBundle_);
    utils->purgeCachedEntries();
  }
  void write(const std::string& name, const std::string& text) { vxtest::writeFile(bundle_ / name, text); }

  vxtest::TempDir bundle_;
  std::filesystem::path previousBundle_;
};

// A source is looked up from the map's own folder, and the image named in the tileset file ends up
// in that folder as well. The external file carries no first GID, so it takes the 10 from the
// element that refers to it.
TEST_F(VxTMXMapInfoFileTest, ExternalTilesetTakesTheReferencingFirstGid) {
  write("maps/tiles.tsx",
        "<?xml version=\"1.0\"?><tileset name=\"ext\" tilewidth=\"16\" tileheight=\"16\">"
        "<image source=\"tiles.png\"/><tile id=\"2\"><properties><property name=\"a\" value=\"b\"/>"
        "</properties></tile></tileset>");
  write("maps/town.tmx", mapXml("<tileset firstgid=\"10\" source=\"tiles.tsx\"/>"
                                "<tileset firstgid=\"50\" name=\"inline\" tilewidth=\"32\" tileheight=\"32\">"
                                "<image source=\"sub/inline.png\"/></tileset>" +
                                layerXml("l", 3, 2, "encoding=\"base64\"", base64(gidBytes(kGids)))));
  auto info = VxTMXMapInfo::formatWithTMXFile("maps/town.tmx");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->filename(), "maps/town.tmx");
  ASSERT_EQ(info->tilesets().size(), 2u);
  EXPECT_EQ(info->tilesets()[0]->name(), "ext");
  EXPECT_EQ(info->tilesets()[0]->firstGid(), 10u);
  EXPECT_EQ(info->tilesets()[0]->tileSize(), (CGSize{16, 16}));
  EXPECT_EQ(info->tilesets()[0]->sourceImage(), "maps/tiles.png");
  EXPECT_EQ(info->tilesets()[1]->firstGid(), 50u);
  EXPECT_EQ(info->tilesets()[1]->sourceImage(), "maps/sub/inline.png");
  // The first GID taken from the map also applies to tile ids in the external file: 10 + 2 = 12.
  EXPECT_EQ(info->tileProperties().count(12), 1u);
  EXPECT_EQ(tilesOf(*info->layers()[0]), kGids);
  // The borrowed GID has to be cleared after use, or it would be given to a later tileset that has
  // its own.
  EXPECT_EQ(info->currentFirstGID(), 0u);

  // A file that is not there still gives an info object, only with nothing in it, so callers
  // cannot tell it by a null check.
  auto missing = VxTMXMapInfo::formatWithTMXFile("maps/absent.tmx");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->tilesets().empty());
  EXPECT_TRUE(missing->layers().empty());
}

// Files being read must not be opened again further down the chain, or the parse would never end.
// One file refers to itself, and two others refer to each other.
TEST_F(VxTMXMapInfoFileTest, ExternalTilesetsThatReferToEachOtherEnd) {
  write("maps/a.tsx", "<tileset name=\"a\" tilewidth=\"8\" tileheight=\"8\"/>"
                      "");
  write("maps/self.tsx", "<tileset source=\"self.tsx\" firstgid=\"3\"/>");
  write("maps/b.tsx", "<tileset name=\"b\" tilewidth=\"8\" tileheight=\"8\"><tileset source=\"c.tsx\"/></tileset>");
  write("maps/c.tsx", "<tileset name=\"c\" tilewidth=\"8\" tileheight=\"8\"><tileset source=\"b.tsx\"/></tileset>");
  write("maps/loop.tmx", mapXml("<tileset firstgid=\"1\" source=\"self.tsx\"/>"
                                "<tileset firstgid=\"20\" source=\"b.tsx\"/>"
                                "<tileset firstgid=\"40\" source=\"a.tsx\"/>"));
  auto info = VxTMXMapInfo::formatWithTMXFile("maps/loop.tmx");
  ASSERT_TRUE(info);
  std::vector<std::string> names;
  // Joins name and first GID, so one comparison covers the order, the count and the numbers.
  for (const auto& tileset : info->tilesets()) names.push_back(tileset->name() + "@" + std::to_string(tileset->firstGid()));
  // The self-reference adds no tileset. The map gives b its 20; c is reached from inside b by an
  // element without a first GID and so gets 0; b is not read a second time from c. The 40 then
  // reaches a, which shows that the nested reads left no GID behind.
  EXPECT_EQ(names, (std::vector<std::string>{"b@20", "c@0", "a@40"}));
}

// References may not climb out of the map's folder with .. or name an absolute path. This holds
// for tileset files and for images, but the outcome differs: a refused tileset file adds no
// tileset, whereas a refused image leaves its tileset in place with an empty source.
TEST_F(VxTMXMapInfoFileTest, SourcesLeavingTheMapFolderAreRefused) {
  write("secret.tsx", "<tileset name=\"secret\" tilewidth=\"8\" tileheight=\"8\"/>");
  write("maps/evil.tmx", mapXml("<tileset firstgid=\"1\" source=\"../secret.tsx\"/>"
                                "<tileset firstgid=\"2\" source=\"" + (bundle_ / "secret.tsx").string() + "\"/>"
                                "<tileset firstgid=\"3\" name=\"ok\" tilewidth=\"8\" tileheight=\"8\">"
                                "<image source=\"../../etc/passwd\"/></tileset>"
                                "<tileset firstgid=\"4\" name=\"abs\" tilewidth=\"8\" tileheight=\"8\">"
                                "<image source=\"/etc/passwd\"/></tileset>"));
  testing::internal::CaptureStderr();
  auto info = VxTMXMapInfo::formatWithTMXFile("maps/evil.tmx");
  const std::string log = testing::internal::GetCapturedStderr();
  // Each refusal says so in one line, naming what was refused.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
  // Three of the four refusals are looked up by their text. The fourth names a path in the
  // temporary folder, which changes from run to run, so the line count above is what covers it.
  for (const std::string refused : {"tile set file \"../secret.tsx\"", "tile set image \"../../etc/passwd\"",
                                    "tile set image \"/etc/passwd\""}) {
    EXPECT_NE(log.find("Vexel: the TMX map \"maps/evil.tmx\" refuses the " + refused), std::string::npos)
        << log;
  }
  ASSERT_EQ(info->tilesets().size(), 2u);
  EXPECT_EQ(info->tilesets()[0]->name(), "ok");
  EXPECT_EQ(info->tilesets()[0]->firstGid(), 3u);  // not the refused tileset's firstgid
  EXPECT_EQ(info->tilesets()[0]->sourceImage(), "");
  EXPECT_EQ(info->tilesets()[1]->sourceImage(), "");

  struct Case {
    const char* source;
    const char* resolved;
  };
  // A path that stays inside is joined as written, with the ./ left in. The last but two climbs
  // one level further than it went down: x/../../a.png ends above the folder. An empty source, a
  // leading slash and a leading ~ give no path either.
  for (const Case& c : {Case{"a.png", "maps/a.png"}, Case{"./x/a.png", "maps/./x/a.png"}, Case{"", nullptr},
                        Case{"..", nullptr}, Case{"x/../../a.png", nullptr}, Case{"/a.png", nullptr},
                        Case{"~/a.png", nullptr}}) {
    auto path = info->resolveSource(c.source);
    if (c.resolved)
      EXPECT_EQ(path, c.resolved) << c.source;
    else
      EXPECT_FALSE(path) << c.source;
  }
}

// A reader subclass: the class-level constructors make it, and the nested
// tileset parse goes through its hooks.
class RecordingMapInfo : public VxTMXMapInfo {
 public:
  // Stands in for reading a file: it notes the name asked for and parses a fixed tileset instead,
  // while the outer parse is still under way.
  void parseXMLFile(const std::string& name) override {
    files.push_back(name);
    parseXMLString("<tileset name=\"from-hook\" tilewidth=\"4\" tileheight=\"4\"/>");
  }
  std::vector<std::string> files;
};

TEST(VxTMXMapInfoTest, SubclassesAreMadeByTheClassConstructorsAndKeepTheirHooks) {
  auto info = VxTMXMapInfo::formatWithXML<RecordingMapInfo>(
      mapXml("<tileset firstgid=\"7\" source=\"t.tsx\"/>"), "pack");
  ASSERT_TRUE(info);
  // The hook receives the path already joined to the resource folder.
  EXPECT_EQ(info->files, (std::vector<std::string>{"pack/t.tsx"}));
  ASSERT_EQ(info->tilesets().size(), 1u);
  EXPECT_EQ(info->tilesets()[0]->name(), "from-hook");
  // The tileset from the hook has no first GID, so it takes the 7 from the element being parsed
  // outside. That works because the value is kept on the info object and not in the file reading
  // that the hook replaced.
  EXPECT_EQ(info->tilesets()[0]->firstGid(), 7u);
  auto fromFile = VxTMXMapInfo::formatWithTMXFile<RecordingMapInfo>("m/a.tmx");
  // The top-level file goes through the same hook, with its name passed on unchanged.
  EXPECT_EQ(fromFile->files, (std::vector<std::string>{"m/a.tmx"}));
}

}  // namespace
