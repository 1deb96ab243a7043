// The application's signature, by which it is launched.
#pragma once

inline constexpr const char* kAppSignature = "application/x-vnd.zq-tbt";
