// Check: how a fuzz target reports a broken property. It prints what broke
// and aborts, so that libFuzzer keeps the input that did it.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}
