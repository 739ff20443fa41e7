/*
 * Parses a whole text into a TJsonValue tree by recursive descent and writes strings back as JSON.
 * ReadJson wraps a TJsonReader, whose methods share one cursor into the text and each return false
 * at the first fault, so the caller gets either a complete value or nothing. Depth is counted once
 * per array or object, objects are capped at MaxMembers with duplicate keys refused, and integers
 * that do not fit int64_t stay jkNumber. AppendJsonString is the writing side, used for keys and
 * string values.
 */
#include "network/uNetJson.h"

#include <charconv>

#include "platform/uCharset.h"

// Linear search over Keys. ReadObject keeps Keys and Values the same length, so index i of a key
// names Values[i]. Only ReadObject fills Keys, so for a value read as anything else the result is
// nullptr.
const TJsonValue* TJsonValue::Find(std::string_view Key) const {
  for (size_t i = 0; i < Keys.size(); ++i)
    if (Keys[i] == Key) return &Values[i];
  return nullptr;
}

namespace {

// The most members an object may have: the protocol's objects have a handful, and the bound
// keeps the search for duplicate keys short.
constexpr size_t MaxMembers = 32;

// A recursive-descent reader over the text; every function returns false on the first fault.
class TJsonReader {
 public:
  TJsonReader(std::string_view Text, int32_t MaxDepth) : FText(Text), FMaxDepth(MaxDepth) {}

  // The value must be followed only by blanks: "1 2" or "{} x" fail because FPos stops short of
  // the end.
  bool ReadAll(TJsonValue& Value) {
    SkipBlanks();
    if (!ReadValue(Value, 0)) return false;
    SkipBlanks();
    return FPos == FText.size();
  }

 private:
  void SkipBlanks() {
    while (FPos < FText.size() &&
           (FText[FPos] == ' ' || FText[FPos] == '\t' || FText[FPos] == '\n' || FText[FPos] == '\r'))
      ++FPos;
  }
  bool Take(char C) {
    if (FPos < FText.size() && FText[FPos] == C) {
      ++FPos;
      return true;
    }
    return false;
  }
  // substr clamps at the text's end, so a truncated "tru" compares unequal instead of reading past
  // the end.
  bool TakeWord(std::string_view Word) {
    if (FText.substr(FPos, Word.size()) != Word) return false;
    FPos += Word.size();
    return true;
  }

  // An opening bracket raises the depth before ReadObject or ReadArray checks it. With MaxDepth 4
  // the results message ({ players: [ { words: [ ] } ] }) reaches exactly 4, and one more level
  // fails. Scalars add no level.
  bool ReadValue(TJsonValue& Value, int32_t Depth) {
    if (FPos >= FText.size()) return false;
    switch (FText[FPos]) {
      case '{': return ReadObject(Value, Depth + 1);
      case '[': return ReadArray(Value, Depth + 1);
      case '"': Value.Kind = jkString; return ReadString(Value.Text);
      case 't': Value.Kind = jkBool; Value.Bool = true; return TakeWord("true");
      case 'f': Value.Kind = jkBool; Value.Bool = false; return TakeWord("false");
      case 'n': Value.Kind = jkNull; return TakeWord("null");
      default: return ReadNumber(Value);
    }
  }

  bool ReadObject(TJsonValue& Value, int32_t Depth) {
    if (Depth > FMaxDepth) return false;
    Value.Kind = jkObject;
    ++FPos;
    SkipBlanks();
    // An empty object is accepted only right after '{'. After a ',' the loop demands a key string,
    // so a trailing comma such as {"a":1,} fails.
    if (Take('}')) return true;
    for (;;) {
      SkipBlanks();
      std::string Key;
      // The bound is checked before another key is read, so a 33rd member fails. Find on the
      // partly built object refuses a key already read, as in {"a":1,"a":2}.
      if (Value.Keys.size() >= MaxMembers || !ReadString(Key) || Value.Find(Key)) return false;
      SkipBlanks();
      if (!Take(':')) return false;
      SkipBlanks();
      TJsonValue Member;
      if (!ReadValue(Member, Depth)) return false;
      // Key and value are stored only after the value has been read in full, which keeps Keys and
      // Values the same length.
      Value.Keys.push_back(std::move(Key));
      Value.Values.push_back(std::move(Member));
      SkipBlanks();
      if (Take('}')) return true;
      if (!Take(',')) return false;
    }
  }

  bool ReadArray(TJsonValue& Value, int32_t Depth) {
    if (Depth > FMaxDepth) return false;
    Value.Kind = jkArray;
    ++FPos;
    SkipBlanks();
    // As in objects, a trailing comma fails because ReadValue is then handed ']'.
    if (Take(']')) return true;
    for (;;) {
      SkipBlanks();
      TJsonValue Item;
      if (!ReadValue(Item, Depth)) return false;
      Value.Items.push_back(std::move(Item));
      SkipBlanks();
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }

  // Four hex digits of a \u escape.
  bool ReadHex4(char32_t& Code) {
    // The test is a difference, and FPos never passes the size, so the subtraction cannot wrap.
    if (FText.size() - FPos < 4) return false;
    Code = 0;
    for (int i = 0; i < 4; ++i) {
      const char C = FText[FPos++];
      Code <<= 4;
      if (C >= '0' && C <= '9') Code |= static_cast<char32_t>(C - '0');
      else if (C >= 'a' && C <= 'f') Code |= static_cast<char32_t>(C - 'a' + 10);
      else if (C >= 'A' && C <= 'F') Code |= static_cast<char32_t>(C - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool ReadEscape(std::string& Out) {
    if (FPos >= FText.size()) return false;
    const char C = FText[FPos++];
    switch (C) {
      case '"': case '\\': case '/': Out += C; return true;
      case 'b': Out += '\b'; return true;
      case 'f': Out += '\f'; return true;
      case 'n': Out += '\n'; return true;
      case 'r': Out += '\r'; return true;
      case 't': Out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    char32_t Code = 0;
    if (!ReadHex4(Code)) return false;
    if (Code >= 0xDC00 && Code <= 0xDFFF) return false;  // a low surrogate alone
    if (Code >= 0xD800 && Code <= 0xDBFF) {
      char32_t Low = 0;
      if (!TakeWord("\\u") || !ReadHex4(Low) || Low < 0xDC00 || Low > 0xDFFF) return false;
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
    }
    AppendUtf8(Out, Code);
    return true;
  }

  bool ReadString(std::string& Out) {
    if (!Take('"')) return false;
    Out.clear();
    for (;;) {
      const size_t Start = FPos;
      // A run stops at a quote, a backslash or any byte below 0x20. Raw bytes are checked as UTF-8
      // one run at a time, and escapes append their own UTF-8.
      while (FPos < FText.size() && FText[FPos] != '"' && FText[FPos] != '\\' &&
             static_cast<unsigned char>(FText[FPos]) >= 0x20)
        ++FPos;
      const std::string_view Run = FText.substr(Start, FPos - Start);
      if (!IsValidUtf8(Run)) return false;
      Out += Run;
      // The text ended inside the string, so an unterminated string fails.
      if (FPos >= FText.size()) return false;
      const char C = FText[FPos++];
      if (C == '"') return true;
      if (C != '\\' || !ReadEscape(Out)) return false;  // a raw control character, or a bad escape
    }
  }

  bool ReadNumber(TJsonValue& Value) {
    const size_t Start = FPos;
    // The grammar is an optional minus, then a lone 0 or a digit 1 to 9 with more digits. For "01"
    // the reader stops after the 0, and the leftover 1 then fails in the caller.
    Take('-');
    if (Take('0')) {
    } else if (FPos < FText.size() && FText[FPos] >= '1' && FText[FPos] <= '9') {
      SkipDigits();
    } else {
      return false;
    }
    bool Integer = true;
    if (Take('.')) {
      if (!SkipDigits()) return false;
      Integer = false;
    }
    if (Take('e') || Take('E')) {
      // The exponent's sign is optional and may be + or -.
      if (!Take('+')) Take('-');
      if (!SkipDigits()) return false;
      Integer = false;
    }
    Value.Kind = jkNumber;
    // from_chars also reads the minus. A value beyond int64_t, such as 9223372036854775808,
    // returns an error and stays jkNumber, which TFields::Integer refuses.
    if (Integer) {
      const std::string_view Digits = FText.substr(Start, FPos - Start);
      const auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value.Integer);
      if (Error == std::errc() && End == Digits.data() + Digits.size()) Value.Kind = jkInteger;
    }
    return true;
  }
  // Skips decimal digits; false when there was none.
  bool SkipDigits() {
    const size_t Start = FPos;
    while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9') ++FPos;
    return FPos > Start;
  }

  std::string_view FText;
  size_t FPos = 0;
  int32_t FMaxDepth;
};

}  // namespace

std::optional<TJsonValue> ReadJson(std::string_view Text, int32_t MaxDepth) {
  TJsonValue Value;
  TJsonReader Reader(Text, MaxDepth);
  if (!Reader.ReadAll(Value)) return std::nullopt;
  return Value;
}

void AppendJsonString(std::string& Dest, std::string_view Text) {
  static constexpr char Hex[] = "0123456789abcdef";
  Dest += '"';
  for (const char C : Text) {
    const auto Byte = static_cast<unsigned char>(C);
    if (C == '"' || C == '\\') {
      Dest += '\\';
      Dest += C;
    } else if (Byte < 0x20) {
      Dest += "\\u00";
      Dest += Hex[Byte >> 4];
      Dest += Hex[Byte & 15];
    } else {
      Dest += C;
    }
  }
  Dest += '"';
}
