/*
 * These tests cover the character-set helpers: strict UTF-8 validation, conversion of 8-bit text
 * to UTF-8, repair of broken UTF-8, and conversion between UTF-16LE and UTF-8. AnsiToUtf8 keeps
 * valid UTF-8 as it is and otherwise reads every byte as Windows-1252. Faulty input is turned into
 * U+FFFD in every direction rather than rejected. The UTF-16 cases build their input bytes with a
 * local helper.
 */
#include "platform/uCharset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TValidCase {
  const char* Name;
  std::string Text;
  bool Valid;
};

// Writes each UTF-16 code unit low byte first. Characters outside the BMP are already surrogate
// pairs in the u16string, so they come out as two units.
std::string Utf16(std::u16string_view Text) {
  std::string Bytes;
  for (const char16_t C : Text) {
    Bytes += static_cast<char>(C & 0xFF);
    Bytes += static_cast<char>(C >> 8);
  }
  return Bytes;
}

}  // namespace

TEST(Charset, ValidatesUtf8) {
  // Several cases put a non-ASCII or bad byte after eight ASCII bytes, the word length the case
  // names refer to.
  const TValidCase Cases[] = {
      {"empty", "", true},
      {"ASCII longer than a word", "0123456789abcdefghij", true},
      {"two-byte", "\xC3\xA4", true},
      {"three-byte", "\xE2\x82\xAC", true},
      {"four-byte", "\xF0\x9F\x98\x80", true},
      {"largest", "\xF4\x8F\xBF\xBF", true},
      {"non-ASCII after 8 ASCII", "abcdefgh\xC3\xA4", true},
      {"overlong two-byte", "\xC0\xAF", false},
      {"overlong C1", "\xC1\xBF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"overlong four-byte", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"lone continuation", "a\x80", false},
      {"truncated at end", "abc\xE2\x82", false},
      {"bad continuation", "\xE2\x28\xA1", false},
      {"Windows-1252 text", "caf\xE9", false},
      {"bad byte after 8 ASCII", "abcdefgh\xFF", false},
  };
  for (const TValidCase& C : Cases) EXPECT_EQ(IsValidUtf8(C.Text), C.Valid) << C.Name;
}

struct TConvertCase {
  const char* Name;
  std::string In;
  std::string Out;
};

// Bytes that Windows-1252 leaves undefined are mapped as in ISO-8859-1, to the code point of the
// same value.
TEST(Charset, AnsiTextKeepsUtf8AndReadsOtherBytesAsWindows1252) {
  const TConvertCase Cases[] = {
      {"ASCII", "plain", "plain"},
      {"valid UTF-8 unchanged", "\xC3\xA4\xE2\x82\xAC", "\xC3\xA4\xE2\x82\xAC"},
      {"Latin-1 range", "\xE4\xF6\xFC\xDF\xA0\xFF", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC2\xA0\xC3\xBF"},
      {"Windows-1252 specials", "\x80\x85\x8A\x93\x94\x99\x9F",
       "\xE2\x82\xAC\xE2\x80\xA6\xC5\xA0\xE2\x80\x9C\xE2\x80\x9D\xE2\x84\xA2\xC5\xB8"},
      {"undefined five as ISO-8859-1", "\x81\x8D\x8F\x90\x9D",
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      // One byte that breaks UTF-8 makes the whole text 8-bit, also its UTF-8 look-alikes.
      {"mixed", "\xC3\xA4\xE9", "\xC3\x83\xC2\xA4\xC3\xA9"},
  };
  for (const TConvertCase& C : Cases) {
    EXPECT_EQ(AnsiToUtf8(C.In), C.Out) << C.Name;
    // Whichever path is taken, the result must be valid UTF-8.
    EXPECT_TRUE(IsValidUtf8(AnsiToUtf8(C.In))) << C.Name;
  }
  // Every byte maps to exactly one code point.
  std::string All;
  for (int B = 0; B < 256; ++B) All += static_cast<char>(B);
  const std::string Converted = Windows1252ToUtf8(All);
  EXPECT_TRUE(IsValidUtf8(Converted));
  size_t CodePoints = 0;
  // Counts the bytes that are not continuation bytes (10xxxxxx), one per code point.
  for (const char C : Converted) CodePoints += (static_cast<unsigned char>(C) & 0xC0) != 0x80;
  EXPECT_EQ(CodePoints, 256u);
}

// R is U+FFFD in UTF-8. A truncated but well-begun sequence yields one R. Bytes that can never
// start a valid sequence, such as an encoded surrogate, yield one R each. A good sequence right
// after a lone lead byte is kept.
TEST(Charset, SanitizeReplacesEachMaximalBadPart) {
  const std::string R = "\xEF\xBF\xBD";
  const TConvertCase Cases[] = {
      {"valid unchanged", "a\xC3\xA4z", "a\xC3\xA4z"},
      {"lone byte", "a\xFF" "b", "a" + R + "b"},
      {"truncated sequence is one part", "a\xE2\x82" "b", "a" + R + "b"},
      {"truncated at end", "ab\xF0\x9F\x98", "ab" + R},
      {"two lone continuations", "\x80\x80", R + R},
      {"surrogate bytes", "\xED\xA0\x80", R + R + R},
      {"good after bad", "\xC3" "\xC3\xA4", R + "\xC3\xA4"},
  };
  for (const TConvertCase& C : Cases) EXPECT_EQ(SanitizeUtf8(C.In), C.Out) << C.Name;
}

TEST(Charset, Utf16LERoundTripAndBadUnits) {
  // Lone surrogates and a trailing odd byte each become one U+FFFD, and a NUL unit stays a NUL
  // byte.
  const TConvertCase Cases[] = {
      {"ASCII", Utf16(u"abc"), "abc"},
      {"BMP", Utf16(u"\u00E4\u20AC\uFFFF"), "\xC3\xA4\xE2\x82\xAC\xEF\xBF\xBF"},
      {"pair", Utf16(u"\U0001F600x"), "\xF0\x9F\x98\x80x"},
      {"lone high surrogate", Utf16(u"a") + std::string("\x00\xD8", 2) + Utf16(u"b"), "a\xEF\xBF\xBD" "b"},
      {"lone low surrogate", std::string("\x00\xDC", 2), "\xEF\xBF\xBD"},
      {"high at end", std::string("\x3D\xD8", 2), "\xEF\xBF\xBD"},
      {"odd byte", Utf16(u"a") + "b", "a\xEF\xBF\xBD"},
      {"NUL unit", std::string("\x00\x00", 2), std::string(1, '\0')},
  };
  for (const TConvertCase& C : Cases) EXPECT_EQ(Utf16LEToUtf8(C.In), C.Out) << C.Name;

  const std::u16string Texts[] = {u"", u"x", u"\u00E4\u20AC", u"\U0001F600\U0010FFFF", u"\r\n"};
  // Valid UTF-16, including the highest code point, survives the trip to UTF-8 and back unchanged.
  for (const std::u16string& T : Texts) {
    const std::string Bytes = Utf16(T);
    EXPECT_EQ(Utf8ToUtf16LE(Utf16LEToUtf8(Bytes)), Bytes);
  }
  // In the opposite direction, a bad byte and a truncated sequence each give one U+FFFD.
  EXPECT_EQ(Utf8ToUtf16LE("a\xFF" "b"), Utf16(u"a\uFFFDb"));
  EXPECT_EQ(Utf8ToUtf16LE("\xE2\x82"), Utf16(u"\uFFFD"));
}
