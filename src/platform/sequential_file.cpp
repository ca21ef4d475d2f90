/*
 * Reads and writes files of fields separated by commas, with CR LF after a record. Opening for
 * input loads the data into memory, and ReadString and ReadNumber move pos_ over it between
 * startField and endField; the write methods go through writeBytes to the stream. A replacement is
 * written to a temporary file that only CloseFile renames over the old one, so a save takes effect
 * with that call. A non-null file_ means something is open, and reading_ and replacing_ say in
 * which way.
 */
#include "platform/sequential_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.hpp"
#include "platform/error_report.hpp"
#include "platform/number_text.hpp"

namespace hk {

namespace {

// A file read is kept in memory up to this many bytes; anything after them counts as absent.
constexpr std::size_t ReadLimit = std::size_t{4} << 20;
constexpr char EndOfData = 26;  // Ctrl-Z

// A full disk and a used-up quota share one error number; the text keeps the system's own reason.
[[noreturn]] void RaiseFileError(const std::string& name, int err) {
  const int number = (err == ENOSPC || err == EDQUOT) ? ErrorDiskFull : ErrorFileSystem;
  RaiseError(number, name + ": " + std::strerror(err));
}

// getcwd fails when the folder is gone or its path does not fit the buffer; the words returned
// instead still read well in the not-found message.
std::string WorkingDirectory() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) != nullptr) return buffer;
  return "the working directory";
}

// The folder in which a file name is looked up.
std::string FolderOf(const std::string& name) {
  // "/a/b" gives "/a", "/b" gives "/", and "sub/b" gives the working directory followed by "/sub".
  const std::size_t slash = name.rfind('/');
  if (!name.empty() && name[0] == '/') return slash == 0 ? "/" : name.substr(0, slash);
  std::string folder = WorkingDirectory();
  if (slash != std::string::npos) {
    folder += '/';
    folder.append(name, 0, slash);
  }
  return folder;
}

// The directory holding `name`, for syncing a rename into it.
std::string DirectoryOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Reads a number field as far as it is a decimal number: sign, digits with a point, exponent
// after E or D. What follows the longest such beginning is ignored.
class NumberScanner {
 public:
  // Takes one character at a time and never goes back; Done swallows the rest, so "12abc" gives 12
  // and "abc" gives 0.
  void feed(char c) {
    switch (state_) {
      case Start:
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          state_ = Integer;
          return;
        }
        [[fallthrough]];
      case Integer:
        if (IsAsciiDigit(c)) return mantissaDigit(c, false);
        if (c == '.') {
          state_ = Fraction;
          return;
        }
        return exponentMark(c);
      case Fraction:
        if (IsAsciiDigit(c)) return mantissaDigit(c, true);
        return exponentMark(c);
      case ExponentStart:
        if (c == '+' || c == '-') {
          exponentNegative_ = c == '-';
          state_ = Exponent;
          return;
        }
        [[fallthrough]];
      case Exponent:
        if (IsAsciiDigit(c)) {
          // Growth stops at six digits, which keeps a long run of exponent digits from overflowing
          // and is already far outside the range of a double.
          if (exponent_ < 100000) exponent_ = exponent_ * 10 + (c - '0');
          state_ = Exponent;
          return;
        }
        state_ = Done;
        return;
      case Done:
        return;
    }
  }

  // The digits are kept without their point, and scale_ says where it belongs: "12.5" is 125 with
  // scale_ -1 and reaches strtod as "125e-1". With no point in the text, the locale's decimal sign
  // has no effect.
  double value() const {
    if (digitCount_ == 0) return 0;  // no digits, or zero
    const long exponent = (exponentNegative_ ? -exponent_ : exponent_) + scale_;
    char text[MaxDigits + 32];
    std::memcpy(text, digits_, digitCount_);
    std::snprintf(text + digitCount_, sizeof text - digitCount_, "e%ld", exponent);
    double v = std::strtod(text, nullptr);
    // Beyond single precision the value stops at the largest one, as an overflow does.
    v = std::min<double>(v, FLT_MAX);
    return negative_ ? -v : v;
  }

 private:
  enum State { Start, Integer, Fraction, ExponentStart, Exponent, Done };
  static constexpr std::size_t MaxDigits = 40;

  // "0.05" keeps the single digit 5 with scale_ -2: one step for the zero after the point and one
  // for the 5.
  void mantissaDigit(char c, bool fraction) {
    if (digitCount_ == 0 && c == '0') {
      if (fraction) --scale_;  // leading zeros after the point only move the point
    } else if (digitCount_ < MaxDigits) {
      digits_[digitCount_++] = c;
      if (fraction) --scale_;
    } else if (!fraction) {
      ++scale_;  // digits beyond the kept ones still count in the integer part
    }
    if (state_ == Start) state_ = Integer;
    // Kept apart from digitCount_ because leading zeros are seen but not stored.
    sawDigit_ = true;
  }
  void exponentMark(char c) {
    const char u = AsciiUpper(c);
    state_ = (sawDigit_ && (u == 'E' || u == 'D')) ? ExponentStart : Done;
  }

  State state_ = Start;
  bool negative_ = false, sawDigit_ = false, exponentNegative_ = false;
  char digits_[MaxDigits] = {};
  std::size_t digitCount_ = 0;
  long scale_ = 0;     // power of ten applied to the kept digits
  long exponent_ = 0;  // the written exponent, capped
};

}  // namespace

// Errors of this fclose are not reported; a writer that must know the outcome calls CloseFile.
SequentialFile::~SequentialFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  // A replacement never closed is abandoned: the old file stays.
  if (replacing_) ::unlink(tempName_.c_str());
}

// A negative value lifts the limit. Otherwise the bytes are a budget that later writes use up
// together, across files, until it is set again.
void SequentialFile::SetWriteLimitForTesting(long bytes) {
  writeBudget_ = bytes < 0 ? -1 : bytes;
}

void SequentialFile::OpenForInput(const std::string& name) {
  CloseFile();
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (f == nullptr) {
    const int err = errno;
    if (err == ENOENT) RaiseError(ErrorFileNotFound, name + " (in " + FolderOf(name) + ")");
    RaiseFileError(name, err);
  }
  data_.clear();
  pos_ = 0;
  char chunk[8192];
  while (data_.size() < ReadLimit) {
    const std::size_t want = std::min(sizeof chunk, ReadLimit - data_.size());
    const std::size_t got = std::fread(chunk, 1, want, f);
    data_.append(chunk, got);
    if (got < want) break;
  }
  if (std::ferror(f)) {
    const int err = errno != 0 ? errno : EIO;
    std::fclose(f);
    data_.clear();
    RaiseFileError(name, err);
  }
  // The data ends at the first such byte, even inside a quoted field.
  const std::size_t end = data_.find(EndOfData);
  if (end != std::string::npos) data_.resize(end);
  // The content is in memory by now, but file_ must stay non-null, as the other methods take that
  // for an open file.
  file_ = f;
  reading_ = true;
  replacing_ = false;
  name_ = name;
}

void SequentialFile::OpenForOutput(const std::string& name) {
  CloseFile();
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) RaiseFileError(name, errno);
  file_ = f;
  reading_ = false;
  replacing_ = false;
  name_ = name;
}

void SequentialFile::OpenForReplace(const std::string& name) {
  CloseFile();
  // The replacement keeps the permissions of the file it replaces.
  struct stat old {};
  const bool exists = ::stat(name.c_str(), &old) == 0;
  std::string temp;
  int fd = -1;
  for (unsigned n = 0; fd < 0; ++n) {
    // The temporary file lies in the same folder, since rename cannot cross file systems.
    temp = name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(n);
    // O_EXCL refuses a name already taken, and the loop then tries the next number. With an old
    // file to replace, the new one starts open to its owner alone until fchmod gives it the old
    // permissions.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && (errno != EEXIST || n >= 1000)) RaiseFileError(temp, errno);
  }
  // The new file keeps the old one's permissions.
  if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) {
    // Saved first, as close and unlink may change errno.
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    RaiseFileError(temp, err);
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (f == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    RaiseFileError(temp, err);
  }
  file_ = f;
  reading_ = false;
  replacing_ = true;
  name_ = name;
  tempName_ = temp;
}

// file_ is cleared before the error is raised, so neither the destructor nor a later CloseFile
// closes the stream twice. The message names the target, not the temporary file.
void SequentialFile::abandonWrite(int err) {
  std::fclose(file_);
  file_ = nullptr;
  if (replacing_) ::unlink(tempName_.c_str());
  replacing_ = false;
  RaiseFileError(name_, err);
}

void SequentialFile::writeBytes(std::string_view bytes) {
  if (file_ == nullptr) RaiseError(ErrorBadFileNumber, "no file is open for writing");
  if (reading_) RaiseError(ErrorBadFileMode, name_ + " is open for reading");
  std::size_t n = bytes.size();
  int err = 0;
  // With 10 bytes left, a write of 12 puts out 10 and then fails as a full disk would.
  if (writeBudget_ >= 0 && n > static_cast<std::size_t>(writeBudget_)) {
    n = static_cast<std::size_t>(writeBudget_);
    err = ENOSPC;
  }
  errno = 0;
  if (n > 0 && std::fwrite(bytes.data(), 1, n, file_) != n) err = errno != 0 ? errno : EIO;
  if (writeBudget_ >= 0) writeBudget_ -= static_cast<long>(n);
  if (err != 0) abandonWrite(err);
}

void SequentialFile::WriteString(std::string_view text) {
  writeBytes("\"");
  writeBytes(text);
  writeBytes("\"");
}

void SequentialFile::WriteNumber(double value) {
  writeBytes(FormatNumber(value, 15, false).view());
}

void SequentialFile::WriteSeparator() {
  writeBytes(",");
}

void SequentialFile::EndRecord() {
  writeBytes("\r\n");
}

// Only spaces are skipped here. Data that ends before a field begins is an error, whereas an empty
// field before a comma is valid and reads as an empty text or 0.
void SequentialFile::startField() {
  if (file_ == nullptr) RaiseError(ErrorBadFileNumber, "no file is open for reading");
  if (!reading_) RaiseError(ErrorBadFileMode, name_ + " is open for writing");
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
  if (pos_ >= data_.size()) RaiseError(ErrorInputPastEnd, name_);
}

// Takes the blanks after a field and then at most one separator: a comma, a CR LF or a lone CR. A
// second comma is left to mark an empty field.
void SequentialFile::endField() {
  while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t' || data_[pos_] == '\n'))
    ++pos_;
  if (pos_ >= data_.size()) return;
  if (data_[pos_] == ',') {
    ++pos_;
  } else if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  }
}

FixedText<255> SequentialFile::ReadString() {
  startField();
  FixedText<255> text;
  if (data_[pos_] == '"') {
    ++pos_;
    while (pos_ < data_.size() && data_[pos_] != '"') text.push_back(data_[pos_++]);
    if (pos_ < data_.size()) ++pos_;  // the closing quote
  } else {
    // Spaces belong to an unquoted text, also trailing ones. A line feed does not end it but is
    // dropped, so the end of a record needs its CR.
    while (pos_ < data_.size() && data_[pos_] != ',' && data_[pos_] != '\r') {
      const char c = data_[pos_++];
      if (c != '\t' && c != '\n') text.push_back(c);
    }
  }
  endField();
  return text;
}

double SequentialFile::ReadNumber() {
  startField();
  NumberScanner number;
  while (pos_ < data_.size()) {
    const char c = data_[pos_];
    // A space ends a number too: "12 34" gives 12, and as endField finds no separator before the
    // 3, the next read gives 34.
    if (c == ',' || c == ' ' || c == '\r') break;
    ++pos_;
    if (c != '\t' && c != '\n') number.feed(c);
  }
  endField();
  return number.value();
}

void SequentialFile::CloseFile() {
  if (file_ == nullptr) return;
  std::FILE* f = file_;
  // Cleared first, so that an error raised below leaves the object closed.
  file_ = nullptr;
  if (reading_) {
    std::fclose(f);
    data_.clear();
    // clear alone may keep the memory, which can be as much as ReadLimit.
    data_.shrink_to_fit();
    pos_ = 0;
    reading_ = false;
    return;
  }
  // Holds the first failure; later steps still run where they free something, but do not overwrite
  // it.
  int err = 0;
  if (std::fflush(f) != 0) err = errno;
  // The data must be on disk before the rename, or a crash could leave the name on an incomplete
  // file.
  if (err == 0 && replacing_ && ::fsync(::fileno(f)) != 0) err = errno;
  if (std::fclose(f) != 0 && err == 0) err = errno;
  if (!replacing_) {
    if (err != 0) RaiseFileError(name_, err);
    return;
  }
  replacing_ = false;
  // rename swaps the file in one step, so a reader finds the old content or the new. After an
  // earlier error it is not tried, and the old file stays.
  if (err == 0 && std::rename(tempName_.c_str(), name_.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tempName_.c_str());
    RaiseFileError(name_, err);
  }
  // Make the rename itself last. The new table is in place by now, so a folder that cannot be
  // synced is no reason to report a failed save.
  const int dir = ::open(DirectoryOf(name_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

}  // namespace hk
