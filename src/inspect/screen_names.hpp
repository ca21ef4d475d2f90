#pragma once
// The names of the screens' routines, as the state dump reports them.
#include "core/screen_id.hpp"

namespace hk {

// The name of the routine a screen runs in, as the state dump reports it.
const char* ScreenRoutineName(ScreenId id);

}  // namespace hk
