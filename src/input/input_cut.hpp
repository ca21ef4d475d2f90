#pragma once
// The input ends after a number of polls that found input, as if the script had been cut right
// after the last of them: the next poll finds it used up.
#include "platform/backend/backend_relay.hpp"

namespace hk {

class InputCutBackend : public BackendRelay {
 public:
  InputCutBackend(Backend& inner, long polls) : BackendRelay(inner), polls_(polls) {}

  InputItem pollInput() override {
    if (taken_ >= polls_) return {InputItem::End, 0, 0};
    const InputItem item = inner().pollInput();
    if (item.kind != InputItem::End) ++taken_;
    return item;
  }

 private:
  long polls_;
  long taken_ = 0;
};

}  // namespace hk
