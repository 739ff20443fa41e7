/*
 * Storing a new file name immediately reads the object's data through RWData.
 */
#include "files/uRWFile.h"

bool TRWFile::Open(const std::string& FileName) {
  SetFileName(FileName);
  return true;
}

void TRWFile::SetFileName(const std::string& Value) {
  if (Value == FFileName) return;
  FFileName = Value;
  RWData(false);
  FileNameChanged();
}
