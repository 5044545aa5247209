/*
 * Pins the wire format of the game's frames: a six-byte header, holding a two-byte tag and a
 * four-byte body length, both most significant byte first, then the body. Requests are
 * zlib-compressed JSON; decodeRequestBody returns either nothing or a request, which may carry
 * marks for refusing it by its tag. Replies are compressed, zero-padded and enciphered with AES.
 * Fixed hex bytes check encoders and decoders against something other than each other. The last
 * tests feed byte streams to FrameCutter, which keeps partial frames between appends.
 */
#include "tools/standin/GameFrames.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <string>

#include "tests/tools/standin/StandinTestSupport.h"

namespace standin {
namespace {

using standintest::fromHex;
using standintest::toHex;

// Written by hand outside this code base: zlib at level 6 of
// {"s":1,"f":"enter","d":{"id":12}}, zero-padded to 48 bytes, AES-128-ECB under
// "a1b2c3d4e5f60718", on tag 1.
constexpr std::string_view kGoldenReply =
    "000100000030"
    "0d6c34323e155f3bae443c4857c4fccdc2659ef87a9719fb6dc6211a2ad4c1202ab4ecfa716cfa6fa069d412621f5eae";
constexpr std::string_view kGoldenReplyJson = R"({"s":1,"f":"enter","d":{"id":12}})";

// zlib at level 6 of {"f":"enter","d":{"id":12}}, on tag 1, as the client sends it.
constexpr std::string_view kGoldenRequest =
    "000100000021"
    "789cab564a53b2524acd2b492d52d2514a51b2aa56ca04928646b5b5006e7607f3";

TEST(GameFramesTest, RequestsInflateUpToTheCap) {
  // A request whose JSON text is exactly `length` bytes long.
  auto sized = [](std::size_t length) {
    // The head takes 19 bytes and the tail 3, so sized(1000) fills in 978 letters. A length below
    // 22 would wrap the unsigned subtraction and ask for a huge string.
    const std::string head = R"({"f":"a","d":{"x":")";
    const std::string tail = R"("}})";
    return head + std::string(length - head.size() - tail.size(), 'x') + tail;
  };
  // The cap is inclusive and counts inflated text, not the bytes received: this repetitive text
  // compresses far below 1000 bytes, yet one more inflated byte is refused.
  auto atCap = decodeRequestBody(1, encodeRequestBody(sized(1000)), 1000);
  ASSERT_TRUE(atCap);
  EXPECT_EQ(atCap->action, "a");
  EXPECT_FALSE(decodeRequestBody(1, encodeRequestBody(sized(1001)), 1000));
  // The cap the endpoint reads with.
  EXPECT_FALSE(decodeRequestBody(1, encodeRequestBody(sized(kMaxInflatedText + 1))));
}

TEST(GameFramesTest, ReplyFrameMatchesTheGoldenBytes) {
  // Comparing the whole frame fixes compression, padding, key and header at once; a round trip
  // alone would accept a change made to both directions.
  EXPECT_EQ(toHex(frame(1, encipherReplyBody(kGoldenReplyJson))), kGoldenReply);

  std::string golden = fromHex(kGoldenReply);
  EXPECT_EQ(frameTag(golden), 1);
  EXPECT_EQ(frameBodyLength(golden), 48u);
  // Only the body is deciphered, so the header is cut off first. The result must be the bare JSON,
  // without the zero bytes that filled the last block.
  EXPECT_EQ(decipherReplyBody(golden.substr(kHeaderSize)), std::string(kGoldenReplyJson));
}

TEST(GameFramesTest, GzipReplyBodyDeciphers) {
  // gzip (no name, mtime 0) of {"s":0,"m":"no","f":"x","d":{}}, zero-padded, enciphered.
  std::string body = fromHex(
      "66ab3ce37cc3cafa0b5872130da54f08534db4816ae3011a968e326758ad78858de2ce6ff9d30c03976e6c70341049ba");
  // The reply reader takes gzip as well as zlib, whereas the request reader refuses gzip.
  EXPECT_EQ(decipherReplyBody(body), std::string(R"({"s":0,"m":"no","f":"x","d":{}})"));
}

TEST(GameFramesTest, GoldenRequestDecodes) {
  std::string golden = fromHex(kGoldenRequest);
  // The frame is 39 bytes long, so the header's 0x21 must equal 39 - 6 = 33.
  ASSERT_EQ(frameBodyLength(golden), golden.size() - kHeaderSize);
  auto request = decodeRequestBody(frameTag(golden), std::string_view(golden).substr(kHeaderSize));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->tag, 1);
  EXPECT_EQ(request->action, "enter");
  EXPECT_EQ(request->data, boost::json::parse(R"({"id":12})").as_object());
  // The stand-in's own request encoder writes the same bytes.
  EXPECT_EQ(toHex(frame(1, encodeRequestBody(R"({"f":"enter","d":{"id":12}})"))), kGoldenRequest);
}

TEST(GameFramesTest, RequestWithoutDataHasEmptyData) {
  // An absent "d" is legal and gives an empty object; an explicit null is marked instead.
  auto request = decodeRequestBody(3, encodeRequestBody(R"({"f":"logout"})"));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->action, "logout");
  EXPECT_TRUE(request->data.empty());
}

// Data that is no object is marked, so that the request is refused on its
// tag; the action is kept for the refusal.
TEST(GameFramesTest, DataThatIsNoObjectIsMarked) {
  for (const char* json :
       {R"({"f":"enter","d":[1]})", R"({"f":"enter","d":"id::1"})", R"({"f":"enter","d":null})"}) {
    auto request = decodeRequestBody(4, encodeRequestBody(json));
    ASSERT_TRUE(request) << json;
    EXPECT_EQ(request->action, "enter");
    EXPECT_TRUE(request->dataNotObject) << json;
    EXPECT_TRUE(request->data.empty()) << json;
  }
  for (const char* json : {R"({"f":"enter","d":{"id":1}})", R"({"f":"enter"})"}) {
    EXPECT_FALSE(decodeRequestBody(4, encodeRequestBody(json))->dataNotObject) << json;
  }
}

// A text that is no well-formed UTF-8, or escapes half a surrogate pair, is
// marked so that it is refused on its tag; its action is kept where it can
// be read. Well-formed texts and whole surrogate pairs are not marked.
TEST(GameFramesTest, TextThatIsNoUtf8IsMarked) {
  // Raw bytes need ordinary literals, where a hex escape becomes one byte; the surrogate cases use
  // raw literals, so that the escape reaches the decoder as JSON text. An overlong form spends
  // more bytes than its code point needs: C0 AF carries the bits of 2F, a slash, which fits in one
  // byte.
  const struct {
    const char* name;
    std::string json;
    const char* action;
  } marked[] = {
      {"raw FF FE", "{\"f\":\"chatSend\",\"d\":{\"t\":1,\"m\":\"\xFF\xFE\"}}", "chatSend"},
      {"an overlong slash", "{\"f\":\"chatSend\",\"d\":{\"t\":1,\"m\":\"\xC0\xAF\"}}", "chatSend"},
      {"a 3-byte overlong slash", "{\"f\":\"chatSend\",\"d\":{\"m\":\"\xE0\x80\xAF\"}}", "chatSend"},
      {"a 3-byte overlong U+07FF", "{\"f\":\"chatSend\",\"d\":{\"m\":\"\xE0\x9F\xBF\"}}", "chatSend"},
      {"a 4-byte overlong slash", "{\"f\":\"chatSend\",\"d\":{\"m\":\"\xF0\x80\x80\xAF\"}}", "chatSend"},
      {"a 4-byte overlong U+FFFF", "{\"f\":\"chatSend\",\"d\":{\"m\":\"\xF0\x8F\xBF\xBF\"}}", "chatSend"},
      {"an escaped lone high surrogate", R"({"f":"chatSend","d":{"t":1,"m":"\ud800"}})", "chatSend"},
      {"an escaped lone low surrogate", R"({"f":"chatSend","d":{"t":1,"m":"a\uDC00b"}})", "chatSend"},
      {"a high surrogate before a letter", R"({"f":"chatSend","d":{"m":"\ud800\u0041"}})", "chatSend"},
      {"an encoded surrogate", "{\"f\":\"chatSend\",\"d\":{\"m\":\"\xED\xA0\x80\"}}", "chatSend"},
      {"a sequence cut short", "{\"f\":\"chatSend\",\"d\":{\"m\":\"\xE4\xB8\"}}", "chatSend"},
      {"the action itself", "{\"f\":\"chat\xFF\",\"d\":{}}", ""},
  };
  for (const auto& c : marked) {
    auto request = decodeRequestBody(6, encodeRequestBody(c.json));
    ASSERT_TRUE(request) << c.name;
    EXPECT_TRUE(request->textNotUtf8) << c.name;
    // In the last case the bad byte sits in the action, which comes back empty while the request
    // still exists and carries its mark.
    EXPECT_EQ(request->action, c.action) << c.name;
    EXPECT_TRUE(request->data.empty()) << c.name;
  }
  // The first text holds a whole pair, D83D with DE00 for U+1F600, then an escaped backslash
  // followed by the plain letters ud800. A check that did not consume the double backslash as one
  // escape would mark it wrongly.
  for (const char* json :
       {R"({"f":"chatSend","d":{"m":"\ud83d\ude00 \\ud800"}})",
        "{\"f\":\"chatSend\",\"d\":{\"m\":\"\xE4\xBD\xA0\xE5\xA5\xBD\xF0\x9F\x98\x80\"}}"}) {
    auto request = decodeRequestBody(6, encodeRequestBody(json));
    ASSERT_TRUE(request) << json;
    EXPECT_FALSE(request->textNotUtf8) << json;
    EXPECT_FALSE(request->data.empty()) << json;
  }
}

TEST(GameFramesTest, BadRequestBodiesAreRefused) {
  std::string whole = encodeRequestBody(R"({"f":"enter","d":{"id":12}})");
  // These bodies give no request at all, unlike the marked ones above. Cutting 5 bytes removes the
  // 4-byte zlib checksum and the last byte of the compressed data.
  const std::pair<const char*, std::string> cases[] = {
      {"not zlib", "hello, world"},
      {"empty", ""},
      {"cut short", whole.substr(0, whole.size() - 5)},
      {"not JSON", encodeRequestBody("{\"f\":")},
      {"not an object", encodeRequestBody(R"(["f","enter"])")},
      {"no action", encodeRequestBody(R"({"d":{}})")},
      {"action not text", encodeRequestBody(R"({"f":7})")},
      // {"f":"enter","d":{"id":12}} as gzip and as a raw deflate stream: only zlib is read.
      {"gzip",
       fromHex("1f8b0800000000000203ab564a53b2524acd2b492d52d2514a51b2aa56ca04928646b5b500d1f51dad1b000000")},
      {"raw deflate", fromHex("ab564a53b2524acd2b492d52d2514a51b2aa56ca04928646b5b500")},
  };
  for (const auto& [name, body] : cases) {
    EXPECT_FALSE(decodeRequestBody(1, body)) << name;
  }
}

TEST(GameFramesTest, BadReplyBodiesAreRefused) {
  // The varied text keeps the compressed body above one 16-byte block, so that the 16-byte cut
  // below holds an unfinished stream.
  std::string good = encipherReplyBody(R"({"s":1,"m":"0123456789abcdefghijklmnopqrstuvwxyz"})");
  ASSERT_GT(good.size(), 16u);
  // 32 and 16 are multiples of the AES block, so the last two cases meet the length rule and must
  // fail on what they decipher to.
  const std::pair<const char*, std::string> cases[] = {
      {"not a multiple of 16", good.substr(0, good.size() - 1)},
      {"garbage", std::string(32, 'x')},
      {"stream cut short", good.substr(0, 16)},
  };
  for (const auto& [name, body] : cases) {
    EXPECT_FALSE(decipherReplyBody(body)) << name;
  }
}

TEST(GameFramesTest, CutterFindsTheSameFramesInAnyChunking) {
  std::string stream = frame(1, "abc") + frame(2, "") + frame(65535, std::string(300, 'z'));
  // The stream is 9 + 6 + 306 = 321 bytes. Chunks of 1 and 5 split the 6-byte header, and the full
  // size delivers three frames in one append.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{7}, stream.size()}) {
    FrameCutter cutter;
    std::vector<std::string> frames;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      cutter.append(std::string_view(stream).substr(at, chunk));
      // One append can complete several frames, so next() is called until it comes back empty.
      while (auto whole = cutter.next()) {
        frames.push_back(*whole);
      }
    }
    ASSERT_EQ(frames.size(), 3u) << "chunks of " << chunk;
    EXPECT_EQ(frames[0], frame(1, "abc"));
    EXPECT_EQ(frames[1], frame(2, ""));
    EXPECT_EQ(frameTag(frames[2]), 65535);
    EXPECT_FALSE(cutter.failed());
  }
}

TEST(GameFramesTest, CutterRefusesAnOverlongBody) {
  FrameCutter cutter;
  // A header alone, with a body length of 4294967295. It must be refused before any body arrives,
  // not waited for.
  cutter.append(fromHex("0001ffffffff"));
  // next() is also empty while a frame is merely incomplete; failed() tells the two apart.
  EXPECT_FALSE(cutter.next());
  EXPECT_TRUE(cutter.failed());
}

}  // namespace
}  // namespace standin
