/*
 * Checks how the owner's process id is read from the contents of a lock file, given as text or as
 * the four bytes of an int. Each case passes one file's contents to lockFileOwner and expects
 * either a positive id or no owner.
 */
#include "link/LockFileOwner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace zelvano::test {
namespace {

std::string binary(std::int32_t id)
{
    // The string is sized first so that the id's zero bytes count as content; the copy keeps the
    // host's byte order.
    std::string text(sizeof id, '\0');
    std::memcpy(text.data(), &id, sizeof id);
    return text;
}

TEST(LockFileOwner, ReadsTheIdInEveryFormProgramsWrite)
{
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::int32_t> owner;
    };
    // Four bytes alone do not make a binary lock: "4242" is read as text, although as a
    // little-endian int it would be 842281524. The two cases around 2147483647 mark the end of the
    // 32-bit range.
    const Case cases[] = {
        {"ten columns and a line end", "      4242\n", 4242},
        {"ten columns, name and user", "      4242 minicom tech\n", 4242},
        {"id, program and host on lines", "4242\nminicom\nhost\n", 4242},
        {"a bare number", "4242", 4242},
        {"after a tab, with CR LF", "\t4242\r\n", 4242},
        {"the largest id", "2147483647\n", 2147483647},
        {"four bytes", binary(4242), 4242},
        {"four bytes of a small id", binary(7), 7},
        {"four ASCII digits are ASCII", "4242", 4242},
        {"empty", "", std::nullopt},
        {"blanks only", "   \n", std::nullopt},
        {"zero", "         0\n", std::nullopt},
        {"negative", "     -4242\n", std::nullopt},
        {"beyond any id", "2147483648\n", std::nullopt},
        {"many digits", std::string(100, '9') + "\n", std::nullopt},
        {"letters glued on", "4242abc\n", std::nullopt},
        {"text first", "pid 4242\n", std::nullopt},
        {"four bytes of zero", binary(0), std::nullopt},
        {"four bytes of a negative int", binary(-5), std::nullopt},
        {"five bytes", binary(4242) + "x", std::nullopt},
        // A text lock of id 0 stays a text lock, whatever its four bytes would be as an int.
        {"zero and text, four bytes", std::string("0\n\n\x0e"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lockFileOwner(c.text), c.owner);
    }
}

} // namespace
} // namespace zelvano::test
