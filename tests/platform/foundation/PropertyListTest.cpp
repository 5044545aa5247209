/*
 * Tests reading and writing of property lists in both the XML and the binary form. Fixtures are
 * compared with the value built by allKinds, and small builders assemble binary lists byte by
 * byte, so that tests can make shapes a normal writer would not produce: cycles, shared objects,
 * extreme dates and deep nesting. Refused input yields nullopt from the readers and an empty
 * string from the writers. The round trips then feed each writer's output to the parser and
 * compare both values and key order.
 */
#include "platform/foundation/PropertyList.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// What tests/fixtures/plist/all-kinds.plist holds.
Value allKinds() {
  // The order of insertion matters, since tests compare it with the order in the fixtures through
  // keysOf. Add a key here only together with both fixture files, at the same position. Dates and
  // raw data are expected as plain strings.
  Dict d;
  d["zebra"] = "first key, not sorted";
  d["text"] = "a <tag> & 中文 ✓";
  d["empty"] = "";
  d["count"] = 42;
  d["negative"] = -7;
  d["min"] = std::numeric_limits<std::int64_t>::min();
  d["huge"] = std::numeric_limits<std::uint64_t>::max();
  d["ratio"] = 0.25;
  d["yes"] = true;
  d["no"] = false;
  d["when"] = "2013-05-04T03:02:01Z";
  d["before2001"] = "1999-12-31T23:59:59Z";
  // The explicit length keeps the leading NUL byte. The literal is split because "\xfff" would be
  // read as one hexadecimal escape, swallowing the first letter of "foo".
  d["bytes"] = std::string("\x00\x01\xff" "foo", 6);
  d["list"] = List{1, "two", List(), Dict()};
  Dict hero;
  hero["frame"] = "{{2,4},{30,40}}";
  hero["rotated"] = false;
  Dict frames;
  frames["hero.png"] = hero;
  d["frames"] = frames;
  return d;
}

// Looks only at the top level: the order of keys in nested dictionaries is not compared. The value
// must be an object.
std::vector<std::string> keysOf(const Value& v) {
  std::vector<std::string> keys;
  for (const auto& entry : v.as_object()) keys.emplace_back(entry.key());
  return keys;
}

// Appends the lowest `bytes` bytes of the value, highest first, as the binary format wants its
// numbers. Putting 258 in four bytes appends 00 00 01 02.
void put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A binary property list of the given encoded objects, with offsets and
// references of four bytes. Object 0 is the top.
std::string binaryObjects(const std::vector<std::string>& objects) {
  std::string out = "bplist00";
  std::vector<std::uint64_t> offsets;
  for (const auto& object : objects) {
    // Offsets count from the start of the list, so the first object lies at 8, right after the
    // header.
    offsets.push_back(out.size());
    out += object;
  }
  const std::uint64_t table = out.size();
  for (auto offset : offsets) put(out, offset, 4);
  // The trailer takes 32 bytes: six of padding, one each for the width of offsets and of
  // references, then the object count, the index of the top object and the start of the offset
  // table in eight bytes each.
  out += std::string(6, '\0');
  out += "\x04\x04";
  put(out, objects.size(), 8);
  put(out, 0, 8);
  put(out, table, 8);
  return out;
}

// A binary property list of arrays: object i holds the references refs[i];
// an object without references is the integer 7. Object 0 is the top.
std::string binaryArrays(const std::vector<std::vector<std::uint32_t>>& refs) {
  std::vector<std::string> objects;
  for (const auto& r : refs) {
    std::string object;
    if (r.empty()) {
      // Marker 0x10 announces an integer of one byte.
      object = "\x10\x07";
    } else if (r.size() < 15) {
      // The low four bits of the marker hold the count, so three references give 0xA3. The value
      // 15 is reserved to say that the count follows as an integer, which is why 15 references
      // already take the other branch.
      object = static_cast<char>(0xA0 | r.size());
    } else {
      // 0x12 announces an integer of four bytes, here the number of references.
      object = "\xAF\x12";
      put(object, r.size(), 4);
    }
    for (auto ref : r) put(object, ref, 4);
    objects.push_back(std::move(object));
  }
  return binaryObjects(objects);
}

// Arrays nested `depth` deep around the integer 7.
std::string binaryChain(std::uint32_t depth) {
  // One more entry than the depth: the last stays empty and becomes the integer. A depth of 2
  // gives {1}, {2}, {}, which reads as [[7]].
  std::vector<std::vector<std::uint32_t>> refs(depth + 1);
  for (std::uint32_t i = 0; i < depth; ++i) refs[i] = {i + 1};
  return binaryArrays(refs);
}

// The XML counterpart of binaryChain, so both parsers can be given the same nesting. A depth of 2
// also reads as [[7]].
std::string xmlNested(std::size_t depth) {
  std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
  for (std::size_t i = 0; i < depth; ++i) xml += "<array>";
  xml += "<integer>7</integer>";
  for (std::size_t i = 0; i < depth; ++i) xml += "</array>";
  return xml + "</plist>";
}

TEST(PropertyListTest, XmlFixtureHoldsEveryKindInDocumentOrder) {
  const auto value = readPropertyList(vxtest::fixture("plist/all-kinds.plist"));
  // An assertion rather than an expectation, because the lines below dereference the optional.
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, allKinds());
  EXPECT_EQ(keysOf(*value), keysOf(allKinds()));
  EXPECT_TRUE(value->at("count").is_int64());
  // The largest unsigned 64-bit number does not fit a signed one, so it must keep the unsigned
  // kind, while "count" is signed.
  EXPECT_TRUE(value->at("huge").is_uint64());
  EXPECT_TRUE(value->at("ratio").is_double());
}

TEST(PropertyListTest, BinaryFixtureReadsLikeTheXmlOne) {
  auto value = readPropertyList(vxtest::fixture("plist/all-kinds.bplist"));
  ASSERT_TRUE(value && value->is_object());
  // A uid exists only in binary lists; it reads as an integer.
  EXPECT_EQ(value->at("uid"), Value(5));
  // allKinds has no uid, so it must go before the two are compared.
  value->as_object().erase("uid");
  EXPECT_EQ(*value, allKinds());
  EXPECT_EQ(keysOf(*value), keysOf(allKinds()));

  // The same file again through the overload that takes a view of bytes. The one extra entry is
  // the uid, which is not erased here.
  const Bytes bytes = asBytes(vxtest::readFile(vxtest::fixture("plist/all-kinds.bplist")));
  const auto fromBytes = parsePropertyList(ByteView(bytes));
  ASSERT_TRUE(fromBytes && fromBytes->is_object());
  EXPECT_EQ(fromBytes->as_object().size(), allKinds().as_object().size() + 1);
}

TEST(PropertyListTest, ScalarRootsAndIntegerEdges) {
  // Wraps the body as the root element, so a scalar or an empty array can stand alone at the top.
  auto parse = [](const std::string& body) {
    return parsePropertyList("<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>");
  };
  EXPECT_EQ(parse("<integer>-1</integer>"), Value(-1));
  EXPECT_EQ(parse("<integer>9223372036854775807</integer>"), Value(std::numeric_limits<std::int64_t>::max()));
  // This is 2^63, one above the largest signed value, so the result changes from signed to
  // unsigned exactly here.
  EXPECT_EQ(parse("<integer>9223372036854775808</integer>"), Value(std::uint64_t{1} << 63));
  EXPECT_EQ(parse("<string>alone</string>"), Value("alone"));
  EXPECT_EQ(parse("<date>2001-01-01T00:00:00Z</date>"), Value("2001-01-01T00:00:00Z"));
  EXPECT_EQ(parse("<array/>"), Value(List()));
}

// A binary property list holding only a date of `secondsSince2001`.
std::string binaryDate(double secondsSince2001) {
  // Marker 0x33 announces a date: a double of eight bytes, high byte first, counting seconds from
  // the start of 2001.
  std::string object = "\x33";
  put(object, std::bit_cast<std::uint64_t>(secondsSince2001), 8);
  return binaryObjects({object});
}

// The text goes in unescaped, so callers can pass markup such as a CDATA section or a character
// reference.
std::string xmlDate(const std::string& text) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><date>" + text + "</date></plist>";
}

// Dates read as their day and time in any year of four digits, in XML and in
// binary lists alike; around the ends of the 32-bit seconds from 2001 too.
TEST(PropertyListTest, DatesReadAcrossEveryYearOfFourDigits) {
  // Seconds count from 2001-01-01T00:00:00Z and are negative before it. For 1999-12-31T23:59:59Z
  // that is the 366 days of the leap year 2000, or 31622400 seconds, and one more. The first and
  // last rows are the outermost seconds accepted.
  const std::pair<const char*, double> cases[] = {{"0001-01-01T00:00:00Z", -63113904000},
                                                  {"1000-06-15T12:00:00Z", -31574232000},
                                                  {"1900-01-01T00:00:00Z", -3187296000},
                                                  {"1931-12-31T23:59:59Z", -2177539201},
                                                  {"1932-01-01T00:00:00Z", -2177539200},
                                                  {"1932-12-13T20:45:52Z", -2147483648.0},
                                                  {"1999-12-31T23:59:59Z", -31622401},
                                                  {"2000-02-29T12:00:00Z", -26481600},
                                                  {"2001-01-01T00:00:00Z", 0},
                                                  {"2069-01-19T03:14:07Z", 2147483647},
                                                  {"2069-01-19T03:14:08Z", 2147483648.0},
                                                  {"2069-12-31T23:59:59Z", 2177452799},
                                                  {"2070-01-01T00:00:00Z", 2177452800},
                                                  {"2100-03-01T00:00:00Z", 3129235200},
                                                  {"9999-12-31T23:59:59Z", 252423993599}};
  for (const auto& [text, seconds] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parsePropertyList(xmlDate(text)), Value(text));
    EXPECT_EQ(parsePropertyList(binaryDate(seconds)), Value(text));
  }
  // Whole seconds, the fraction dropped towards the past.
  EXPECT_EQ(parsePropertyList(binaryDate(-0.5)), Value("2000-12-31T23:59:59Z"));
  // Together with the case above, this tells rounding down from rounding to nearest and from
  // cutting towards zero: 59.999 must give 59, and -0.5 must give the second before 2001.
  EXPECT_EQ(parsePropertyList(binaryDate(59.999)), Value("2001-01-01T00:00:59Z"));
  EXPECT_EQ(parsePropertyList(xmlDate("2001-01-01T00:00:59.999Z")), Value("2001-01-01T00:00:59Z"));
  // White space around the text and a CDATA section are no part of it.
  EXPECT_EQ(parsePropertyList(xmlDate("\n\t2070-01-01T00:00:00Z \n")), Value("2070-01-01T00:00:00Z"));
  EXPECT_EQ(parsePropertyList(xmlDate("<![CDATA[1900-01-01T00:00:00Z]]>")), Value("1900-01-01T00:00:00Z"));
  // A date in a comment is no date.
  EXPECT_EQ(parsePropertyList("<?xml version=\"1.0\"?><plist version=\"1.0\"><!-- <date>soon</date> -->"
                              "<array><date>2100-03-01T00:00:00Z</date></array></plist>"),
            Value(List{"2100-03-01T00:00:00Z"}));
}

// A date that is no time of years 1 to 9999, or XML date text of another
// form, refuses the whole list with a line that says so.
TEST(PropertyListTest, RefusesDatesItCannotReadRight) {
  // Each text breaks one rule: year range, leap day (1900 had none), month, day, hour, minute,
  // second, the closing Z, two-digit fields, or digits after the dot. The last would be a good
  // date once its character reference was decoded to "2", and is still refused.
  const char* texts[] = {"10000-01-01T00:00:00Z",
                         "0000-12-31T00:00:00Z",
                         "1900-02-29T00:00:00Z",
                         "2001-13-01T00:00:00Z",
                         "2001-01-00T00:00:00Z",
                         "2001-01-02T24:00:00Z",
                         "2001-01-02T00:60:00Z",
                         "2001-01-02T00:00:60Z",
                         "2001-01-02T00:00:00",
                         "2001-01-02T00:00:00+01:00",
                         "2001-1-2T0:0:0Z",
                         "2001-01-02T00:00:00.Z",
                         "2001-01-02",
                         "soon",
                         "",
                         "2001-01-0&#x32;T00:00:00Z"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(parsePropertyList(xmlDate(text)), std::nullopt);
    // Fetching the text also ends the capture. Google Test allows only one capture of stderr at a
    // time, so each round must fetch it before the next begins.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("PropertyList: input refused: date"),
              std::string::npos);
  }
  // An empty date deep inside refuses the whole list; the entry is not just left out.
  EXPECT_EQ(parsePropertyList(
                "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><date/></dict></plist>"),
            std::nullopt);
  const double inf = std::numeric_limits<double>::infinity();
  // The first two lie one second outside the accepted range on either side. The huge ones and the
  // infinities fit no integer type, so the range must be checked before converting. NaN answers
  // false to both "too small" and "too large", so a check built from those two questions alone
  // would let it through.
  const double outside[] = {
      -63113904001, 252423993600, 1e300, -1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN()};
  for (double seconds : outside) {
    SCOPED_TRACE(seconds);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(parsePropertyList(binaryDate(seconds)), std::nullopt);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("PropertyList: input refused: date"),
              std::string::npos);
  }
  // A file is named in the line.
  vxtest::TempDir dir;
  // Through a file the line must name that file and quote the date, so a bad entry can be found.
  vxtest::writeFile(dir / "late.plist", xmlDate("10000-01-01T00:00:00Z"));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(readPropertyList(dir / "late.plist"), std::nullopt);
  EXPECT_NE(
      ::testing::internal::GetCapturedStderr().find("late.plist refused: date \"10000-01-01T00:00:00Z\""),
      std::string::npos);
}

TEST(PropertyListTest, RefusesMalformedInput) {
  const std::string binary = vxtest::readFile(vxtest::fixture("plist/all-kinds.bplist"));
  ASSERT_FALSE(binary.empty());
  std::string badTrailer = binary;
  badTrailer[badTrailer.size() - 1] = '\x7f';  // offset table beyond the end
  std::string badOffsetSize = binary;
  // Six bytes into the 32-byte trailer, hence 26 from the end, lies the width of an offset. Nine
  // bytes are more than a 64-bit integer can hold.
  badOffsetSize[badOffsetSize.size() - 26] = '\x09';
  std::string badReference = binary;
  // Byte 11 comes after the header of eight bytes, the dictionary marker, and two bytes for the
  // count, since 16 entries do not fit the marker's low four bits. This relies on the fixture
  // having its top dictionary first; look at this index again when the fixture is replaced.
  badReference[11] = '\x7f';  // first key reference of the top dict out of range

  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "hello"},
      {"other XML", "<?xml version=\"1.0\"?><html><body/></html>"},
      {"empty plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"></plist>"},
      {"unclosed dict", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>"},
      {"unknown tag", "<?xml version=\"1.0\"?><plist version=\"1.0\"><foo/></plist>"},
      {"entity", "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>&bogus;</string></plist>"},
      {"magic only", "bplist00"},
      {"truncated binary", binary.substr(0, binary.size() / 2)},
      {"binary without trailer", binary.substr(0, binary.size() - 32)},
      {"bad trailer", badTrailer},
      {"bad offset size", badOffsetSize},
      {"bad reference", badReference},
      {"array inside itself", binaryArrays({{0}})},
      {"binary cycle", binaryArrays({{1}, {0}})},
  };
  for (const auto& [name, bytes] : cases) {
    EXPECT_EQ(parsePropertyList(bytes), std::nullopt) << name;
  }
}

TEST(PropertyListTest, RefusesBinaryUtf16KeysHoldingANulCharacter) {
  // A dictionary of one entry: key object 1, value object 2 (the integer 7).
  auto dictWithKey = [](const std::string& key) {
    // 0xD1 is a dictionary of one entry, followed by the key reference and the value reference in
    // four bytes each. The length 9 is given because the bytes contain NULs.
    return binaryObjects({std::string("\xD1\0\0\0\x01\0\0\0\x02", 9), key, "\x10\x07"});
  };
  // Marker 0x6F is a UTF-16 string whose count follows. Fifteen characters is the shortest length
  // that needs this form, so both ways of storing the length are tested.
  std::string longKey = "\x6F\x10\x0F";  // the length in an integer after the marker
  for (int i = 0; i < 15; ++i) longKey += std::string("\0k", 2);
  EXPECT_EQ(parsePropertyList(dictWithKey(longKey)), Value(Dict{{std::string(15, 'k'), 7}}));
  longKey += std::string("\0\0", 2);
  // Raises the stored count from 15 to 16. Otherwise the NUL character just appended would lie
  // outside the string and the key would still be good.
  longKey[2] = '\x10';

  EXPECT_EQ(parsePropertyList(dictWithKey(std::string("\x62\0a\0\0", 5))), std::nullopt);
  EXPECT_EQ(parsePropertyList(dictWithKey(longKey)), std::nullopt);
  // The same short form without a NUL reads well, which shows that the refusals above are due to
  // the NUL and not to UTF-16 keys as such.
  EXPECT_EQ(parsePropertyList(dictWithKey(std::string("\x62\0a\x4E\x2D", 5))), Value(Dict{{"a中", 7}}));
}

// A parser that recurses once per level would overflow the stack at 200000 levels. Depth 100 must
// keep working in both forms; the exact limit is not pinned here.
TEST(PropertyListTest, RefusesNestingThatWouldExhaustTheStack) {
  EXPECT_TRUE(parsePropertyList(binaryChain(100)));
  EXPECT_TRUE(parsePropertyList(xmlNested(100)));
  EXPECT_EQ(parsePropertyList(binaryChain(200000)), std::nullopt);
  EXPECT_EQ(parsePropertyList(xmlNested(200000)), std::nullopt);
}

TEST(PropertyListTest, RefusesSharedObjectsThatExpandBeyondTheLimit) {
  // Each array holds the next one twice: 60 objects that would expand to 2^60.
  std::vector<std::vector<std::uint32_t>> refs(60);
  // No object refers back to an earlier one, and 60 levels are fewer than the 100 accepted above,
  // so neither a cycle check nor the depth limit would stop this. Only a limit on the expanded
  // size does.
  for (std::uint32_t i = 0; i + 1 < refs.size(); ++i) refs[i] = {i + 1, i + 1};
  EXPECT_EQ(parsePropertyList(binaryArrays(refs)), std::nullopt);

  // Modest sharing is fine.
  refs.resize(8);
  // After the cut the last array still refers to object 8, which no longer exists. Clearing it
  // turns it into the integer 7, and the top then expands to 2^7 = 128 integers.
  refs.back().clear();
  const auto value = parsePropertyList(binaryArrays(refs));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->as_array().size(), 2u);
}

TEST(PropertyListTest, ReadRefusesMissingOversizedAndOddFiles) {
  vxtest::TempDir dir;
  EXPECT_EQ(readPropertyList(dir / "missing.plist"), std::nullopt);
  // A directory is refused like a file that does not exist.
  EXPECT_EQ(readPropertyList(dir.path()), std::nullopt);

  const auto big = dir / "big.plist";
  vxtest::writeFile(big, vxtest::readFile(vxtest::fixture("plist/all-kinds.plist")));
  fs::resize_file(big, kMaxPropertyListBytes + 1);  // sparse: costs no disk
  EXPECT_EQ(readPropertyList(big), std::nullopt);
}

TEST(PropertyListTest, WrittenXmlReadsBackUnchanged) {
  Value value = allKinds();
  // Neither half fits XML text: 0xC3 followed by 0x28 is not valid UTF-8, and XML 1.0 forbids the
  // character 0x01. The bytes must still come back unchanged.
  value.as_object()["invalid utf8"] = "\xC3\x28 and \x01";
  value.as_object()["big"] = std::numeric_limits<std::uint64_t>::max();
  value.as_object()["markup"] = "<key>&amp;</key>";
  const std::string xml = writeXmlPropertyList(value);
  ASSERT_FALSE(xml.empty());
  // The value already contains "&amp;", so its ampersand has to be escaped once more. Leaving it
  // alone would read back as a bare "&".
  EXPECT_NE(xml.find("<string>&lt;key&gt;&amp;amp;&lt;/key&gt;</string>"), std::string::npos);
  const auto back = parsePropertyList(xml);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, value);
  EXPECT_EQ(keysOf(*back), keysOf(value));
}

TEST(PropertyListTest, WriteRefusesWhatAPropertyListCannotHold) {
  EXPECT_EQ(writeXmlPropertyList(Value(nullptr)), "");
  // A null anywhere inside refuses the whole value, so no partial list is written.
  Dict withNull;
  withNull["a"] = List{1, nullptr};
  EXPECT_EQ(writeXmlPropertyList(withNull), "");
  Dict badKey;
  // Bytes that are not valid UTF-8 are refused as a key, though the round trip above accepts them
  // as a value.
  badKey["\xff"] = 1;
  EXPECT_EQ(writeXmlPropertyList(badKey), "");
  Value deep = List();
  // Each round wraps the list once more, so the result ends up deeper than kMaxPropertyListDepth.
  for (std::size_t i = 0; i < kMaxPropertyListDepth + 5; ++i) deep = List{deep};
  EXPECT_EQ(writeXmlPropertyList(deep), "");
}

TEST(PropertyListTest, WrittenBinaryReadsBackUnchanged) {
  Value value = allKinds();
  Dict& d = value.as_object();
  d["invalid utf8"] = "\xC3\x28 and \x01";
  // The values from here on need wider encodings: 300 characters do not fit a count of one byte,
  // the emoji takes two UTF-16 units, and 70000 does not fit two bytes. The repeated strings must
  // read back in full even if the writer stores them once.
  d["long text"] = std::string(300, 'x');
  d["beyond the basic plane"] = "emoji \xF0\x9F\x98\x80 and \xE4\xB8\xAD";
  d["shared"] = List{"zebra", "zebra", "first key, not sorted"};
  d["big"] = std::numeric_limits<std::uint64_t>::max();
  d["mid"] = 70000;
  d["ratio whole"] = 2.0;
  // Enough objects for references and offsets wider than one byte.
  List rows;
  // These 400 dictionaries alone exceed the 256 objects that a reference of one byte can tell
  // apart.
  for (int i = 0; i < 400; ++i) rows.push_back(Dict{{"id", i}, {"name", "row " + std::to_string(i)}});
  d["rows"] = rows;
  for (const Value& each : {value, Value(7), Value("top"), Value(List()), Value(Dict())}) {
    const std::string binary = writeBinaryPropertyList(each);
    ASSERT_TRUE(binary.starts_with("bplist00"));
    const auto back = parsePropertyList(binary);
    ASSERT_TRUE(back) << toJson(each).substr(0, 60);
    EXPECT_EQ(*back, each);
    // keysOf works on objects only, and the list of roots also holds a number, a string and a
    // list.
    if (each.is_object()) {
      EXPECT_EQ(keysOf(*back), keysOf(each));
    }
  }
}

// Mirrors the refusals of the XML writer, so a value refused by one form is not accepted by the
// other.
TEST(PropertyListTest, BinaryWriteRefusesWhatAPropertyListCannotHold) {
  EXPECT_EQ(writeBinaryPropertyList(Value(nullptr)), "");
  Dict withNull;
  withNull["a"] = List{1, nullptr};
  EXPECT_EQ(writeBinaryPropertyList(withNull), "");
  Dict badKey;
  badKey["\xff"] = 1;
  EXPECT_EQ(writeBinaryPropertyList(badKey), "");
  Value deep = List();
  for (std::size_t i = 0; i < kMaxPropertyListDepth + 5; ++i) deep = List{deep};
  EXPECT_EQ(writeBinaryPropertyList(deep), "");
}

}  // namespace
}  // namespace platform
