#pragma once

namespace zelvano {

class Clock;
class DriveExchange;
class PortList;
class SerialPort;
class ServiceHost;

// The connection to one drive as the session and the firmware update work on it: the port, the
// clock its time-outs count on, where it reports, the exchange over it and the list it is chosen
// from. ServiceCore owns the exchange and the list; the rest belongs to the front end.
struct DriveLine {
    SerialPort& port;
    Clock& clock;
    ServiceHost& host;
    DriveExchange& exchange;
    PortList& ports;
};

} // namespace zelvano
