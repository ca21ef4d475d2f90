#pragma once
// Where the bytes of the game's sequential files are kept: the seam between the files and the
// store that holds them. The working folder (disk_files.hpp) is the store of a normal run; a
// run can be given files of its own in memory (memory_files.hpp).
#include <cstddef>
#include <string>
#include <string_view>

namespace hk {

// A file read is kept in memory up to this many bytes; anything after them counts as absent.
constexpr std::size_t MaxReadBytes = std::size_t{4} << 20;

// How a file is opened for writing.
enum class WriteMode {
  Fresh,    // created or emptied at the open; what is written goes in by the close
  Replace,  // the old file stays as it was until the new bytes are all in place
};

// The files of one run. A store serves one sequential file: one file open for writing at a time
// and one update lock. Whatever goes wrong ends in an error report (error_report.hpp).
class FileStore {
 public:
  FileStore() = default;
  virtual ~FileStore() = default;
  FileStore(const FileStore&) = delete;
  FileStore& operator=(const FileStore&) = delete;

  // The bytes of `name`, at most MaxReadBytes of them; error 53 when there is no such file.
  virtual std::string Read(const std::string& name) = 0;
  // Opens `name` for writing. Whatever stands in the way is reported here, before a byte is
  // written. A replacement takes the update lock for itself unless it is already held.
  virtual void BeginWrite(const std::string& name, WriteMode mode) = 0;
  // Puts the bytes written in place and ends the write. On a failure, reported, a file being
  // replaced stays as it was.
  virtual void FinishWrite(std::string_view bytes) = 0;
  // Ends the write without a word after `bytes`: a file being replaced stays as it was, a
  // fresh one keeps what was written.
  virtual void AbandonWrite(std::string_view bytes) = 0;
  // The update lock of `name`, which every copy of the game takes before it reads the file to
  // change it, and keeps until the changed file is in place. Returns whether `name` exists.
  virtual bool LockForUpdate(const std::string& name) = 0;
  virtual void Unlock() = 0;
  // A file as the error reports name it: its name and where it is kept.
  virtual std::string Where(const std::string& name) const = 0;
};

}  // namespace hk
