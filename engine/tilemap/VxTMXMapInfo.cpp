// TMX reader: document walk over pugixml and the element handlers.
#include "engine/tilemap/VxTMXMapInfo.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/support/VxFileUtils.h"
#include "engine/support/vxBase64.h"
#include "engine/support/vxCompressedReaders.h"
#include "platform/foundation/PathNames.h"

namespace {

// Turns TMX text into the model. A pugixml tree is walked in document order, and element starts,
// text and element ends go to handlers that fill the newest tileset, layer or object group.
// parentElement_ decides which record a property lands in, while layerAttribs_ and currentString_
// carry a data element from its start to its end. An external tileset re-enters parseXMLFile in
// the middle of the outer walk and shares this state. internalInit must run before parsing,
// because it sets the file name or folder that sources are resolved against.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Float to int32, truncated toward zero; saturates, NaN gives 0.
std::int32_t truncateToInt(double value) {
  // NaN fails both range tests below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// A side length in cells: 0 when negative or above the cap.
float sideFrom(std::int32_t value) {
  // A side of 0 makes the cell count 0, so endData keeps no tile array for such a layer.
  return value < 0 || value > kVxTMXMaxSide ? 0.0f : static_cast<float>(value);
}

}  // namespace

// ---- Attributes ----

const std::string* VxTMXAttributes::find(std::string_view name) const {
  // The result points into items_, so a later add may invalidate it.
  for (const auto& item : items_)
    if (item.first == name) return &item.second;
  return nullptr;
}

std::string VxTMXAttributes::text(std::string_view name) const {
  const std::string* value = find(name);
  return value ? *value : std::string();
}

// Stops at the first character that is not a digit: " 42px" gives 42 and "abc" gives 0. The
// string's terminating NUL ends both loops, so no end pointer is needed.
std::int32_t VxTMXAttributes::intValue(std::string_view name) const {
  const std::string* value = find(name);
  if (!value) return 0;
  const char* p = value->c_str();
  while (isSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  std::int64_t result = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    result = result * 10 + (*p - '0');
    // Clamping at every step keeps the 64-bit sum from overflowing on long digit runs. The clamp
    // is 2^31, one above the positive limit, so that -2147483648 stays exact.
    if (result > 2147483648LL) result = 2147483648LL;  // saturate below
  }
  if (negative) result = -result;
  // "9999999999" arrives here as 2147483648 and becomes 2147483647; with a minus sign it is
  // already the valid minimum.
  if (result > std::numeric_limits<std::int32_t>::max()) result = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(result);
}

float VxTMXAttributes::floatValue(std::string_view name) const {
  const std::string* value = find(name);
  if (!value) return 0;
  const char* p = value->c_str();
  const char* end = p + value->size();
  while (p < end && isSpace(*p)) ++p;
  bool negative = false;
  // The sign is taken by hand because from_chars does not accept a leading plus. A second sign
  // fails the digit test below and gives 0.
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Digits, an optional fraction and exponent only: no "inf", "nan" or hex.
  if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) return 0;
  double result = 0;
  auto parsed = std::from_chars(p, end, result, std::chars_format::general);
  // "1e999" is out of range for a double and reads as 0.
  if (parsed.ec != std::errc() || !std::isfinite(result)) return 0;
  float f = static_cast<float>(negative ? -result : result);
  // 1e39 fits a double but not a float, so finiteness is tested again after narrowing.
  return std::isfinite(f) ? f : 0.0f;
}

// ---- Entry points ----

bool VxTMXMapInfo::initWithTMXFile(const std::string& tmxFile) {
  internalInit(tmxFile, std::nullopt);
  // The name is read back from filename_, so an internalInit override that stores another name, or
  // none, decides what is parsed.
  if (filename_) parseXMLFile(*filename_);
  // True even when nothing could be read; the caller sees that only as a model without content.
  return true;
}

bool VxTMXMapInfo::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
  internalInit(std::nullopt, resourcePath);
  parseXMLString(tmxString);
  return true;
}

// Parsing appends to these containers, so they are emptied here and not in parseXMLFile, which
// also runs for external tilesets in the middle of a map.
void VxTMXMapInfo::internalInit(const std::optional<std::string>& tmxFileName,
                                const std::optional<std::string>& resourcePath) {
  tilesets_.clear();
  tilesets_.reserve(4);
  layers_.clear();
  layers_.reserve(4);
  objectGroups_.clear();
  objectGroups_.reserve(4);
  filename_ = tmxFileName;
  resources_ = resourcePath;
  properties_ = platform::Dict();
  tileProperties_.clear();
  currentString_.clear();
  currentString_.reserve(1024);
  storingCharacters_ = false;
  layerAttribs_ = kVxTMXLayerAttribNone;
  parentElement_ = kVxTMXPropertyNone;
  parentGID_ = 0;
  currentFirstGID_ = 0;
  tilesetFiles_.clear();
}

void VxTMXMapInfo::parseXMLFile(const std::string& xmlFilename) {
  auto path = VxFileUtils::sharedFileUtils()->fullPathForFilename(xmlFilename);
  if (!path) return;
  unsigned char* raw = nullptr;
  const std::int32_t length = vxReadWholeFile(path->c_str(), &raw);
  // Takes the block before the length is checked, so every return below frees it. It must outlive
  // parseXMLData, which gets only a view.
  const std::unique_ptr<unsigned char, decltype(&std::free)> bytes(raw, &std::free);
  if (length < 0 || !bytes) return;
  parseXMLData(platform::ByteView(bytes.get(), static_cast<std::size_t>(length)));
}

void VxTMXMapInfo::parseXMLString(const std::string& xmlString) {
  parseXMLData(platform::asView(xmlString));
}

void VxTMXMapInfo::parseXMLData(platform::ByteView data) {
  if (data.empty()) return;
  pugi::xml_document document;
  // A DOCTYPE is skipped (parse_doctype is off) and its entities are never
  // expanded; pugixml loads nothing from outside. A document that does not
  // parse whole adds nothing.
  pugi::xml_parse_result result =
      document.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) return;

  // Walk without recursion so that deep nesting cannot exhaust the stack.
  pugi::xml_node node = document.first_child();
  // Each element gets one start and one end. For a map holding one empty layer the calls are:
  // start map, start layer, end layer, end map.
  while (node) {
    bool descend = false;
    switch (node.type()) {
      case pugi::node_element: {
        VxTMXAttributes attributes;
        for (pugi::xml_attribute attribute : node.attributes()) attributes.add(attribute.name(), attribute.value());
        parserDidStartElement(node.name(), attributes);
        descend = true;
        break;
      }
      // One data element may deliver its text in several pieces, which parserFoundCharacters
      // joins.
      case pugi::node_pcdata:
      case pugi::node_cdata:
        parserFoundCharacters(node.value());
        break;
      default:
        break;
    }
    if (descend && node.first_child()) {
      node = node.first_child();
      continue;
    }
    // Only elements without children get here; the others are ended by the climb below, once their
    // last child is done.
    if (descend) parserDidEndElement(node.name());
    // Climb until a next sibling exists, ending each element on the way.
    while (node && !node.next_sibling()) {
      // The document itself is a node in pugixml, so the climb stops there without reporting an
      // end for it.
      node = node.parent();
      if (!node || node.type() == pugi::node_document) {
        node = pugi::xml_node();
        break;
      }
      parserDidEndElement(node.name());
    }
    if (node) node = node.next_sibling();
  }
}

// ---- Sources ----

std::optional<std::string> VxTMXMapInfo::resolveSource(const std::string& source) const {
  if (!platform::isAcceptableRelativeName(source)) return std::nullopt;
  std::string folder;
  // The file name wins over the resource folder; with neither, the folder is empty.
  if (filename_)
    folder = platform::deletingLastPathComponent(*filename_);
  else if (resources_)
    folder = *resources_;
  return platform::appendingPathComponent(folder, source);
}

void VxTMXMapInfo::logRefusedSource(std::string_view what, std::string_view source) const {
  // The {:?} format quotes and escapes the text, so control characters from the map cannot break
  // up the log line.
  fmt::print(stderr,
             "Vexel: the TMX map {:?} refuses the {} {:?}: a source must be a relative path inside the "
             "map's folder\n",
             filename_ ? *filename_ : std::string("(text)"), what, source);
}

// ---- Element start ----

void VxTMXMapInfo::parserDidStartElement(const std::string& elementName, const VxTMXAttributes& attributes) {
  if (elementName == "map") {
    // A missing or different value matches no branch and leaves orientation_ as it was.
    std::string orientation = attributes.text("orientation");
    if (orientation == "orthogonal")
      orientation_ = kVxTMXOrientationOrtho;
    else if (orientation == "isometric")
      orientation_ = kVxTMXOrientationIso;
    else if (orientation == "hexagonal")
      orientation_ = kVxTMXOrientationHex;
    // The header is stored before its children are walked: object groups scale their offset by
    // tileSize_, and startObject needs both sizes to flip y.
    mapSize_ = CGSize{sideFrom(attributes.intValue("width")), sideFrom(attributes.intValue("height"))};
    tileSize_ = CGSize{static_cast<float>(attributes.intValue("tilewidth")),
                       static_cast<float>(attributes.intValue("tileheight"))};
    parentElement_ = kVxTMXPropertyMap;
  } else if (elementName == "tileset") {
    startTileset(attributes);
  } else if (elementName == "tileoffset") {
    if (!tilesets_.empty())
      tilesets_.back()->setTileOffset(CGPoint{attributes.floatValue("x"), attributes.floatValue("y")});
  } else if (elementName == "image") {
    if (!tilesets_.empty()) {
      const std::string source = attributes.text("source");
      if (auto path = resolveSource(source)) {
        tilesets_.back()->setSourceImage(*path);
      } else {
        logRefusedSource("tile set image", source);
      }
    }
  } else if (elementName == "tile") {
    std::uint32_t firstGid = tilesets_.empty() ? 0 : tilesets_.back()->firstGid();
    // Tile ids count from 0 within their tileset: firstgid 17 and id 3 give GID 20.
    parentGID_ = firstGid + static_cast<std::uint32_t>(attributes.intValue("id"));
    // Assigning a fresh dictionary drops whatever an earlier tile element stored under the same
    // GID.
    tileProperties_[parentGID_] = platform::Dict();
    parentElement_ = kVxTMXPropertyTile;
  } else if (elementName == "layer") {
    startLayer(attributes);
  } else if (elementName == "objectgroup") {
    auto group = make<VxTMXObjectGroup>();
    group->setGroupName(attributes.text("name"));
    // The group's position is given in cells and stored in pixels: x 2 with tiles 32 wide gives
    // 64.
    group->setPositionOffset(CGPoint{static_cast<float>(attributes.intValue("x")) * tileSize_.width,
                                     static_cast<float>(attributes.intValue("y")) * tileSize_.height});
    objectGroups_.push_back(group);
    parentElement_ = kVxTMXPropertyObjectGroup;
  } else if (elementName == "data") {
    // Without base64 neither the flag nor storingCharacters_ is set, so the text is dropped and
    // endData does not run.
    if (attributes.text("encoding") == "base64") {
      layerAttribs_ |= kVxTMXLayerAttribBase64;
      storingCharacters_ = true;
      std::string compression = attributes.text("compression");
      if (compression == "gzip")
        layerAttribs_ |= kVxTMXLayerAttribGzip;
      else if (compression == "zlib")
        layerAttribs_ |= kVxTMXLayerAttribZlib;
    }
  } else if (elementName == "object") {
    startObject(attributes);
  } else if (elementName == "property") {
    startProperty(attributes);
  } else if (elementName == "polygon" || elementName == "polyline") {
    // The points belong to the object added last and stay unparsed text; with no object yet they
    // are dropped.
    if (!objectGroups_.empty() && !objectGroups_.back()->objects().empty()) {
      const char* key = elementName == "polygon" ? "polygonPoints" : "polylinePoints";
      objectGroups_.back()->objects().back()[key] = attributes.text("points");
    }
  }
}

// A tileset with a source is read from its own file, and the firstgid of the reference travels
// there in currentFirstGID_. If the reference says 33 and the file's tileset says 1, the tileset
// gets 33.
void VxTMXMapInfo::startTileset(const VxTMXAttributes& attributes) {
  if (const std::string* source = attributes.find("source")) {
    currentFirstGID_ = static_cast<std::uint32_t>(attributes.intValue("firstgid"));
    auto path = resolveSource(*source);
    if (!path) logRefusedSource("tile set file", *source);
    // At most kVxTMXMaxTilesetDepth files are open at once. This also bounds cycles whose paths
    // are spelled differently, since the test below compares text.
    bool refused = !path || tilesetFiles_.size() >= static_cast<std::size_t>(kVxTMXMaxTilesetDepth);
    // When path is empty, refused is already true, and the short circuit keeps *path from being
    // evaluated.
    for (const auto& open : tilesetFiles_) refused = refused || open == *path;
    if (refused) {
      currentFirstGID_ = 0;  // the next inline tileset keeps its own firstgid
      return;
    }
    // Listed only while it is being read, so the same file may be referenced again later, just not
    // from within itself.
    tilesetFiles_.push_back(*path);
    parseXMLFile(*path);
    tilesetFiles_.pop_back();
    currentFirstGID_ = 0;  // a file without a tileset leaves nothing behind
    return;
  }
  auto tileset = make<VxTMXTilesetInfo>();
  tileset->setName(attributes.text("name"));
  // Zero means that no reference is pending. Clearing it after use leaves any further tileset in
  // the same file with its own firstgid.
  if (currentFirstGID_ != 0) {
    tileset->setFirstGid(currentFirstGID_);
    currentFirstGID_ = 0;
  } else {
    tileset->setFirstGid(static_cast<std::uint32_t>(attributes.intValue("firstgid")));
  }
  tileset->setSpacing(static_cast<std::uint32_t>(attributes.intValue("spacing")));
  tileset->setMargin(static_cast<std::uint32_t>(attributes.intValue("margin")));
  tileset->setTileSize(CGSize{attributes.floatValue("tilewidth"), attributes.floatValue("tileheight")});
  tileset->setTileOffset(CGPointZero);
  tilesets_.push_back(tileset);
}

void VxTMXMapInfo::startLayer(const VxTMXAttributes& attributes) {
  auto layer = make<VxTMXLayerInfo>();
  layer->setName(attributes.text("name"));
  CGSize size{sideFrom(attributes.intValue("width")), sideFrom(attributes.intValue("height"))};
  // Sides that are each within the cap can still multiply to too many cells. Both are then zeroed,
  // so the recorded size never promises tiles that endData will not store.
  if (static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) > kVxTMXMaxCells)
    size = CGSizeZero;
  layer->setLayerSize(size);
  const std::string* visible = attributes.find("visible");
  // Only the exact text "0" hides a layer; a missing attribute means visible.
  layer->setVisible(!(visible && *visible == "0"));
  if (attributes.has("opacity")) {
    // Scales 0..1 to 0..255 and truncates: 0.5 gives 127.5 and is stored as 127.
    float opacity = 255.0f * attributes.floatValue("opacity");
    layer->setOpacity(static_cast<std::uint8_t>(truncateToInt(opacity) & 0xFF));
  } else {
    layer->setOpacity(255);
  }
  layer->setOffset(CGPoint{attributes.floatValue("x"), attributes.floatValue("y")});
  // Added at the start tag, because the properties and data inside the element reach the layer
  // through layers_.back().
  layers_.push_back(layer);
  parentElement_ = kVxTMXPropertyLayer;
}

void VxTMXMapInfo::startObject(const VxTMXAttributes& attributes) {
  parentElement_ = kVxTMXPropertyObject;
  // With no group the object is dropped, and startProperty drops its properties too.
  if (objectGroups_.empty()) return;
  VxTMXObjectGroup& group = *objectGroups_.back();
  platform::Dict object;
  // An absent attribute leaves no key, so readers must test for presence.
  for (const char* key : {"name", "type", "width", "height", "gid"})
    if (const std::string* value = attributes.find(key)) object[key] = *value;
  CGPoint offset = group.positionOffset();
  if (attributes.has("x")) {
    float x = static_cast<float>(attributes.intValue("x")) + offset.x;
    object["x"] = truncateToInt(x);
  }
  if (attributes.has("y")) {
    float y1 = static_cast<float>(truncateToInt(static_cast<float>(attributes.intValue("y")) + offset.y));
    float height = static_cast<float>(attributes.intValue("height"));
    // Flips y from the top edge measured downward to the bottom edge measured upward. In a map of
    // 10 rows of 32 pixels, y 64 with height 32 gives 320 - 64 - 32 = 224.
    object["y"] = truncateToInt(mapSize_.height * tileSize_.height - y1 - height);
  }
  // Added before its children are walked, so that polygon, polyline and property elements find it
  // as the last object.
  group.objects().push_back(std::move(object));
}

void VxTMXMapInfo::startProperty(const VxTMXAttributes& attributes) {
  std::string name = attributes.text("name");
  std::string value = attributes.text("value");
  switch (parentElement_) {
    case kVxTMXPropertyMap:
      properties_[name] = value;
      break;
    case kVxTMXPropertyLayer:
      if (!layers_.empty()) layers_.back()->properties()[name] = value;
      break;
    case kVxTMXPropertyObjectGroup:
      if (!objectGroups_.empty()) objectGroups_.back()->properties()[name] = value;
      break;
    case kVxTMXPropertyObject:
      // Properties share the dictionary with the attributes, so a property called "name" or "x"
      // replaces that attribute's value.
      if (!objectGroups_.empty() && !objectGroups_.back()->objects().empty())
        objectGroups_.back()->objects().back()[name] = value;
      break;
    case kVxTMXPropertyTile: {
      // Looks up without inserting, so a parentGID_ with no tile entry creates none.
      auto found = tileProperties_.find(parentGID_);
      if (found != tileProperties_.end()) found->second[name] = value;
      break;
    }
    default:
      break;
  }
}

// ---- Characters and element end ----

void VxTMXMapInfo::parserFoundCharacters(std::string_view string) {
  if (storingCharacters_) currentString_.append(string);
}

void VxTMXMapInfo::parserDidEndElement(const std::string& elementName) {
  if (elementName == "data") {
    // Must run before the text and flags are cleared, as it decodes from both.
    if (layerAttribs_ & kVxTMXLayerAttribBase64) endData();
    currentString_.clear();
    // Flags belong to one data element: a compressed layer does not make the
    // next plain one inflate.
    storingCharacters_ = false;
    layerAttribs_ = kVxTMXLayerAttribNone;
  } else if (elementName == "map" || elementName == "layer" || elementName == "objectgroup" ||
             elementName == "object") {
    // With no parent set, startProperty ignores properties until another element becomes the
    // parent.
    parentElement_ = kVxTMXPropertyNone;
  }
}

// Decodes the collected text, inflates it if flagged, and gives the block to the newest layer if
// its length fits. A 10 x 10 layer needs exactly 400 bytes. Each early return leaves the layer's
// present array in place.
void VxTMXMapInfo::endData() {
  storingCharacters_ = false;
  // The decoder takes a 32-bit length, so longer text would be cut by the cast below.
  if (layers_.empty() || currentString_.size() > std::numeric_limits<std::uint32_t>::max()) return;
  VxTMXLayerInfo& layer = *layers_.back();
  // A subclass may have set any size: only whole sides within the limits count.
  CGSize size = layer.layerSize();
  // A NaN side fails these comparisons and counts as no cells, which keeps it from the integer
  // casts.
  bool sane = size.width >= 0 && size.height >= 0 && size.width <= kVxTMXMaxSide && size.height <= kVxTMXMaxSide;
  std::uint64_t cells = sane ? static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) : 0;
  std::uint64_t expected = cells <= kVxTMXMaxCells ? cells * 4 : 0;

  // The decoders answer blocks from the C allocator, which is what the layer
  // record frees: the block is handed over as it is.
  unsigned char* raw = nullptr;
  std::uint32_t length =
      vxDecodeBase64(reinterpret_cast<const unsigned char*>(currentString_.data()),
                     static_cast<std::uint32_t>(currentString_.size()), &raw);
  std::unique_ptr<unsigned char, decltype(&std::free)> buffer(raw, &std::free);
  if (!buffer) return;
  if (layerAttribs_ & (kVxTMXLayerAttribGzip | kVxTMXLayerAttribZlib)) {
    unsigned char* inflated = nullptr;
    // Capped before narrowing, so the 32-bit hint cannot wrap.
    std::uint32_t hint = static_cast<std::uint32_t>(expected > kVxMaxInflatedSize ? kVxMaxInflatedSize : expected);
    length = vxInflateWithSizeHint(buffer.get(), length, &inflated, hint);
    // The compressed block is freed only now, after the inflater has read it. A null result leaves
    // buffer empty and ends the method.
    buffer.reset(inflated);
    if (!buffer) return;
  }
  // Only an array of exactly one GID per cell is kept: readers index it by
  // cell without bounds.
  if (expected == 0 || length != expected) return;
  // Reached only once the new array is accepted. Without ownTiles the old array belongs to someone
  // else and is not freed.
  if (layer.ownTiles() && layer.tiles()) std::free(layer.tiles());
  layer.setTiles(reinterpret_cast<std::uint32_t*>(buffer.release()));
}
