#pragma once
// Replacing a file on disk by new bytes so that a failure at any point leaves the old file as
// it was.
#include <string>
#include <string_view>

namespace hk {

class AtomicReplace {
 public:
  AtomicReplace() = default;
  ~AtomicReplace() { Abandon(); }
  AtomicReplace(const AtomicReplace&) = delete;
  AtomicReplace& operator=(const AtomicReplace&) = delete;

  // Makes ready to replace `name`; a link is followed and its target replaced, in the target's
  // own folder. The new bytes go to a temporary file beside the target, which is renamed over
  // it and keeps its owner and permissions. The temporary file has one fixed name, which the
  // update lock keeps to one copy at a time, so that one left by a killed copy is reused.
  // Where there can be no temporary file (a folder the player may not write, a file of another
  // user), or where `mayRename` is false (the update lock is held on the file itself), an
  // existing file is rewritten in place instead: truncated to the new bytes, written, synced.
  // A file the player may not write, or one that is no regular file, is reported here.
  void Begin(const std::string& name, bool mayRename);
  // Writes the bytes, syncs them and puts them in place. On a failure, reported, the old file
  // stays as it was and the temporary file is removed.
  void Commit(std::string_view bytes);
  // Drops the replacement: the old file stays as it was, the temporary file goes.
  void Abandon();

 private:
  enum class Way { None, Renamed, InPlace };
  void writeInPlace(int direct);

  Way way_ = Way::None;
  int fd_ = -1;       // the temporary file, or the file itself
  std::string name_;  // as the caller gave it, for the error reports
  std::string target_, temporary_;
};

}  // namespace hk
