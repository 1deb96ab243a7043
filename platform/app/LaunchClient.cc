#include "platform/app/LaunchClient.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/app/ImageSignature.h"
#include "platform/app/InstanceStarter.h"
#include "platform/app/LaunchFolder.h"
#include "platform/app/LaunchLock.h"
#include "platform/app/LaunchProtocol.h"
#include "platform/app/LaunchStatus.h"

namespace {

using launch_protocol::Clock;

// A running instance acknowledges within moments; these bounds only keep a
// hung or dying one from holding a launcher forever.
constexpr auto kAnswerTime = std::chrono::seconds(5);
constexpr int kStartTimeoutMs = 10000;
// Long enough for a queue of launchers, each of which may have to start
// the instance.
constexpr int kLockTimeoutMs = 30000;

enum class Outcome {
  kDelivered,
  kNoInstance,  // nothing listens, or the instance closed without taking it (quitting)
  kBusy,        // an instance listens but did not answer in time
  kRefused,     // the socket's place holds something of another user's
};

// Hands the frame to the instance listening at path, if any; *refusal says
// what was found when the outcome is kRefused.
Outcome TryDeliver(const std::string& path, const std::string& frame, team_id* team,
                   std::string* refusal) {
  std::string what;
  switch (ExamineSocketPlace(path, &what)) {
    case SocketPlace::kOwnSocket:
      break;
    case SocketPlace::kForeign:
      *refusal = "the launch socket's place " + path + " holds " + what +
                 ", not one of this user's";
      return Outcome::kRefused;
    default:  // nothing, or something left behind that is replaced
      return Outcome::kNoInstance;
  }

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Outcome::kNoInstance;
  // Bounds connect() too, should the instance's backlog be full.
  timeval timeout{static_cast<time_t>(kAnswerTime.count()), 0};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    // A full backlog times out (EAGAIN); no listener is refused at once.
    Outcome outcome = errno == EAGAIN || errno == EINTR ? Outcome::kBusy : Outcome::kNoInstance;
    close(fd);
    return outcome;
  }
  auto deadline = Clock::now() + kAnswerTime;
  std::string ack(launch_protocol::kAckSize, '\0');
  Outcome outcome = Outcome::kNoInstance;
  if (!launch_protocol::WriteAll(fd, frame.data(), frame.size(), deadline)) {
    outcome = Clock::now() >= deadline ? Outcome::kBusy : Outcome::kNoInstance;
  } else {
    ssize_t got = launch_protocol::ReadAll(fd, ack.data(), ack.size(), deadline);
    int32 pid = got == static_cast<ssize_t>(ack.size()) ? launch_protocol::PidFromAck(ack) : -1;
    // Without the confirmation the instance drops the message; one that
    // stops listening now refuses it, and the launcher looks again.
    if (pid > 0 && launch_protocol::WriteAll(fd, &launch_protocol::kConfirmTag, 1, deadline)) {
      if (team != nullptr) *team = pid;
      outcome = Outcome::kDelivered;
    } else if (got >= 0 && Clock::now() >= deadline) {
      outcome = Outcome::kBusy;
    }
  }
  close(fd);
  return outcome;
}

status_t Fail(status_t status, const std::string& problem) {
  RecordLaunchProblem(problem);
  return status;
}

}  // namespace

status_t DeliverLaunchMessage(const std::string& signature, const std::string& flattened,
                              team_id* team) {
  LaunchPaths paths;
  std::string problem;
  status_t status = PrepareLaunchPaths(signature, &paths, &problem);
  if (status != B_OK) return Fail(status, problem);
  std::string frame = launch_protocol::FrameFor(flattened);
  std::string refused;

  // An instance that runs takes the message at once, without the lock.
  Outcome outcome = TryDeliver(paths.socket, frame, team, &refused);
  if (outcome == Outcome::kDelivered) return B_OK;
  if (outcome == Outcome::kRefused) return Fail(B_NOT_ALLOWED, refused);

  // Otherwise one launcher at a time looks again and, if there is still no
  // instance, starts one and hands it the message before letting go.
  LaunchLock lock;
  status = lock.Acquire(paths.lock, kLockTimeoutMs);
  if (status != B_OK) return Fail(status, "another launch holds the launch lock");
  outcome = TryDeliver(paths.socket, frame, team, &refused);
  if (outcome == Outcome::kDelivered) return B_OK;
  if (outcome == Outcome::kRefused) return Fail(B_NOT_ALLOWED, refused);
  // A live instance that is slow to answer is never replaced: that would
  // make two.
  if (outcome == Outcome::kBusy) return Fail(B_TIMED_OUT, "the running instance does not answer");

  // What is left at the path is a crashed or quitting instance's socket, or
  // something else left in the private folder.
  status = ClearSocketPlace(paths.socket, &problem);
  if (status != B_OK) return Fail(status, problem);
  pid_t pid = -1;
  status = StartInstance(ImagePath(), kStartTimeoutMs, &pid, &problem);
  if (status != B_OK) return Fail(status, problem);
  outcome = TryDeliver(paths.socket, frame, team, &refused);
  if (outcome != Outcome::kDelivered) {
    return Fail(B_LAUNCH_FAILED, "the new instance did not take the launch message");
  }
  return B_OK;
}
