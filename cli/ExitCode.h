#pragma once

namespace Cli {

// The exit codes of the commands, one meaning each (the README has the same table). 1 is also
// what the parser's standard handling gives for an option it does not know.
enum class ExitCode : int {
    Success = 0, // done, or nothing to do
    Usage =
        1, // unknown command or option, a missing or extra argument, no --yes without a terminal
    DeviceCount = 2, // no device of that kind plugged in, or more than one
    FileRefused = 3, // the firmware file does not fit the device or is damaged
    Failed = 4,      // the device could not be reached, or the update or the pairing failed
    NotBack = 5,     // the device did not come back in time
    Busy = 6,        // another Pellora (the window or a command) drives the devices
    Stopped = 7,     // stopped with Ctrl-C or --close, or declined at the question
};

inline int toInt(ExitCode code)
{
    return static_cast<int>(code);
}

} // namespace Cli
