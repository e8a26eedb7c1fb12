#pragma once

#include <string_view>

namespace zelvano::cli::help {

inline constexpr std::string_view kOverview =
    "usage: zelvano-cli [--port DEVICE]... COMMAND [OPTIONS]\n"
    "Commands:\n"
    "  ports                       the drive ports discovery finds, with serial numbers\n"
    "  identify                    the drive's software version\n"
    "  config get [--json]         the drive's configuration and operating values\n"
    "  config set KEY=VALUE...     write speed, duration, tilt, signals\n"
    "  action NAME [--yes]         auf, zu, stop, lueften, positions-reset, master-reset, reset\n"
    "  monitor [--csv FILE] [--seconds N]   the operating data, one line per poll\n"
    "  firmware check FILE [--password-file FILE]\n"
    "  firmware update FILE [--password-file FILE] [--yes] [--dump-dir DIR]\n"
    "                  [--no-keep-start-words] [--tries N]\n"
    "  help [COMMAND]              this text, or the details of a command (also COMMAND --help)\n"
    "--port DEVICE puts a device first in the port list (repeatable); the first entry is used.\n"
    "  A drive on a serial device server (RFC 2217, ser2net): --port rfc2217://HOST:PORT\n"
    "Several drives at once (identify, config get, config set, action, firmware update): --port\n"
    "  DEVICE for each, or --all-drives for every drive adapter found; a summary follows (--json);\n"
    "  --log FILE appends one JSON line per drive.\n"
    "Options: --version, -q/--quiet (only failures), -v/--verbose (every frame, in hex, on\n"
    "  standard error, and each retry of a bootloader request marked \"!\")\n"
    "Exit codes: 0 success, 2 usage, 3 port, 4 time-out, 5 drive refused, 6 file (also output\n"
    "  that cannot be written), 7 password, 8 product, 9 bootloader, 10 verify, 11 not confirmed,\n"
    "  12 done on the drive but output lost, 128 + N stopped by signal N (130 Ctrl-C, 143 SIGTERM,\n"
    "  129 SIGHUP).\n";

inline constexpr std::string_view kPorts =
    "usage: zelvano-cli [--port DEVICE]... ports [--json]\n"
    "Prints the port list as the service window builds it, drive adapters first:\n"
    "NAME<TAB>DEVICE<TAB>SERIAL (\"-\" for a --port device). Exit 3 when the list is empty.\n";

inline constexpr std::string_view kIdentify =
    "usage: zelvano-cli [--port DEVICE]... identify\n"
    "Connects (identifying for up to 10 s) and prints the drive's software version.\n";

inline constexpr std::string_view kConfigGet =
    "usage: zelvano-cli [--port DEVICE]... config get [--json]\n"
    "Runs the connect sequence and prints speed (schnell/langsam), ventilation minutes, tilt\n"
    "millimetres, the signal flags by caption, end positions, cycle counter, last error and the\n"
    "current limit.\n";

inline constexpr std::string_view kConfigSet =
    "usage: zelvano-cli [--port DEVICE]... config set KEY=VALUE...\n"
    "  speed=schnell|langsam  duration=MINUTES (1..60)  tilt=MM (50..120)\n"
    "  signals=0xNN | signals=CAPTION,CAPTION,...  (captions set the visible boxes exactly and\n"
    "  tick the hidden ones named; other hidden bits keep the drive's value)\n"
    "Values out of range are refused before anything is sent (exit 2). The configuration is\n"
    "read first; keys not given keep the drive's values; then the whole record is written.\n";

inline constexpr std::string_view kAction =
    "usage: zelvano-cli [--port DEVICE]... action auf|zu|stop|lueften|positions-reset|master-reset|reset "
    "[--yes]\n"
    "Connects and presses one drive button. master-reset asks first: only --yes answers OK,\n"
    "otherwise the question is printed, answered with Cancel and nothing is sent (exit 11).\n";

inline constexpr std::string_view kMonitor =
    "usage: zelvano-cli [--port DEVICE]... monitor [--csv FILE] [--seconds N]\n"
    "Polls the operating data every 50 ms and prints one line per poll: time, state name,\n"
    "position, end positions, motor current, current limit, ventilating; the cycle counter and\n"
    "last error when they come (at the start, every 1200th poll and on state VERR_AUS).\n"
    "--csv FILE writes the same rows as CSV. Stops after N seconds, on Ctrl-C or when the drive\n"
    "is lost; the connection is ended cleanly.\n";

inline constexpr std::string_view kFirmwareCheck =
    "usage: zelvano-cli firmware check FILE [--password-file FILE]\n"
    "Checks the file's sections, its product tag and the password. The password is the first\n"
    "line of --password-file, else of standard input (never the command line).\n";

inline constexpr std::string_view kFirmwareUpdate =
    "usage: zelvano-cli [--port DEVICE]... firmware update FILE [--password-file FILE] [--yes]\n"
    "                   [--dump-dir DIR] [--no-keep-start-words] [--tries N]\n"
    "The service window's whole update: unlock, fwdump.hex, product check, the warning (answered\n"
    "OK only with --yes), bootloader, erase, write, verify, EEPROM, start. Phases and a progress\n"
    "bar go to standard error. The dumps go beside the program unless --dump-dir is given; where\n"
    "the program's folder cannot be written (an installed program), to $XDG_STATE_HOME/zelvano\n"
    "(~/.local/state/zelvano). Each dump written is printed as \"dump: PATH\" on standard output;\n"
    "a dump that cannot be written whole is said after the update's result (exit 12 after a\n"
    "transferred update). The drive's start words are kept in the state folder before the erase;\n"
    "where no copy can be kept the update is refused before the drive is touched (exit 6), unless\n"
    "--no-keep-start-words is given. --tries N (1 to 10, default 3): tries per bootloader request\n"
    "whose reply fails while the drive still answers; 1 gives up at the first failure. The summary,\n"
    "--json and --log count the retries per drive.\n";

} // namespace zelvano::cli::help
