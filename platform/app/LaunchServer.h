// LaunchServer: the single instance's end of the launch socket.
//
// Start binds the signature's socket in the per-user launch folder
// (LaunchFolder.h) and listens; a thread of its own then accepts launchers.
// Only peers of this process's own user id are served. Each connection
// carries one length-prefixed flattened message (LaunchProtocol.h); a valid
// one is posted to the looper and acknowledged, anything else is dropped
// with one line on standard error and the server keeps serving. Stop stops
// listening first, then removes the socket (under the folder's launch lock,
// and only while the socket there is still this server's). Connections are
// served side by side, each given a few seconds, so a silent or slow peer
// holds up no other launcher. Thread-safe.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "platform/support/SupportDefs.h"

class BLooper;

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

 private:
  // One launcher's connection while its frame comes in.
  struct Connection {
    int fd;
    std::chrono::steady_clock::time_point deadline;
    std::string received;  // the length bytes, then the message
    uint32 length;
  };

  void Serve();
  static bool PeerIsOwnUser(int fd);
  // Reads what is there; true when the connection is finished with.
  bool ReadFrom(Connection* connection);
  void Deliver(const Connection& connection);

  BLooper* fTarget = nullptr;
  std::string fSocketPath;
  std::string fLockPath;
  int fListenFd = -1;
  int fWakeFds[2] = {-1, -1};
  dev_t fSocketDevice = 0;
  ino_t fSocketInode = 0;
  std::thread fThread;
};
