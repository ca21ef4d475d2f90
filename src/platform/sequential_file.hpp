#pragma once
// The game's sequential files: one file open at a time, fields written and read as text.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/fixed_text.hpp"

namespace hk {

// One file open at a time, in code page 437 bytes.
class SequentialFile {
 public:
  SequentialFile() = default;
  ~SequentialFile();
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;

  void OpenForInput(const std::string& name);   // error 53 when missing
  void OpenForOutput(const std::string& name);  // creates or empties the file
  // Writes into a temporary file beside `name`; CloseFile flushes, syncs and renames it over
  // `name`. On any failure the old file stays as it was and the temporary file is removed.
  void OpenForReplace(const std::string& name);
  void WriteString(std::string_view text);
  void WriteNumber(double value);
  void WriteSeparator();
  void EndRecord();
  // Texts read are at most 255 bytes; longer fields are cut.
  FixedText<255> ReadString();
  double ReadNumber();  // error 62 when no data is left
  void CloseFile();
  bool isOpen() const { return file_ != nullptr; }

  // Test seam: every write after `bytes` more bytes fails as a full disk would (-1: no limit).
  void SetWriteLimitForTesting(long bytes);

 private:
  void writeBytes(std::string_view bytes);
  [[noreturn]] void abandonWrite(int err);
  void startField();
  void endField();

  std::FILE* file_ = nullptr;
  bool reading_ = false;
  bool replacing_ = false;
  std::string name_, tempName_;
  std::string data_;  // the file's bytes up to the end of data, when reading
  std::size_t pos_ = 0;
  long writeBudget_ = -1;  // bytes that may still be written before writes fail; -1: no limit
};

}  // namespace hk
