#pragma once
// Several cameras at once: backup, restore or verify on every port given,
// each port on a thread and a line of its own, so a slow or dead camera holds
// no other back. With --wait each port is a station: wait for a camera to
// answer, serve it, wait for it to go, serve the next, until interrupted.

#include "eepromcli.h"

#include "../link/portinfo.h"

#include <atomic>

class QTextStream;

namespace h7q8 {

// Between probes of a port, while waiting for a camera to come or to go.
constexpr int PROBE_INTERVAL_MS = 500;
// A camera that has not answered for this long is gone; a shorter silence is a
// camera restarting after its reset.
constexpr int GONE_AFTER_MS = 3000;

// Ctrl+C (SIGINT) and SIGTERM only set the flag returned: every operation
// stops at its next word and says it was interrupted. A second signal ends
// the process as usual.
const std::atomic<bool> &InstallInterruptFlag();

// What the system says about a port (its stable name and serial number);
// safe to call from any port's thread.
PortEntry StationPortIdentity(const QString &port);

// Runs the job on every port of job.ports at once (or as a station with
// job.wait). Progress lines go to `err`, one result line (or JSON object) per
// unit to `out`, each unit to `log` when given. Returns the highest exit code
// of the units; an interrupted unit counts as ExitInterrupted.
int RunStation(const EepromJob &job, QTextStream &out, QTextStream &err, const std::atomic<bool> &stop,
               UnitLog *log);

} // namespace h7q8
