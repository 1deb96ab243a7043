/*
 * Answers with the signature stored in this process when there is one, and otherwise reads it from
 * the image file on each call. The lock covers only the stored text and is released before the
 * file is read, so slow file access does not hold up SetImageSignature.
 */
#include "platform/app/ImageSignature.h"

#include <climits>
#include <mutex>
#include <unistd.h>

#include "platform/storage/BNode.h"

namespace {

std::mutex gLock;
std::string gSignature;

std::string SignatureFromImageFile() {
  std::string path = ImagePath();
  if (path.empty()) return "";
  BNode node(path.c_str());
  if (node.InitCheck() != B_OK) return "";
  attr_info info;
  if (node.GetAttrInfo("BEOS:APP_SIG", &info) != B_OK || info.size <= 0 || info.size > 1024)
    return "";
  std::string value(static_cast<size_t>(info.size), '\0');
  ssize_t read = node.ReadAttr("BEOS:APP_SIG", info.type, 0, value.data(), value.size());
  if (read <= 0) return "";
  // The read may give fewer bytes than the size asked for, so the unused tail is cut off.
  value.resize(static_cast<size_t>(read));
  // The signature is kept as a C text; stop at its NUL.
  size_t nul = value.find('\0');
  if (nul != std::string::npos) value.resize(nul);
  return value;
}

}  // namespace

void SetImageSignature(const std::string& signature) {
  std::lock_guard<std::mutex> guard(gLock);
  gSignature = signature;
}

std::string ImageSignature() {
  {
    std::lock_guard<std::mutex> guard(gLock);
    if (!gSignature.empty()) return gSignature;
  }
  return SignatureFromImageFile();
}

std::string ImagePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return "";
  return std::string(buffer, static_cast<size_t>(length));
}
