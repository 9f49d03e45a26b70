#pragma once

namespace Common {

// The name, version and organisation handed to Qt, the same for the window and the commands.
// Needs the application object.
class AppIdentity {
public:
    static void publish();
};

} // namespace Common
