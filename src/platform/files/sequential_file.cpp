/*
 * Holds one sequential file at a time as a whole buffer in memory: opening for input fetches all
 * its bytes from the store into the field reader, while opening for writing collects bytes until
 * CloseFile hands them over. The mode decides which calls are allowed, and a call that does not
 * fit it raises an error. Opening a file closes the previous one first, so an error from finishing
 * that one can surface in the open.
 */
#include "platform/files/sequential_file.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/errors/error_report.hpp"

namespace hk {

SequentialFile::~SequentialFile() {
  // A file still open is closed without a word; a replacement never closed is abandoned and
  // the old file stays.
  if (mode_ == Mode::Writing) store_.AbandonWrite(written_);
  mode_ = Mode::Closed;
  // The write is settled before the lock goes, so that a copy waiting for the lock does not start
  // in between.
  store_.Unlock();
}

void SequentialFile::SetWriteLimitForTesting(long bytes) {
  writeBudget_ = bytes < 0 ? -1 : bytes;
}

void SequentialFile::OpenForInput(const std::string& name) {
  CloseFile();
  fields_.Reset(store_.Read(name));
  // Set once the store has delivered the bytes: an error raised by the read leaves the object
  // closed.
  mode_ = Mode::Reading;
  name_ = name;
}

void SequentialFile::OpenForOutput(const std::string& name) {
  CloseFile();
  store_.BeginWrite(name, WriteMode::Fresh);
  written_.clear();
  mode_ = Mode::Writing;
  name_ = name;
}

void SequentialFile::OpenForReplace(const std::string& name) {
  CloseFile();
  store_.BeginWrite(name, WriteMode::Replace);
  written_.clear();
  mode_ = Mode::Writing;
  name_ = name;
}

void SequentialFile::writeBytes(std::string_view bytes) {
  if (mode_ == Mode::Closed) RaiseError(ErrorBadFileNumber, "no file is open for writing");
  if (mode_ == Mode::Reading) RaiseError(ErrorBadFileMode, name_ + " is open for reading");
  // With a limit of 5, a write of 8 bytes adds the first 5, abandons the file and raises the
  // error. The limit then stays at 0, so later non-empty writes fail too until it is set anew.
  if (writeBudget_ >= 0 && bytes.size() > static_cast<std::size_t>(writeBudget_)) {
    // The disk is full after the bytes that fitted.
    written_.append(bytes.substr(0, static_cast<std::size_t>(writeBudget_)));
    writeBudget_ = 0;
    mode_ = Mode::Closed;
    store_.AbandonWrite(written_);
    written_.clear();
    RaiseError(ErrorDiskFull, store_.Where(name_) + ": " + std::strerror(ENOSPC));
  }
  written_.append(bytes);
  if (writeBudget_ >= 0) writeBudget_ -= static_cast<long>(bytes.size());
}

void SequentialFile::WriteString(std::string_view text) {
  writeBytes(TextQuote);
  writeBytes(text);
  writeBytes(TextQuote);
}

void SequentialFile::WriteNumber(double value) {
  writeBytes(NumberField(value).view());
}

void SequentialFile::WriteSeparator() {
  writeBytes(FieldSeparator);
}

void SequentialFile::EndRecord() {
  writeBytes(RecordEnd);
}

void SequentialFile::startField() {
  if (mode_ == Mode::Closed) RaiseError(ErrorBadFileNumber, "no file is open for reading");
  if (mode_ == Mode::Writing) RaiseError(ErrorBadFileMode, name_ + " is open for writing");
  if (!fields_.NextField()) RaiseError(ErrorInputPastEnd, name_);
}

FixedText<255> SequentialFile::ReadString() {
  startField();
  return fields_.ReadText();
}

double SequentialFile::ReadNumber() {
  startField();
  return fields_.ReadNumber();
}

void SequentialFile::CloseFile() {
  const Mode was = mode_;
  // Closed before the store is called: if FinishWrite raises, the destructor must not abandon the
  // same write again.
  mode_ = Mode::Closed;
  if (was == Mode::Reading) fields_.Clear();
  if (was != Mode::Writing) return;
  const std::string bytes = std::move(written_);
  written_.clear();
  store_.FinishWrite(bytes);
}

}  // namespace hk
