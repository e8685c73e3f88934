#pragma once

// A run-time error on its way to the program's error trap. Thrown only
// inside a program, never across the run-time's services; the code is the
// run-time error number the trap sees (6 "overflow", 9 "subscript out of
// range").
struct RuntimeError {
  int code;
};

inline constexpr int kRuntimeOverflow = 6;
inline constexpr int kRuntimeSubscriptOutOfRange = 9;
