#pragma once
// The 16 colour indices of the screen's palette (platform/surface/screen.hpp), by name. The probes
// read colours back from the screen, so several of them are rules of the game: the meaning a colour
// has in play follows its name. The thrust flame cycles through every colour but Black, Red and
// Yellow.
namespace hk {

constexpr int Black = 0;  // empty space; drawing in it erases and cuts openings
constexpr int Blue = 1;   // the headline of the name entry
constexpr int Green = 2;  // the landing pad's edge: a pick-up, or a crash if too fast
constexpr int Cyan = 3;   // teleporting walls
constexpr int Red = 4;    // deadly: the border, deadly walls and hazards; menu highlight
constexpr int Magenta = 5;
constexpr int Brown = 6;      // bouncing walls
constexpr int LightGrey = 7;  // the drifting balls
constexpr int DarkGrey = 8;
constexpr int LightBlue = 9;
constexpr int LightGreen = 10;
constexpr int LightCyan = 11;
constexpr int LightRed = 12;
constexpr int LightMagenta = 13;
constexpr int Yellow = 14;  // the taxi's body and cabin (nothing else in play); titles
constexpr int White = 15;   // text, the landing gear, the passenger, the open exit

// One past the last colour index.
constexpr int ColourCount = 16;

}  // namespace hk
