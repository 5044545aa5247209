/*
 * Turns map files into grids of open and closed tiles with a start tile and npc ids, and converts
 * tiles to and from text. MapGrid::read deciphers and inflates the bytes, then walks the opening
 * elements in document order, remembering the current object group and whether it is inside an
 * npc. The "map" element has to come before the layer and the objects, because they are checked or
 * scaled by its sizes. loadMapGrids does this for the rows of the "map" table and gives up at the
 * first file that fails.
 */
#include "tools/standin/MapGrid.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include <boost/json/value.hpp>

#include "tools/standin/StandinCodec.h"
#include "tools/standin/StandinFiles.h"

namespace standin {

namespace {

// The most a map document or one layer inflates to.
constexpr std::size_t kMaxInflated = 64u << 20;
// The largest map side, in tiles.
constexpr int kMaxSide = 4096;

void fail(std::string* error, const std::string& why) {
  if (error) *error = why;
}

std::optional<std::string> decipher(std::string_view bytes) {
  static const std::string key = md5Hex(kMapPassPhrase);  // 32 ASCII characters: the AES-256 key
  return aes256Cbc(bytes, key, false);
}

// One gzip or zlib stream, told by its header.
std::optional<std::string> inflateAny(std::string_view bytes) {
  return inflateStream(bytes, Wrapping::zlibOrGzip, kMaxInflated);
}

// Standard base64; characters outside the alphabet (line breaks, blanks) are
// skipped and the first "=" ends the text.
std::string base64Decode(std::string_view text) {
  std::string out;
  unsigned int buffer = 0;
  int bits = 0;
  for (char c : text) {
    int value = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                : c == '='             ? -2
                                       : -1;
    if (value == -2) break;
    if (value < 0) continue;
    buffer = (buffer << 6) | static_cast<unsigned int>(value);
    bits += 6;
    // At most one byte is ready per character. "TW" gives 19 and 22, so the buffer holds 1238 with
    // 12 bits pending: 1238 >> 4 is 77, "M", and 4 bits wait. Bits already written stay in the
    // buffer, where the mask hides them until they shift off the top.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  return out;
}

// Replaces the five named XML entities in a single pass, so "&amp;lt;" becomes "&lt;" and is not
// decoded again. Any other "&", numeric references included, stays as written.
std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out.push_back(text[i]);
      continue;
    }
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}}};
    bool known = false;
    for (auto [entity, c] : kEntities) {
      if (text.substr(i, entity.size()) == entity) {
        out.push_back(c);
        i += entity.size() - 1;
        known = true;
        break;
      }
    }
    if (!known) out.push_back('&');
  }
  return out;
}

// One opening (or empty) element of the document.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
  // The walk in MapGrid::read goes on from here, so an element's children come next, after the
  // element itself.
  std::size_t end = 0;  // just past its ">"
  bool empty = false;   // closed in itself ("<... />"): it holds no elements
};

// The next opening element at or after `from` (closing tags, comments and
// declarations are passed over); nothing at the end or on a broken tag.
std::optional<Element> nextElement(std::string_view doc, std::size_t from) {
  for (std::size_t at = doc.find('<', from); at != std::string_view::npos; at = doc.find('<', at + 1)) {
    if (at + 1 >= doc.size()) return std::nullopt;
    const char kind = doc[at + 1];
    if (kind == '/' || kind == '?' || kind == '!') continue;
    Element element;
    std::size_t i = at + 1;
    while (i < doc.size() && doc[i] != ' ' && doc[i] != '\t' && doc[i] != '\n' && doc[i] != '\r' && doc[i] != '>' &&
           doc[i] != '/') {
      element.name.push_back(doc[i++]);
    }
    for (;;) {
      while (i < doc.size() && (doc[i] == ' ' || doc[i] == '\t' || doc[i] == '\n' || doc[i] == '\r')) ++i;
      if (i >= doc.size()) return std::nullopt;
      if (doc[i] == '>' || doc[i] == '/') {
        std::size_t close = doc.find('>', i);
        if (close == std::string_view::npos) return std::nullopt;
        element.end = close + 1;
        element.empty = doc[i] == '/';
        return element;
      }
      std::size_t equals = doc.find('=', i);
      if (equals == std::string_view::npos || equals + 1 >= doc.size()) return std::nullopt;
      std::string attribute(doc.substr(i, equals - i));
      while (!attribute.empty() && (attribute.back() == ' ' || attribute.back() == '\t')) attribute.pop_back();
      std::size_t quote = equals + 1;
      while (quote < doc.size() && doc[quote] == ' ') ++quote;
      if (quote >= doc.size() || (doc[quote] != '"' && doc[quote] != '\'')) return std::nullopt;
      // The value ends at the same kind of quote that opened it, so a ">" or the other quote
      // inside it does not end the tag.
      std::size_t closing = doc.find(doc[quote], quote + 1);
      if (closing == std::string_view::npos) return std::nullopt;
      element.attributes[attribute] = unescape(doc.substr(quote + 1, closing - quote - 1));
      i = closing + 1;
    }
  }
  return std::nullopt;
}

// The whole text must be one decimal int: "12" and "-3" read, while an empty text, "12px", " 12"
// and a number too large for int give nothing.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A missing attribute and one that is not a whole number both read as 0, so a caller that needs a
// real size has to reject 0 itself, as MapGrid::read does for the map's sides.
int attributeNumber(const Element& element, const char* name) {
  auto found = element.attributes.find(name);
  if (found == element.attributes.end()) return 0;
  return wholeNumber(found->second).value_or(0);
}

}  // namespace

// Reads the form tileText writes, with blanks allowed around the braces and the numbers. "{3,
// 4.0}" gives 3 and 4, while "{3.5, 4}", "{3}" and "{1, 2, 3}" give nothing.
std::optional<Tile> tileFromText(std::string_view text) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  };
  text = trim(text);
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::string_view inner = text.substr(1, text.size() - 2);
  std::size_t comma = inner.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto coordinate = [&](std::string_view part) -> std::optional<int> {
    part = trim(part);
    double value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    // from_chars also accepts "inf" and "nan", which are turned away here, and the limit of a
    // million keeps the cast below within int.
    if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 1e6) return std::nullopt;
    return static_cast<int>(value);
  };
  std::optional<int> x = coordinate(inner.substr(0, comma));
  std::optional<int> y = coordinate(inner.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Tile{*x, *y};
}

std::string tileText(Tile tile) { return "{" + std::to_string(tile.x) + ", " + std::to_string(tile.y) + "}"; }

// Builds a grid from text, where "." is an open tile and any other character a closed one. The
// first row sets the width: shorter rows are filled up with closed tiles and longer ones are cut,
// so open_ holds exactly width times height entries, row by row.
MapGrid MapGrid::fromRows(const std::vector<std::string>& rows, Tile start) {
  MapGrid grid;
  grid.height_ = static_cast<int>(rows.size());
  grid.width_ = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  for (const std::string& row : rows) {
    for (int x = 0; x < grid.width_; ++x) grid.open_.push_back(x < static_cast<int>(row.size()) && row[x] == '.');
  }
  grid.start_ = start;
  return grid;
}

std::optional<MapGrid> MapGrid::read(std::string_view fileBytes, std::string* error) {
  std::optional<std::string> compressed = decipher(fileBytes);
  if (!compressed) {
    fail(error, "the map file does not decipher");
    return std::nullopt;
  }
  std::optional<std::string> document = inflateAny(*compressed);
  if (!document) {
    fail(error, "the map file does not inflate");
    return std::nullopt;
  }
  // A view into `document`, which has to stay alive and unchanged for the whole walk. Elements
  // hold copies of their names and attributes.
  const std::string_view doc = *document;
  MapGrid grid;
  int tileWidth = 0;
  int tileHeight = 0;
  bool haveGrid = false;
  bool haveStart = false;
  std::string group;
  // An "npc" object of the group "object" whose properties are being read.
  bool inNpc = false;
  for (std::optional<Element> element = nextElement(doc, 0); element; element = nextElement(doc, element->end)) {
    // Properties belong to the object opened before them, so they leave inNpc as it is.
    // nextElement does not report closing tags, so an npc ends only when another kind of element
    // opens.
    if (element->name == "property" || element->name == "properties") {
      if (inNpc && element->name == "property" && element->attributes["name"] == "id") {
        const std::optional<int> npcId = wholeNumber(element->attributes["value"]);
        if (npcId && *npcId > 0) grid.npcs_.push_back(*npcId);
      }
      continue;
    }
    // An object closed in itself has no properties, and without the last test it would claim those
    // that follow it.
    inNpc = element->name == "object" && group == "object" && element->attributes["name"] == "npc" &&
            !element->empty;
    if (element->name == "map") {
      grid.width_ = attributeNumber(*element, "width");
      grid.height_ = attributeNumber(*element, "height");
      tileWidth = attributeNumber(*element, "tilewidth");
      tileHeight = attributeNumber(*element, "tileheight");
      // Two sides of 4096 make 16777216 tiles, which at 4 bytes each is 64 MiB, exactly what
      // kMaxInflated lets a layer hold. The tile sizes must be above 0 because the start position
      // is divided by them.
      if (grid.width_ <= 0 || grid.height_ <= 0 || grid.width_ > kMaxSide || grid.height_ > kMaxSide ||
          tileWidth <= 0 || tileHeight <= 0) {
        fail(error, "the map's size does not read");
        return std::nullopt;
      }
    } else if (element->name == "objectgroup") {
      // The name holds until the next object group opens, as the end of a group is not seen.
      group = element->attributes["name"];
    } else if (element->name == "object" && group == "object" && element->attributes["name"] == "start" &&
               tileWidth > 0) {
      // Objects are placed in pixels: x = 352 with tiles 32 wide is column 11, and a remainder is
      // dropped. If there are several start objects, the last one counts.
      grid.start_ = Tile{attributeNumber(*element, "x") / tileWidth, attributeNumber(*element, "y") / tileHeight};
      haveStart = true;
    } else if (element->name == "layer" && element->attributes["name"] == "collide" && !haveGrid) {
      // Only the first layer of this name is read. Its size must match because its tiles are
      // stored and looked up by the map's width.
      if (attributeNumber(*element, "width") != grid.width_ || attributeNumber(*element, "height") != grid.height_) {
        fail(error, "the layer \"collide\" is not the map's size");
        return std::nullopt;
      }
      // The "data" element must be the first one opened after the layer's own tag. Its text runs
      // up to the closing tag found here.
      std::optional<Element> data = nextElement(doc, element->end);
      std::size_t closing = data ? doc.find("</data>", data->end) : std::string_view::npos;
      if (!data || data->name != "data" || data->attributes["encoding"] != "base64" ||
          closing == std::string_view::npos) {
        fail(error, "the layer \"collide\" has no base64 data");
        return std::nullopt;
      }
      std::string words = base64Decode(doc.substr(data->end, closing - data->end));
      // With any other value, or no such attribute, the bytes stay as base64 gave them, and the
      // length check below is what they have to pass.
      const std::string& compression = data->attributes["compression"];
      if (compression == "gzip" || compression == "zlib") {
        std::optional<std::string> inflated = inflateAny(words);
        if (!inflated) {
          fail(error, "the layer \"collide\" does not inflate");
          return std::nullopt;
        }
        words = std::move(*inflated);
      }
      const std::size_t tiles = static_cast<std::size_t>(grid.width_) * static_cast<std::size_t>(grid.height_);
      if (words.size() < tiles * 4) {
        fail(error, "the layer \"collide\" holds fewer tiles than the map");
        return std::nullopt;
      }
      grid.open_.resize(tiles);
      for (std::size_t i = 0; i < tiles; ++i) {
        std::uint32_t word = 0;
        // Each tile is a little-endian 32-bit word, so the bytes are taken from the last to the
        // first. In the Tiled format the top three bits are flip flags, and the mask drops them:
        // 05 00 00 80 is 0x80000005, leaves 5, and the tile is open. A word that leaves 0 has no
        // tile placed there and is closed.
        for (int b = 3; b >= 0; --b) word = (word << 8) | static_cast<unsigned char>(words[i * 4 + b]);
        grid.open_[i] = (word & 0x1FFFFFFFu) != 0;
      }
      haveGrid = true;
    }
  }
  if (!haveGrid) {
    fail(error, "the map has no layer \"collide\"");
    return std::nullopt;
  }
  if (!haveStart) {
    fail(error, "the map has no start object");
    return std::nullopt;
  }
  return grid;
}

bool MapGrid::open(Tile tile) const {
  // inside is asked first, so only a tile it accepts is used as an index. Rows lie one after
  // another: in a grid 10 wide, {3, 2} is entry 23.
  return inside(tile) && open_[static_cast<std::size_t>(tile.y) * width_ + static_cast<std::size_t>(tile.x)];
}

// Lists the open tiles row by row from y = 0, each row by rising x.
std::vector<Tile> MapGrid::openTiles() const {
  std::vector<Tile> tiles;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (open(Tile{x, y})) tiles.push_back(Tile{x, y});
    }
  }
  return tiles;
}

std::optional<std::map<std::int64_t, MapGrid>> loadMapGrids(const SampleWorld& tables,
                                                            const std::string& resourcesFolder, std::string* error) {
  std::map<std::int64_t, MapGrid> grids;
  const boost::json::value* rows = tables.table("map");
  // A world without a "map" table gives an empty result, not an error. Rows lacking an integer id
  // or a file name are skipped below, but a named file that cannot be read fails the whole load
  // and drops the grids read so far.
  if (!rows || !rows->is_array()) return grids;
  for (const boost::json::value& row : rows->as_array()) {
    if (!row.is_object()) continue;
    const boost::json::object& map = row.as_object();
    auto id = map.find("id");
    auto file = map.find("tiledFile");
    if (id == map.end() || !id->value().is_int64() || file == map.end() || !file->value().is_string()) continue;
    std::string name(file->value().get_string());
    // Cuts the name at the first ".tmx": "town.tmx" becomes "town", and the file read is
    // gmaps/town-a.map in the resources folder.
    if (std::size_t tmx = name.find(".tmx"); tmx != std::string::npos) name.resize(tmx);
    const std::filesystem::path path = std::filesystem::path(resourcesFolder) / "gmaps" / (name + "-a.map");
    std::string why;
    const std::optional<std::string> bytes = readWholeFile(path, SampleWorld::kMaxFileSize, why);
    if (!bytes) {
      fail(error, path.string() + ": " + why);
      return std::nullopt;
    }
    std::optional<MapGrid> grid = MapGrid::read(*bytes, &why);
    if (!grid) {
      fail(error, path.string() + ": " + why);
      return std::nullopt;
    }
    // emplace keeps the first grid when two rows share an id, though the later row's file still
    // has to read.
    grids.emplace(id->value().get_int64(), std::move(*grid));
  }
  return grids;
}

}  // namespace standin
