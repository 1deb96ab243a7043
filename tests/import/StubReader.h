// StubReader: a ContentReader that answers from a table instead of reading
// files, for testing what drives readers. Each leaf name maps to an outcome
// or to a way of misbehaving (crash, hang, exit), so that a ForkedReader
// around it can be shown to contain each. A file not in the table holds
// nothing. Thread-safe (the table is only read once made).
#pragma once

#include <csignal>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>
#include <string>
#include <thread>
#include <unistd.h>

#include "import/ContentReader.h"

class StubReader : public ContentReader {
 public:
  enum class Misbehaviour { kNone, kKilled, kNullRead, kAbort, kHang, kExitThree, kThrow, kHugeAllocation,
                            kHalfGibAllocation };

  void Answer(const std::string& leaf, ReadOutcome outcome) { fOutcomes[leaf] = std::move(outcome); }
  void Misbehave(const std::string& leaf, Misbehaviour how) { fMisbehaviours[leaf] = how; }

  ReadOutcome Read(const std::string& path) const override {
    const std::string leaf = path.substr(path.rfind('/') + 1);
    if (auto found = fMisbehaviours.find(leaf); found != fMisbehaviours.end()) Act(found->second);
    auto found = fOutcomes.find(leaf);
    return found != fOutcomes.end() ? found->second : ReadOutcome{};
  }

 private:
  static void Act(Misbehaviour how) {
    switch (how) {
      case Misbehaviour::kKilled: raise(SIGKILL); break;
      case Misbehaviour::kNullRead: {
        volatile int* nowhere = nullptr;
        (void)*nowhere;
        break;
      }
      case Misbehaviour::kAbort: std::abort();
      case Misbehaviour::kHang:
        for (;;) pause();
      case Misbehaviour::kExitThree: _exit(3);
      case Misbehaviour::kThrow: throw std::runtime_error("thrown from a library");
      case Misbehaviour::kHugeAllocation: {
        // Reserved, never touched: only an address-space limit stops it.
        static std::vector<char> hoard;
        hoard.reserve(size_t(8) << 30);
        break;
      }
      case Misbehaviour::kHalfGibAllocation: {
        std::vector<char> half;
        half.reserve(size_t(512) << 20);
        break;
      }
      case Misbehaviour::kNone: break;
    }
  }

  std::map<std::string, ReadOutcome> fOutcomes;
  std::map<std::string, Misbehaviour> fMisbehaviours;
};
