/*
 * Turns a fault that nothing handled into one line on standard error and the status
 * kExitInternalFault. runGuarded covers exceptions leaving the body it runs; the handler set by
 * installLastHandler covers whatever reaches std::terminate. Both report through sayWhatHappened,
 * which uses the stored program name.
 */
#include "LastHandler.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace zelvano {
namespace {

std::string& programName()
{
    static std::string name = "zelvano";
    return name;
}

void sayWhatHappened(const std::exception_ptr& fault)
{
    // Buffered output goes out first, so it is not lost when onTerminate leaves through _Exit.
    std::cout.flush();
    std::cerr.flush();
    const std::string words = lastWords(programName(), fault);
    std::fputs(words.c_str(), stderr);
    std::fflush(stderr);
}

[[noreturn]] void onTerminate()
{
    sayWhatHappened(std::current_exception());
    // Other threads may still run: no destructors of statics under their feet.
    std::_Exit(kExitInternalFault);
}

} // namespace

void installLastHandler(std::string program)
{
    programName() = std::move(program);
    std::set_terminate(onTerminate);
}

std::string lastWords(const std::string& program, const std::exception_ptr& fault)
{
    std::string what = "ohne Angabe";
    // The pointer is null when std::terminate was called with no exception in flight; the default
    // text then stands.
    if (fault) {
        try {
            std::rethrow_exception(fault);
        } catch (const std::exception& exception) {
            what = exception.what();
        } catch (...) {
            what = "eine unbekannte Ausnahme";
        }
    }
    return program + ": interner Fehler: " + what + "\n";
}

int runGuarded(const std::function<int()>& body)
{
    try {
        return body();
    } catch (...) {
        sayWhatHappened(std::current_exception());
        return kExitInternalFault;
    }
}

} // namespace zelvano
