#pragma once
// The game's sequential files: one file open at a time, fields written and read as text
// (field_codec.hpp), the bytes kept by a file store (file_store.hpp).
#include <string>
#include <string_view>

#include "platform/files/disk_files.hpp"
#include "platform/files/field_codec.hpp"
#include "platform/files/file_store.hpp"
#include "platform/text/fixed_text.hpp"

namespace hk {

// One file open at a time, in code page 437 bytes. What is written goes to the store when the
// file is closed; what is read is read whole when it is opened.
class SequentialFile {
 public:
  // The files of the working folder.
  SequentialFile() : store_(workingFolder_) {}
  // The files of `store`, which outlives this.
  explicit SequentialFile(FileStore& store) : store_(store) {}
  ~SequentialFile();
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;

  // Error 53 when missing. On disk only a regular file is read, without waiting for a writer.
  void OpenForInput(const std::string& name);
  void OpenForOutput(const std::string& name);  // creates or empties the file
  // Replaces `name` with what is written; the old file stays as it was until CloseFile has put
  // the new bytes in place, and stays so on any failure (on disk: atomic_replace.hpp). Takes the
  // update lock for itself unless it is already held.
  void OpenForReplace(const std::string& name);
  // The update lock of `name`, which every copy of the game takes before it reads the file to
  // change it, and keeps until the changed file is in place (on disk: update_lock.hpp).
  // Returns whether `name` exists. Unlock, or the end of this object, releases it.
  bool LockForUpdate(const std::string& name) { return store_.LockForUpdate(name); }
  void Unlock() { store_.Unlock(); }
  void WriteString(std::string_view text);
  void WriteNumber(double value);
  void WriteSeparator();
  void EndRecord();
  // Texts read are at most 255 bytes; longer fields are cut.
  FixedText<255> ReadString();
  double ReadNumber();  // error 62 when no data is left
  void CloseFile();
  bool isOpen() const { return mode_ != Mode::Closed; }

  // Test seam: every write after `bytes` more bytes fails as a full disk would (-1: no limit).
  void SetWriteLimitForTesting(long bytes);

 private:
  enum class Mode { Closed, Reading, Writing };
  void writeBytes(std::string_view bytes);
  void startField();

  DiskFiles workingFolder_;  // the store when none is given
  FileStore& store_;
  Mode mode_ = Mode::Closed;
  std::string name_;       // as the caller gave it, for the error reports
  FieldReader fields_;     // when reading
  std::string written_;    // when writing: the bytes so far
  long writeBudget_ = -1;  // bytes that may still be written before writes fail; -1: no limit
};

}  // namespace hk
