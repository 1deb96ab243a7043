// Type codes of typed attributes and message fields.
#pragma once

#include "platform/support/SupportDefs.h"

enum : type_code {
  B_ANY_TYPE = FourCharCode("ANYT"),
  B_INT8_TYPE = FourCharCode("BYTE"),
  B_UINT8_TYPE = FourCharCode("UBYT"),
  B_INT16_TYPE = FourCharCode("SHRT"),
  B_UINT16_TYPE = FourCharCode("USHT"),
  B_INT32_TYPE = FourCharCode("LONG"),
  B_UINT32_TYPE = FourCharCode("ULNG"),
  B_INT64_TYPE = FourCharCode("LLNG"),
  B_UINT64_TYPE = FourCharCode("ULLG"),
  B_BOOL_TYPE = FourCharCode("BOOL"),
  B_FLOAT_TYPE = FourCharCode("FLOT"),
  B_DOUBLE_TYPE = FourCharCode("DBLE"),
  B_STRING_TYPE = FourCharCode("CSTR"),
  B_MIME_TYPE = FourCharCode("MIME"),
  B_RAW_TYPE = FourCharCode("RAWT"),
  B_REF_TYPE = FourCharCode("RREF"),
  B_POINTER_TYPE = FourCharCode("PNTR"),
  B_MESSAGE_TYPE = FourCharCode("MSGG"),
  // A plain extended attribute that carries no type of its own.
  B_XATTR_TYPE = FourCharCode("XATR"),
};
