// The signature of the running image.
//
// The application's signature when a BApplication exists or has been
// constructed in this process; otherwise the typed attribute "BEOS:APP_SIG"
// of the image file (/proc/self/exe). Thread-safe.
#pragma once

#include <string>

// Called by the BApplication constructor.
void SetImageSignature(const std::string& signature);
// "" when the image has none.
std::string ImageSignature();
// The image file's path ("" when it cannot be read).
std::string ImagePath();
