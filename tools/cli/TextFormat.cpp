/*
 * Makes texts fit for JSON, CSV, hexadecimal and terminal output. Two loops do most of the work,
 * quoted for JSON and plain for the terminal: each takes one byte or one whole UTF-8 sequence from
 * the front until the text is empty. Their keepUtf8 flag separates the system's or tool's own text
 * from a drive's bytes, which are read as Latin-1 even where they would form valid UTF-8.
 */
#include "TextFormat.h"

#include <array>
#include <cstdio>

namespace zelvano::cli {
namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kFirstNonAscii = 0x80;

// The length of the well-formed UTF-8 sequence at the start of text, 0 when there is none.
std::size_t utf8SequenceAt(std::string_view text)
{
    // The text must not be empty; both callers check that in their loops.
    const auto lead = static_cast<unsigned char>(text[0]);
    // Leads 0x80 to 0xC1 get 0: they are continuation bytes or could only start over-long forms.
    // Leads above 0xF4 fall into the 3 branch and are turned away by the next test.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || text.size() < length || lead > 0xF4) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const auto second = static_cast<unsigned char>(text[1]);
    // Over-long forms, surrogates and values beyond U+10FFFF are no characters.
    const bool refused = (lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
                         (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90);
    return refused ? 0 : length;
}

// Writes a byte from 0x80 up as its two-byte UTF-8 form: 0xE4 gives 0xC0 | 3 = 0xC3, then 0x80 |
// 0x24 = 0xA4. Lower bytes must not come here, as they are a single byte in UTF-8.
void appendLatin1(std::string& out, unsigned char byte)
{
    out += static_cast<char>(0xC0 | byte >> 6);
    out += static_cast<char>(0x80 | (byte & 0x3F));
}

std::string quoted(std::string_view text, bool keepUtf8)
{
    std::string quoted = "\"";
    while (!text.empty()) {
        const char c = text.front();
        const auto byte = static_cast<unsigned char>(c);
        std::size_t taken = 1;
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < kFirstPrintable) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            quoted += escaped.data();
        } else if (byte < kFirstNonAscii) {
            quoted += c;
        } else if (const std::size_t sequence = keepUtf8 ? utf8SequenceAt(text) : 0; sequence > 0) {
            quoted += text.substr(0, sequence);
            taken = sequence;
        } else {
            // Also reached by a byte that starts no valid sequence in UTF-8 text. Reading it as
            // Latin-1 keeps the JSON valid UTF-8, and only this one byte is taken, so the next may
            // start a sequence again.
            appendLatin1(quoted, byte);
        }
        text.remove_prefix(taken);
    }
    quoted += '"';
    return quoted;
}

constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kFirstAfterC1 = 0xA0;

void appendEscaped(std::string& out, unsigned char byte)
{
    std::array<char, 8> escaped{};
    std::snprintf(escaped.data(), escaped.size(), "\\x%02X", byte);
    out += escaped.data();
}

// A character a terminal would act on, or the escape's own mark.
bool needsEscape(unsigned char byte)
{
    // Escaping the backslash as \x5C keeps a typed "\x0A" distinct from an escaped newline.
    return byte < kFirstPrintable || byte == kDelete || byte == '\\';
}

// keepUtf8: the text is the system's or the tool's own, else a drive's Latin-1 bytes.
std::string plain(std::string_view text, bool keepUtf8)
{
    std::string out;
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        std::size_t taken = 1;
        if (needsEscape(byte)) {
            appendEscaped(out, byte);
        } else if (byte < kFirstNonAscii) {
            out += text.front();
        } else if (const std::size_t sequence = keepUtf8 ? utf8SequenceAt(text) : 0; sequence > 0) {
            // U+0080 to U+009F are the C1 controls, as two bytes C2 80 to C2 9F.
            const bool control = byte == 0xC2 && static_cast<unsigned char>(text[1]) < kFirstAfterC1;
            if (control) {
                appendEscaped(out, byte);
                appendEscaped(out, static_cast<unsigned char>(text[1]));
            } else {
                out += text.substr(0, sequence);
            }
            taken = sequence;
        } else if (keepUtf8 || byte < kFirstAfterC1) {
            // In UTF-8 text this is a byte outside any valid sequence, shown by its value; in a
            // drive's text it is a C1 control, 0x80 to 0x9F. The drive's bytes from 0xA0 up are
            // printable Latin-1 and are converted below.
            appendEscaped(out, byte);
        } else {
            appendLatin1(out, byte);
        }
        text.remove_prefix(taken);
    }
    return out;
}

} // namespace

std::string plainDriveText(std::string_view text)
{
    return plain(text, false);
}

std::string plainText(std::string_view text)
{
    return plain(text, true);
}

std::string csvField(std::string_view text)
{
    // Only a comma, a quote or a line break forces quoting; other fields stay as they are.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c;
        // A quote inside the field is doubled: a"b becomes "a""b".
        if (c == '"') {
            field += '"';
        }
    }
    return field + "\"";
}

std::string jsonString(std::string_view text)
{
    return quoted(text, true);
}

std::string jsonStringOrNull(std::string_view text)
{
    // The bare word null, without quotes, so a reader can tell a missing value from a text.
    return text.empty() ? "null" : jsonString(text);
}

std::string jsonStrings(const std::vector<std::string>& texts)
{
    std::string list = "[";
    for (const std::string& text : texts) {
        // A size above 1 means an entry already follows the bracket, even an empty text, which
        // adds its two quotes.
        list += (list.size() > 1 ? ", " : "") + jsonString(text);
    }
    return list + "]";
}

std::string jsonDriveText(std::string_view text)
{
    return quoted(text, false);
}

std::string jsonDriveTextOrNull(std::string_view text)
{
    return text.empty() ? "null" : jsonDriveText(text);
}

std::string hexByte(std::uint8_t value)
{
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "0x%02X", value);
    return text.data();
}

} // namespace zelvano::cli
