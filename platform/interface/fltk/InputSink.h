// InputSink: where the FLTK display's widgets report what the user does.
//
// A window (or a dialog) implements it. Send posts one user-input message
// to the owner's looper and never blocks. Applying() is true while the owner
// copies the model's snapshots into its widgets: focus moves made then are
// the model's own and are not reported back. Display thread only.
#pragma once

#include "platform/app/BMessage.h"

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void Send(const BMessage& input) = 0;
  virtual bool Applying() const = 0;
};
