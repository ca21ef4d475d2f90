#pragma once
// An output of a run (a screen or state dump, a frame's files, a recording): a whole file that
// is put in place only once it is complete, or a stream into a device or a pipe that is read.
#include <streambuf>
#include <string>
#include <string_view>

namespace hk {

// The file that a name of an output stands for: the links followed to the name they end at,
// which need not exist yet (a link to a file not made yet is written through, never replaced).
// Empty when the links go round in a circle.
std::string OutputTargetOf(const std::string& name);

// The absolute name of what OutputTargetOf gives, with the links of its folder resolved where
// that folder exists.
std::string OutputPathOf(const std::string& name);

// What a name stands for, to tell whether two names are one file: the file on disk where it
// exists (device and inode), otherwise "name " and OutputPathOf.
std::string FileIdentity(const std::string& name);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the output `name`. A regular file, or a name not taken yet, is written to a temporary
  // file in the target's own folder ("<target>.tmp<pid>-<n>", so that one left by a killed run
  // is removed by a later one), which Commit renames over the target; the new file keeps the
  // permissions of the one it replaces, and a file the player may not write is not replaced.
  // A character device, or a named pipe that something is reading, is written directly; a pipe
  // that nobody reads is a failure at once, as is anything else (a folder, a socket, a block
  // device). The program's standard descriptors 0 to 2 are never taken, even when closed.
  // False on a failure, with its reason in error().
  bool Open(const std::string& name);
  // Adds bytes to the output; false (with the reason) once a write has failed.
  bool Write(std::string_view bytes);
  // Writes what is held back and puts the file in place; false with the reason, and then the
  // target is as it was (unless it is a device or a pipe, which has what was written).
  bool Commit();
  // Drops the output: the temporary file goes and the target stays as it was.
  void Abandon();
  // Writes what is held back (to a pipe, so that its reader has it); false with the reason.
  bool Flush();
  bool isOpen() const { return fd_ >= 0; }
  // The system's text for what failed, with what the target is where that is the reason.
  const std::string& error() const { return error_; }

 private:
  bool fail(int err);
  bool fail(const std::string& why);

  int fd_ = -1;
  bool direct_ = false;  // a device or a pipe, written without a temporary file
  std::string target_, temporary_, error_;
  std::string held_;  // bytes not yet written, sent in large writes
};

// An output as a stream, for writers that stream (the recorder). Writes go straight to the
// output, which holds them back in large pieces; a failed one puts the stream in a bad state.
class OutputStreamBuffer : public std::streambuf {
 public:
  explicit OutputStreamBuffer(OutputFile& out) : out_(out) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override { return out_.Flush() ? 0 : -1; }

 private:
  OutputFile& out_;
};

}  // namespace hk
