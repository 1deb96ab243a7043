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
  B_MIME_STRING_TYPE = FourCharCode("MIMS"),
  B_RAW_TYPE = FourCharCode("RAWT"),
  B_REF_TYPE = FourCharCode("RREF"),
  B_POINTER_TYPE = FourCharCode("PNTR"),
  B_MESSAGE_TYPE = FourCharCode("MSGG"),
  // A plain extended attribute that carries no type of its own.
  B_XATTR_TYPE = FourCharCode("XATR"),
};

// The size of a value of a fixed-width type (the integers, 'BOOL', 'FLOT',
// 'DBLE'); 0 for types whose values have any size.
constexpr size_t FixedTypeSize(type_code type) {
  switch (type) {
    case B_INT8_TYPE:
    case B_UINT8_TYPE:
    case B_BOOL_TYPE:
      return 1;
    case B_INT16_TYPE:
    case B_UINT16_TYPE:
      return 2;
    case B_INT32_TYPE:
    case B_UINT32_TYPE:
    case B_FLOAT_TYPE:
      return 4;
    case B_INT64_TYPE:
    case B_UINT64_TYPE:
    case B_DOUBLE_TYPE:
      return 8;
    default:
      return 0;
  }
}
