// BridgeHookup: how the ATK bridge finds this program's tree and how it
// joins the accessibility bus.
//
// InstallAtkUtil makes root the application object that ATK hands the
// bridge, and has announce run at the next turn of the FLTK loop whenever
// the bridge adds event listeners (once for all it adds in one turn): the
// bridge listens only once an assistive technology is there, which may be
// after the window took the keyboard. UninstallAtkUtil forgets them.
// FindBusInBackground asks for the accessibility bus on a thread of its
// own and, once it answers, runs joined on the display thread (GLib's
// default context, served by GlibPump) unless *alive is false by then; a
// bus that never answers leaves that thread waiting and nothing else.
// JoinBridge starts the bridge on the bus found (true when it did),
// LeaveBridge stops it. The bridge's warnings about a missing bus are kept
// off standard error. Display thread only, but for the thread that
// FindBusInBackground starts, which touches nothing of the caller's.
#pragma once

#include <atk/atk.h>

#include <functional>
#include <memory>

void InstallAtkUtil(AtkObject* root, std::function<void()> announce);
void UninstallAtkUtil(AtkObject* root);
void FindBusInBackground(std::shared_ptr<bool> alive, std::function<void()> joined);
bool JoinBridge();
void LeaveBridge();
