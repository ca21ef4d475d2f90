/*
 * Holds each file as one string in a map, so a read copies from it and a finished write replaces
 * the whole string. Apart from emptying a fresh file, BeginWrite only notes the name and mode; the
 * bytes come with the call that ends the write.
 */
#include "platform/files/memory_files.hpp"

#include <algorithm>
#include <utility>

#include "platform/errors/error_report.hpp"

namespace hk {

void MemoryFiles::Put(const std::string& name, std::string bytes) {
  files_[name] = std::move(bytes);
}

void MemoryFiles::Remove(const std::string& name) {
  files_.erase(name);
}

// The pointer leads into the map: it holds until that file is removed, and a later write changes
// the string behind it.
const std::string* MemoryFiles::Find(const std::string& name) const {
  const auto found = files_.find(name);
  return found == files_.end() ? nullptr : &found->second;
}

std::string MemoryFiles::Read(const std::string& name) {
  const std::string* bytes = Find(name);
  if (bytes == nullptr) RaiseError(ErrorFileNotFound, Where(name));
  return bytes->substr(0, std::min(bytes->size(), MaxReadBytes));
}

void MemoryFiles::BeginWrite(const std::string& name, WriteMode mode) {
  // Indexing creates a missing file, so a fresh one exists, empty, from here on.
  if (mode == WriteMode::Fresh) files_[name].clear();
  writing_ = name;
  mode_ = mode;
  open_ = true;
}

void MemoryFiles::FinishWrite(std::string_view bytes) {
  if (open_) files_[writing_] = bytes;
  open_ = false;
}

void MemoryFiles::AbandonWrite(std::string_view bytes) {
  if (open_ && mode_ == WriteMode::Fresh) files_[writing_] = bytes;
  open_ = false;
}

bool MemoryFiles::LockForUpdate(const std::string& name) {
  return Find(name) != nullptr;
}

std::string MemoryFiles::Where(const std::string& name) const {
  return name + " (in memory)";
}

}  // namespace hk
