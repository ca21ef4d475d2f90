// Drives the surface that the game draws on and the reference surface with the same calls,
// decoded from the input, and compares the two at every read: a pixel read, a look at all the
// pixels, the text cursor, and at the end. The calls lean towards what the fast surface keeps
// and leaves out: a call may repeat the calls before it (so that lines and boxes come to stand),
// lines and arcs are wiped where they were drawn and drawn a little further on (so that wipes
// are held back and fused), texts and numbers are printed again at their places, and the
// pixels are written directly and the surfaces copied now and then. A line or arc drawn again
// where it was drawn last may be followed by any call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "alloc_meter.hpp"
#include "platform/surface/reference_surface.hpp"
#include "platform/surface/screen.hpp"
#include "platform/text/text_grid.hpp"

namespace {

using hk::ReferenceSurface;
using hk::Screen;
using hk::fuzz::Finding;

// The input as a stream of bytes; past its end every byte is 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  std::size_t at() const { return at_; }
  Input part(std::size_t from, std::size_t to) const { return {data_ + from, to - from}; }

  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A whole number lo..hi.
  int in(int lo, int hi) {
    const unsigned wide = static_cast<unsigned>(byte()) << 8 | byte();
    return lo + static_cast<int>(wide % static_cast<unsigned>(hi - lo + 1));
  }
  // A coordinate lo..hi in quarters, so that halves and near-halves come up for the rounding.
  float coord(int lo, int hi) {
    const int whole = in(lo, hi);
    return static_cast<float>(whole) + 0.25f * static_cast<float>(byte() % 4);
  }
  float x() { return coord(-40, hk::ScreenWidth + 40); }
  float y() { return coord(-40, hk::ScreenHeight + 40); }
  int colour() { return byte() % 20 - 2; }  // some outside 0..15, which are taken AND 15
  float angle() { return static_cast<float>(in(0, 6300)) / 1000.0f; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Line {
  float x1, y1, x2, y2;
};
struct Arc {
  float cx, cy, r, start, end;
};

class Pair {
 public:
  Pair() : fast_(std::make_unique<Screen>()), plain_(std::make_unique<ReferenceSurface>()) {
    fast_->InitScreen();
    plain_->InitScreen();
  }
  template <typename Call>
  void both(Call call) {
    call(*fast_);
    call(*plain_);
  }
  void compare() const {
    const Screen& fast = *fast_;
    const ReferenceSurface& plain = *plain_;
    if (fast.cursorRow != plain.cursorRow || fast.cursorColumn != plain.cursorColumn) {
      Finding("the text cursors differ");
    }
    if (std::memcmp(fast.pixels(), plain.pixels(), hk::ScreenWidth * hk::ScreenHeight) != 0) {
      Finding("the pixels differ");
    }
  }
  void readPixel(float x, float y) const {
    if (fast_->PixelColour(x, y) != plain_->PixelColour(x, y)) Finding("a pixel read differs");
  }
  void copy() {
    fast_ = std::make_unique<Screen>(*fast_);
    plain_ = std::make_unique<ReferenceSurface>(*plain_);
  }

 private:
  std::unique_ptr<Screen> fast_;
  std::unique_ptr<ReferenceSurface> plain_;
};

// How many calls one input may make, repeats included: the largest circles take a few thousand
// steps, so this keeps an input well under a second.
constexpr int MaxCalls = 4000;
constexpr int MaxRepeatedCalls = 8;
constexpr int MaxRepeats = 12;
constexpr int MaxTextLength = 30;

class Driver {
 public:
  // Makes the calls of the input; those of the input itself (`top`) may repeat the calls
  // before them, those of a repeat may not.
  void run(Input& in, bool top) {
    while (!in.done() && calls_ < MaxCalls) {
      const std::size_t start = in.at();
      call(in, top);
      if (top) remember(start, in.at());
      ++calls_;
    }
  }
  void finish() const { pair_.compare(); }

 private:
  enum Op : std::uint8_t {
    DrawLine,
    Stroke,
    DrawBox,
    FillBox,
    DrawCircle,
    DrawArc,
    MoveLine,
    TurnArc,
    RedrawLine,
    RedrawArc,
    PrintText,
    PrintNumber,
    Cell,
    EndLine,
    Colour,
    Clear,
    ReadPixel,
    ReadAll,
    WriteDirectly,
    Copy,
    Repeat,
    OpCount
  };

  void call(Input& in, bool top) {
    switch (in.byte() % OpCount) {
      case DrawLine:
        line_ = {in.x(), in.y(), in.x(), in.y()};
        drawLine(in.colour());
        break;
      case Stroke: {
        // A short stroke from the end of the last line, as the figures are drawn.
        const float x = line_.x2, y = line_.y2;
        line_ = {x, y, x + in.coord(-20, 20), y + in.coord(-20, 20)};
        drawLine(in.colour());
        break;
      }
      case DrawBox: {
        const float x1 = in.x(), y1 = in.y(), x2 = in.x(), y2 = in.y();
        const int c = in.colour();
        pair_.both([&](auto& s) { s.DrawBox(x1, y1, x2, y2, c); });
        break;
      }
      case FillBox: {
        const float x1 = in.x(), y1 = in.y();
        const float x2 = x1 + in.coord(-60, 60), y2 = y1 + in.coord(-60, 60);
        const int c = in.colour();
        pair_.both([&](auto& s) { s.FillBox(x1, y1, x2, y2, c); });
        break;
      }
      case DrawCircle: {
        const float x = in.x(), y = in.y(), r = in.coord(-3, 330);
        const int c = in.colour();
        pair_.both([&](auto& s) { s.DrawCircle(x, y, r, c); });
        break;
      }
      case DrawArc:
        arc_ = {in.x(), in.y(), in.coord(-3, 330), in.angle(), in.angle()};
        drawArc(in.colour());
        break;
      case MoveLine: {
        // Wiped where it was drawn, its ends moved a little, drawn again.
        drawLine(in.byte() % 4 == 0 ? in.colour() : 0);
        line_.x1 += in.coord(-3, 3);
        line_.y1 += in.coord(-3, 3);
        line_.x2 += in.coord(-3, 3);
        line_.y2 += in.coord(-3, 3);
        drawLine(in.colour());
        break;
      }
      case TurnArc: {
        drawArc(in.byte() % 4 == 0 ? in.colour() : 0);
        const float turn = static_cast<float>(in.in(-40, 400)) / 1000.0f;
        arc_.start = arc_.start + turn > 6.2f ? 0.0f : arc_.start + turn;
        arc_.end = arc_.end + turn > 6.2f ? 0.0f : arc_.end + turn;
        if (in.byte() % 8 == 0) arc_.cx += 1;
        drawArc(in.colour());
        break;
      }
      case RedrawLine:
        // The last line again, maybe in another colour: a wipe that whatever comes next finds.
        drawLine(in.colour());
        break;
      case RedrawArc:
        drawArc(in.colour());
        break;
      case PrintText: {
        const int row = in.in(1, hk::TextRows), column = in.in(1, hk::TextColumns);
        std::string text(static_cast<std::size_t>(in.byte() % (MaxTextLength + 1)), ' ');
        for (char& c : text) c = static_cast<char>(in.byte());
        pair_.both([&](auto& s) {
          hk::MoveTextCursor(s, row, column);
          hk::PrintText(s, text);
        });
        break;
      }
      case PrintNumber: {
        const int row = in.in(1, hk::TextRows), column = in.in(1, hk::TextColumns);
        const float value =
            static_cast<float>(in.in(-3000, 3000)) / static_cast<float>(1 + in.byte() % 8);
        pair_.both([&](auto& s) {
          hk::MoveTextCursor(s, row, column);
          hk::PrintNumber(s, value);
        });
        break;
      }
      case Cell: {
        const int row = in.in(0, hk::TextRows + 1), column = in.in(0, hk::TextColumns + 1);
        const std::uint8_t code = in.byte();
        const bool invert = code % 5 == 0;
        pair_.both([&](auto& s) {
          if (invert) {
            hk::InvertCell(s, row, column);
          } else {
            hk::PaintCell(s, row, column, code);
          }
        });
        break;
      }
      case EndLine:
        pair_.both([](auto& s) { hk::EndLine(s); });
        break;
      case Colour: {
        const int c = in.colour();
        pair_.both([&](auto& s) { s.SetTextColour(c); });
        break;
      }
      case Clear: {
        const bool init = in.byte() % 2 == 0;
        pair_.both([&](auto& s) {
          if (init) {
            s.InitScreen();
          } else {
            s.ClearScreen();
          }
        });
        break;
      }
      case ReadPixel: {
        // Now and then on the last line, where a wipe may be held back.
        const bool onLine = in.byte() % 2 == 0;
        const float x = onLine ? (line_.x1 + line_.x2) / 2 : in.x();
        const float y = onLine ? (line_.y1 + line_.y2) / 2 : in.y();
        pair_.readPixel(x, y);
        break;
      }
      case ReadAll:
        pair_.compare();
        break;
      case WriteDirectly: {
        const int at = in.in(0, hk::ScreenWidth * hk::ScreenHeight - 1), n = in.byte() % 64;
        const std::uint8_t c = in.byte() % 16;
        pair_.both([&](auto& s) {
          std::uint8_t* p = s.writablePixels();
          for (int i = 0; i < n && at + i < hk::ScreenWidth * hk::ScreenHeight; ++i) p[at + i] = c;
        });
        break;
      }
      case Copy:
        pair_.copy();
        break;
      case Repeat: {
        const int calls = 1 + in.byte() % MaxRepeatedCalls, times = 1 + in.byte() % MaxRepeats;
        if (!top || calls > count_) break;
        const std::size_t from = starts_[(next_ + Kept - calls) % Kept];
        const std::size_t to = ends_[(next_ + Kept - 1) % Kept];
        for (int i = 0; i < times && calls_ < MaxCalls; ++i) {
          Input again = in.part(from, to);
          run(again, false);
        }
        break;
      }
      default:
        break;
    }
  }

  void drawLine(int c) {
    const Line l = line_;
    pair_.both([&](auto& s) { s.DrawLine(l.x1, l.y1, l.x2, l.y2, c); });
  }
  void drawArc(int c) {
    const Arc a = arc_;
    pair_.both([&](auto& s) { s.DrawArc(a.cx, a.cy, a.r, c, a.start, a.end); });
  }

  // Where the last few calls of the input began and ended, for a repeat.
  void remember(std::size_t start, std::size_t end) {
    starts_[next_] = start;
    ends_[next_] = end;
    next_ = (next_ + 1) % Kept;
    if (count_ < Kept) ++count_;
  }

  static constexpr int Kept = MaxRepeatedCalls;
  Pair pair_;
  Line line_{10, 40, 630, 450};
  Arc arc_{300, 270, 130, 1.5f, 0.0f};
  int calls_ = 0;
  std::array<std::size_t, Kept> starts_{}, ends_{};
  int next_ = 0;
  int count_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  auto driver = std::make_unique<Driver>();
  driver->run(in, true);
  driver->finish();
  return 0;
}
