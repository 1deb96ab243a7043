#include "platform/app/LaunchServer.h"

LaunchServer::~LaunchServer() { Stop(); }

status_t LaunchServer::Start(const std::string& /*signature*/, BLooper* target) {
  fTarget = target;
  return B_OK;
}

void LaunchServer::Stop() {}

void LaunchServer::Serve() {}

void LaunchServer::HandleConnection(int /*connection*/) {}
