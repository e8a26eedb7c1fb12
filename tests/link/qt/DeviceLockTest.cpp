/*
 * Exercises the lock files that keep two programs off one serial device, using pseudo-terminals as
 * devices and a scratch folder as the lock folder. The tests write lock files as other programs
 * would, with the ids of a living and of a finished process, then take the lock and look at the
 * result, the reason text and what the file holds afterwards. The last test goes through
 * QtSerialPort instead, to show that opening a port uses the same locks.
 */
#include "link/qt/DeviceLock.h"
#include "link/qt/QtSerialPort.h"
#include "sim/PseudoTerminal.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace zelvano::test {
namespace {

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// instead of throwing.
std::string contentOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The id stands right-aligned in ten columns with a newline behind it: 4321 becomes six spaces,
// the four digits and the newline, 11 bytes in all. An int of ten digits still fits the buffer.
std::string tenColumns(pid_t pid)
{
    char line[16];
    std::snprintf(line, sizeof line, "%10d\n", static_cast<int>(pid));
    return line;
}

// A process that lives until the test ends, and one that is gone.
struct Processes {
    // Both are children of the test, so their ids are real ones. They leave through _exit, which
    // keeps them from running the test program's own exit handlers.
    Processes()
    {
        alive = ::fork();
        if (alive == 0) {
            ::pause();
            ::_exit(0);
        }
        // Waiting for this child matters: until it is reaped it stays in the process table as a
        // zombie, and a check for its id would still find it.
        gone = ::fork();
        if (gone == 0) {
            ::_exit(0);
        }
        ::waitpid(gone, nullptr, 0);
    }
    // The living child sleeps in pause() and has to be killed; the wait then removes its process
    // table entry.
    ~Processes()
    {
        ::kill(alive, SIGKILL);
        ::waitpid(alive, nullptr, 0);
    }
    pid_t alive = -1;
    pid_t gone = -1;
};

// Sets the access and the modification time back, so that a lock can look old without the test
// waiting. On a link it changes the link itself and not its target.
void ageBy(const std::filesystem::path& file, int seconds)
{
    const timespec when[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), when, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(DeviceLock, NamesEveryDeviceApartAndKeepsTheCommonNames)
{
    struct Case {
        const char* device;
        const char* name;
    };
    // A leading "/dev/" is dropped, other slashes become "_", and a "_" or "%" already in the path
    // is escaped as %5F or %25. So "/dev/x/drive" gives x_drive while "/dev/x_drive" gives
    // x%5Fdrive, and a path that itself contains "%5F" gives %255F and stays apart from both.
    const Case cases[] = {
        {"/dev/ttyUSB0", "LCK..ttyUSB0"},       {"/dev/pts/3", "LCK..pts_3"},
        {"/x/drive", "LCK.._x_drive"},          {"/x_drive", "LCK.._x%5Fdrive"},
        {"/dev/x/drive", "LCK..x_drive"},       {"/dev/x_drive", "LCK..x%5Fdrive"},
        {"/dev/x%5Fdrive", "LCK..x%255Fdrive"}, {"/devx/drive", "LCK.._devx_drive"},
    };
    std::set<std::string> names;
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceLock::lockFileName(c.device), c.name) << c.device;
        names.insert(DeviceLock::lockFileName(c.device));
    }
    // A set drops duplicates, so equal sizes mean that no two of the devices share a lock file.
    EXPECT_EQ(names.size(), std::size(cases));
}

struct LockedTerminal : ::testing::Test {
    // The terminal is opened first because the name of the lock file comes from its path.
    void SetUp() override
    {
        ASSERT_TRUE(pty.open()) << pty.lastError();
        locks = scratch.path() / "lock";
        std::filesystem::create_directory(locks);
        lockFile = locks / DeviceLock::lockFileName(pty.slavePath());
    }

    std::optional<DeviceLock> take(const std::string& device)
    {
        // Cleared so that a reason left from an earlier attempt cannot satisfy a later check.
        reason.clear();
        return DeviceLock::take(device, reason, locks);
    }

    sim::PseudoTerminal pty;
    ScratchFolder scratch;
    std::filesystem::path locks;
    std::filesystem::path lockFile;
    std::string reason;
};

// Root too: the exclusive open of a terminal does not bind root, the lock on the device does.
TEST_F(LockedTerminal, ALinkAndTheDeviceItselfShareOneLock)
{
    const std::filesystem::path link = scratch.path() / "drive";
    std::filesystem::create_symlink(pty.slavePath(), link);
    std::optional<DeviceLock> first = take(link.string());
    ASSERT_TRUE(first) << reason;
    // The link was resolved: the lock carries the path of the terminal, and its file is named
    // after that path too.
    EXPECT_EQ(first->device(), pty.slavePath());
    EXPECT_EQ(contentOf(lockFile), tenColumns(::getpid()));

    // The file names this very process, and the device is still refused because first holds it.
    // The same content without a holder is a leftover and is taken over, as the table of lock
    // files further down shows.
    EXPECT_FALSE(take(pty.slavePath()));
    EXPECT_NE(
        reason.find("belegt (Prozess " + std::to_string(::getpid()) + ", Sperrdatei " + lockFile.string()),
        std::string::npos)
        << reason;
    EXPECT_FALSE(take(link.string()));

    // Giving up the lock removes its file, so the next attempt finds neither a holder nor a
    // leftover.
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(lockFile));
    EXPECT_TRUE(take(pty.slavePath())) << reason;
}

TEST_F(LockedTerminal, OnlyATerminalIsOpened)
{
    const std::filesystem::path fifo = scratch.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::filesystem::path toFifo = scratch.path() / "to-fifo";
    std::filesystem::create_symlink(fifo, toFifo);
    // Opening these without a check first could do harm: a FIFO can block until a peer comes, and
    // /dev/zero can be read without end. The FIFO is tried through a link as well, so the check
    // has to look at the target.
    for (const std::string& device : {fifo.string(), toFifo.string(), std::string("/dev/zero"),
                                      scratch.writeText("plain", "x").string(), scratch.path().string()}) {
        EXPECT_FALSE(take(device)) << device;
        EXPECT_NE(reason.find(device), std::string::npos) << reason;
    }
    // The refusal comes before a lock is left behind for the device.
    EXPECT_TRUE(std::filesystem::is_empty(locks));
}

// What other programs leave in the lock folder: a lock whose process lives holds the device, one
// whose process is gone is taken over, one that names no owner only once it is a minute old.
TEST_F(LockedTerminal, HonoursTheLocksOfLivingProgramsAndTakesOverTheRest)
{
    const Processes processes;
    // The id as raw bytes in the machine's own order, another form in which programs write it.
    auto binary = [](pid_t pid) { return std::string(reinterpret_cast<const char*>(&pid), sizeof pid); };
    struct Case {
        const char* what;
        std::string text;
        int ageSeconds;
        bool held;
    };
    // The living owners get files an hour old, which shows that age does not release a lock with
    // an owner. The gone ones get an age of 0, which shows that taking over needs no wait. Age
    // decides for the empty and the garbage files: held at 5 s, free at twice
    // kUnreadableLockSeconds.
    const Case cases[] = {
        {"ten columns, living", tenColumns(processes.alive), 3600, true},
        {"ten columns, gone", tenColumns(processes.gone), 0, false},
        {"ten columns, this process's own leftover", tenColumns(::getpid()), 0, false},
        {"process id, name and host, living", std::to_string(processes.alive) + "\nother\nhost\n", 3600,
         true},
        {"process id, name and host, gone", std::to_string(processes.gone) + "\nother\nhost\n", 0, false},
        {"ten columns, name and user, living", tenColumns(processes.alive).substr(0, 10) + " minicom tech\n",
         3600, true},
        {"ten columns, name and user, gone", tenColumns(processes.gone).substr(0, 10) + " minicom tech\n", 0,
         false},
        {"a bare number after a tab, living", "\t" + std::to_string(processes.alive), 3600, true},
        {"four bytes, living", binary(processes.alive), 3600, true},
        {"four bytes, gone", binary(processes.gone), 0, false},
        {"empty, new", "", 5, true},
        {"empty, old", "", 2 * DeviceLock::kUnreadableLockSeconds, false},
        {"garbage, new", "owner?\n", 5, true},
        {"garbage, old", "owner?\n", 2 * DeviceLock::kUnreadableLockSeconds, false},
        {"process id 0", tenColumns(0), 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The stream is a temporary and closes right here. A write still buffered after ageBy
            // would set the file time to now again.
            std::ofstream(lockFile, std::ios::binary) << c.text;
        }
        ageBy(lockFile, c.ageSeconds);
        // Lives for one round of the loop, so a lock that was taken is released before the next
        // case writes its file.
        std::optional<DeviceLock> lock = take(pty.slavePath());
        EXPECT_EQ(!lock, c.held) << reason;
        // A refusal must leave the other program's file untouched; a takeover replaces its content
        // with this process's id.
        if (c.held) {
            EXPECT_NE(reason.find(lockFile.string()), std::string::npos) << reason;
            EXPECT_EQ(contentOf(lockFile), c.text);
        } else {
            EXPECT_EQ(contentOf(lockFile), tenColumns(::getpid()));
        }
    }
    // The last case was refused, so its file is still there and would keep the link from being
    // created.
    std::filesystem::remove(lockFile);
    // A lock file that points to an endless device must lead to a refusal; reading it to its end
    // would never return.
    std::filesystem::create_symlink("/dev/zero", lockFile);
    EXPECT_FALSE(take(pty.slavePath()));
    EXPECT_NE(reason.find(lockFile.string()), std::string::npos) << reason;
}

// The private lock files QSerialPort leaves when a process is killed while it holds a port are
// removed by the next lock taken; those of living processes and other programs' files stay.
TEST_F(LockedTerminal, LeftPrivateLocksOfGoneProcessesAreSweptAway)
{
    const Processes processes;
    const std::string gone = "LCK.._proc_" + std::to_string(processes.gone) + "_fd_7";
    const std::string alive = "LCK.._proc_" + std::to_string(processes.alive) + "_fd_7";
    // All four files hold the same text, so the names make the difference. "LCK.._procedure"
    // begins like the private ones but carries no process id, and must stay.
    for (const std::string& name : {gone, alive, std::string("LCK.._procedure"), std::string("LCK..ttyS9")}) {
        std::ofstream(locks / name) << "1\n";
    }
    // The lock itself is released at the end of this statement; the sweep took place while it was
    // being taken.
    ASSERT_TRUE(take(pty.slavePath())) << reason;
    EXPECT_FALSE(std::filesystem::exists(locks / gone));
    EXPECT_TRUE(std::filesystem::exists(locks / alive));
    EXPECT_TRUE(std::filesystem::exists(locks / "LCK.._procedure"));
    EXPECT_TRUE(std::filesystem::exists(locks / "LCK..ttyS9"));
}

// Run as another user, a lock that root left behind is reported as root's, with its name.
TEST_F(LockedTerminal, ALockLeftByRootIsNamedToOtherUsers)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to leave a lock of root's";
    }
    const Processes processes;
    // These modes leave the lock file as the one obstacle: the other user can reach the folder,
    // create files in it and open the terminal. The sticky bit keeps that user from deleting a
    // file that belongs to root.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(locks.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0666), 0);
    {
        std::ofstream(lockFile) << tenColumns(processes.gone);
    }
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The switch of user happens in a child because it cannot be undone; the test process stays
    // root for the tests that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(2);
        }
        std::string why;
        // The reason goes back through the pipe and the result through the exit code: 0 for
        // refused, 1 for taken, 2 for a switch of user that failed.
        const bool taken = DeviceLock::take(pty.slavePath(), why, locks).has_value();
        (void)!::write(pipe[1], why.data(), why.size());
        ::_exit(taken ? 1 : 0);
    }
    ::close(pipe[1]);
    std::string why;
    char chunk[256];
    // Reads until the child exits. The parent has closed its own writing end by now; with it open,
    // the pipe would never report its end.
    for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) > 0;) {
        why.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "cannot run as an unprivileged user here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(why.find("root"), std::string::npos) << why;
    EXPECT_NE(why.find(lockFile.string()), std::string::npos) << why;
    // The process named in the file is gone, yet the file stays as root wrote it.
    EXPECT_EQ(contentOf(lockFile), tenColumns(processes.gone));
}

// Two devices whose paths read alike once "/" becomes "_" are two devices, open at once.
TEST(DeviceLockOfTheProductPort, DevicesWhosePathsReadAlikeAreOpenAtOnce)
{
    sim::PseudoTerminal first;
    sim::PseudoTerminal second;
    ASSERT_TRUE(first.open() && second.open());
    ScratchFolder scratch;
    std::filesystem::create_directory(scratch.path() / "x");
    const std::filesystem::path slashed = scratch.path() / "x" / "drive";
    const std::filesystem::path underscored = scratch.path() / "x_drive";
    // Each link leads to a terminal of its own, so a refusal below could come only from names that
    // were mixed up.
    std::filesystem::create_symlink(first.slavePath(), slashed);
    std::filesystem::create_symlink(second.slavePath(), underscored);

    QtSerialPort a;
    QtSerialPort b;
    ASSERT_TRUE(a.open(slashed.string(), kDriveBaudRate)) << a.lastError();
    EXPECT_TRUE(b.open(underscored.string(), kDriveBaudRate)) << b.lastError();
    QtSerialPort throughTheDevice;
    // The first terminal is held through its link, so opening it by its own path must fail as
    // well.
    EXPECT_FALSE(throughTheDevice.open(first.slavePath(), kDriveBaudRate));
}

} // namespace
} // namespace zelvano::test
