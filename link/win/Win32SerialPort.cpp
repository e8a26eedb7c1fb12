/*
 * Runs a serial line through blocking Win32 calls on one handle, which open sets and close clears.
 * Opening claims the device, applies line settings and time-outs and drops stale input. Input
 * passes from the driver's queue to read, except for the single byte that waitForInput takes and
 * keeps in m_held, which read hands out first. Failures in read, write, writeByte and queuedBytes
 * go to noteFailedCall, which marks the port gone if the error says so; the handle then stays open
 * until close.
 */
#include "link/win/Win32SerialPort.h"

#include "link/PortOpenText.h"
#include "link/win/WideText.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

namespace zelvano::win {
namespace {

HANDLE native(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// Reads the line settings, changes them and writes them back; whether the write succeeded.
template <typename Change> bool changeSettings(void* handle, Change change)
{
    DCB settings{};
    settings.DCBlength = sizeof settings;
    // Starting from the current state keeps the fields that the change doesn't touch, so setRts
    // and setDtr leave baud rate and framing alone.
    if (!GetCommState(native(handle), &settings)) {
        return false;
    }
    change(settings);
    return SetCommState(native(handle), &settings) != 0;
}

struct OpenErrorClass {
    DWORD error;
    PortOpenReason reason;
};

// A port another program holds refuses with "access denied"; Windows has no other rights on ports.
constexpr OpenErrorClass kOpenErrorClasses[] = {
    {ERROR_FILE_NOT_FOUND, PortOpenReason::Missing},  {ERROR_PATH_NOT_FOUND, PortOpenReason::Missing},
    {ERROR_INVALID_NAME, PortOpenReason::Missing},    {ERROR_ACCESS_DENIED, PortOpenReason::Busy},
    {ERROR_SHARING_VIOLATION, PortOpenReason::Busy},  {ERROR_INVALID_FUNCTION, PortOpenReason::NotSerial},
    {ERROR_NOT_SUPPORTED, PortOpenReason::NotSerial},
};

// The table gives the reason, so ERROR_SHARING_VIOLATION becomes Busy; a number outside it becomes
// Other, with the system's own text still passed along.
std::string openFailure(const std::string& device, DWORD error)
{
    const auto* known = std::find_if(std::begin(kOpenErrorClasses), std::end(kOpenErrorClasses),
                                     [&](const OpenErrorClass& c) { return c.error == error; });
    const PortOpenReason reason =
        known != std::end(kOpenErrorClasses) ? known->reason : PortOpenReason::Other;
    return openFailureText(reason, device, systemErrorText(error));
}

// What the driver of an unplugged USB adapter answers every call on its port with.
constexpr DWORD kDeviceGoneErrors[] = {ERROR_ACCESS_DENIED, ERROR_BAD_COMMAND,    ERROR_DEVICE_NOT_CONNECTED,
                                       ERROR_GEN_FAILURE,   ERROR_DEVICE_REMOVED, ERROR_INVALID_HANDLE};

// COM5 becomes \\.\COM5, while a path that already has the prefix stays as it is. Without the
// prefix CreateFileW finds only COM1 to COM9 by name.
std::wstring devicePath(const std::string& device)
{
    constexpr std::string_view kDeviceNamespace = "\\\\.\\";
    return widen(device.starts_with(kDeviceNamespace) ? device : std::string(kDeviceNamespace) + device);
}

} // namespace

Win32SerialPort::~Win32SerialPort()
{
    close();
}

bool Win32SerialPort::open(const std::string& device, std::int32_t baudRate)
{
    if (isOpen()) {
        return true;
    }
    // Share mode 0 claims the port for this handle alone, and without the overlapped flag a read
    // or write blocks until it is done or timed out.
    const HANDLE handle = CreateFileW(devicePath(device).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_lastError = openFailure(device, GetLastError());
        return false;
    }
    // Set before applyLineSettings, which works on m_handle; the failure path puts it back to null
    // so that isOpen gives false.
    m_handle = handle;
    FlushFileBuffers(handle);
    if (!applyLineSettings(baudRate)) {
        // The error is fetched before CloseHandle, which may overwrite it.
        m_lastError = openFailure(device, GetLastError());
        CloseHandle(handle);
        m_handle = nullptr;
        return false;
    }
    // Bytes of an earlier connection (a reply still held by the adapter when that one closed the
    // port) would otherwise be read as the answer to this connection's first request.
    PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR);
    m_lastError.clear();
    m_device = device;
    m_gone = false;
    return true;
}

bool Win32SerialPort::applyLineSettings(std::int32_t baudRate)
{
    const bool written = changeSettings(m_handle, [baudRate](DCB& settings) {
        settings.BaudRate = static_cast<DWORD>(baudRate);
        settings.ByteSize = 8;
        settings.Parity = NOPARITY;
        settings.StopBits = ONESTOPBIT;
        settings.fOutxCtsFlow = FALSE;
        settings.fOutxDsrFlow = FALSE;
        settings.fDtrControl = DTR_CONTROL_DISABLE;
        settings.fDsrSensitivity = FALSE;
        settings.fTXContinueOnXoff = FALSE;
        settings.fOutX = FALSE;
        settings.fInX = FALSE;
        settings.fNull = FALSE;
        settings.fRtsControl = RTS_CONTROL_DISABLE;
        settings.EofChar = 0;
        settings.EvtChar = 0;
    });
    if (!written || !SetupComm(native(m_handle), kQueueBytes, kQueueBytes)) {
        return false;
    }
    // Time-outs are set per opened handle, so the remembered bound is void after a reopen. With a
    // left-over 100, setReadBound(100) would return early and leave the new handle without these
    // time-outs.
    m_readBoundMs = 0;
    (void)setReadBound(kTimeoutMs);
    return true;
}

// Sets how long a read may take in total, skipping the system call when that bound is already in
// force. m_readBoundMs changes only after success, so a refused bound is tried again next time.
bool Win32SerialPort::setReadBound(unsigned long totalMs)
{
    if (totalMs == m_readBoundMs) {
        return true;
    }
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = kTimeoutMs;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = totalMs;
    timeouts.WriteTotalTimeoutMultiplier = 0;
    timeouts.WriteTotalTimeoutConstant = kTimeoutMs;
    if (!SetCommTimeouts(native(m_handle), &timeouts)) {
        return false;
    }
    m_readBoundMs = totalMs;
    return true;
}

bool Win32SerialPort::close()
{
    if (!isOpen()) {
        return true;
    }
    setRts(false);
    setDtr(true);
    CloseHandle(native(m_handle));
    m_handle = nullptr;
    // A byte kept from this connection must not show up as the first input of the next.
    m_held.reset();
    m_gone = false;
    return true;
}

// Must run straight after the failed call, before another system call replaces the error number.
// Errors outside kDeviceGoneErrors change nothing, and once the port is gone the first reason
// stays.
void Win32SerialPort::noteFailedCall()
{
    const DWORD error = GetLastError();
    if (m_gone || std::find(std::begin(kDeviceGoneErrors), std::end(kDeviceGoneErrors), error) ==
                      std::end(kDeviceGoneErrors)) {
        return;
    }
    m_gone = true;
    m_lastError = "Die Verbindung über " + m_device +
                  " ist abgerissen: Der Adapter wurde abgezogen oder das Gerät ist verschwunden (" +
                  systemErrorText(error) + ").";
}

bool Win32SerialPort::setRts(bool on)
{
    return changeSettings(m_handle, [on](DCB& settings) {
        settings.fRtsControl = on ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    });
}

bool Win32SerialPort::setDtr(bool on)
{
    return changeSettings(m_handle, [on](DCB& settings) {
        settings.fDtrControl = on ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    });
}

std::size_t Win32SerialPort::writeByte(std::uint8_t byte)
{
    DWORD written = 0;
    if (!WriteFile(native(m_handle), &byte, 1, &written, nullptr)) {
        noteFailedCall();
    }
    return written;
}

std::size_t Win32SerialPort::write(const std::uint8_t* data, std::size_t count)
{
    if (!isOpen() || m_gone || count == 0) {
        return 0;
    }
    // A write cut short by the time-out still reports what went out.
    DWORD written = 0;
    if (!WriteFile(native(m_handle), data, static_cast<DWORD>(count), &written, nullptr)) {
        noteFailedCall();
    }
    return written;
}

unsigned long Win32SerialPort::queuedBytes()
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(native(m_handle), &errors, &status)) {
        noteFailedCall();
        return 0;
    }
    return status.cbInQue;
}

std::size_t Win32SerialPort::read(std::uint8_t* buffer, std::size_t maxCount)
{
    if (!isOpen() || maxCount == 0) {
        return 0;
    }
    std::size_t got = 0;
    // The held byte arrived before those still queued, so it goes first. With maxCount 4 and 10
    // bytes queued, got is 1, wanted is min(10, 3) = 3, and up to 4 bytes are returned.
    if (m_held) {
        buffer[got++] = *m_held;
        m_held.reset();
    }
    const std::size_t wanted = std::min<std::size_t>(queuedBytes(), maxCount - got);
    if (wanted == 0) {
        return got;
    }
    DWORD read = 0;
    if (ReadFile(native(m_handle), buffer + got, static_cast<DWORD>(wanted), &read, nullptr)) {
        got += read;
    } else {
        noteFailedCall();
    }
    return got;
}

bool Win32SerialPort::flush()
{
    return FlushFileBuffers(native(m_handle)) != 0;
}

bool Win32SerialPort::setBreak()
{
    return SetCommBreak(native(m_handle)) != 0;
}

bool Win32SerialPort::clearBreak()
{
    return ClearCommBreak(native(m_handle)) != 0;
}

bool Win32SerialPort::purge()
{
    // The held byte has already left the driver's queue, so PurgeComm can't drop it.
    m_held.reset();
    return PurgeComm(native(m_handle), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR) != 0;
}

bool Win32SerialPort::waitForInput(int timeoutMs)
{
    if (!isOpen()) {
        return false;
    }
    if (m_held || queuedBytes() > 0) {
        return true;
    }
    // A total bound of 0 with multiplier 0 means no time-out to Windows, and a negative value
    // would turn into a huge one, so both end here.
    if (timeoutMs <= 0) {
        return false;
    }
    // One byte asked for: the read ends with the first byte that arrives, or at the bound.
    if (!setReadBound(static_cast<unsigned long>(timeoutMs))) {
        return false;
    }
    std::uint8_t byte = 0;
    DWORD read = 0;
    // A read that times out still succeeds, with a count of 0, so the count decides whether a byte
    // came.
    if (ReadFile(native(m_handle), &byte, 1, &read, nullptr) && read == 1) {
        m_held = byte;
    }
    return m_held.has_value();
}

} // namespace zelvano::win
