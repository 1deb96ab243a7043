// The raw extended-attribute calls of one node, counted in StorageCounters.
//
// A node is reached through its open descriptor when it has one, otherwise
// through its path with the l* calls, which neither follow a symbolic link
// nor open the file (so a FIFO or device cannot block). Values and name lists
// of any size are read whole (buffers grow on ERANGE). Errors are statuses:
// a missing xattr is B_ENTRY_NOT_FOUND, a file system without xattrs
// B_NOT_SUPPORTED. The calls go through TheStorageCalls(). Thread-safe;
// private to the storage kit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/StorageCalls.h"
#include "platform/support/SupportDefs.h"

namespace xattr_calls {

using NodeHandle = StorageNode;

// The xattr names in the order the file system lists them.
status_t List(NodeHandle node, std::vector<std::string>* names);
status_t Get(NodeHandle node, const char* name, std::string* value);
// The size of the value without reading it.
status_t GetSize(NodeHandle node, const char* name, size_t* size);
status_t Set(NodeHandle node, const char* name, std::string_view value);
status_t Remove(NodeHandle node, const char* name);

}  // namespace xattr_calls
