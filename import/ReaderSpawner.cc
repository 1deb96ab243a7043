/*
 * Runs the loop of a process that forks readers and waits for them on request, and holds the two
 * calls that ask for this. A wait request carries a pid after its byte, and an answer is one
 * number, with a socket attached when a fork succeeded. Nothing in the stream marks where a
 * message starts, so each side must read exactly what the other writes. A failed transfer on the
 * control socket ends the loop.
 */
#include "import/ReaderSpawner.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "import/ReaderProcess.h"

namespace {

// Sends a number and, when fd is not -1, the descriptor with it.
bool SendNumber(int socket, int32_t value, int fd = -1) {
  msghdr message{};
  iovec part{&value, sizeof value};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (fd >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  }
  ssize_t sent;
  while ((sent = sendmsg(socket, &message, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  return sent == sizeof value;
}

// Receives a number and the descriptor that may come with it (-1 when none).
bool ReceiveNumber(int socket, int32_t* value, int* fd) {
  msghdr message{};
  iovec part{value, sizeof *value};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t received;
  while ((received = recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
  }
  // Set before the control messages are searched, so the caller sees -1 when a number came alone,
  // as after a failed fork.
  if (fd != nullptr) *fd = -1;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
      int passed;
      std::memcpy(&passed, CMSG_DATA(header), sizeof passed);
      if (fd != nullptr) {
        *fd = passed;
      } else {
        // The kernel has already opened the descriptor in this process, so one the caller did not
        // ask for would leak if it were not closed here.
        close(passed);
      }
    }
  }
  return received == sizeof *value;
}

bool SendRequest(int spawner, SpawnerRequest request) {
  const char byte = static_cast<char>(request);
  return send(spawner, &byte, 1, MSG_NOSIGNAL) == 1;
}

}  // namespace

[[noreturn]] void RunSpawner(const ContentReader& inner, int control, unsigned alarmSeconds,
                             rlim_t memoryLimit) {
  for (;;) {
    char request = 0;
    ssize_t count;
    while ((count = recv(control, &request, 1, 0)) < 0 && errno == EINTR) {
    }
    if (count <= 0) break;
    if (request == static_cast<char>(SpawnerRequest::kWait)) {
      int32_t pid = 0;
      if (!ReceiveNumber(control, &pid, nullptr)) break;
      int status = 0;
      pid_t waited;
      while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
      }
      if (!SendNumber(control, waited == pid ? status : -1)) break;
      continue;
    }
    int sockets[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
      // A failed socketpair is answered as a negative number and the loop goes on, so a shortage
      // of descriptors does not end the spawner.
      if (!SendNumber(control, -errno)) break;
      continue;
    }
    const pid_t pid = fork();
    // ServeFiles does not return, so what follows this block runs only in the spawner. The child
    // must lose its copy of sockets[0], or it would hold its own peer open and not see the stream
    // end.
    if (pid == 0) {
      CloseAllBut(sockets[1]);
      LimitMemory(memoryLimit);
      ServeFiles(inner, sockets[1], alarmSeconds, memoryLimit);
    }
    // Saved at once because close may overwrite errno.
    const int error = errno;
    close(sockets[1]);
    const bool sent = pid > 0 ? SendNumber(control, pid, sockets[0]) : SendNumber(control, -error);
    // The receiver has its own descriptor by now. A copy kept here would keep the reader's stream
    // open after the receiver closed its end.
    close(sockets[0]);
    if (!sent) break;
  }
  while (wait(nullptr) > 0 || errno == EINTR) {
  }
  _exit(0);
}


// True means that an answer came, not that a reader runs: the caller must check the sign of *pid.
// On success the caller owns *socket.
bool RequestReader(int spawner, int32_t* pid, int* socket) {
  return SendRequest(spawner, SpawnerRequest::kSpawn) && ReceiveNumber(spawner, pid, socket);
}

bool RequestWaitStatus(int spawner, pid_t pid, int32_t* status) {
  return SendRequest(spawner, SpawnerRequest::kWait) && SendNumber(spawner, pid) &&
         ReceiveNumber(spawner, status, nullptr);
}
