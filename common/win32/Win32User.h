#pragma once

#include <string>

// Who the calling process runs as, free of Qt so that it can be built and tested with the cross
// compiler.
namespace Win32User {

// The security identifier of the process's user in its text form ("S-1-5-21-..."): the same for
// every process of that user, different for every other user, whatever the account names are.
// Empty when it cannot be read.
std::string currentUserSid();

} // namespace Win32User
