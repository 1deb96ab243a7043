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
#include <vector>

#include "platform/app/BLooper.h"
#include "platform/app/BMessage.h"
#include "platform/app/LaunchConnection.h"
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
// Launchers served at the same time; more wait in the backlog.
constexpr size_t kMaxConnections = 32;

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
    // Normally the roster has cleared the place before it started us.
    std::string what;
    SocketPlace place = ExamineSocketPlace(paths.socket, &what);
    if (place == SocketPlace::kOwnSocket && SomeoneListens(paths.socket)) {
      std::fprintf(stderr, "%s: another instance takes the launch messages already\n",
                   ProgramName());
      close(fd);
      return B_BUSY;
    }
    status = ClearSocketPlace(paths.socket, &problem);
    if (status != B_OK) {
      std::fprintf(stderr, "%s: %s\n", ProgramName(), problem.c_str());
      close(fd);
      return status;
    }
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

// Connections are served side by side, each with its own deadline, so a
// launcher that connects and then says nothing (or says it slowly) holds
// up nobody else.
void LaunchServer::Serve() {
  std::vector<std::unique_ptr<LaunchConnection>> connections;
  for (;;) {
    std::vector<pollfd> fds;
    fds.push_back({fWakeFds[0], POLLIN, 0});
    // At the limit, new launchers wait in the backlog until a place frees.
    bool accepting = connections.size() < kMaxConnections;
    fds.push_back({accepting ? fListenFd : -1, POLLIN, 0});
    auto now = Clock::now();
    auto wait = std::chrono::milliseconds(-1);
    for (const auto& c : connections) {
      fds.push_back({c->Fd(), POLLIN, 0});
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(c->Deadline() - now);
      if (left.count() < 0) left = std::chrono::milliseconds(0);
      if (wait.count() < 0 || left < wait) wait = left + std::chrono::milliseconds(1);
    }
    int n = poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    if (n < 0 && errno != EINTR) break;
    if (fds[0].revents != 0) break;

    now = Clock::now();
    for (size_t i = 0; i < connections.size(); ++i) {
      LaunchConnection& c = *connections[i];
      if ((fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        c.Readable();
      } else if (now >= c.Deadline()) {
        c.Expire();
      }
      if (c.Current() == LaunchConnection::State::kConfirmed) Post(c.TakeMessage());
    }
    connections.erase(std::remove_if(connections.begin(), connections.end(),
                                     [](const auto& c) { return c->Finished(); }),
                      connections.end());

    if (accepting && (fds[1].revents & POLLIN) != 0) {
      int fd = accept4(fListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd >= 0) {
        if (PeerIsOwnUser(fd)) {
          connections.push_back(std::make_unique<LaunchConnection>(fd, kConnectionTime));
        } else {
          close(fd);
        }
      } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: give the launchers a moment instead of
        // spinning on the same error.
        poll(nullptr, 0, 50);
      }
    }
  }
  // A launcher that confirms from here on finds the connection shut and
  // looks for another instance; a confirmation already sent is taken.
  for (const auto& c : connections) {
    c->Shut();
    if (c->Current() == LaunchConnection::State::kConfirmed) Post(c->TakeMessage());
  }
}

bool LaunchServer::PeerIsOwnUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid()) {
    return true;
  }
  std::fprintf(stderr, "%s: refused a launch connection from user %u\n", ProgramName(),
               static_cast<unsigned>(peer.uid));
  return false;
}

void LaunchServer::Post(std::unique_ptr<BMessage> message) {
  bool posted = !message || fTarget->PostMessage(message.get()) == B_OK;
  std::lock_guard<std::mutex> guard(fUnpostedLock);
  // The looper has begun to quit; whoever stops the server hands it on.
  if (!posted) fUnposted.push_back(std::move(message));
  fLaunched = true;
  fLaunchedChanged.notify_all();
}

bool LaunchServer::WaitFirstLaunch(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> guard(fUnpostedLock);
  return fLaunchedChanged.wait_for(guard, timeout, [this] { return fLaunched; });
}

std::vector<std::unique_ptr<BMessage>> LaunchServer::TakeUnposted() {
  std::lock_guard<std::mutex> guard(fUnpostedLock);
  return std::move(fUnposted);
}
