#pragma once
// How a frame of play, or a probe inside it, ends.
namespace hk {

enum class Flow {
  Continue,    // the frame goes on
  Crash,       // a probe destroyed the taxi: the crash sequence follows
  TopExit,     // the taxi left through the top: the next level's start follows
  GameOver,    // no taxi left once the frame has printed its status lines
  Quit,        // "q" in play: the high-score check follows
  InputEnded,  // the input is used up (headless): stop where the game stands
};

}  // namespace hk
