// The application's entry. Every role of the image passes here: the kits
// learn the program's identity before the application object, whose
// construction already plays the file manager's role when the image was
// started by a user or a file manager.
#include "app/TabulantIdentity.h"
#include "app/mytbtApp.h"

int main() {
  SetProgramIdentity(TabulantIdentity());
  tbtApp = new mytbtApp();
  tbtApp->Run();
  delete tbtApp;
  return 0;
}
