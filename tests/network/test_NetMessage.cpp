/*
 * Checks the network message format: ReadNetMessage turns text into a TNetMessage or a refusal
 * reason, WriteNetMessage writes it back, and ReadJson and AppendJsonString form the JSON layer
 * beneath. Tables of text and expected reasons run through ExpectReads, grouped as malformed text,
 * wrong fields and exact limits. A round trip writes each message type and reads it back
 * unchanged. The JSON tests pin the integer range, surrogate pairs, depth and member limits, and
 * escaping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/uNetJson.h"
#include "network/uNetMessage.h"

namespace {

struct TReadCase {
  const char* What;
  std::string Text;
  TNetReason Expected;
};

// Reasons are compared through NetReasonNames so a failure prints names; the default of 16 letters
// fits a 4x4 board, so a 16-letter word passes and a 17-letter one fails.
void ExpectReads(const std::vector<TReadCase>& Cases, int32_t MaxWordLetters = 16) {
  for (const TReadCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    const TNetRead Read = ReadNetMessage(Case.Text, MaxWordLetters);
    // Only the first 200 characters are printed, as some cases are megabytes long.
    EXPECT_EQ(NetReasonNames[Read.Error], NetReasonNames[Case.Expected]) << Case.Text.substr(0, 200);
    if (Read.Error != nrNone) {
      // Any refusal must leave a default message, so no partly read fields survive.
      EXPECT_EQ(Read.Message, TNetMessage()) << "a refused message leaves nothing behind";
    }
  }
}

TEST(NetMessage, RefusesWhatIsNoMessage) {
  // Text that is not exactly one well-formed JSON object gives nrGarbage, including nesting deeper
  // than the reader allows; size overflow gives nrTooLong whatever the content.
  ExpectReads({
      {"empty", "", nrGarbage},
      {"blanks", "  \n ", nrGarbage},
      {"binary", std::string("\x00\xff\xfe{", 4), nrGarbage},
      {"an array", "[1,2]", nrGarbage},
      {"a string", "\"hello\"", nrGarbage},
      {"unclosed object", "{\"v\":1,\"type\":\"again\"", nrGarbage},
      {"trailing text", "{\"v\":1,\"type\":\"again\"} x", nrGarbage},
      {"two objects", "{\"v\":1,\"type\":\"again\"}{}", nrGarbage},
      {"single quotes", "{'v':1,'type':'again'}", nrGarbage},
      {"trailing comma", "{\"v\":1,\"type\":\"again\",}", nrGarbage},
      {"duplicate key", "{\"v\":1,\"type\":\"again\",\"type\":\"bye\"}", nrGarbage},
      {"raw control character", "{\"v\":1,\"type\":\"ag\nain\"}", nrGarbage},
      {"invalid UTF-8", "{\"v\":1,\"type\":\"hello\",\"name\":\"a\xc3\",\"code\":\"1\"}", nrGarbage},
      {"lone surrogate", "{\"v\":1,\"type\":\"hello\",\"name\":\"\\ud800\",\"code\":\"1\"}", nrGarbage},
      {"bad escape", "{\"v\":1,\"type\":\"\\q\"}", nrGarbage},
      {"leading zero", "{\"v\":01,\"type\":\"again\"}", nrGarbage},
      {"too deep", "{\"v\":1,\"type\":\"again\",\"x\":[[[[1]]]]}", nrGarbage},
      {"deep bomb", std::string(30000, '[') + std::string(30000, ']'), nrGarbage},
      {"10 MB", "{\"v\":1,\"type\":\"word\",\"word\":\"" + std::string(10 * 1024 * 1024, 'A') + "\"}", nrTooLong},
      {"one byte over 64 KiB", std::string(MaxNetMessageBytes + 1, ' '), nrTooLong},
  });
}

TEST(NetMessage, RefusesWrongFieldsVersionsAndTypes) {
  // A version of 2 gives nrVersion even with an unknown type, so the version is judged before the
  // type; a version that is not a positive integer, or is too large for one, gives nrField.
  ExpectReads({
      {"no version", "{\"type\":\"again\"}", nrField},
      {"version as text", "{\"v\":\"1\",\"type\":\"again\"}", nrField},
      {"version 0", "{\"v\":0,\"type\":\"again\"}", nrField},
      {"version 1.5", "{\"v\":1.5,\"type\":\"again\"}", nrField},
      {"newer version", "{\"v\":2,\"type\":\"again\"}", nrVersion},
      {"newer version of an unknown type", "{\"v\":2,\"type\":\"chat\"}", nrVersion},
      {"huge version", "{\"v\":99999999999999999999,\"type\":\"again\"}", nrField},
      {"unknown type", "{\"v\":1,\"type\":\"chat\"}", nrUnknownType},
      {"type as number", "{\"v\":1,\"type\":3}", nrField},
      {"hello without code", "{\"v\":1,\"type\":\"hello\",\"name\":\"Ann\"}", nrField},
      {"code as number", "{\"v\":1,\"type\":\"hello\",\"name\":\"Ann\",\"code\":1234}", nrField},
      {"name of 1,000 characters", "{\"v\":1,\"type\":\"hello\",\"name\":\"" + std::string(1000, 'n') + "\",\"code\":\"1\"}",
       nrField},
      {"name with a control character", "{\"v\":1,\"type\":\"hello\",\"name\":\"A\\u0007n\",\"code\":\"1\"}", nrField},
      {"name with a direction override", "{\"v\":1,\"type\":\"hello\",\"name\":\"A\xe2\x80\xaen\",\"code\":\"1\"}",
       nrField},
      {"blank name", "{\"v\":1,\"type\":\"hello\",\"name\":\" Ann\",\"code\":\"1\"}", nrField},
      {"empty name", "{\"v\":1,\"type\":\"hello\",\"name\":\"\",\"code\":\"1\"}", nrField},
      {"word too long for the board", "{\"v\":1,\"type\":\"word\",\"word\":\"ABCDEFGHIJKLMNOPQ\"}", nrField},
      {"word with a blank", "{\"v\":1,\"type\":\"word\",\"word\":\"AB CD\"}", nrField},
      {"words holding a number", "{\"v\":1,\"type\":\"words\",\"words\":[\"CAT\",7]}", nrField},
      {"start with a bad board code", "{\"v\":1,\"type\":\"start\",\"board\":\"4x4-AAA\",\"time\":10,\"at\":5}", nrField},
      {"start of no time", "{\"v\":1,\"type\":\"start\",\"board\":\"4x4-RQX-7J76T6SAB92\",\"time\":0,\"at\":5}",
       nrField},
      {"start at a negative moment", "{\"v\":1,\"type\":\"start\",\"board\":\"4x4-RQX-7J76T6SAB92\",\"time\":9,\"at\":-5}",
       nrField},
      {"unknown reason", "{\"v\":1,\"type\":\"bye\",\"reason\":\"rm -rf\"}", nrField},
      {"empty reason", "{\"v\":1,\"type\":\"refuse\",\"reason\":\"\"}", nrField},
      {"results without points", "{\"v\":1,\"type\":\"results\",\"players\":[{\"name\":\"A\",\"score\":1,\"left\":false,"
                                 "\"words\":[\"CAT\"]}]}", nrField},
      {"results of a negative score", "{\"v\":1,\"type\":\"results\",\"players\":[{\"name\":\"A\",\"score\":-1,"
                                      "\"left\":false,\"words\":[],\"points\":[]}]}", nrField},
      {"lobby of 17 players", "{\"v\":1,\"type\":\"lobby\",\"players\":[\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\","
                              "\"i\",\"j\",\"k\",\"l\",\"m\",\"n\",\"o\",\"p\",\"q\"]}", nrField},
  });
}

TEST(NetMessage, ReadsWhatItWrites) {
  // The values hold quotes, a backslash and non-ASCII letters, so the writer's escaping and the
  // reader's decoding are both exercised.
  TNetMessage Hello{.Type = nmHello, .Name = "Ann \"the\" \\ Zoë", .Code = "0042"};
  TNetMessage Welcome{.Type = nmWelcome, .Name = "Bob", .Waiting = true};
  TNetMessage Refuse{.Type = nmRefuse, .Reason = nrBlocked};
  TNetMessage Lobby{.Type = nmLobby, .Players = {"Host", "Ann", "Жанна"}};
  TNetMessage Start{.Type = nmStart, .Board = "4x4-RQX-7J76T6SAB92", .GameTime = 180, .Time = 1234567890123};
  TNetMessage Word{.Type = nmWord, .Word = "QUIET"};
  TNetMessage Words{.Type = nmWords, .Words = {"CAT", "ŽÁBA"}};
  TNetMessage Results{.Type = nmResults,
                      .Results = {{"Ann", 3, false, {"CAT", "QUIET"}, {0, 3}}, {"Bob", 0, true, {"CAT"}, {0}}}};
  TNetMessage Ping{.Type = nmPing, .Time = 77};
  TNetMessage Pong{.Type = nmPong, .Time = 77, .HostTime = 99};
  for (const TNetMessage& Message :
       {Hello, Welcome, Refuse, Lobby, Start, Word, Words, Results, TNetMessage{.Type = nmAgain}, Ping, Pong,
        TNetMessage{.Type = nmBye, .Reason = nrHostLeft}}) {
    const std::string Text = WriteNetMessage(Message);
    // The written text serves as the trace, so a failing case shows it.
    SCOPED_TRACE(Text);
    const TNetRead Read = ReadNetMessage(Text, 16);
    ASSERT_EQ(Read.Error, nrNone);
    EXPECT_EQ(Read.Message, Message);
  }
}

// An "again" message padded with an unknown field to Size bytes.
std::string Padded(size_t Size) {
  const std::string Head = "{\"v\":1,\"type\":\"again\",\"pad\":\"";
  return Head + std::string(Size - Head.size() - 2, 'x') + "\"}";
}

TEST(NetMessage, ReadsAtTheLimits) {
  // Names allow 32 characters, not bytes: 32 two-byte characters, 64 bytes in all, pass while 33
  // one-byte ones fail; exactly MaxNetMessageBytes passes and one byte more is too long.
  ExpectReads({
      {"name of 32 characters", "{\"v\":1,\"type\":\"hello\",\"name\":\"" + std::string(32, 'n') + "\",\"code\":\"1\"}",
       nrNone},
      {"name of 33 characters", "{\"v\":1,\"type\":\"hello\",\"name\":\"" + std::string(33, 'n') + "\",\"code\":\"1\"}",
       nrField},
      {"name of 32 two-byte characters",
       "{\"v\":1,\"type\":\"hello\",\"name\":\"" + [] {
         std::string S;
         for (int i = 0; i < 32; ++i) S += "\xc3\xa9";
         return S;
       }() + "\",\"code\":\"1\"}",
       nrNone},
      {"word as long as the board allows", "{\"v\":1,\"type\":\"word\",\"word\":\"ABCDEFGHIJKLMNOP\"}", nrNone},
      {"escaped word", "{\"v\":1,\"type\":\"word\",\"word\":\"\\u010c\\u00c1P\"}", nrNone},
      {"unknown fields are ignored", "{\"v\":1,\"type\":\"again\",\"more\":{\"a\":[1,2]},\"x\":null}", nrNone},
      {"blanks around", " \r\n{ \"v\" : 1 , \"type\" : \"again\" }\t", nrNone},
      {"exactly 64 KiB", Padded(MaxNetMessageBytes), nrNone},
      {"64 KiB and one byte", Padded(MaxNetMessageBytes + 1), nrTooLong},
  });
  const TNetRead Escaped = ReadNetMessage("{\"v\":1,\"type\":\"word\",\"word\":\"\\u010c\\u00c1P\"}", 16);
  EXPECT_EQ(Escaped.Message.Word, "\xc4\x8c\xc3\x81P");
}

TEST(NetJson, KeepsIntegersAndPairsSurrogates) {
  // The second argument is the nesting limit, and [[1]] needs 2; INT64_MIN stays an exact integer,
  // 1e3 counts as a general number, and the surrogate pair joins into one four-byte character.
  const auto Value = ReadJson("{\"a\":-9223372036854775808,\"b\":1e3,\"c\":\"\\ud83d\\ude00\",\"d\":[true,null]}", 3);
  ASSERT_TRUE(Value);
  EXPECT_EQ(Value->Find("a")->Kind, jkInteger);
  EXPECT_EQ(Value->Find("a")->Integer, INT64_MIN);
  EXPECT_EQ(Value->Find("b")->Kind, jkNumber);
  EXPECT_EQ(Value->Find("c")->Text, "\xf0\x9f\x98\x80");
  EXPECT_EQ(Value->Find("d")->Items.size(), 2u);
  EXPECT_FALSE(ReadJson("[[1]]", 1));
  EXPECT_TRUE(ReadJson("[[1]]", 2));
  std::string Many = "{";
  // Keys k0 to k32 make 33 members, one above the limit.
  for (int i = 0; i < 33; ++i) Many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  EXPECT_FALSE(ReadJson(Many + "}", 1)) << "objects hold at most 32 members";
}

TEST(NetJson, EscapesWhatItWrites) {
  std::string Out;
  AppendJsonString(Out, std::string("a\"b\\c\n\x01", 7));
  EXPECT_EQ(Out, "\"a\\\"b\\\\c\\u000a\\u0001\"");
}

}  // namespace
