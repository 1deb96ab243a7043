// Basic types and status codes shared by every kit.
//
// Errors are values: every call that can fail returns a status_t, B_OK (0)
// on success and a negative code otherwise. Codes that stand for an operating
// system error are the negated errno value, so B_ENTRY_NOT_FOUND is -ENOENT;
// the others live far below any errno.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using status_t = int32;
using type_code = uint32;
using bigtime_t = int64;
using thread_id = int32;
using team_id = int32;

enum : status_t {
  B_OK = 0,
  B_NO_ERROR = 0,

  // Operating-system errors.
  B_NOT_ALLOWED = -EPERM,
  B_ENTRY_NOT_FOUND = -ENOENT,
  B_IO_ERROR = -EIO,
  B_NO_MEMORY = -ENOMEM,
  B_PERMISSION_DENIED = -EACCES,
  B_BUSY = -EBUSY,
  B_FILE_EXISTS = -EEXIST,
  B_NOT_A_DIRECTORY = -ENOTDIR,
  B_IS_A_DIRECTORY = -EISDIR,
  B_BAD_VALUE = -EINVAL,
  B_DEVICE_FULL = -ENOSPC,
  B_READ_ONLY_DEVICE = -EROFS,
  B_NAME_TOO_LONG = -ENAMETOOLONG,
  B_NOT_SUPPORTED = -EOPNOTSUPP,
  B_TIMED_OUT = -ETIMEDOUT,
  B_LINK_LIMIT = -ELOOP,

  // Errors of the kits themselves.
  B_ERROR = -0x70000000,
  B_NO_INIT,
  B_BAD_TYPE,
  B_NAME_NOT_FOUND,
  B_BAD_INDEX,
  B_MISMATCHED_VALUES,
  B_BAD_DATA,
  B_BAD_HANDLER,
  B_BAD_PORT_ID,
  B_LAUNCH_FAILED,
  B_LAUNCH_FAILED_APP_NOT_FOUND,
  B_INTERRUPTED,
};

// The status for an errno value (errno 0 gives B_ERROR: a failure without a cause).
inline status_t StatusFromErrno(int error) {
  return error > 0 ? static_cast<status_t>(-error) : B_ERROR;
}

// A four-character code, first character in the most significant byte:
// FourCharCode("btgo") == 'btgo' == 0x6274676F.
constexpr uint32 FourCharCode(const char (&code)[5]) {
  return (uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) |
         (uint32(uint8(code[2])) << 8) | uint32(uint8(code[3]));
}
