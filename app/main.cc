// The application's entry.
#include "app/mytbtApp.h"

int main() {
  tbtApp = new mytbtApp();
  tbtApp->Run();
  delete tbtApp;
  return 0;
}
