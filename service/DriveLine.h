#pragma once

namespace zelvano {

class Clock;
class DriveConnection;
class DriveExchange;
class PortList;
class SerialPort;

// The connection to one drive as the session and the firmware update work on it: the port, the
// clock its time-outs count on, the exchange over it, the owner of its state and the list it is
// chosen from. DriveService owns the exchange, the connection and the list; the rest belongs to
// the front end.
struct DriveLine {
    SerialPort& port;
    Clock& clock;
    DriveExchange& exchange;
    DriveConnection& connection;
    PortList& ports;
};

} // namespace zelvano
