/*
 * Hands the gathered text to the sink, asking again after short writes until all is taken or a
 * failure sticks in fStatus.
 */
#include "export/OutfileBuffer.h"

OutfileBuffer::OutfileBuffer(ByteSink* sink) : fSink(sink) { fPending.reserve(2 * kChunkSize); }

void OutfileBuffer::FlushIfFull() {
  if (fPending.size() >= kChunkSize) Flush();
}

void OutfileBuffer::Flush() {
  size_t done = 0;
  while (fStatus == B_OK && done < fPending.size()) {
    const ssize_t written = fSink->Write(fPending.data() + done, fPending.size() - done);
    if (written < 0) {
      fStatus = static_cast<status_t>(written);
    } else if (written == 0) {
      fStatus = B_IO_ERROR;  // the file takes no more
    } else {
      done += static_cast<size_t>(written);
    }
  }
  // Runs after a failure too, so unwritten text does not pile up.
  fPending.clear();
}
