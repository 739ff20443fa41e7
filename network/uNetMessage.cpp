/*
 * Reads and writes the protocol's messages and checks player names and words. ReadNetMessage runs
 * from cheap checks to detailed ones: byte size, then a JSON parse to an object, then version and
 * type, and finally ReadFields reads the type's own fields through TFields, whose getters check
 * kind and range. Names and words are checked by decoding them to code points with CleanText.
 * WriteNetMessage builds the text directly in a fixed field order, starting with "v" so that
 * AppendKey can always lead with a comma. Reading and writing share NetMessageTypeNames and
 * NetReasonNames, whose indices are the enum values.
 */
#include "network/uNetMessage.h"

#include <algorithm>
#include <optional>

#include "foundation/uTranslate.h"
#include "game/uBoardCode.h"
#include "network/uNetJson.h"
#include "platform/uCharset.h"

namespace {

// The code points of Text, which is valid UTF-8.
std::u32string CodePoints(std::string_view Text) {
  std::u32string Codes;
  for (size_t i = 0; i < Text.size();) {
    const auto Lead = static_cast<unsigned char>(Text[i]);
    // The length comes from the lead byte: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
    // otherwise four. The mask 0x7F >> Length keeps the lead's payload bits (0x1F, 0x0F, 0x07).
    // For C3 A9: 0xC3 & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9. The caller has already checked the
    // UTF-8, which keeps i + k in range.
    const size_t Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
    char32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
    for (size_t k = 1; k < Length; ++k) Code = (Code << 6) | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
    Codes += Code;
    i += Length;
  }
  return Codes;
}

// Control characters and those that turn the direction of text shown after them.
bool IsControl(char32_t C) {
  // CleanText tests every code point with this, so one such character anywhere refuses the whole
  // text.
  return C < 0x20 || (C >= 0x7F && C <= 0x9F) || C == 0x2028 || C == 0x2029 || (C >= 0x202A && C <= 0x202E) ||
         (C >= 0x2066 && C <= 0x2069);
}

bool IsBlank(char32_t C) {
  // Covers the no-break space, the spaces from U+2000, the zero-width space U+200B and U+FEFF. It
  // is applied to a name's two ends and to every character of a word.
  return C == 0x20 || C == 0xA0 || C == 0x1680 || (C >= 0x2000 && C <= 0x200B) || C == 0x202F || C == 0x205F ||
         C == 0x3000 || C == 0xFEFF;
}

// The code points of a text of at most MaxLength characters without control characters;
// nothing otherwise.
std::optional<std::u32string> CleanText(std::string_view Text, size_t MaxLength) {
  // A code point takes at most 4 bytes, so a text longer than MaxLength * 4 bytes must hold too
  // many characters and is refused before decoding; for names that is 128 bytes. Empty text is
  // refused here, so callers may use front() and back().
  if (Text.empty() || Text.size() > MaxLength * 4 || !IsValidUtf8(Text)) return std::nullopt;
  std::u32string Codes = CodePoints(Text);
  // The exact limit counts code points, not bytes: a name of 32 characters of two bytes each (64
  // bytes) passes.
  if (Codes.size() > MaxLength || std::any_of(Codes.begin(), Codes.end(), IsControl)) return std::nullopt;
  return Codes;
}

// The typed fields of a JSON object; each getter is false when the field is missing or of
// another kind.
class TFields {
 public:
  explicit TFields(const TJsonValue& Object) : FObject(Object) {}

  bool Text(std::string_view Key, std::string& Out) const {
    const TJsonValue* Value = FObject.Find(Key);
    if (!Value || Value->Kind != jkString) return false;
    Out = Value->Text;
    return true;
  }
  // Min and Max are inclusive. A number with a fraction or exponent is jkNumber and fails here
  // even when its value is whole.
  bool Integer(std::string_view Key, int64_t Min, int64_t Max, int64_t& Out) const {
    const TJsonValue* Value = FObject.Find(Key);
    if (!Value || Value->Kind != jkInteger || Value->Integer < Min || Value->Integer > Max) return false;
    Out = Value->Integer;
    return true;
  }
  bool Bool(std::string_view Key, bool& Out) const {
    const TJsonValue* Value = FObject.Find(Key);
    if (!Value || Value->Kind != jkBool) return false;
    Out = Value->Bool;
    return true;
  }
  // An array of strings each passing Valid.
  template <typename TValid>
  bool Texts(std::string_view Key, TValid Valid, std::vector<std::string>& Out) const {
    const TJsonValue* Value = FObject.Find(Key);
    if (!Value || Value->Kind != jkArray) return false;
    // On failure, Out may still hold the items before the bad one; ReadNetMessage then resets the
    // whole message.
    Out.clear();
    for (const TJsonValue& Item : Value->Items) {
      if (Item.Kind != jkString || !Valid(Item.Text)) return false;
      Out.push_back(Item.Text);
    }
    return true;
  }
  const TJsonValue* Array(std::string_view Key) const {
    const TJsonValue* Value = FObject.Find(Key);
    return Value && Value->Kind == jkArray ? Value : nullptr;
  }

 private:
  const TJsonValue& FObject;
};

bool ReadReason(const TFields& Fields, TNetReason& Reason) {
  std::string Name;
  if (!Fields.Text("reason", Name)) return false;
  // The search starts after the first name, so nrNone can never arrive as a reason. The found
  // index is the enum value because the array follows enumerator order.
  const auto Found = std::find(NetReasonNames.begin() + 1, NetReasonNames.end(), Name);
  if (Found == NetReasonNames.end()) return false;
  Reason = static_cast<TNetReason>(Found - NetReasonNames.begin());
  return true;
}

bool ReadResults(const TFields& Fields, int32_t MaxWordLetters, std::vector<TNetPlayerResult>& Results) {
  const TJsonValue* Players = Fields.Array("players");
  // At most MaxNetPlayers lines, and each must be an object carrying all five fields.
  if (!Players || Players->Items.size() > static_cast<size_t>(MaxNetPlayers)) return false;
  const auto ValidWord = [MaxWordLetters](const std::string& Word) { return IsValidNetWord(Word, MaxWordLetters); };
  for (const TJsonValue& Player : Players->Items) {
    if (Player.Kind != jkObject) return false;
    const TFields Line(Player);
    TNetPlayerResult Result;
    int64_t Score = 0;
    const TJsonValue* Points = Line.Array("points");
    if (!Line.Text("name", Result.Name) || !IsValidNetName(Result.Name) ||
        !Line.Integer("score", 0, INT32_MAX, Score) || !Line.Bool("left", Result.Left) ||
        !Line.Texts("words", ValidWord, Result.Words) || !Points || Points->Items.size() != Result.Words.size())
      return false;
    // The range 0 to INT32_MAX checked above makes this cast lossless.
    Result.Score = static_cast<int32_t>(Score);
    for (const TJsonValue& Item : Points->Items) {
      // Each word's points must lie between 0 and 1000, one entry per word as checked above.
      if (Item.Kind != jkInteger || Item.Integer < 0 || Item.Integer > 1000) return false;
      Result.Points.push_back(static_cast<int32_t>(Item.Integer));
    }
    Results.push_back(std::move(Result));
  }
  return true;
}

// The fields of Message's type from Fields; false when one is missing or wrong.
bool ReadFields(const TFields& Fields, int32_t MaxWordLetters, TNetMessage& Message) {
  const auto ValidWord = [MaxWordLetters](const std::string& Word) { return IsValidNetWord(Word, MaxWordLetters); };
  const auto ValidName = [](const std::string& Name) { return IsValidNetName(Name); };
  int64_t Number = 0;
  switch (Message.Type) {
    case nmHello:
      // The join code is only bounded here, to 16 bytes; its value is not checked by the reader.
      return Fields.Text("name", Message.Name) && IsValidNetName(Message.Name) && Fields.Text("code", Message.Code) &&
             Message.Code.size() <= 16;
    case nmWelcome:
      return Fields.Text("name", Message.Name) && IsValidNetName(Message.Name) && Fields.Bool("waiting", Message.Waiting);
    case nmRefuse:
    case nmBye:
      return ReadReason(Fields, Message.Reason);
    case nmLobby:
      return Fields.Texts("players", ValidName, Message.Players) &&
             Message.Players.size() <= static_cast<size_t>(MaxNetPlayers);
    case nmStart:
      // The board must parse as a board code without error, the time must be 1 to MaxNetGameTime
      // seconds, and "at" may be any non-negative millisecond value.
      if (!Fields.Text("board", Message.Board) || ParseBoardCode(Message.Board).Error != bcNone ||
          !Fields.Integer("time", 1, MaxNetGameTime, Number))
        return false;
      Message.GameTime = static_cast<int32_t>(Number);
      return Fields.Integer("at", 0, INT64_MAX, Message.Time);
    case nmWord:
      return Fields.Text("word", Message.Word) && IsValidNetWord(Message.Word, MaxWordLetters);
    case nmWords:
      return Fields.Texts("words", ValidWord, Message.Words);
    case nmResults:
      return ReadResults(Fields, MaxWordLetters, Message.Results);
    case nmAgain:
      // again carries nothing beyond "v" and "type".
      return true;
    case nmPing:
      return Fields.Integer("t", 0, INT64_MAX, Message.Time);
    case nmPong:
      return Fields.Integer("t", 0, INT64_MAX, Message.Time) && Fields.Integer("host", 0, INT64_MAX, Message.HostTime);
  }
  // Reached only if Type holds no enumerator; such a message reads as a field fault.
  return false;
}

// Always writes a leading comma, so it must follow an earlier member. This is why every object
// starts with "v" and each result's name key is written inline.
void AppendKey(std::string& Out, std::string_view Key) {
  Out += ',';
  AppendJsonString(Out, Key);
  Out += ':';
}

void AppendTexts(std::string& Out, const std::vector<std::string>& Texts) {
  Out += '[';
  for (size_t i = 0; i < Texts.size(); ++i) {
    if (i > 0) Out += ',';
    AppendJsonString(Out, Texts[i]);
  }
  Out += ']';
}

}  // namespace

bool IsValidNetName(std::string_view Name) {
  const std::optional<std::u32string> Codes = CleanText(Name, MaxNetNameLength);
  return Codes && !IsBlank(Codes->front()) && !IsBlank(Codes->back());
}

bool IsValidNetWord(std::string_view Word, int32_t MaxLetters) {
  if (MaxLetters <= 0) return false;
  const std::optional<std::u32string> Codes = CleanText(Word, static_cast<size_t>(MaxLetters));
  return Codes && std::none_of(Codes->begin(), Codes->end(), IsBlank);
}

TNetRead ReadNetMessage(std::string_view Text, int32_t MaxWordLetters) {
  TNetRead Read;
  // The size is checked before parsing, so an oversized text costs no parsing.
  if (Text.size() > MaxNetMessageBytes) {
    Read.Error = nrTooLong;
    return Read;
  }
  const std::optional<TJsonValue> Value = ReadJson(Text, MaxNetJsonDepth);
  if (!Value || Value->Kind != jkObject) {
    Read.Error = nrGarbage;
    return Read;
  }
  const TFields Fields(*Value);
  int64_t Version = 0;
  std::string Type;
  // "v" must be an integer of at least 1 and "type" must be a string. A JSON object lacking either
  // gives nrField, not nrGarbage.
  if (!Fields.Integer("v", 1, INT64_MAX, Version) || !Fields.Text("type", Type)) {
    Read.Error = nrField;
    return Read;
  }
  // Only a newer version is refused: v 2 gives nrVersion, while v 1 reads on.
  if (Version > NetProtocolVersion) {
    Read.Error = nrVersion;
    return Read;
  }
  const auto Found = std::find(NetMessageTypeNames.begin(), NetMessageTypeNames.end(), Type);
  if (Found == NetMessageTypeNames.end()) {
    Read.Error = nrUnknownType;
    return Read;
  }
  // The index of the found name is the enum value, since NetMessageTypeNames follows enumerator
  // order.
  Read.Message.Type = static_cast<TNetMessageType>(Found - NetMessageTypeNames.begin());
  if (!ReadFields(Fields, MaxWordLetters, Read.Message)) {
    Read.Error = nrField;
    // Resets the message so that fields read before the failing one do not reach the caller along
    // with the error.
    Read.Message = TNetMessage();
  }
  return Read;
}

std::string WriteNetMessage(const TNetMessage& Message) {
  // Opening with the version lets every later key go through AppendKey.
  std::string Out = "{\"v\":" + std::to_string(NetProtocolVersion);
  AppendKey(Out, "type");
  AppendJsonString(Out, NetMessageTypeNames[Message.Type]);
  switch (Message.Type) {
    case nmHello:
      AppendKey(Out, "name");
      AppendJsonString(Out, Message.Name);
      AppendKey(Out, "code");
      AppendJsonString(Out, Message.Code);
      break;
    case nmWelcome:
      AppendKey(Out, "name");
      AppendJsonString(Out, Message.Name);
      AppendKey(Out, "waiting");
      Out += Message.Waiting ? "true" : "false";
      break;
    case nmRefuse:
    case nmBye:
      AppendKey(Out, "reason");
      AppendJsonString(Out, NetReasonNames[Message.Reason]);
      break;
    case nmLobby:
      AppendKey(Out, "players");
      AppendTexts(Out, Message.Players);
      break;
    case nmStart:
      AppendKey(Out, "board");
      AppendJsonString(Out, Message.Board);
      AppendKey(Out, "time");
      Out += std::to_string(Message.GameTime);
      AppendKey(Out, "at");
      Out += std::to_string(Message.Time);
      break;
    case nmWord:
      AppendKey(Out, "word");
      AppendJsonString(Out, Message.Word);
      break;
    case nmWords:
      AppendKey(Out, "words");
      AppendTexts(Out, Message.Words);
      break;
    case nmResults:
      AppendKey(Out, "players");
      Out += '[';
      for (size_t i = 0; i < Message.Results.size(); ++i) {
        const TNetPlayerResult& Result = Message.Results[i];
        // The first result opens without a comma and later ones with one. The name key is written
        // inline because AppendKey would put a comma right after '{'.
        Out += i > 0 ? ",{\"name\":" : "{\"name\":";
        AppendJsonString(Out, Result.Name);
        AppendKey(Out, "score");
        Out += std::to_string(Result.Score);
        AppendKey(Out, "left");
        Out += Result.Left ? "true" : "false";
        AppendKey(Out, "words");
        AppendTexts(Out, Result.Words);
        AppendKey(Out, "points");
        Out += '[';
        // Points are written as bare integers, comma-separated, matching the reader's jkInteger
        // check.
        for (size_t k = 0; k < Result.Points.size(); ++k) Out += (k > 0 ? "," : "") + std::to_string(Result.Points[k]);
        Out += "]}";
      }
      Out += ']';
      break;
    case nmAgain:
      break;
    case nmPing:
      AppendKey(Out, "t");
      Out += std::to_string(Message.Time);
      break;
    case nmPong:
      AppendKey(Out, "t");
      Out += std::to_string(Message.Time);
      AppendKey(Out, "host");
      Out += std::to_string(Message.HostTime);
      break;
  }
  Out += '}';
  return Out;
}

// Looks up the English text by the enum value and passes it through TranslateText.
std::string NetReasonText(TNetReason Reason) {
  return TranslateText(std::string(NetReasonTexts[Reason]));
}
