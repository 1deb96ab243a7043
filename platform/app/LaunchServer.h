// LaunchServer: the single instance's end of the launch socket.
//
// Start binds the signature's socket in the per-user launch folder
// (LaunchFolder.h) and listens; a thread of its own then accepts launchers.
// Only peers of this process's own user id are served. Each connection
// carries one length-prefixed flattened message (LaunchProtocol.h; each
// connection is a LaunchConnection, which holds its state); a valid
// one is acknowledged and, once the launcher confirms, posted to the looper;
// anything else is dropped with one line on standard error and the server
// keeps serving. A confirmed message that the looper no longer takes (it has
// begun to quit) is kept for TakeUnposted. Stop stops listening first, takes
// the confirmations already sent (a launcher that confirms later is told the
// instance has gone), then removes the socket (under the folder's launch
// lock, and only while the socket there is still this server's).
// Connections are served side by side, each given a few seconds, so a silent
// or slow peer holds up no other launcher. Thread-safe.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/support/SupportDefs.h"

class BLooper;
class BMessage;

class LaunchServer {
 public:
  LaunchServer() = default;
  ~LaunchServer();
  LaunchServer(const LaunchServer&) = delete;
  LaunchServer& operator=(const LaunchServer&) = delete;

  // Messages go to target, which must outlive the server or Stop.
  status_t Start(const std::string& signature, BLooper* target);
  void Stop();
  bool IsServing() const { return fThread.joinable(); }
  // The confirmed messages that could not be posted, in the order they came.
  std::vector<std::unique_ptr<BMessage>> TakeUnposted();
  // Waits until a first launcher has handed its message over (confirmed),
  // at most timeout; whether one has.
  bool WaitFirstLaunch(std::chrono::milliseconds timeout);

 private:
  void Serve();
  static bool PeerIsOwnUser(int fd);
  void Post(std::unique_ptr<BMessage> message);

  BLooper* fTarget = nullptr;
  std::string fSocketPath;
  std::string fLockPath;
  int fListenFd = -1;
  int fWakeFds[2] = {-1, -1};
  dev_t fSocketDevice = 0;
  ino_t fSocketInode = 0;
  std::thread fThread;
  std::mutex fUnpostedLock;  // guards the two below
  std::vector<std::unique_ptr<BMessage>> fUnposted;
  bool fLaunched = false;
  std::condition_variable fLaunchedChanged;
};
