// TCSVFile: reader of delimited text, one record per line, fields separated by TAB, comma or
// semicolon (mixed freely), optionally enclosed in double quotes. DelimitedLine writes a record
// that the reader reads back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/uFile.h"

using TArrayOfString = std::vector<std::string>;

// Splits one line into fields by the record rules. ColumnCount 0 keeps every field; otherwise
// the result has exactly ColumnCount entries (extra fields dropped, missing ones empty).
// Fields is reused: its strings keep their capacity between calls.
void SplitDelimitedLine(std::string_view Line, int32_t ColumnCount, TArrayOfString& Fields);

// One record as a line of comma-separated fields, ended by LF: a field holding a separator or
// a double quote is enclosed in double quotes, with its quotes doubled; line breaks in a
// field become blanks, since a record is one line.
std::string DelimitedLine(const TArrayOfString& Fields);

class TCSVFile {
 public:
  explicit TCSVFile(int32_t ColumnCount);
  ~TCSVFile();
  TCSVFile(const TCSVFile&) = delete;
  TCSVFile& operator=(const TCSVFile&) = delete;

  // Opens for reading with the error handling of TFile.
  bool Open(const std::string& FileName);
  // True when no file was open.
  bool Close();
  // End of the file; True when no file is open. (EOF is a C macro, hence the spelling.)
  bool Eof() const;
  // The next record; at the end of the file ColumnCount empty strings (none for count 0).
  TArrayOfString ReadLine();
  // The same, filling Fields in place (no allocation once the fields have grown).
  void ReadLine(TArrayOfString& Fields);
  int32_t LineIndex() const { return FLineIndex; }
  int32_t ColumnCount() const { return FColumnCount; }

  bool AcceptRemark = false;

 private:
  TFile FFile;
  int32_t FColumnCount;
  int32_t FLineIndex = 0;
  std::string FLine;
};
