// StreamedZip: a ZIP archive whose entries are written as their bytes come.
//
// The fixed entries (AddStored, AddDeflated) are given whole; one entry, the
// streamed one, takes its bytes through Write while libzip compresses them
// on a thread of its own, at most a few chunks behind; an entry added with
// AddLater gets its text from a callback that runs once the streamed entry
// is complete. Entries go into the archive in the order added; Start begins
// the writing (call it after the last Add), Finish ends the streamed entry
// and tells whether the archive was written whole.
// Write and Finish are called by one thread at a time. Not otherwise
// thread-safe.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/support/SupportDefs.h"

struct zip;

class StreamedZip {
 public:
  explicit StreamedZip(const std::string& path);
  ~StreamedZip();
  StreamedZip(const StreamedZip&) = delete;
  StreamedZip& operator=(const StreamedZip&) = delete;

  bool AddStored(const char* name, std::string_view bytes);
  bool AddDeflated(const char* name, std::string_view bytes);
  bool AddStreamed(const char* name);
  bool AddLater(const char* name, std::function<std::string()> text);
  void Start();

  // Queues bytes of the streamed entry; false once the archive failed.
  bool Write(std::string text);
  status_t Finish();

  // The parts libzip's callbacks reach.
  struct Stream;
  struct Later;

 private:
  bool Add(const char* name, struct zip_source* source, bool deflate);

  struct zip* fArchive = nullptr;
  Stream* fStream = nullptr;
  std::thread fWriter;
  status_t fStatus = B_OK;
};
