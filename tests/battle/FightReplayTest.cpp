// Battle submissions and replays: a record written as a submission decodes to
// the same record, the committed vector made with generic tools decodes and
// encodes byte for byte, and replays that are malformed, too large, from another
// host or holding names and codes the playback must not take are refused.

#include "battle/fightReplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Md5.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/FileIO.h"
#include "tests/support/TempDir.h"
#include "tools/standin/FightReports.h"

namespace {

// The stored vector decodes only under this phrase, so changing it means making that fixture
// again.
constexpr std::string_view kReplayPassPhrase = "Hqzu4kLp7wyBx";
// This is 16 MiB, 16,777,216 bytes, well above the records built here, so only the test that
// passes smaller caps meets the limit.
constexpr std::size_t kReplayCap = 16u << 20;

constexpr const char* kReplayMonster = "4:m1:3000:101:0:Slime:0:100:12:2:5:1.500000:0:2:0:0:7:0:2500:";
constexpr const char* kReplayHero = "7:r35:1200:201:202:Hero:30:100:35:1:-4:1.250000:9:5:1:88:3:4:900:10,-20";

// Builds a fresh playable record on each call, so a test can change one key without touching the
// others. The values under b and c are numbers, since decoded records are compared with this one
// as a whole, value types included.
platform::Dict replayRecord() {
  return platform::Dict{
      {"a", "fbg01"},
      {"b", 12},
      {"p", "snow.plist"},
      {"c", 2},
      {"1", std::string("0:0:12:2:43:=") + kReplayMonster + "=[]"},
      {"2", std::string("1:1001:20:1:35:1001=") + kReplayHero + "=[{\"type\":2,\"d\":{\"ATK\":\"10\"}}]"},
      {"f", "70:0.1|21:0.4|31:1.7:5:0:burn|1:1.7:-300:900:0:1:0|98|99:1:1"},
  };
}

// The submission steps written out with the crypto functions, one step at a
// time, for texts that are no records.
std::string packReplay(std::string_view json, bool gzip = false) {
  // The order is encipher, compress, then base64, and the decoder undoes it from the other end.
  // The MD5 of the phrase is used as its 32 hex characters, not as 16 raw bytes, which gives the
  // 32 bytes an AES-256 key needs.
  const std::optional<platform::Bytes> cipher = platform::crypto::aes256CbcEncrypt(
      platform::asView(json), platform::asBytes(platform::crypto::md5Hex(kReplayPassPhrase)));
  // An empty text stands for a failed encryption; the decoder refuses it, so a test expecting a
  // record would fail.
  if (!cipher) return "";
  return platform::crypto::base64Encode(gzip ? platform::crypto::gzipCompress(*cipher)
                                             : platform::crypto::deflateZlib(*cipher));
}

TEST(FightReplay, ASubmissionDecodesToTheSameRecord) {
  const platform::Dict record = replayRecord();
  const std::string text = fightSubmissionText(record, kReplayPassPhrase);
  ASSERT_FALSE(text.empty());
  // The text has to be a single line, because the decoder refuses base64 with a line break in it.
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const std::optional<platform::Dict> decoded = fightReplayDecode(text, kReplayPassPhrase, kReplayCap);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, record);
  // Under another pass phrase it does not decipher.
  EXPECT_FALSE(fightReplayDecode(text, "another phrase", kReplayCap));
  // A replay stored as gzip is read too.
  const std::optional<platform::Dict> fromGzip =
      fightReplayDecode(packReplay(platform::toJson(platform::Value(record)), true), kReplayPassPhrase, kReplayCap);
  ASSERT_TRUE(fromGzip);
  EXPECT_EQ(*fromGzip, record);
}

// Records of every size, up to long capped battles, are written so that the
// client's reader and the stand-in server's both take them back whole.
TEST(FightReplay, SubmissionsOfAnySizeDecodeInTheClientAndTheServer) {
  const std::string entries = platform::stringValue(platform::get(replayRecord(), "f"));
  for (const std::size_t size : {std::size_t{0}, std::size_t{60} << 10, std::size_t{70} << 10, std::size_t{300} << 10}) {
    platform::Dict record = replayRecord();
    // Whole copies of the list are appended until the size is reached, so the result may run over
    // by part of a copy. The "|98|" between copies keeps every entry filled, since an empty entry
    // would make the record unplayable. Size 0 leaves the list as it was.
    std::string actions = entries;
    while (actions.size() < size) actions += "|98|" + entries;
    record["f"] = actions;
    const std::string text = fightSubmissionText(record, kReplayPassPhrase);
    ASSERT_FALSE(text.empty()) << size;
    const std::optional<platform::Dict> decoded = fightReplayDecode(text, kReplayPassPhrase, kReplayCap);
    ASSERT_TRUE(decoded) << size;
    EXPECT_EQ(*decoded, record) << size;
    // The server side returns the JSON text and not a parsed record, so it is compared with the
    // serialized form, key order included.
    EXPECT_EQ(standin::decodeFightSubmission(text), platform::toJson(platform::Value(record))) << size;
  }
}

TEST(FightReplay, TheVectorMadeWithGenericToolsDecodesAndEncodesByteForByte) {
  const std::optional<std::string> json = platform::readFileLimited(vxtest::fixture("battle/replay-vector.json"), 1 << 20);
  const std::optional<std::string> text = platform::readFileLimited(vxtest::fixture("battle/replay-vector.txt"), 1 << 20);
  ASSERT_TRUE(json && text);
  // Line ends are stripped from the JSON fixture because the serializer writes none. The other
  // fixture is compared as it is, so it must be stored without a final line break.
  std::string jsonLine = *json;
  while (!jsonLine.empty() && jsonLine.back() == '\n') jsonLine.pop_back();
  const std::optional<platform::Value> expected = platform::parseJson(jsonLine);
  ASSERT_TRUE(expected && expected->is_object());

  const std::optional<platform::Dict> decoded = fightReplayDecode(*text, kReplayPassPhrase, kReplayCap);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, expected->get_object());
  EXPECT_EQ(platform::toJson(platform::Value(*decoded)), jsonLine);
  // This also pins the compressed bytes. A different compression level or library can fail here
  // while decoding still works.
  EXPECT_EQ(fightSubmissionText(expected->get_object(), kReplayPassPhrase), *text);
}

TEST(FightReplay, BodiesThatAreNotReplaysAreRefused) {
  const std::string good = packReplay(platform::toJson(platform::Value(replayRecord())));
  struct Case {
    const char* name;
    std::string body;
  };
  // The bodies fail at successive steps: base64, inflating, deciphering, parsing, and finally the
  // check for a record. The cut one is shortened to a multiple of four characters, for example 650
  // / 2 / 4 * 4 = 324, so its base64 stays well formed and the broken stream is what gets refused.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not base64", "not base64 at all!"},
      {"base64 with a line break", good.substr(0, 8) + "\n" + good.substr(8)},
      {"no zlib stream", platform::crypto::base64Encode(platform::asView("plain bytes, no stream"))},
      {"cut short", good.substr(0, good.size() / 2 / 4 * 4)},
      {"not enciphered",
       platform::crypto::base64Encode(platform::crypto::deflateZlib(platform::asView("{\"a\":1}")))},
      {"not JSON", packReplay("{\"a\":")},
      {"a JSON array", packReplay("[1,2,3]")},
      {"no record", packReplay("{\"a\":\"fbg01\"}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(fightReplayDecode(c.body, kReplayPassPhrase, kReplayCap));
  }
}

TEST(FightReplay, AReplayThatInflatesPastTheCapIsRefused) {
  // A record padded to 64 KiB in its background-free action list.
  platform::Dict record = replayRecord();
  // Each round adds 3 characters, so the loop ends at 65,538 and the list is 65,544 long with its
  // last entry. That lies between the two caps below, 131,072 and 32,768 bytes.
  std::string actions;
  while (actions.size() < 64 * 1024) actions += "98|";
  actions += "99:1:1";
  record["f"] = actions;
  const std::string text = fightSubmissionText(record, kReplayPassPhrase);
  EXPECT_TRUE(fightReplayDecode(text, kReplayPassPhrase, 128 * 1024));
  EXPECT_FALSE(fightReplayDecode(text, kReplayPassPhrase, 32 * 1024));
}

// Each case changes one thing in a playable record, so a wrong result points to a single rule. The
// helpers build on each other: withField rewrites one field of the hero, withMember puts the
// member into a team text, and withTeam stores that in the record.
TEST(FightReplay, RecordsThePlaybackMustNotTakeAreRefused) {
  const std::string hero = kReplayHero;
  const auto withTeam = [](const std::string& key, const std::string& text) {
    platform::Dict record = replayRecord();
    record[key] = text;
    return record;
  };
  const auto withMember = [&withTeam](const std::string& member) {
    return withTeam("2", "1:1001:20:1:35:1001=" + member + "=[]");
  };
  // Splits the hero at its colons, replaces the field at the given position counted from 0, and
  // joins the pieces again. The position must be below 20, as it is not checked.
  const auto withField = [&withMember, &hero](std::size_t field, const std::string& value) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t end; (end = hero.find(':', start)) != std::string::npos; start = end + 1) {
      fields.push_back(hero.substr(start, end - start));
    }
    // The loop stops when no colon is left, so the piece after the last one is added here.
    fields.push_back(hero.substr(start));
    fields[field] = value;
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) text += (i ? ":" : "") + fields[i];
    return withMember(text);
  };
  const auto withEntries = [](const std::string& entries) {
    platform::Dict record = replayRecord();
    record["f"] = entries;
    return record;
  };
  // Takes any JSON value, so a key can also hold a number or null where a text is expected.
  const auto with = [](const std::string& key, platform::Value value) {
    platform::Dict record = replayRecord();
    record[key] = std::move(value);
    return record;
  };
  struct Case {
    const char* name;
    platform::Dict record;
    bool playable;
  };
  // Limits are tested on both sides: index 14 passes and 15 does not, type 6 passes and 7 does
  // not, quality 5 passes and 6 does not. The check is stricter than the member reader, which
  // turns an unreadable index into 0, while here "x" is refused. An empty action list is playable,
  // but an empty entry between two others is not.
  const std::vector<Case> cases = {
      {"as written", replayRecord(), true},
      {"no actions", withEntries(""), true},
      {"numeric background", with("a", 7), true},
      {"team of two parts", withTeam("1", "0:0:12:2:43:=" + std::string(kReplayMonster)), false},
      {"team of four parts", withTeam("1", "0:0:12:2:43:=" + std::string(kReplayMonster) + "=[]=x"), false},
      {"team is a number", with("1", 5), false},
      {"member of 15 fields", withMember("7:r35:1200:201:202:Hero:30:100:35:1:-4:1.250000:9:5:1"), false},
      {"member of 16 fields", withMember("7:r35:1200:201:202:Hero:30:100:35:1:-4:1.250000:9:5:1:88"), true},
      {"index 14", withField(0, "14"), true},
      {"index 15", withField(0, "15"), false},
      {"index -1", withField(0, "-1"), false},
      {"index not a number", withField(0, "x"), false},
      {"type 6", withField(9, "6"), true},
      {"type 0", withField(9, "0"), false},
      {"type 7", withField(9, "7"), false},
      {"quality 5", withField(13, "5"), true},
      {"quality 6", withField(13, "6"), false},
      {"figure with a parent folder", withField(1, ".."), false},
      {"figure with a slash", withField(1, "a/b"), false},
      {"no figure", withField(1, ""), false},
      {"background with a slash", with("a", "../../etc/x"), false},
      {"no background", with("a", nullptr), false},
      {"particle with a slash", with("p", "x/../../y"), false},
      {"unknown code", withEntries("70:0.1|60:1.7|99:1:1"), false},
      {"code not a number", withEntries("x:1.7|99:1:1"), false},
      {"empty entry", withEntries("70:0.1||99:1:1"), false},
      {"status effect with a slash", withEntries("31:1.7:5:0:../burn|99:1:1"), false},
      {"status without effect", withEntries("31:1.7:5:0:|99:1:1"), true},
      {"actions are a number", with("f", 3), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fightRecordIsPlayable(c.record), c.playable);
    // What the check refuses never leaves the decoder.
    const std::string text = fightSubmissionText(c.record, kReplayPassPhrase);
    EXPECT_EQ(fightReplayDecode(text, kReplayPassPhrase, kReplayCap).has_value(), c.playable);
  }
}

TEST(FightReplay, ReplaysComeOnlyFromTheConfiguredHosts) {
  const std::vector<std::string> hosts = {"127.0.0.1", "replays.example"};
  struct Case {
    const char* url;
    bool allowed;
  };
  // Only the host decides, without regard to its case or port, and only for http and https. What
  // stands before "@" is user information, and "?" ends the host, so a listed name in the path,
  // the query or before "@" does not count.
  const Case cases[] = {
      {"http://127.0.0.1:8080/fight/7.txt", true},
      {"https://replays.example/fight/7.txt", true},
      {"HTTP://REPLAYS.example/7", true},
      {"http://127.0.0.1", true},
      {"http://127.0.0.2/7", false},
      {"http://evil.example/127.0.0.1/7", false},
      {"http://127.0.0.1@evil.example/7", false},
      {"http://evil.example?127.0.0.1", false},
      {"ftp://127.0.0.1/7", false},
      {"file:///etc/passwd", false},
      {"//127.0.0.1/7", false},
      {"127.0.0.1/7", false},
      {"http:///7", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(fightReplayAddressAllowed(c.url, hosts), c.allowed);
  }
  // An empty host list allows no address at all.
  EXPECT_FALSE(fightReplayAddressAllowed("http://127.0.0.1/7", {}));
}

}  // namespace
