#include "platform/app/LaunchClient.h"

status_t DeliverLaunchMessage(const std::string& /*signature*/, const std::string& /*flattened*/,
                              team_id* /*team*/) {
  return B_LAUNCH_FAILED;
}
