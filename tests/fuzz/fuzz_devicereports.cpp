// The report protocol's answers from the headset and the receiver: a version answer of any
// length and content decodes to a version or to the invalid one, and a pairing status answer to
// exactly one state.

#include "FuzzCheck.h"

#include "uimediator/DeviceReports.h"

#include <cstddef>
#include <cstdint>

using namespace UIMediator;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const bool receiver : {true, false}) {
        const Version version = Reports::versionFromAnswer(receiver, data, size);
        const std::size_t expected = receiver ? Reports::kReceiverAnswerSize
                                              : Reports::kHeadsetAnswerSize;
        if (size != expected) {
            FUZZ_CHECK(!version.isValid());
            continue;
        }
        const std::size_t at = receiver ? Reports::kReceiverMajorOffset
                                        : Reports::kHeadsetMajorOffset;
        FUZZ_CHECK(version.isValid() == (data[at] != 0 || data[at + 1] != 0));
    }
    const Reports::PairingState state = Reports::pairingStateFromAnswer(data, size);
    if (size != Reports::kReceiverAnswerSize) {
        FUZZ_CHECK(state == Reports::PairingState::NoAnswer);
    } else {
        FUZZ_CHECK(state != Reports::PairingState::NoAnswer);
    }
    return 0;
}
