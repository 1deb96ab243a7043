// What the desktop's save dialog for a save panel asks for: the parent
// window (when it is shown), a title from its title ("TITLE: Save"), and the
// panel's start folder (the kit's, see SaveFolder.h). Display thread only.
#pragma once

#include "platform/interface/DisplayState.h"
#include "platform/interface/portal/DesktopSaveDialog.h"

class Fl_Window;

SaveDialogRequest SaveDialogRequestFor(const FilePanelState& state, Fl_Window* parent);
