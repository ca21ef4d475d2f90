#pragma once
// The fast surface that the game draws on and the reference surface, given the same calls and
// compared after each: whatever the fast one keeps, leaves out or holds back, every read must
// find the reference's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/surface/reference_surface.hpp"
#include "platform/surface/screen.hpp"

namespace hk::test {

class SurfacePair {
 public:
  SurfacePair() : fast_(std::make_unique<Screen>()), plain_(std::make_unique<ReferenceSurface>()) {
    fast_->InitScreen();
    plain_->InitScreen();
  }

  // Runs the call on both and stops the test at the first pixel, or the cursor, that differs.
  template <typename Call>
  void apply(const std::string& what, Call call) {
    call(*fast_);
    call(*plain_);
    ++calls_;
    expectSame(what);
  }
  void expectSame(const std::string& what) const {
    const Screen& fast = *fast_;
    const ReferenceSurface& plain = *plain_;
    ASSERT_EQ(fast.cursorRow, plain.cursorRow) << "after call " << calls_ << ": " << what;
    ASSERT_EQ(fast.cursorColumn, plain.cursorColumn) << "after call " << calls_ << ": " << what;
    if (std::memcmp(fast.pixels(), plain.pixels(), ScreenWidth * ScreenHeight) == 0) return;
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) {
      const int x = i % ScreenWidth, y = i / ScreenWidth;
      ASSERT_EQ(fast.at(x, y), plain.at(x, y))
          << "pixel " << x << "," << y << " after call " << calls_ << ": " << what;
    }
  }

  Screen& fast() { return *fast_; }
  ReferenceSurface& plain() { return *plain_; }
  // Both surfaces are replaced by copies of themselves, with all they keep.
  void copyBoth() {
    fast_ = std::make_unique<Screen>(*fast_);
    plain_ = std::make_unique<ReferenceSurface>(*plain_);
  }

 private:
  std::unique_ptr<Screen> fast_;
  std::unique_ptr<ReferenceSurface> plain_;
  int calls_ = 0;
};

// One generic call kept in a table, for either surface.
template <typename Result = void>
struct EitherCall {
  template <typename Call>
  EitherCall(Call call) : fast(call), plain(call) {}  // NOLINT(google-explicit-constructor)
  Result operator()(Screen& sc) const { return fast(sc); }
  Result operator()(ReferenceSurface& sc) const { return plain(sc); }
  std::function<Result(Screen&)> fast;
  std::function<Result(ReferenceSurface&)> plain;
};

}  // namespace hk::test
