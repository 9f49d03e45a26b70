#pragma once

#include "hidsim/SimDevice.h"

#include <mutex>

namespace HidSim {

// The USB receiver: in normal mode two vendor interfaces (usage pages 0xFFA0 and 0xFFA1) under
// one serial number, in update mode one. On its main interface it answers the version request with
// its firmware in BCD (bytes 1 and 2 of a 7-byte report) and switches into update mode on request;
// what reaches the second interface is only recorded by the simulator. It pairs with a headset as
// its pairing behaviour says.
class SimReceiver : public SimDevice {
public:
    // How the receiver answers the pairing status requests after a pairing start.
    struct Pairing {
        enum Outcome {
            Paired,      // byte 2 is 0x40
            Failed,      // byte 2 is `failureCode`
            StillPairing // byte 2 says "still pairing" for ever
        };
        Outcome outcome = Paired;
        int pendingAnswers = 0;    // "still pairing" answers before the outcome
        quint8 failureCode = 0x08; // 0x08 or 0x20
        bool answers = true;       // false: status requests get no answer at all
    };
    static constexpr quint8 kStillPairing = 0x10;

    // Interface indexes in normal mode; update mode has only interface 0.
    static constexpr int kMainInterface = 0;
    static constexpr int kAuxInterface = 1;
    static constexpr int kUpdateInterface = 0;

    // Any family that speaks the receiver's dialect is this model under its own identities.
    explicit SimReceiver(const QString& serialNumber, const Version& firmware = Version(),
                         Mode mode = Mode::Normal, FamilyId family = FamilyId::Receiver);
    ~SimReceiver() override;

    void setPairing(const Pairing& pairing);
    // Pairing starts received since the device was made.
    int pairingStarts() const;

protected:
    Identity identity(Mode mode) const override;

private:
    void onMainReport(Port& port, const QByteArray& report);
    quint8 nextPairingState();

    const DeviceFamily& m_family;
    mutable std::mutex m_mutex;
    Pairing m_pairing;
    int m_answered = 0; // status answers since the last pairing start
    int m_starts = 0;
};

} // namespace HidSim
