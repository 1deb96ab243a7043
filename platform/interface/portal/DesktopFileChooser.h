// DesktopFileChooser: the desktop's own dialog for choosing files to open,
// asked for through the desktop portal's file chooser
// (org.freedesktop.portal.FileChooser.OpenFile, several files at once) on
// the session bus.
//
// For the file-manager role, which asks before the application and its
// display exist: the call waits until the user has answered, on a bus
// connection of its own that it closes before returning. Only the portal
// that took the call answers it (PortalRequest.h). kUnavailable when no
// dialog could be shown: no session bus, no portal service, the call
// refused, or the portal gone before it answered. The display backend
// registers it as the application kit's file chooser (AppHooks.h). Any one
// thread at a time.
#pragma once

#include <string>

#include "platform/app/AppHooks.h"

FileChoice ChooseFilesOnDesktop(const std::string& title);
