// The map files: the cipher and compression around the TMX document, the
// reader's handling of the document, refusals of bad files and names, and the
// generated sample maps read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/support/VxArray.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXObjectGroup.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Md5.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/zip/Unzip.h"
#include "tests/engine/nodes/SpriteFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/world/MapFileFixture.h"
#include "world/BaseMap.h"
#include "world/TiledMap.h"
#include "world/TiledMapInfo.h"

namespace {

using namespace worldtest;
namespace fs = std::filesystem;

// Checks how map files are turned into data, from raw bytes up to whole sample maps. The cipher
// tests build buffers in memory and hand them to decodeMapFile; the TiledMapInfo tests feed TMX
// text to the readMap helper and inspect the resulting tile sets, layers and object groups; the
// tests on the MapFilesTest fixture write files below the home folder, or point the bundle at this
// folder, and load by name. Those share process-wide state, the file cache and the stored pass
// phrase, so entries are purged before loading and TearDown drops the phrase.
const fs::path kStandinResources = vxtest::resourcesDir() / ".." / "tools" / "standin" / "resources";

// A missing key and a value of another type both give "", so a coordinate stored as a number fails
// a text comparison instead of throwing.
std::string text(const platform::Dict& object, const char* key) {
  const platform::Value* v = object.if_contains(key);
  return v && v->is_string() ? std::string(v->as_string()) : std::string();
}
// Answers -1 for a missing key and for a value that is not an int64, so the comparisons below pin
// the stored type as well as the amount. The coordinates expected here are all positive and cannot
// be mistaken for it.
std::int64_t number(const platform::Dict& object, const char* key) {
  const platform::Value* v = object.if_contains(key);
  return v && v->is_int64() ? v->as_int64() : -1;
}

class MapFilesTest : public vxtest::SpriteFixture {
 protected:
  void SetUp() override {
    SpriteFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone; without this check the
    // view would be attached to a half-built fixture.
    if (HasFatalFailure()) return;
    attachView(64, 64);
  }
  void TearDown() override {
    // The setting outlives a single test. Left in place, the phrase stored by
    // ThePassPhraseIsASetting would be used to decode the files of later tests.
    platform::UserDefaults::standard().removeObjectForKey("GameMapPassPhrase");
    SpriteFixture::TearDown();
  }
};

// The 32 hex characters are used as they stand for the 32 key bytes of AES-256; they are not
// turned back into the 16 bytes of the digest.
TEST(MapCipherTest, TheKeyIsTheHexDigestOfThePassPhraseAndTheFileRoundTrips) {
  const std::string key = worldmap::mapCipherKey(kGameDefaultMapPassPhrase);
  EXPECT_EQ(key.size(), 32u);
  EXPECT_EQ(key, platform::crypto::md5Hex(std::string_view("mpv3ka7trxb5wuy")));
  EXPECT_EQ(gameMapPassPhrase(), "mpv3ka7trxb5wuy");

  const std::string document = mapXml(2, 1, "");
  const platform::Bytes file = mapFile(document);
  EXPECT_EQ(file.size() % 16, 0u);
  auto back = worldmap::decodeMapFile(file, kGameDefaultMapPassPhrase);
  // Stops here when decoding failed, because the next line dereferences the optional.
  ASSERT_TRUE(back);
  EXPECT_EQ(platform::asString(*back), document);
  // A zlib stream inside the cipher is taken as well.
  const platform::Bytes zlibFile = *platform::crypto::aes256CbcEncrypt(
      platform::crypto::deflateZlib(platform::asView(document)), platform::asView(key));
  // The call is the same as for the first file, so decodeMapFile has to recognise the kind of
  // stream from the data; the caller gives no hint.
  auto fromZlib = worldmap::decodeMapFile(zlibFile, kGameDefaultMapPassPhrase);
  ASSERT_TRUE(fromZlib);
  EXPECT_EQ(platform::asString(*fromZlib), document);
}

// Each buffer breaks a different stage: block length, padding, inflating or key. Both entry points
// are checked, the decoder and the reader on top of it.
TEST(MapCipherTest, BadFilesGiveNothing) {
  const std::string key = worldmap::mapCipherKey(kGameDefaultMapPassPhrase);
  // The document holds a tile set, so an empty tilesets() further down proves that the file was
  // refused and not merely that the map had none.
  const std::string document = mapXml(2, 2, tilesetXml("t", 1, "a.png", 64, 64));
  const platform::Bytes good = mapFile(document);

  const platform::Bytes notBlocks(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 1));
  platform::Bytes badPadding = good;
  // In CBC a changed cipher byte flips the same bits of the byte 16 places later in the plain
  // text. Size - 17 is the last byte of the block before the last, so the change lands on the
  // final padding byte. With PKCS#7 lengths of 1 to 16, XOR 0x5A gives 0x4A or more, which is no
  // valid length.
  badPadding[badPadding.size() - 17] ^= 0x5A;  // the last block's padding bytes change
  // Makes sure this case fails in the cipher itself and not later, when inflating.
  ASSERT_FALSE(platform::crypto::aes256CbcDecrypt(badPadding, platform::asView(key)));
  platform::Bytes gzip = platform::crypto::gzipCompress(platform::asView(document));
  // The halved stream is enciphered and padded correctly afterwards, so decryption succeeds and
  // the missing end shows up in the inflater.
  gzip.resize(gzip.size() / 2);
  const platform::Bytes truncated = *platform::crypto::aes256CbcEncrypt(gzip, platform::asView(key));
  // Decrypts without error to the bare document; the refusal has to come from the missing
  // compression.
  const platform::Bytes plain = *platform::crypto::aes256CbcEncrypt(platform::asView(document), platform::asView(key));

  struct Case {
    const char* what;
    platform::Bytes bytes;
  };
  // The last entry is a well-formed file made with a different phrase, so nothing but the key is
  // wrong with it.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"a length not a multiple of 16", notBlocks},
      {"bad padding", badPadding},
      {"truncated gzip", truncated},
      {"not compressed", plain},
      {"another pass phrase", worldmap::encodeMapFile(platform::asView(document), "another")},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(worldmap::decodeMapFile(c.bytes, kGameDefaultMapPassPhrase)) << c.what;
    // The result is dereferenced unchecked: a refused file must still yield an info object, one
    // without tile sets.
    EXPECT_TRUE(readMapBytes(c.bytes)->tilesets().empty()) << c.what;
  }
}

TEST(MapCipherTest, AFileThatInflatesBeyondTheCapIsRefused) {
  // 1 KiB over the cap, zeros: a file of some tens of kilobytes.
  const platform::Bytes huge(worldmap::kMaxMapDocumentSize + 1024, 0);
  const std::string key = worldmap::mapCipherKey(kGameDefaultMapPassPhrase);
  const platform::Bytes file =
      *platform::crypto::aes256CbcEncrypt(platform::crypto::gzipCompress(huge), platform::asView(key));
  // The enciphered file stays below 1 MiB because zeros compress extremely well, so its own length
  // gives no warning. The limit has to be applied to the inflated data.
  EXPECT_LT(file.size(), 1u << 20);
  EXPECT_FALSE(worldmap::decodeMapFile(file, kGameDefaultMapPassPhrase));
}

// Everything from ".tmx" on is dropped before the name is checked: "town01.tmx.old" becomes
// "town01", and ".tmx" becomes an empty name, refused like "". What remains gets the folder
// "gmaps/" and the ending "-a.map" for the logic map or "-m.map" for the display map.
TEST(MapFileNamesTest, TheBaseNameIsCutAtTmxAndMustBeASafeFileName) {
  struct Case {
    const char* tiledFile;
    const char* logic;  // null: refused
    const char* display;
  };
  const Case cases[] = {
      {"town01", "gmaps/town01-a.map", "gmaps/town01-m.map"},
      {"town01.tmx", "gmaps/town01-a.map", "gmaps/town01-m.map"},
      {"town01.tmx.old", "gmaps/town01-a.map", "gmaps/town01-m.map"},
      {"", nullptr, nullptr},
      {".tmx", nullptr, nullptr},
      {"../town01", nullptr, nullptr},
      {"maps/town01", nullptr, nullptr},
      {"/etc/passwd", nullptr, nullptr},
      {"a\\b", nullptr, nullptr},
      {"..", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    auto logic = worldmap::logicMapFile(c.tiledFile);
    auto display = worldmap::displayMapFile(c.tiledFile);
    if (c.logic) {
      // A refusal turns into "-", which equals no expected name, so it is reported as a mismatch
      // and an empty optional is never read.
      EXPECT_EQ(logic.value_or("-"), c.logic) << c.tiledFile;
      EXPECT_EQ(display.value_or("-"), c.display) << c.tiledFile;
    } else {
      EXPECT_FALSE(logic) << c.tiledFile;
      EXPECT_FALSE(display) << c.tiledFile;
    }
  }
  // The length is passed explicitly, since a plain literal would end at the NUL and test the
  // acceptable name "a".
  EXPECT_FALSE(worldmap::mapBaseName(std::string_view("a\0b", 3)));
}

// TMX counts y down from the top, the stored objects count it up from the bottom: stored y = map
// height - y - object height. With 20 rows of 64 the map is 1280 high.
TEST(TiledMapInfoTest, ObjectsCountYUpwardAndTakeTheirProperties) {
  const std::string body =
      tilesetXml("t", 1, "a.png", 128, 64) +
      "<objectgroup name=\"object\">"
      "<object name=\"start\" x=\"70\" y=\"100\"/>"
      "<object name=\"npc\" type=\"n\" x=\"10\" y=\"200\" width=\"64\" height=\"32\">"
      "<properties><property name=\"id\" value=\"101\"/><property name=\"direction\" value=\"5\"/>"
      "<property name=\"name\" value=\"renamed\"/></properties></object>"
      "<object name=\"line\" x=\"0\" y=\"0\"><polyline points=\"0,0 64,64\"/></object>"
      "</objectgroup>"
      "<objectgroup name=\"shifted\" x=\"1\" y=\"2\"><object name=\"box\" x=\"5\" y=\"6\"/></objectgroup>";
  auto info = readMap(mapXml(30, 20, body));
  ASSERT_EQ(info->objectGroups().size(), 2u);
  const auto& objects = info->objectGroups()[0]->objects();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(text(objects[0], "name"), "start");
  EXPECT_EQ(number(objects[0], "x"), 70);
  EXPECT_EQ(number(objects[0], "y"), 1180);  // 20 x 64 - 100
  // Attributes and properties share one dictionary and the property wins: the attribute "npc" is
  // replaced by the property "name".
  EXPECT_EQ(text(objects[1], "name"), "renamed");
  // Property values stay text even when they look like numbers, while x and y are integers; hence
  // text() here and number() for the coordinates.
  EXPECT_EQ(text(objects[1], "id"), "101");
  EXPECT_EQ(text(objects[1], "direction"), "5");
  EXPECT_EQ(text(objects[1], "type"), "n");
  // The height is subtracted as well, so y is the lower edge of the box: 1048.
  EXPECT_EQ(number(objects[1], "y"), 1280 - 200 - 32);
  EXPECT_EQ(text(objects[2], "polylinePoints"), "0,0 64,64");
  // The group's offset is in tiles.
  const auto& shifted = info->objectGroups()[1]->objects();
  ASSERT_EQ(shifted.size(), 1u);
  // One tile of 64 is added to x, giving 69. The two tiles in y are added before the flip: 6 + 128
  // = 134, and 1280 - 134 = 1146.
  EXPECT_EQ(number(shifted[0], "x"), 64 + 5);
  EXPECT_EQ(number(shifted[0], "y"), 1280 - (6 + 128));
}

TEST(TiledMapInfoTest, LayersTileSetsAndImages) {
  // The last word has its top bit set; it must reach tiles() unmasked, as the final check of this
  // test shows.
  const std::vector<std::uint32_t> tiles = {1, 2, 0, 0x80000003u};
  const std::string body =
      "<properties><property name=\"kind\" value=\"town\"/></properties>" +
      tilesetXml("ground", 1, "town01/ground.png", 1024, 512) +
      "<tileset firstgid=\"9\" source=\"external.tsx\"/>" +
      "<tileset name=\"props\" firstgid=\"20\" tilewidth=\"64\" tileheight=\"64\" spacing=\"2\" margin=\"1\">"
      "<tileoffset x=\"5\" y=\"6\"/><image source=\"props.png\" width=\"256\" height=\"128\"/>"
      "<tile id=\"3\"><properties><property name=\"solid\" value=\"1\"/></properties></tile></tileset>" +
      layerXml("half", 2, 2, tiles, "opacity=\"0.5\"") + layerXml("hidden", 2, 2, tiles, "visible=\"0\"") +
      layerXml("plain", 2, 2, tiles, "visible=\"1\"");
  auto info = readMap(mapXml(2, 2, body));
  // Since the external entry is skipped, "props" moves up to index 1 although it is third in the
  // document.
  ASSERT_EQ(info->tilesets().size(), 2u) << "the external tile set adds nothing";
  const VxTMXTilesetInfo& ground = *info->tilesets()[0];
  EXPECT_EQ(ground.sourceImage(), "gmaps/town01/ground.png");
  EXPECT_EQ(ground.imageSize().width, 1024);
  EXPECT_EQ(ground.imageSize().height, 512);
  const VxTMXTilesetInfo& props = *info->tilesets()[1];
  EXPECT_EQ(props.firstGid(), 20u);
  EXPECT_EQ(props.spacing(), 2u);
  EXPECT_EQ(props.margin(), 1u);
  EXPECT_EQ(props.tileOffset().x, 0) << "tile offsets are not honoured";
  EXPECT_EQ(props.sourceImage(), "gmaps/props.png");
  // Tile properties are keyed by GID and not by the local id: firstgid 20 + id 3 = 23.
  ASSERT_TRUE(info->tileProperties().count(23));
  EXPECT_EQ(text(info->tileProperties().at(23), "solid"), "1");
  EXPECT_EQ(text(info->properties(), "kind"), "town");

  ASSERT_EQ(info->layers().size(), 3u);
  // 0.5 x 255 = 127.5 is cut down to 127, not rounded up.
  EXPECT_EQ(info->layers()[0]->opacity(), 127);
  // A layer without the "visible" attribute counts as visible, and one without "opacity" as fully
  // opaque (255, checked below).
  EXPECT_TRUE(info->layers()[0]->visible());
  EXPECT_FALSE(info->layers()[1]->visible());
  EXPECT_TRUE(info->layers()[2]->visible());
  EXPECT_EQ(info->layers()[2]->opacity(), 255);
  ASSERT_NE(info->layers()[0]->tiles(), nullptr);
  EXPECT_EQ(info->layers()[0]->tiles()[3], 0x80000003u);
}

// Names other than "hexagonal" and "isometric", here "staggered" and the empty one, fall back to
// 0, the value of "orthogonal".
TEST(TiledMapInfoTest, OrientationTable) {
  const std::pair<const char*, int> cases[] = {
      {"orthogonal", 0}, {"hexagonal", 1}, {"isometric", 2}, {"staggered", 0}, {"", 0}};
  for (const auto& [name, orientation] : cases) {
    auto info = readMap(std::string("<map orientation=\"") + name + "\" width=\"1\" height=\"1\"/>");
    EXPECT_EQ(info->orientation(), orientation) << name;
  }
}

TEST(TiledMapInfoTest, ImageSourcesThatLeaveTheMapsFolderAreRefused) {
  // Covers climbing out with "..", absolute paths, backslashes, and empty path parts in the
  // middle, at the end or as the whole source.
  const char* refused[] = {"../secret.png", "/etc/a.png", "a/../../b.png", "a\\b.png", "a//b.png", "a/", ""};
  for (const char* source : refused) {
    auto info = readMap(mapXml(1, 1, tilesetXml("t", 1, source, 64, 64)));
    // The tile set itself is kept and just its picture path is blanked, so the number and order of
    // the tile sets do not change.
    ASSERT_EQ(info->tilesets().size(), 1u) << source;
    EXPECT_EQ(info->tilesets()[0]->sourceImage(), "") << source;
  }
  // A subfolder alone is no reason for refusal; sample maps keep their pictures in one.
  auto nested = readMap(mapXml(1, 1, tilesetXml("t", 1, "field01/p0.png", 64, 64)));
  EXPECT_EQ(nested->tilesets()[0]->sourceImage(), "gmaps/field01/p0.png");
}

// A 2 x 2 layer needs exactly four words. Too few or too many leave tiles() null; nothing is
// padded or cut to fit.
TEST(TiledMapInfoTest, LayerDataIsKeptOnlyWhenWholeAndEachDataElementHasItsOwnCompression) {
  const std::vector<std::uint32_t> four = {1, 1, 1, 1};
  const std::string body = tilesetXml("t", 1, "a.png", 64, 64) +
                           layerXml("short", 2, 2, {1, 1, 1}) +            // 3 of 4 words
                           layerXml("long", 2, 2, {1, 1, 1, 1, 1}) +       // 5 of 4 words
                           layerXml("gzip", 2, 2, four, "", "gzip") +      //
                           layerXml("plain", 2, 2, {1, 0, 0, 1}, "", "") +  // after a compressed one
                           layerXml("zlib", 2, 2, four, "", "zlib") +
                           "<layer name=\"csv\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,1,1,1</data></layer>";
  auto info = readMap(mapXml(2, 2, body));
  // Layers whose data is dropped stay in the list, so the indices below follow the order in the
  // document.
  ASSERT_EQ(info->layers().size(), 6u);
  EXPECT_EQ(info->layers()[0]->tiles(), nullptr);
  EXPECT_EQ(info->layers()[1]->tiles(), nullptr);
  ASSERT_NE(info->layers()[2]->tiles(), nullptr);
  ASSERT_NE(info->layers()[3]->tiles(), nullptr) << "a plain layer after a compressed one is not inflated";
  EXPECT_EQ(info->layers()[3]->tiles()[0], 1u);
  // The zero differs from the four ones of the gzip layer, so data left over from that layer would
  // be noticed here.
  EXPECT_EQ(info->layers()[3]->tiles()[1], 0u);
  EXPECT_NE(info->layers()[4]->tiles(), nullptr);
  // CSV data is not read: the layer exists but has no tiles, although its four values would fill
  // it.
  EXPECT_EQ(info->layers()[5]->tiles(), nullptr);
}

TEST(TiledMapInfoTest, ADocumentThatIsNotXmlOrBreaksOffKeepsWhatCameBefore) {
  EXPECT_TRUE(readMap("this is not a map")->tilesets().empty());
  EXPECT_TRUE(readMap("")->tilesets().empty());
  // After 120 characters the text breaks off before a tile set is taken, so there is none to keep;
  // an info object still comes back.
  EXPECT_TRUE(readMap(mapXml(1, 1, tilesetXml("t", 1, "a.png", 64, 64)).substr(0, 120))->tilesets().empty());
}

TEST_F(MapFilesTest, BaseMapBuildsOnlyFromAReadableFileWithTileSets) {
  vxtest::writeFile(home_.path() / "gmaps/good-a.map",
            platform::asString(mapFile(mapXml(3, 2, tilesetXml("t", 1, "a.png", 64, 64)))));
  // These 29 characters are no multiple of 16, so the file is refused by its length.
  vxtest::writeFile(home_.path() / "gmaps/bad-a.map", "not enciphered at all, not 16");
  // This file decodes properly; an absence of tile sets is enough for no map to be built.
  vxtest::writeFile(home_.path() / "gmaps/none-a.map", platform::asString(mapFile(mapXml(3, 2, ""))));
  // The file utilities remember lookups, so files written behind their back need a purge before
  // they are asked for.
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();

  for (const char* name : {"gmaps/bad-a.map", "gmaps/none-a.map", "gmaps/missing-a.map", ""}) {
    auto map = BaseMap::tiledMapWithTMXFile(name);
    // Failure is not reported as null: the caller gets a map of size 0 without children.
    ASSERT_TRUE(map) << name;
    EXPECT_EQ(map->contentSize().width, 0) << name;
    // children() may be null as long as no child was added, which counts as 0 here.
    EXPECT_EQ(map->children() ? map->children()->count() : 0u, 0u) << name;
  }
  // Reading the description does not need the picture: this test writes no a.png, yet the tile set
  // and its path are there.
  auto info = TiledMapInfo::formatWithTMXFile("gmaps/good-a.map");
  ASSERT_EQ(info->tilesets().size(), 1u);
  EXPECT_EQ(info->mapSize().width, 3);
  EXPECT_EQ(info->tilesets()[0]->sourceImage(), "gmaps/a.png");
}

TEST_F(MapFilesTest, ThePassPhraseIsASetting) {
  vxtest::writeFile(home_.path() / "gmaps/m-a.map",
            platform::asString(mapFile(mapXml(1, 1, tilesetXml("t", 1, "a.png", 64, 64)))));
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  EXPECT_EQ(TiledMapInfo::formatWithTMXFile("gmaps/m-a.map")->tilesets().size(), 1u);
  // The same file is loaded again without a purge, so the phrase must be fetched on every load and
  // not remembered from the first one.
  platform::UserDefaults::standard().setString("GameMapPassPhrase", "something else");
  EXPECT_EQ(gameMapPassPhrase(), "something else");
  EXPECT_TRUE(TiledMapInfo::formatWithTMXFile("gmaps/m-a.map")->tilesets().empty());
  platform::UserDefaults::standard().setString("GameMapPassPhrase", "");
  EXPECT_EQ(TiledMapInfo::formatWithTMXFile("gmaps/m-a.map")->tilesets().size(), 1u) << "empty counts as default";
}

// The generated sample maps, read as the client reads them.
TEST_F(MapFilesTest, TheGeneratedTownAndFieldReadBack) {
  // Names such as "gmaps/town01-a.map" are looked up in the bundle from here on; the purge after
  // it drops answers found for the former one.
  VxFileUtils::sharedFileUtils()->setBundle(kStandinResources);
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  struct Expect {
    // Sizes and start are in tiles, with startY counted from the top row; regions is the number of
    // visible picture layers of the display map.
    const char* name;
    int width, height, regions, startX, startY, npcs;
  };
  for (const Expect& e : {Expect{"town01", 40, 30, 4, 20, 17, 13}, Expect{"field01", 48, 32, 4, 3, 16, 4},
                          Expect{"guild01", 32, 24, 4, 16, 19, 2}, Expect{"arena01", 28, 20, 4, 13, 16, 2}}) {
    SCOPED_TRACE(e.name);
    auto logic = TiledMapInfo::formatWithTMXFile(*worldmap::logicMapFile(e.name));
    EXPECT_EQ(logic->mapSize().width, e.width);
    EXPECT_EQ(logic->mapSize().height, e.height);
    EXPECT_EQ(logic->tileSize().width, 64);
    ASSERT_EQ(logic->tilesets().size(), 1u);
    ASSERT_EQ(logic->layers().size(), 2u);
    // The layer order is fixed here because collide is taken by index below.
    EXPECT_EQ(logic->layers()[0]->name(), "collide");
    EXPECT_EQ(logic->layers()[1]->name(), "block");
    const std::uint32_t* collide = logic->layers()[0]->tiles();
    ASSERT_NE(collide, nullptr);
    ASSERT_NE(logic->layers()[1]->tiles(), nullptr);
    const VxTMXObjectGroup* objects = nullptr;
    for (const auto& group : logic->objectGroups())
      if (group->groupName() == "object") objects = group.get();
    ASSERT_NE(objects, nullptr);
    const platform::Dict* start = objects->objectNamed("start");
    ASSERT_NE(start, nullptr);
    // The start object sits at its tile's centre; y counts upward.
    EXPECT_EQ(number(*start, "x"), e.startX * 64 + 32);
    // For town01 with start tile (20, 17): x = 20 x 64 + 32 = 1312 and y = 1920 - (1088 + 32) =
    // 800.
    EXPECT_EQ(number(*start, "y"), e.height * 64 - (e.startY * 64 + 32));
    // Tiles are stored row by row from the top, unlike the objects' y: town01 reads index 20 + 40
    // x 17 = 700. A GID of 0 means closed.
    EXPECT_NE(collide[e.startX + e.width * e.startY], 0u) << "the start tile is walkable";
    int npcs = 0;
    for (const auto& object : objects->objects()) {
      if (text(object, "name") != "npc") continue;
      ++npcs;
      EXPECT_FALSE(text(object, "id").empty());
      EXPECT_FALSE(text(object, "direction").empty());
    }
    EXPECT_EQ(npcs, e.npcs);

    auto display = TiledMapInfo::formatWithTMXFile(*worldmap::displayMapFile(e.name));
    // One tile set and one layer per region plus one of each for the grid, which comes last:
    // town01 has five.
    ASSERT_EQ(display->tilesets().size(), static_cast<std::size_t>(e.regions + 1));
    ASSERT_EQ(display->layers().size(), static_cast<std::size_t>(e.regions + 1));
    EXPECT_FALSE(display->layers().back()->visible()) << "the grid layer is hidden";
    for (int i = 0; i < e.regions; ++i) {
      EXPECT_TRUE(display->layers()[i]->visible());
      EXPECT_NE(display->layers()[i]->tiles(), nullptr);
      const VxTMXTilesetInfo& tileset = *display->tilesets()[i];
      EXPECT_EQ(tileset.sourceImage(), std::string("gmaps/") + e.name + "/p" + std::to_string(i) + ".png");
      EXPECT_GT(tileset.imageSize().width, 0);
    }

    // The pack's top folder is the map's name and holds every picture.
    vxtest::TempDir unpacked;
    const std::string pack = vxtest::readFile(kStandinResources / "gmaps" / (std::string(e.name) + ".qy"));
    ASSERT_EQ(platform::zip::unzipBytes(platform::asView(pack), unpacked.path()).status, platform::zip::UnzipStatus::Ok);
    for (const auto& tileset : display->tilesets()) {
      // Dropping "gmaps/" leaves the path inside the pack, for example "town01/p0.png". The loop
      // includes the grid's tile set.
      const std::string relative = tileset->sourceImage().substr(std::string("gmaps/").size());
      EXPECT_TRUE(fs::exists(unpacked.path() / relative)) << relative;
    }
  }
}

}  // namespace
