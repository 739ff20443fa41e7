// An object bound to one file and to one operation that reads or writes its data there.
#pragma once

#include <string>

class TRWFile {
 public:
  TRWFile() = default;
  virtual ~TRWFile() = default;
  TRWFile(const TRWFile&) = delete;
  TRWFile& operator=(const TRWFile&) = delete;

  // Sets FileName (which reads the file when the name changes); always true. Descendants
  // that take a file name call it at the end of their own constructor, when RWData works.
  bool Open(const std::string& FileName);
  const std::string& FileName() const { return FFileName; }
  // A different name (exact comparison) is stored and read with RWData(false), then
  // FileNameChanged follows; an equal name does nothing.
  void SetFileName(const std::string& Value);

  // Reads the object's data from FileName (Save false) or writes it there (Save true).
  virtual void RWData(bool Save) = 0;

 protected:
  // Called after SetFileName stored a new file name and read its data.
  virtual void FileNameChanged() {}

  std::string FFileName;
};
