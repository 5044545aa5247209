// Battle replays: the submission text the stand-in writes and reads, the
// texts it keeps on its web server and "fightReport", which points at them.

#include "tools/standin/FightReports.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <zlib.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <string>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/Servers.h"

namespace {

using boost::json::object;
using standin::decodeFightSubmission;
using standin::encodeFightSubmission;

// Only line ends at the very end are dropped, so a fixture saved with a final newline still
// compares equal to text that carries none. Line breaks inside the text stay.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// A submission built around `cipherText` instead of a real one.
std::string packed(const std::string& cipherText, bool gzip = false) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer around the same
  // deflate data; plain 15 gives the zlib wrapping.
  EXPECT_EQ(deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The bound is asked for after the init because it depends on the stream's settings. A buffer of
  // that size lets one deflate call finish, which is why Z_STREAM_END is expected below without a
  // loop.
  std::string out(deflateBound(&z, static_cast<uLong>(cipherText.size())), '\0');
  // The const_cast only satisfies zlib's field type; deflate reads its input and does not write to
  // it.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(cipherText.data()));
  z.avail_in = static_cast<uInt>(cipherText.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  // Base64 takes four characters for each three bytes begun, and EVP_EncodeBlock adds a
  // terminating NUL, hence the one more. Ten bytes give 4 * (12 / 3) + 1 = 17, of which the
  // returned length, 16, is kept.
  std::string base64(4 * ((out.size() + 2) / 3) + 1, '\0');
  const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                     reinterpret_cast<const unsigned char*>(out.data()), static_cast<int>(out.size()));
  base64.resize(static_cast<std::size_t>(length));
  return base64;
}

// The cipher text inside a submission of ours.
std::string cipherTextOf(const std::string& submission) {
  std::string bytes(submission.size(), '\0');
  const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                     reinterpret_cast<const unsigned char*>(submission.data()),
                                     static_cast<int>(submission.size()));
  // EVP_DecodeBlock counts padding as zero bytes, so they are taken off by hand: 16 characters
  // ending in "==" decode to 12 bytes, of which 10 are real. The submission must be valid base64
  // without line breaks, as the encoder's output is here.
  bytes.resize(static_cast<std::size_t>(length) - (submission.ends_with("==") ? 2 : submission.ends_with("=") ? 1 : 0));
  std::string plain(1 << 20, '\0');
  // An in-out value: the room in the buffer going in, the inflated length coming out. Cipher text
  // over 1 MiB would not fit and would fail the check.
  uLongf size = static_cast<uLongf>(plain.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                       static_cast<uLong>(bytes.size())),
            Z_OK);
  plain.resize(size);
  return plain;
}

TEST(StandinFightReportsTest, TheSubmissionOfTheVectorRecordIsTheOneGenericToolsMade) {
  const std::string json = trimmed(vxtest::readFile(vxtest::fixture("battle/replay-vector.json")));
  const std::string text = trimmed(vxtest::readFile(vxtest::fixture("battle/replay-vector.txt")));
  ASSERT_FALSE(json.empty());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(encodeFightSubmission(json), text);
  EXPECT_EQ(decodeFightSubmission(text), json);
  EXPECT_EQ(std::string(standin::sampleFightRecords()[0]), json) << "the first sample is the vector's record";
}

TEST(StandinFightReportsTest, EveryRecordComesBackFromItsSubmission) {
  for (std::string_view record : standin::sampleFightRecords()) {
    const object parsed = boost::json::parse(record).as_object();
    for (const char* key : {"a", "b", "c", "1", "2", "f"}) EXPECT_TRUE(parsed.contains(key)) << key;
    // The decoded text must equal the record character for character, not merely parse to the same
    // JSON.
    EXPECT_EQ(decodeFightSubmission(encodeFightSubmission(record)), std::string(record));
  }
  // Lengths around the cipher's block and the empty text.
  for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 4096u}) {
    const std::string text(length, 'x');
    EXPECT_EQ(decodeFightSubmission(encodeFightSubmission(text)), text) << length;
  }
  // A gzip wrapping reads too, and line breaks in the base64 are skipped.
  const std::string cipherText = cipherTextOf(encodeFightSubmission(R"({"a":1})"));
  EXPECT_EQ(decodeFightSubmission(packed(cipherText, true)), R"({"a":1})");
  std::string broken = encodeFightSubmission(R"({"a":1})");
  broken.insert(8, "\n");
  EXPECT_EQ(decodeFightSubmission(broken), R"({"a":1})");
}

TEST(StandinFightReportsTest, TextsThatAreNoSubmissionAreRefused) {
  const std::string good = encodeFightSubmission(R"({"a":"fsyspvp"})");
  const std::string cipherText = cipherTextOf(good);
  std::string lastBlockChanged = cipherText;
  // Xor with a nonzero constant changes the byte whatever it was, while the length stays a whole
  // number of blocks. The refusal therefore has to come from the deciphered padding, not from a
  // length check.
  lastBlockChanged.back() = static_cast<char>(lastBlockChanged.back() ^ 0x5a);
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text is meant to fail at a later stage than those above it: base64, then the stream, then
  // the cipher. The stream cut short keeps 16 characters, which are four whole base64 groups, so
  // only the deflate data inside is incomplete. The last entry is a valid stream that inflates to
  // nothing; an empty record, by contrast, encodes to something and reads back.
  const Case cases[] = {
      {"empty", ""},
      {"not base64", "!!!!"},
      {"base64 cut short", good.substr(0, good.size() - 1)},
      {"data after the padding", good + "QQ=="},
      {"not a zlib stream", "aGVsbG8gd29ybGQ="},
      {"a stream cut short", packed(cipherText).substr(0, 16)},
      {"cipher text of no whole block", packed(cipherText.substr(0, cipherText.size() - 1))},
      {"bad padding", packed(lastBlockChanged)},
      {"nothing to decipher", packed("")},
  };
  for (const Case& c : cases) {
    // A refusal is an empty optional, which keeps it distinct from a submission whose record is
    // the empty text.
    EXPECT_FALSE(decodeFightSubmission(c.text)) << c.what;
  }
  // A whole stream followed by more bytes.
  std::string trailing = cipherTextOf(good);
  {
    // Written out instead of calling packed(), because the extra bytes must go in after the stream
    // has ended and before the base64 is made.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
    std::string out(deflateBound(&z, static_cast<uLong>(trailing.size())) + 8, '\0');
    z.next_in = reinterpret_cast<Bytef*>(trailing.data());
    z.avail_in = static_cast<uInt>(trailing.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    out += "junk";
    std::string base64(4 * ((out.size() + 2) / 3) + 1, '\0');
    base64.resize(static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()),
                                                           reinterpret_cast<const unsigned char*>(out.data()),
                                                           static_cast<int>(out.size()))));
    EXPECT_FALSE(decodeFightSubmission(base64)) << "bytes after the stream";
  }
  // The cap: a record over it is refused, one at it reads.
  const std::string big(1000, 'r');
  EXPECT_FALSE(decodeFightSubmission(encodeFightSubmission(big), 999));
  // The cap measures the deciphered record, so the padding that the cipher adds to these 1000
  // characters must not count against it.
  EXPECT_EQ(decodeFightSubmission(encodeFightSubmission(big), 1000), big);
  // A small text that inflates far beyond the cap stops at it.
  EXPECT_FALSE(decodeFightSubmission(packed(std::string(8u << 20, '\0')), 1u << 20));
}

TEST(StandinFightReportsTest, FightReportPointsAtTheKeptTextOnTheWebServer) {
  standin::Servers servers;
  standin::FightReports& reports = servers.fightReports();
  const std::size_t samples = standin::sampleFightRecords().size();
  const std::int64_t stored = reports.store(encodeFightSubmission(R"({"a":"fsyspvp","f":"99:1:1"})"));
  // Ids start at 1 and the samples hold the first ones, so the first text stored gets the number
  // after the last sample.
  EXPECT_EQ(stored, static_cast<std::int64_t>(samples) + 1);

  standintest::Client client(servers.game().port());
  // The order matters: logging in alone does not open game actions, so the request sent before a
  // character is entered must be refused, and the same request succeeds afterwards.
  ASSERT_NE(standintest::logInOnLink(servers.world(), client, "r"), 0);
  // Refused before a character is entered, as every game action is.
  EXPECT_EQ(standintest::ask(client, 2, object{{"f", "fightReport"}, {"d", object{{"id", 1}}}}).at("s"), 0);
  ASSERT_NE(standintest::enterNewOnLink(client, "看客"), 0);

  for (std::int64_t id = 1; id <= stored; ++id) {
    object reply = standintest::ask(client, 2, object{{"f", "fightReport"}, {"d", object{{"id", id}}}});
    ASSERT_EQ(reply.at("s"), 1) << id;
    const std::string url(reply.at("d").at("url").as_string());
    // The prefix stops before the slash, so cutting it off the address leaves a path that starts
    // with "/", as the HTTP request needs.
    const std::string prefix = "http://127.0.0.1:" + std::to_string(servers.web().port());
    ASSERT_TRUE(url.starts_with(prefix + "/")) << url;
    standintest::HttpReply got = standintest::httpGet(servers.web().port(), url.substr(prefix.size()));
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, *reports.submission(id));
    const std::optional<std::string> record = decodeFightSubmission(got.body);
    ASSERT_TRUE(record) << id;
    // Ids count from one and the samples from zero. The last id belongs to the text stored above,
    // which has no sample to compare with.
    if (id <= static_cast<std::int64_t>(samples)) {
      EXPECT_EQ(*record, std::string(standin::sampleFightRecords()[id - 1]));
    }
  }
  // Numbers just outside the valid range at both ends, then values that are no number. Each must
  // give status 0 and a message in text form, not a dropped link.
  for (const boost::json::value& id : {boost::json::value(0), boost::json::value(-1), boost::json::value(stored + 1),
                                       boost::json::value("x"), boost::json::value(nullptr)}) {
    object reply = standintest::ask(client, 3, object{{"f", "fightReport"}, {"d", object{{"id", id}}}});
    EXPECT_EQ(reply.at("s"), 0) << id;
    EXPECT_TRUE(reply.at("m").is_string()) << id;
  }
  // A request without any "d" gets the same refusal as one with a bad id.
  EXPECT_EQ(standintest::ask(client, 4, object{{"f", "fightReport"}}).at("s"), 0);
  EXPECT_EQ(standintest::httpGet(servers.web().port(), standin::FightReports::path(stored + 1)).status, 404);
}

}  // namespace
