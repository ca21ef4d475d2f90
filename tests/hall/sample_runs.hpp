#pragma once
// Scripts of whole games for the hall's tests and figures, and distinct runs made from them.
#include <string>

#include "support/headless_play.hpp"

namespace hk::test {

// Five taxis flown down into the ground at level 1, then the game over: a short whole game.
// `atFirstIntro` goes before the first intro's space.
inline std::string ShortGame(const std::string& atFirstIntro = "") {
  std::string s = "clock 36000\nkey space\n" + atFirstIntro;
  for (int i = 0; i < 5; ++i) s += "key space\nkey down 100\nidle 300\n";
  return s + "key space\nidle 5\n";
}

// Run `n` of a family of distinct runs of the same game: n presses of Escape at the first
// intro, which the intro passes over (so they are n frames more, and another run).
inline std::string EscapesAtFirstIntro(int n) {
  return n == 0 ? std::string() : "key esc " + std::to_string(n) + "\n";
}
inline std::string ShortGameVariant(int n) {
  return ShortGame(EscapesAtFirstIntro(n));
}

// The corpus's whole game, all 25 levels: run `n` of its variants.
inline std::string WholeGameVariant(int n) {
  const std::string game = ReadFile(SourceDir() / "tests/replays/game.script");
  const std::string choice = "clock 36000\nkey space\n";
  const std::size_t at = game.find(choice);
  if (at == std::string::npos) return game;
  return game.substr(0, at + choice.size()) + EscapesAtFirstIntro(n) +
         game.substr(at + choice.size());
}

}  // namespace hk::test
