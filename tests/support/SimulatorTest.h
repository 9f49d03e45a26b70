#pragma once

#include "hidsim/HidSim.h"

#include <QObject>

// The base of a test over the simulated bus: every case starts on an empty bus, and the test
// leaves it empty. A test class derives from it instead of QObject (and lists this header among
// its sources, for moc).
class SimulatorTest : public QObject {
    Q_OBJECT

private slots:
    void init() { HidSim::Simulator::instance().reset(); }
    void cleanupTestCase() { HidSim::Simulator::instance().reset(); }
};
