// Where a figure may stand, as the stand-in reads it from the map files it
// serves, and the tile texts of walks and map lists.

#include "tools/standin/MapGrid.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/standin/PlayerRecord.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/Servers.h"

namespace {

using standin::MapGrid;
using standin::Tile;

// Compressed as gzip (`gzip`) or zlib.
std::string squeeze(std::string_view bytes, bool gzip) {
  // Value-initialised so that zalloc, zfree and opaque are null, which makes zlib use its own
  // allocator; deflateInit2 reads these fields.
  z_stream z{};
  // Window bits of 15 give a 32 KB window in a zlib wrapper; adding 16, hence 31, asks for a gzip
  // header and trailer instead.
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound must follow the init, since the bound depends on the stream's settings. With that
  // much room a single deflate call can take the whole input.
  std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 32, '\0');
  // zlib declares next_in without const by default, hence the cast; deflate only reads through it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END means that the input is used up and the trailer written. Z_OK here would mean
  // that the output buffer ran out.
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  // Drops the unused tail of the buffer, whose zeros would otherwise follow the compressed stream.
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string base64(std::string_view bytes) {
  // Four characters for each group of three bytes, a started group counting whole, and one more
  // for the NUL that EVP_EncodeBlock appends. Six tile words are 24 bytes, so 32 characters in a
  // buffer of 33.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The returned length leaves out the NUL, so this cuts it off.
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// How mapFile packs the document before enciphering it. With none the cipher is right but no
// compressed stream lies beneath it, which a test expects to be refused.
enum class Packing { gzip, zlib, none };

// A map file as served: the document gzipped (or as `packing` says), then
// AES-256-CBC under the hexadecimal MD5 of the pass phrase.
std::string mapFile(std::string_view document, Packing packing = Packing::gzip) {
  std::array<unsigned char, 16> digest{};
  unsigned int length = 0;
  EVP_Digest(standin::kMapPassPhrase.data(), standin::kMapPassPhrase.size(), digest.data(), &length, EVP_md5(),
             nullptr);
  // The key is the text of the digest: 32 lower-case characters, the 256 bits that AES-256 takes.
  // The 16 raw digest bytes would be too short, and EVP_EncryptInit_ex, which is given no length,
  // would read past them.
  std::string key;
  for (unsigned char byte : digest) {
    // High half first, so the byte 0x3a becomes "3a".
    key.push_back("0123456789abcdef"[byte >> 4]);
    key.push_back("0123456789abcdef"[byte & 0xf]);
  }
  // Packed first and enciphered after, so a reader has to decipher before it can decompress.
  const std::string plain =
      packing == Packing::none ? std::string(document) : squeeze(document, packing == Packing::gzip);
  const std::array<unsigned char, 16> iv{};
  // The context is freed on return through the deleter.
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                     iv.data());
  // The padding adds 1 to 16 bytes, so 32 spare bytes are enough: 32 bytes of input give 48 of
  // output.
  std::string out(plain.size() + 32, '\0');
  int written = 0;
  int last = 0;
  // Writes whole blocks only and holds the rest back in the context, so written may be less than
  // the input.
  EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                    reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  // Adds the padded last block directly behind what the update wrote; without it the file would
  // lack its end.
  EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last);
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

// The little-endian words of a layer of `rows` ('.' open: tile id 5 with a
// flip flag; else 0, or a flip flag alone, which is no tile either).
std::string words(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& row : rows) {
    for (char c : row) {
      // The flag sits in the top bits above the tile id, so a reader has to mask it off before
      // asking whether the id is 0.
      const std::uint32_t word = c == '.' ? 0x80000005u : c == 'f' ? 0x40000000u : 0u;
      // Lowest byte first: 0x80000005 is stored as 05 00 00 80.
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((word >> (8 * b)) & 0xff));
    }
  }
  return out;
}

// A 3 x 2 map document: a "block" layer first (all closed, ignored), then
// "collide" as `data` says, the start object at pixel (x, y).
std::string document(const std::string& collideData, const std::string& start = R"(name="start" x="100" y="70")") {
  // The group "other" comes first and has a "start" of its own at pixel (10, 10), tile {0, 0}. A
  // reader that took the first "start" it met, whatever the group, would answer that tile. The
  // data element is passed in whole, so that a case can choose its encoding and compression.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="3" height="2" tilewidth="64" tileheight="64">
 <layer name="block" width="3" height="2"><data encoding="base64">)" +
         base64(words({"###", "###"})) + R"(</data></layer>
 <layer name="collide" width="3" height="2">
  )" + collideData + R"(
 </layer>
 <objectgroup name="other"><object name="start" x="10" y="10"/></objectgroup>
 <objectgroup name="object" width="3" height="2">
  <object )" + start + R"(/>
 </objectgroup>
</map>)";
}

TEST(StandinMapGridTest, TheCollideLayerSaysWhichTilesAreOpenWhateverItsEncoding) {
  // The 'f' at {0, 1} is a flag without a tile id and has to come out closed.
  const std::vector<std::string> rows{".#.", "f.."};
  struct Case {
    const char* encoding;
    std::string data;
    // The packing of the whole file, separate from the compression the layer's data names for
    // itself.
    Packing file = Packing::gzip;
  };
  const std::string plain = words(rows);
  // The first case breaks the base64 text after eight characters, so white space inside it has to
  // be skipped. The third writes its attributes in single quotes.
  for (const Case& c : {Case{"plain base64, wrapped", "<data encoding=\"base64\">\n   " + base64(plain).insert(8, "\n   ") +
                                                          "\n  </data>"},
                        Case{"gzip", "<data encoding=\"base64\" compression=\"gzip\">" +
                                         base64(squeeze(plain, true)) + "</data>"},
                        Case{"zlib, in a zlib file", "<data encoding='base64' compression='zlib'>" +
                                                         base64(squeeze(plain, false)) + "</data>",
                             Packing::zlib}}) {
    SCOPED_TRACE(c.encoding);
    std::string error;
    std::optional<MapGrid> grid = MapGrid::read(mapFile(document(c.data), c.file), &error);
    ASSERT_TRUE(grid) << error;
    EXPECT_EQ(grid->width(), 3);
    EXPECT_EQ(grid->height(), 2);
    // 100 / 64 and 70 / 64 both round down to 1. Counted from the bottom, y would be 0 on this map
    // of two rows.
    EXPECT_EQ(grid->start(), (Tile{1, 1})) << "pixel (100, 70) of the group \"object\", y downward";
    // Goes one tile beyond each edge, where open() must answer false. The range checks come first
    // in the condition, so rows is not indexed outside its bounds.
    for (int y = -1; y <= 2; ++y) {
      for (int x = -1; x <= 3; ++x) {
        const bool open = y >= 0 && y < 2 && x >= 0 && x < 3 && rows[y][x] == '.';
        EXPECT_EQ(grid->open(Tile{x, y}), open) << x << ", " << y;
      }
    }
    // Row by row from the top and left to right within a row; the comparison holds that order too.
    EXPECT_EQ(grid->openTiles(), (std::vector<Tile>{{0, 0}, {2, 0}, {1, 1}, {2, 1}}));
  }
}

// The NPCs a map places are its objects "npc" of the group "object", by
// their property "id"; other groups, other objects and an "npc" without a
// whole id place none.
TEST(StandinMapGridTest, TheNpcObjectsOfTheGroupObjectAreTheNpcsTheMapPlaces) {
  const std::string data = "<data encoding=\"base64\">" + base64(words({"...", "..."})) + "</data>";
  // The map has a property "id" of its own that belongs to no object, and NPC 105 has "direction"
  // before its "id", so the property must be found by name and not by place.
  const std::string doc = R"(<map width="3" height="2" tilewidth="64" tileheight="64">
 <properties><property name="id" value="1"/></properties>
 <layer name="collide" width="3" height="2">)" +
                          data + R"(</layer>
 <objectgroup name="other">
  <object name="npc" x="0" y="0"><properties><property name="id" value="7"/></properties></object>
 </objectgroup>
 <objectgroup name="object">
  <object name="start" x="10" y="10"/>
  <object name="npc" x="64" y="0">
   <properties><property name="direction" value="1"/><property name="id" value="105"/></properties>
  </object>
  <object name="npc" x="0" y="64"/>
  <object name="box" x="0" y="0"><properties><property name="id" value="9"/></properties></object>
  <object name="npc" x="0" y="0"><properties><property name="direction" value="1"/></properties></object>
  <object name="npc" x="0" y="0"><properties><property name="id" value="x"/></properties></object>
  <object name="npc" x="128" y="64"><properties><property name="id" value="201"/></properties></object>
 </objectgroup>
</map>)";
  std::string error;
  std::optional<MapGrid> grid = MapGrid::read(mapFile(doc), &error);
  ASSERT_TRUE(grid) << error;
  // The ids come in the order of the document.
  EXPECT_EQ(grid->npcs(), (std::vector<std::int64_t>{105, 201}));
  EXPECT_TRUE(MapGrid::read(mapFile(document(data)))->npcs().empty());
}

TEST(StandinMapGridTest, AFileThatDoesNotReadIsRefusedWithAReason) {
  const std::string good = "<data encoding=\"base64\">" + base64(words({"...", "..."})) + "</data>";
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string cut = mapFile(document(good));
  // Takes off exactly one cipher block. The length is still a multiple of 16, so a check of the
  // length alone would not notice the cut.
  cut.resize(cut.size() - 16);
  // The cases work inward, from the bytes and the cipher through the compression to the document.
  // "collide of another size" has data for six tiles but declares a width of 2; "fewer tiles"
  // declares six and holds three.
  const Case cases[] = {
      {"empty", ""},
      {"not enciphered", std::string(document(good))},
      {"cut short", cut},
      {"enciphered but not compressed", mapFile(document(good), Packing::none)},
      {"no collide layer", mapFile(R"(<map width="3" height="2" tilewidth="64" tileheight="64">
        <objectgroup name="object"><object name="start" x="1" y="1"/></objectgroup></map>)")},
      {"collide of another size", mapFile(R"(<map width="3" height="2" tilewidth="64" tileheight="64">
        <layer name="collide" width="2" height="2">)" + good + "</layer></map>")},
      {"fewer tiles than the map", mapFile(document("<data encoding=\"base64\">" + base64(words({"..."})) + "</data>"))},
      {"not base64", mapFile(document("<data encoding=\"csv\">1,1,1,1,1,1</data>"))},
      {"no start", mapFile(document(good, R"(name="npc" x="1" y="1")"))},
      {"no size", mapFile(R"(<map tilewidth="64" tileheight="64"></map>)")},
      {"a broken tag", mapFile(R"(<map width="3" height="2" tilewidth="64" tileheight="64"><layer name="collide)")},
  };
  for (const Case& c : cases) {
    // A fresh text for each case, so that a reason left by an earlier one cannot pass for this
    // one's.
    std::string error;
    EXPECT_FALSE(MapGrid::read(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(StandinMapGridTest, TheServedMapsReadAndANewCharacterStartsOnTheTownsStartTile) {
  std::optional<standin::SampleWorld> tables = standin::SampleWorld::load();
  ASSERT_TRUE(tables);
  std::string error;
  auto grids = standin::loadMapGrids(*tables, standin::Servers::defaultResourcesFolder(), &error);
  ASSERT_TRUE(grids) << error;
  // Checked before the at() calls below, which throw when the id is absent.
  ASSERT_EQ(grids->count(1), 1u);
  ASSERT_EQ(grids->count(2), 1u);
  const MapGrid& town = grids->at(1);
  EXPECT_EQ(town.width(), 40);
  EXPECT_EQ(town.height(), 30);
  // The start point of a new record and the start object in the town's map file are kept apart;
  // changing one without the other fails here.
  EXPECT_EQ(standin::tileFromText(standin::kStartPoint), town.start());
  EXPECT_EQ(standin::kStartMapId, 1);
  // The start tile is also where a player is shown when its stored tile is not open, so it has to
  // be open on each map.
  for (const auto& [id, grid] : *grids) EXPECT_TRUE(grid.open(grid.start())) << "map " << id;
  // The town wall, a house, the river, the main road, its west gate.
  EXPECT_FALSE(town.open(Tile{0, 0}));
  EXPECT_FALSE(town.open(Tile{12, 5}));
  EXPECT_FALSE(town.open(Tile{7, 10}));
  EXPECT_TRUE(town.open(Tile{20, 15}));
  EXPECT_TRUE(town.open(Tile{0, 14}));
  // The bully, whose function is a battle, stands in the town; the hunter on the field.
  EXPECT_NE(std::find(town.npcs().begin(), town.npcs().end(), 105), town.npcs().end());
  const MapGrid& field = grids->at(2);
  EXPECT_EQ(field.npcs(), (std::vector<std::int64_t>{201, 202, 203, 204}));

  // A folder that does not exist gives no grids at all, and the reason has to name the map file.
  EXPECT_FALSE(standin::loadMapGrids(*tables, "/no/such/resources", &error));
  EXPECT_NE(error.find("town01-a.map"), std::string::npos) << error;
}

TEST(StandinMapGridTest, TileTexts) {
  struct Case {
    const char* text;
    std::optional<Tile> tile;
  };
  // Spaces may stand anywhere between the parts, and 20.0 counts as whole. Refused are fractions,
  // missing or unclosed braces, one number or three, and nan; 1e9 is refused too although it is
  // whole.
  const Case cases[] = {
      {"{20, 17}", Tile{20, 17}}, {"{20,17}", Tile{20, 17}},   {" { 3 , 4 } ", Tile{3, 4}},
      {"{20.0, 17}", Tile{20, 17}}, {"{-1, -1}", Tile{-1, -1}}, {"{0, 0}", Tile{0, 0}},
      {"{20.5, 17}", std::nullopt}, {"20, 17", std::nullopt},   {"{a, b}", std::nullopt},
      {"{1}", std::nullopt},        {"", std::nullopt},         {"{1, 2, 3}", std::nullopt},
      {"{1, 2", std::nullopt},      {"{nan, 1}", std::nullopt}, {"{1e9, 1}", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(standin::tileFromText(c.text), c.tile) << c.text;
  // The written form has one space after the comma, whatever spacing was read.
  EXPECT_EQ(standin::tileText(Tile{3, -4}), "{3, -4}");
}

}  // namespace
