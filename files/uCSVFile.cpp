#include "files/uCSVFile.h"

#include <cstring>

#include "files/uByteScan.h"

std::string DelimitedLine(const TArrayOfString& Fields) {
  std::string line;
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& f = Fields[i];
    const bool quote = f.find_first_of("\t,;\"") != std::string::npos;
    if (quote) line += '"';
    for (const char c : f) {
      if (c == '"') line += "\"\"";
      else line += c == '\r' || c == '\n' ? ' ' : c;
    }
    if (quote) line += '"';
  }
  return line + '\n';
}

void SplitDelimitedLine(std::string_view Line, int32_t ColumnCount, TArrayOfString& Fields) {
  size_t Index = 0;
  // The string that receives field Index, or nullptr when the field is dropped.
  auto FieldAt = [&Fields, ColumnCount](size_t I) -> std::string* {
    if (ColumnCount > 0) return I < static_cast<size_t>(ColumnCount) ? &Fields[I] : nullptr;
    if (Fields.size() <= I) Fields.emplace_back();
    Fields[I].clear();
    return &Fields[I];
  };
  if (ColumnCount > 0) {
    Fields.resize(static_cast<size_t>(ColumnCount));
    for (std::string& Field : Fields) Field.clear();
  }
  std::string* Field = FieldAt(0);
  const char* P = Line.data();
  const char* End = P + Line.size();
  bool InQuotes = false;
  while (P < End && Field) {
    if (!InQuotes) {
      bool NonAscii = false;  // not needed here
      // The three separators and the quote end a run of plain field text.
      const char* S = FindFirstOf<'\t', ',', ';', '"'>(P, End, NonAscii);
      Field->append(P, static_cast<size_t>(S - P));
      if (S == End) break;
      P = S + 1;
      if (*S == '"')
        InQuotes = true;  // the quote itself is not part of the field
      else
        Field = FieldAt(++Index);
    } else {
      const char* Q = static_cast<const char*>(std::memchr(P, '"', static_cast<size_t>(End - P)));
      if (!Q) {  // an unterminated quote runs to the end of the line
        Field->append(P, static_cast<size_t>(End - P));
        break;
      }
      Field->append(P, static_cast<size_t>(Q - P));
      if (Q + 1 < End && Q[1] == '"') {
        Field->push_back('"');
        P = Q + 2;
      } else {
        InQuotes = false;
        P = Q + 1;
      }
    }
  }
  if (ColumnCount <= 0) Fields.resize(Index + 1);
}

TCSVFile::TCSVFile(int32_t ColumnCount) : FColumnCount(ColumnCount < 0 ? 0 : ColumnCount) {}

TCSVFile::~TCSVFile() { Close(); }

bool TCSVFile::Open(const std::string& FileName) {
  return FFile.Open(FileName, fmReadOnly, FileFlagSequentialScan);
}

bool TCSVFile::Close() { return FFile.Opened() ? FFile.Close(true, false) : true; }

bool TCSVFile::Eof() const { return !FFile.Opened() || FFile.Eof(); }

TArrayOfString TCSVFile::ReadLine() {
  TArrayOfString Fields;
  ReadLine(Fields);
  return Fields;
}

void TCSVFile::ReadLine(TArrayOfString& Fields) {
  if (!FFile.Opened()) {
    Fields.clear();
    return;
  }
  for (;;) {
    if (!FFile.Readln(FLine)) {
      // End of the file before a record: the empty strings of the column count.
      Fields.resize(static_cast<size_t>(FColumnCount));
      for (std::string& Field : Fields) Field.clear();
      return;
    }
    if (!FLine.empty() && (FLine[0] != '#' || AcceptRemark)) break;
  }
  SplitDelimitedLine(FLine, FColumnCount, Fields);
  ++FLineIndex;
}
