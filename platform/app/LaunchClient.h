// The launcher's end of single launch.
//
// DeliverLaunchMessage hands one flattened message (empty: none) to the
// running instance of signature, the image itself, or, when none answers,
// starts the image detached as that instance and then hands it over. Every
// wait is bounded; any number of concurrent launchers end with one instance
// and every message handed over once, or an error status, and then the
// message is never handled (LaunchProtocol.h). Thread-safe.
#pragma once

#include <string>

#include "platform/support/SupportDefs.h"

status_t DeliverLaunchMessage(const std::string& signature, const std::string& flattened,
                              team_id* team);
