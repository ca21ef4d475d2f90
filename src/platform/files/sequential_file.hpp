#pragma once
// The game's sequential files: one file open at a time, fields written and read as text.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/text/fixed_text.hpp"

namespace hk {

// One file open at a time, in code page 437 bytes.
class SequentialFile {
 public:
  SequentialFile() = default;
  ~SequentialFile();
  SequentialFile(const SequentialFile&) = delete;
  SequentialFile& operator=(const SequentialFile&) = delete;

  // Error 53 when missing. Only a regular file is read: a named pipe, a device, a socket or a
  // folder is reported at once, without waiting for a writer.
  void OpenForInput(const std::string& name);
  void OpenForOutput(const std::string& name);  // creates or empties the file
  // Replaces `name` with what is written; a link is followed and its target replaced, in the
  // target's own folder. CloseFile writes the bytes to a temporary file beside the target,
  // syncs it and renames it over the target, which keeps its owner and permissions. Where
  // that cannot be (a folder the player may not write, a file of another user) the file is
  // rewritten in place: truncated to the new bytes, written, synced. A file the player may
  // not write, or one that is not a regular file, is left alone with an error report. On any
  // failure the old file stays as it was and the temporary file is removed. Takes the update
  // lock for itself unless it is already held.
  void OpenForReplace(const std::string& name);
  // The update lock of `name`: an advisory lock on a lock file beside it (on the file itself
  // where no lock file can be made) that every copy of the game takes before it reads the
  // file to change it, and keeps until the changed file is in place. Under it the temporary
  // file of OpenForReplace has one fixed name, so that one left by a killed copy is reused.
  // Returns whether `name` exists. Unlock, or the end of this object, releases it.
  bool LockForUpdate(const std::string& name);
  void Unlock();
  void WriteString(std::string_view text);
  void WriteNumber(double value);
  void WriteSeparator();
  void EndRecord();
  // Texts read are at most 255 bytes; longer fields are cut.
  FixedText<255> ReadString();
  double ReadNumber();  // error 62 when no data is left
  void CloseFile();
  bool isOpen() const { return file_ != nullptr || replaceFd_ >= 0; }

  // Test seam: every write after `bytes` more bytes fails as a full disk would (-1: no limit).
  void SetWriteLimitForTesting(long bytes);

 private:
  void writeBytes(std::string_view bytes);
  [[noreturn]] void abandonWrite(int err);
  void dropReplacement();
  void closeReplacement();
  void startField();
  void endField();

  std::FILE* file_ = nullptr;  // input and output
  bool reading_ = false;
  std::string name_;  // as the caller gave it, for the error reports
  // A replacement: the bytes to write, into the temporary file or, in place, into the target.
  int replaceFd_ = -1;
  bool inPlace_ = false;
  std::string target_, tempName_, pending_;
  // The update lock; lockPath_ is empty when the file itself is locked.
  int lockFd_ = -1;
  std::string lockPath_;
  bool ownLock_ = false;  // taken by OpenForReplace for itself
  std::string data_;      // the file's bytes up to the end of data, when reading
  std::size_t pos_ = 0;
  long writeBudget_ = -1;  // bytes that may still be written before writes fail; -1: no limit
};

}  // namespace hk
