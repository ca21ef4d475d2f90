#pragma once
// The dumps of a range of frames, taken in one headless pass of a script.
//
// Frame N is the program as it stands after its N-th poll of input: at the moment it asks for
// poll N + 1, or at its own end when no further poll comes. That is where a run whose script
// ended after poll N stops (the poll that finds the input used up makes the dispatcher stop
// where it stands), so frame N's dumps are the ones such a run writes, plus the key of poll N
// and every pixel the rules read since frame N - 1.
#include <cstdint>
#include <string>

#include "core/game_state.hpp"
#include "core/screen_id.hpp"
#include "inspect/frame_range.hpp"
#include "platform/backend/backend_relay.hpp"
#include "platform/services.hpp"
#include "platform/surface/probe_log.hpp"

namespace hk {

// Passes everything on to the backend it wraps and counts the polls that find input; at each
// frame's end in the range it writes the frame's dumps into the folder.
class FrameDumpBackend : public BackendRelay {
 public:
  FrameDumpBackend(Backend& inner, FrameRange range, std::string folder)
      : BackendRelay(inner), range_(range), folder_(std::move(folder)) {}

  // What the dumps show: the state, the services' screen (which gets the probe log) and the
  // screen routine that runs (runProgram keeps it up to date).
  void watch(const GameState& g, Services& s, const ScreenId& running);
  // The program has ended its own way with the screen `waiting`: the last frame ends here.
  void finish(ScreenId waiting);

  // Polls that found input (an idle or a key), so far: 64 bits, which no run outgrows.
  std::uint64_t polls() const { return polls_; }
  int framesWritten() const { return written_; }
  // The first file that could not be written, and why; empty when every one was.
  const std::string& failedPath() const { return failedPath_; }
  const std::string& failure() const { return failure_; }

  InputItem pollInput() override;

  // Test seam: the count of polls as if that many had found input already.
  void SetPollsForTesting(std::uint64_t polls) { polls_ = polls; }

 private:
  void endFrame(ScreenId waiting);

  FrameRange range_;
  std::string folder_;
  const GameState* g_ = nullptr;
  const Screen* screen_ = nullptr;
  const ScreenId* running_ = nullptr;
  ProbeLog probes_;
  InputItem lastInput_;
  std::uint64_t polls_ = 0;
  bool frameEnded_ = true;  // frame polls_ has been dumped (or there is none yet)
  int written_ = 0;
  std::string failedPath_, failure_;
};

// A poll's input as a script line would give it: "idle", "key up", "text a" (the character in
// code page 437).
std::string InputText(const InputItem& input);
// The extra members of a frame's state dump: "frame", "key" and "probes".
std::string FrameFields(std::uint64_t frame, const InputItem& input, const ProbeLog& probes);
// FOLDER/NNNNNN.EXT, the file of a frame's dump.
std::string FramePath(const std::string& folder, std::uint64_t frame, const char* ext);

// The headless run's part: the folder made, the frames written, and what was not written, or
// could not be, said on stderr; `stopped` when a stop signal ended the run. Returns false when
// a file could not be written.
bool MakeFrameFolder(const std::string& folder);
bool ReportFrameDumps(const FrameDumpBackend& frames, FrameRange range, bool stopped);

}  // namespace hk
