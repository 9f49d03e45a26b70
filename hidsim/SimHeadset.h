#pragma once

#include "hidsim/SimDevice.h"

namespace HidSim {

// The headset on its USB cable: one vendor interface in either mode. In normal mode it answers the
// version request with its firmware in BCD (bytes 3 and 4 of a 63-byte report) and switches into
// update mode on request; the command that follows an update is only recorded by the simulator.
// Any family that speaks the headset's dialect is this model under its own identities.
class SimHeadset : public SimDevice {
public:
    static constexpr int kInterface = 0;

    explicit SimHeadset(const QString& serialNumber, const Version& firmware = Version(),
                        Mode mode = Mode::Normal, FamilyId family = FamilyId::Headset);
    ~SimHeadset() override;

protected:
    Identity identity(Mode mode) const override;

private:
    void onReport(Port& port, const QByteArray& report);

    const DeviceFamily& m_family;
};

} // namespace HidSim
