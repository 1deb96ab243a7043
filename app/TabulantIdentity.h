// Who the kits serve: Tabulant's name, window class and titles, its
// documentation folder, its scale override and its launch folder, as the
// program hands them to the kits at start-up (SetProgramIdentity). The
// image, the tools and the tests that run the application use this one.
#pragma once

#include "platform/support/ProgramIdentity.h"

inline ProgramIdentity TabulantIdentity() {
  ProgramIdentity identity;
  identity.name = "tabulant";
  identity.windowClass = "Tabulant";
  identity.title = "Tabulant";
  identity.docFolderPath = "/boot/home/config/documentation/Tabulant documentation";
  identity.docFolderVariable = "TABULANT_DOC_DIR";
  identity.installedDocFolder = "tabulant";
  identity.scaleVariable = "TABULANT_SCALE";
  identity.launchFolder = "tabulant";
  return identity;
}
