// The application's globals. The two name lists are made when the image
// is loaded, before main runs, and live until the process ends.
#include "app/mytbtApp.h"

mytbtApp* tbtApp = nullptr;
BList* allTypesList = new BList(20);
BList* activeTypesList = new BList(20);
