// Message codes and launch flags of the application kit.
#pragma once

#include "platform/support/SupportDefs.h"

enum : uint32 {
  B_QUIT_REQUESTED = '_QRQ',
  B_REFS_RECEIVED = '_RRC',
  B_ABOUT_REQUESTED = '_ABR',
  B_READY_TO_RUN = '_RTR',
  B_ARGV_RECEIVED = '_ARG',
  B_CANCEL = '_CNC',
};

// Application flags, as kept in the image's "BEOS:APP_FLAGS" attribute.
enum : uint32 {
  B_SINGLE_LAUNCH = 0x0,
  B_MULTIPLE_LAUNCH = 0x1,
  B_EXCLUSIVE_LAUNCH = 0x2,
};
