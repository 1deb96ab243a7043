#include "platform/app/LaunchServer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

#include "platform/app/BLooper.h"
#include "platform/app/BMessage.h"
#include "platform/app/LaunchFolder.h"
#include "platform/app/LaunchLock.h"
#include "platform/app/LaunchProtocol.h"
#include "platform/app/ProgramName.h"

namespace {

using launch_protocol::Clock;

// How long one launcher may take to say what it has to say.
constexpr auto kConnectionTime = std::chrono::seconds(3);
// How long the quitting instance waits for launchers before it removes its
// socket; a socket left behind is replaced by the next launcher anyway.
constexpr int kRemoveLockTimeoutMs = 20000;
// Read a message in pieces, so a length that lies costs nothing.
constexpr size_t kReadChunk = 64 * 1024;

void Drop(const char* why) {
  std::fprintf(stderr, "%s: dropped a launch message: %s\n", ProgramName(), why);
}

sockaddr_un AddressFor(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Whether an instance answers on the socket at path.
bool SomeoneListens(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address = AddressFor(path);
  bool listens = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return listens;
}

}  // namespace

LaunchServer::~LaunchServer() { Stop(); }

status_t LaunchServer::Start(const std::string& signature, BLooper* target) {
  if (fThread.joinable() || target == nullptr) return B_BAD_VALUE;
  LaunchPaths paths;
  std::string problem;
  status_t status = PrepareLaunchPaths(signature, &paths, &problem);
  if (status != B_OK) {
    std::fprintf(stderr, "%s: %s\n", ProgramName(), problem.c_str());
    return status;
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return StatusFromErrno(errno);
  sockaddr_un address = AddressFor(paths.socket);
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  int bound = bind(fd, raw, sizeof(address));
  if (bound != 0 && errno == EADDRINUSE) {
    // Normally the roster has removed a stale socket before it started us.
    status = CheckOwnSocket(paths.socket);
    if (status == B_OK && SomeoneListens(paths.socket)) status = B_BUSY;
    if (status != B_OK) {
      std::fprintf(stderr, "%s: %s\n", ProgramName(),
                   status == B_BUSY ? "another instance takes the launch messages already"
                                    : "the launch socket's place is taken by something else");
      close(fd);
      return status;
    }
    unlink(paths.socket.c_str());
    bound = bind(fd, raw, sizeof(address));
  }
  struct stat st;
  if (bound != 0 || chmod(paths.socket.c_str(), 0600) != 0 || listen(fd, SOMAXCONN) != 0 ||
      lstat(paths.socket.c_str(), &st) != 0) {
    status = StatusFromErrno(errno);
    close(fd);
    return status;
  }
  if (pipe2(fWakeFds, O_CLOEXEC) != 0) {
    status = StatusFromErrno(errno);
    close(fd);
    return status;
  }
  fTarget = target;
  fSocketPath = paths.socket;
  fLockPath = paths.lock;
  fListenFd = fd;
  fSocketDevice = st.st_dev;
  fSocketInode = st.st_ino;
  try {
    fThread = std::thread([this] { Serve(); });
  } catch (const std::system_error&) {
    Stop();
    return B_NO_MEMORY;
  }
  return B_OK;
}

void LaunchServer::Stop() {
  if (fThread.joinable()) {
    char wake = 'q';
    ssize_t written = write(fWakeFds[1], &wake, 1);
    (void)written;  // a full pipe wakes the thread just as well
    fThread.join();
  }
  for (int& fd : fWakeFds) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  if (fListenFd < 0) return;
  // Stop listening first: launchers that come now find no instance and
  // start a new one, instead of handing their message to one that quits.
  close(fListenFd);
  fListenFd = -1;
  LaunchLock lock;
  if (lock.Acquire(fLockPath, kRemoveLockTimeoutMs) != B_OK) return;
  // A launcher may have replaced the socket already; leave a new one be.
  struct stat st;
  if (lstat(fSocketPath.c_str(), &st) == 0 && st.st_dev == fSocketDevice &&
      st.st_ino == fSocketInode) {
    unlink(fSocketPath.c_str());
  }
}

void LaunchServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{fListenFd, POLLIN, 0}, {fWakeFds[0], POLLIN, 0}};
    int n = poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    int connection = accept4(fListenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      // Out of descriptors: give the launchers' side a moment instead of
      // spinning on the same error.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        poll(nullptr, 0, 50);
      }
      continue;
    }
    HandleConnection(connection);
    close(connection);
  }
}

void LaunchServer::HandleConnection(int connection) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
      peer.uid != geteuid()) {
    std::fprintf(stderr, "%s: refused a launch connection from user %u\n", ProgramName(),
                 static_cast<unsigned>(peer.uid));
    return;
  }
  auto deadline = Clock::now() + kConnectionTime;
  char lengthBytes[launch_protocol::kLengthSize];
  if (launch_protocol::ReadAll(connection, lengthBytes, sizeof(lengthBytes), deadline) !=
      static_cast<ssize_t>(sizeof(lengthBytes))) {
    Drop("it was cut short");
    return;
  }
  uint32 length = launch_protocol::DecodeUint32(lengthBytes);
  if (length > BMessage::kMaxFlattenedSize) {
    char why[96];
    std::snprintf(why, sizeof(why), "%u bytes is over the limit of %zu", length,
                  BMessage::kMaxFlattenedSize);
    Drop(why);
    return;
  }
  std::string bytes;
  while (bytes.size() < length) {
    size_t piece = std::min(kReadChunk, length - bytes.size());
    size_t had = bytes.size();
    bytes.resize(had + piece);
    ssize_t got = launch_protocol::ReadAll(connection, bytes.data() + had, piece, deadline);
    if (got != static_cast<ssize_t>(piece)) {
      Drop("it was cut short");
      return;
    }
  }
  if (length > 0) {
    BMessage message;
    if (message.Unflatten(bytes) != B_OK) {
      Drop("it is malformed");
      return;
    }
    // A looper that has begun to quit takes nothing more; the launcher then
    // sees no acknowledgement and starts a new instance.
    if (fTarget->PostMessage(&message) != B_OK) return;
  }
  std::string ack = launch_protocol::AckFor(static_cast<int32>(getpid()));
  launch_protocol::WriteAll(connection, ack.data(), ack.size(), deadline);
}
