// ForkedReader: runs another ContentReader in a child process of its own
// for each file, so that a file that crashes, hangs or exhausts a library
// costs only that file: the child sends its outcome back over a pipe
// (OutcomeWire), and a child that dies, sends garbage or outlives the
// time limit (it is then killed) gives that file an error instead.
//
// The inner reader is used only inside the children (each works on its own
// copy of it), so it needs no thread-safety, and it must outlive this
// object; whatever it set up before (a loaded database) is shared by every
// child for free. Read is thread-safe: several threads may read at once,
// each with children of its own. The caller's other threads should not hold
// locks the inner reader needs while they fork (the libraries' own are
// untouched outside the children).
#pragma once

#include <chrono>
#include <string>

#include "import/ContentReader.h"

class ForkedReader : public ContentReader {
 public:
  explicit ForkedReader(const ContentReader& inner,
                        std::chrono::milliseconds timeLimit = std::chrono::seconds(60));

  ReadOutcome Read(const std::string& path) const override;

 private:
  const ContentReader& fInner;
  std::chrono::milliseconds fTimeLimit;
};
