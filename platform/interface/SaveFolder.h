// SaveFolder: where a save panel opens when it is given no folder.
//
// Within one running program, that is the folder of the last save made in
// any save panel; before the first save, or when that folder is no longer
// there, it is the home folder. Every display backend (the built-in panel
// and a desktop's own save dialog alike) opens in SavePanelStartFolder()
// and reports each save with RememberSaveFolder. Folders are host paths.
// Thread-safe.
#pragma once

#include <string>

// The folder a save panel without a folder of its own opens in.
std::string SavePanelStartFolder();
// Notes the folder a save was just made in; an empty text is ignored.
void RememberSaveFolder(const std::string& folder);
