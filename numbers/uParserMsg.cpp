/*
 * Collects parser messages in order and turns them into text. Add appends a record, and ToStrings
 * writes one line per record as "[level] (line, first..last): text" with positions made 1-based.
 * ToString joins those lines with CR LF, and ShowAndClear shows them in one warning and then
 * empties the list.
 */
#include "numbers/uParserMsg.h"

#include "foundation/uTranslate.h"
#include "messages/uMessages.h"
#include "numbers/uOutputFormat.h"

void TParserMessages::Add(uint32_t FileNameIndex, uint32_t Line, uint32_t X0, uint32_t X1,
                          const std::string& Text, TMessageLevel MsgType) {
  TParserMessage m;
  m.FileNameIndex = FileNameIndex;
  m.Line = Line;
  m.X0 = X0;
  m.X1 = X1;
  m.Text = Text;
  m.MsgType = MsgType;
  FMessages.push_back(std::move(m));
}

void TParserMessages::ToStrings(std::vector<std::string>& Lines) const {
  // Stored positions count from 0; widening to int64_t keeps the +1 from wrapping at the uint32_t
  // maximum.
  const auto Num = [](uint32_t v) {
    return FormatNumber(static_cast<int64_t>(v) + 1, nfLocale);
  };
  for (const auto& m : FMessages) {
    // Any level past mlNone is shown as mlNone before it indexes MessageLevelNames.
    const auto Level = m.MsgType <= mlNone ? m.MsgType : mlNone;
    std::string s = "[";
    s += TranslateText(std::string(MessageLevelNames[Level]));
    s += "] (";
    s += Num(m.Line);
    s += ", ";
    s += Num(m.X0);
    s += "..";
    s += Num(m.X1);
    s += "): ";
    s += m.Text;
    Lines.push_back(std::move(s));
  }
}

std::string TParserMessages::ToString() const {
  std::vector<std::string> Lines;
  ToStrings(Lines);
  std::string s;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i > 0) s += "\r\n";
    s += Lines[i];
  }
  return s;
}

void TParserMessages::ShowAndClear(const std::string& FileName) {
  if (FMessages.empty()) return;
  // The text is built before the list is cleared.
  const std::string Text = ToString();
  FMessages.clear();
  if (FileName.empty()) {
    ShowWarning("Parsing\n%1", {Text});
  } else {
    ShowWarning("Parsing file %1\n%2", {FileName, Text});
  }
}
