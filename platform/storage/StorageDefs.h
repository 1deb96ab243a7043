// Constants and small structures of the storage kit.
#pragma once

#include "platform/support/SupportDefs.h"

// Buffer sizes for a leaf name and for an attribute name, NUL included.
constexpr size_t B_FILE_NAME_LENGTH = 256;
constexpr size_t B_ATTR_NAME_LENGTH = 256;
constexpr size_t B_PATH_NAME_LENGTH = 4096;

// Open modes of BFile.
enum : uint32 {
  B_READ_ONLY = 0x0000,
  B_WRITE_ONLY = 0x0001,
  B_READ_WRITE = 0x0002,
  B_ACCESS_MODE_MASK = 0x0003,
  B_CREATE_FILE = 0x0200,
  B_ERASE_FILE = 0x0400,
  B_FAIL_IF_EXISTS = 0x0800,
  B_OPEN_AT_END = 0x1000,
};

// What GetAttrInfo reports: the attribute's type code and value size in bytes.
struct attr_info {
  type_code type;
  off_t size;
};
