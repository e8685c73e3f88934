#pragma once

#include "runtime/rt_error.h"

namespace frame {

// A run-time error on its way to the program's error trap: the run-time's
// own carrier, so that the trap of every program sees the formula code's
// errors like any other. The code is the run-time error number the trap
// sees (6 "overflow", 9 "subscript out of range").
using RuntimeError = rt::RuntimeError;

inline constexpr int kRuntimeOverflow = 6;
inline constexpr int kRuntimeSubscriptOutOfRange = 9;

}  // namespace frame
