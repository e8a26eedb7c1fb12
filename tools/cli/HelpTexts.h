#pragma once

#include <string_view>

namespace zelvano::cli::help {

// Each command's usage line (shown alone under a usage error) and the rest of its help; every
// line fits a terminal of 80 columns.
struct CommandHelp {
    std::string_view usage;
    std::string_view details;
};

inline constexpr CommandHelp kOverview{
    "usage: zelvano-cli [--port DEVICE]... [-q|-v] COMMAND [OPTIONS]\n",
    "Commands:\n"
    "  ports [--json]              the drive ports discovery finds\n"
    "  identify [--json]           the drive's software version\n"
    "  config get [--json] [--output FILE]\n"
    "                              the drive's configuration and operating values\n"
    "  config set KEY=VALUE... [--dry-run]\n"
    "  config set --from FILE [KEY=VALUE...] [--dry-run]\n"
    "                              write speed, duration, tilt, signals\n"
    "  action NAME [--yes]         auf, zu, stop, lueften, positions-reset,\n"
    "                              master-reset, reset\n"
    "  monitor [--csv FILE] [--seconds N] [--json]\n"
    "                              the operating data, one line per poll\n"
    "  firmware check FILE [--password-file FILE] [--json]\n"
    "                              the file's sections, product tag and password\n"
    "  firmware update FILE [--password-file FILE] [--yes] [--dump-dir DIR]\n"
    "                  [--no-keep-start-words] [--tries N] [--skip-blank]\n"
    "                              the whole update\n"
    "  help [COMMAND]              this text, or the details of a command or group\n"
    "                              (also COMMAND --help)\n"
    "--port DEVICE puts a device first in the port list (repeatable); the first\n"
    "entry is used. A drive on a serial device server (RFC 2217, ser2net): --port\n"
    "rfc2217://HOST:PORT; on a raw TCP port: --port socket://HOST:PORT. Several\n"
    "drives at once (identify, config get, config set, action, firmware update):\n"
    "--port DEVICE for each, or --all-drives for every drive adapter found; a\n"
    "summary follows (--json); --log FILE appends one JSON line per drive.\n"
    "--watch (firmware update, config set): a station that serves each drive as it\n"
    "appears, until stopped.\n"
    "Options: --version, -q/--quiet (only failures), -v/--verbose (every frame, in\n"
    "hex, on standard error, and each request sent again marked \"!\");\n"
    "-qv combines letters; -- ends the options.\n"
    "Exit codes: 0 success, 2 usage, 3 port, 4 time-out, 5 drive refused, 6 file\n"
    "(also output that cannot be written), 7 password, 8 product, 9 bootloader, 10\n"
    "verify, 11 not confirmed, 12 done on the drive but output lost, 128 + N stopped\n"
    "by signal N (130 Ctrl-C, 131 Ctrl-\\, 143 SIGTERM, 129 SIGHUP).\n"
    "The manual: man zelvano-cli.\n"};

inline constexpr CommandHelp kPorts{
    "usage: zelvano-cli [--port DEVICE]... ports [--json]\n",
    "Prints the port list as the service window builds it, drive adapters first:\n"
    "NAME<TAB>DEVICE<TAB>SERIAL (\"-\" for a --port device). Exit 3 when the list is\n"
    "empty.\n"};

inline constexpr CommandHelp kIdentify{
    "usage: zelvano-cli [--port DEVICE]... identify [--json]\n",
    "Connects (identifying for up to 10 s) and prints the drive's software version;\n"
    "with --json as {\"softwareVersion\": \"V21\"}.\n"};

inline constexpr CommandHelp kConfigGet{
    "usage: zelvano-cli [--port DEVICE]... config get [--json] [--output FILE]\n",
    "Runs the connect sequence and prints speed (schnell/langsam), ventilation\n"
    "minutes, tilt millimetres, the signal flags by caption, end positions, cycle\n"
    "counter, last error and the current limit.\n"
    "--output FILE writes the configuration file instead (one drive): the JSON keys\n"
    "speed, ventilationMinutes, tiltMillimetres and signalFlags, which config set\n"
    "--from reads; the file is written whole or not at all; \"config: FILE\" follows\n"
    "on standard output.\n"};

inline constexpr CommandHelp kConfigSet{
    "usage: zelvano-cli [--port DEVICE]... config set KEY=VALUE... [--dry-run]\n"
    "       zelvano-cli [--port DEVICE]... config set --from FILE [KEY=VALUE...]\n"
    "                   [--dry-run] [--watch]\n",
    "  speed=schnell|langsam  duration=MINUTES (1..60)  tilt=MM (50..120)\n"
    "  signals=0xNN | signals=CAPTION,CAPTION,...  (captions set the visible boxes\n"
    "  exactly and tick the hidden ones named; other hidden bits keep the drive's\n"
    "  value); ventilationMinutes=, tiltMillimetres=, signalFlags= are the same keys\n"
    "Values out of range and keys given twice are refused before anything is sent\n"
    "(exit 2). The configuration is read first; keys not given keep the drive's\n"
    "values; then the whole record is written. --json prints the summary of several\n"
    "drives as JSON, also for one drive.\n"
    "--from FILE: the values of a configuration file (config get --output), each\n"
    "overridden by a KEY=VALUE given; a file that cannot be read, holds unknown keys\n"
    "or values out of range is refused before any port opens (exit 6). Several\n"
    "--port: the same values to every drive at once.\n"
    "--dry-run reads the drive and prints what would change (KEY: OLD -> NEW, or\n"
    "\"keine Änderung\"); nothing is written.\n"
    "--watch: a station; each drive is served as it appears (see firmware update).\n"};

inline constexpr CommandHelp kAction{
    "usage: zelvano-cli [--port DEVICE]... action NAME [--yes]\n",
    "  NAME: auf, zu, stop, lueften, positions-reset, master-reset, reset\n"
    "Connects and presses one drive button. master-reset asks first: only --yes\n"
    "answers OK, otherwise the question is printed, answered with Cancel and nothing\n"
    "is sent (exit 11). --json prints the summary of several drives as JSON, also\n"
    "for one drive.\n"};

inline constexpr CommandHelp kMonitor{
    "usage: zelvano-cli [--port DEVICE]... monitor [--csv FILE] [--seconds N]\n",
    "Polls the operating data every 50 ms and prints one line per poll: time, state\n"
    "name, position, end positions, motor current, current limit, ventilating; the\n"
    "cycle counter and last error when they come (at the start, every 1200th poll\n"
    "and on state VERR_AUS). Each line carries the time its data arrived. --csv FILE\n"
    "writes the same rows as CSV; --json makes each line a JSON object. Stops after\n"
    "N seconds, on Ctrl-C, when the drive is lost, or quietly when the reader of\n"
    "standard output closes it; the connection is ended cleanly.\n"};

inline constexpr CommandHelp kFirmwareCheck{
    "usage: zelvano-cli firmware check FILE [--password-file FILE] [--json]\n",
    "Checks the file's sections, its product tag and the password. The password is\n"
    "the first line of --password-file, else of standard input (never the command\n"
    "line). --json prints one document with the file's SHA-256 and the result.\n"};

inline constexpr CommandHelp kFirmwareUpdate{
    "usage: zelvano-cli [--port DEVICE]... firmware update FILE\n"
    "                   [--password-file FILE] [--yes] [--dump-dir DIR]\n"
    "                   [--no-keep-start-words] [--tries N] [--skip-blank] [--watch]\n",
    "The service window's whole update: unlock, fwdump.hex, product check, the\n"
    "warning (answered OK only with --yes), bootloader, erase, write, verify,\n"
    "EEPROM, start. Phases and a progress bar go to standard error. The dumps go\n"
    "beside the program unless --dump-dir is given; where the program's folder\n"
    "cannot be written (an installed program), to $XDG_STATE_HOME/zelvano\n"
    "(~/.local/state/zelvano). Each dump written is printed as \"dump: PATH\" on\n"
    "standard output; a dump that cannot be written whole is said after the update's\n"
    "result (exit 12 after a transferred update). The drive's start words are kept\n"
    "in the state folder before the erase; where no copy can be kept the update is\n"
    "refused before the drive is touched (exit 6), unless --no-keep-start-words is\n"
    "given. --json prints the summary of several drives as JSON, also for one drive.\n"
    "--tries N (1 to 10, default 5): tries per bootloader request whose reply fails\n"
    "while the drive still answers; 1 gives up at the first failure. The summary,\n"
    "--json and --log count the retries per drive.\n"
    "--skip-blank leaves out the write of each flash block that the file leaves as\n"
    "the erase left it (all words 0x3FFF): writing it would change no bit. The erase\n"
    "of the whole area and the whole verify stay: the verify's running checksum\n"
    "covers every block against the file's image, the blank ones too, so a block\n"
    "that is not blank on the drive fails the update as before.\n"
    "--watch: a station. The update runs on each drive as its adapter appears (each\n"
    "--port as its device appears; without --port, or with --all-drives, every\n"
    "drive adapter found), once, until the drive has gone again; one line per drive\n"
    "on standard output (a --log line each), until a stop signal, which ends it\n"
    "once the drives in work are done or safely stopped.\n"};

} // namespace zelvano::cli::help
