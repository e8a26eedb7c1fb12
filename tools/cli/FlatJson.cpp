#include "FlatJson.h"

#include <array>
#include <cctype>

namespace zelvano::cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 3> kLiterals = {"true", "false", "null"};
constexpr int kHexDigits = 4;
constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateEnd = 0xE000;
constexpr char32_t kSupplementaryFirst = 0x10000;
constexpr int kSurrogateBits = 10;

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < kSupplementaryFirst) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text)
    {
        if (m_text.starts_with(kByteOrderMark)) {
            m_text.remove_prefix(kByteOrderMark.size());
        }
    }

    std::optional<std::vector<JsonMember>> object()
    {
        std::vector<JsonMember> members;
        if (!take('{')) {
            return fail("it does not begin with {");
        }
        if (take('}')) {
            return atEnd() ? std::optional(members) : fail("text after the closing }");
        }
        do {
            JsonMember member;
            if (!string(member.key) || !take(':') || !value(member)) {
                return fail(m_error.empty() ? "a member is not \"key\": value" : m_error);
            }
            members.push_back(std::move(member));
        } while (take(','));
        if (!take('}')) {
            return fail("members must be separated by , and end with }");
        }
        return atEnd() ? std::optional(members) : fail("text after the closing }");
    }

    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    std::nullopt_t fail(std::string why)
    {
        m_error = std::move(why);
        return std::nullopt;
    }

    void skipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n' ||
                                        m_text[m_at] == '\r')) {
            ++m_at;
        }
    }

    bool take(char expected)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == expected) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool atEnd()
    {
        skipSpace();
        return m_at == m_text.size();
    }

    bool value(JsonMember& member)
    {
        skipSpace();
        if (m_at >= m_text.size()) {
            return false;
        }
        const char first = m_text[m_at];
        if (first == '"') {
            member.kind = JsonMember::Kind::String;
            return string(member.value);
        }
        if (first == '{' || first == '[') {
            m_error = "the value of \"" + member.key + "\" is an object or an array";
            return false;
        }
        for (const std::string_view literal : kLiterals) {
            if (m_text.substr(m_at).starts_with(literal)) {
                m_at += literal.size();
                member.kind = JsonMember::Kind::Literal;
                member.value = literal;
                return true;
            }
        }
        member.kind = JsonMember::Kind::Number;
        return number(member.value);
    }

    // JSON's grammar of numbers: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number(std::string& out)
    {
        const std::size_t start = m_at;
        const auto digits = [this] {
            const std::size_t from = m_at;
            while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])) != 0) {
                ++m_at;
            }
            return m_at - from;
        };
        (void)takeHere('-');
        const bool leadingZero = m_at < m_text.size() && m_text[m_at] == '0';
        const std::size_t whole = digits();
        if (whole == 0 || (leadingZero && whole > 1)) {
            return false;
        }
        if (takeHere('.') && digits() == 0) {
            return false;
        }
        if (takeHere('e') || takeHere('E')) {
            (void)(takeHere('+') || takeHere('-'));
            if (digits() == 0) {
                return false;
            }
        }
        out = std::string(m_text.substr(start, m_at - start));
        return true;
    }

    bool takeHere(char expected)
    {
        if (m_at < m_text.size() && m_text[m_at] == expected) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool string(std::string& out)
    {
        if (!take('"')) {
            return false;
        }
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"') {
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                m_error = "a control character inside a string";
                return false;
            }
            if (c != '\\') {
                out += c;
            } else if (!escape(out)) {
                m_error = "a string holds an escape JSON does not know";
                return false;
            }
        }
        m_error = "a string is not closed";
        return false;
    }

    bool escape(std::string& out)
    {
        if (m_at >= m_text.size()) {
            return false;
        }
        static constexpr std::string_view kFrom = "\"\\/bfnrt";
        static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
        const char c = m_text[m_at++];
        if (const std::size_t plain = kFrom.find(c); plain != std::string_view::npos) {
            out += kTo[plain];
            return true;
        }
        if (c != 'u') {
            return false;
        }
        std::optional<char32_t> code = hexUnit();
        if (code && *code >= kHighSurrogateFirst && *code < kLowSurrogateFirst) {
            // A character beyond the first plane comes as a pair of halves.
            const bool pair = takeHere('\\') && takeHere('u');
            const std::optional<char32_t> low = pair ? hexUnit() : std::nullopt;
            if (!low || *low < kLowSurrogateFirst || *low >= kSurrogateEnd) {
                return false;
            }
            code = kSupplementaryFirst + ((*code - kHighSurrogateFirst) << kSurrogateBits) +
                   (*low - kLowSurrogateFirst);
        } else if (code && *code >= kLowSurrogateFirst && *code < kSurrogateEnd) {
            return false;
        }
        if (!code) {
            return false;
        }
        appendUtf8(out, *code);
        return true;
    }

    std::optional<char32_t> hexUnit()
    {
        if (m_text.size() - m_at < kHexDigits) {
            return std::nullopt;
        }
        char32_t code = 0;
        for (int i = 0; i < kHexDigits; ++i) {
            const char c = m_text[m_at++];
            const int digit = std::isdigit(static_cast<unsigned char>(c)) != 0 ? c - '0'
                              : (c >= 'a' && c <= 'f')                         ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F')                         ? c - 'A' + 10
                                                                               : -1;
            if (digit < 0) {
                return std::nullopt;
            }
            code = code * 16 + static_cast<char32_t>(digit);
        }
        return code;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    std::string m_error;
};

} // namespace

std::optional<std::vector<JsonMember>> parseFlatJsonObject(std::string_view text, std::string& error)
{
    Reader reader(text);
    std::optional<std::vector<JsonMember>> members = reader.object();
    if (!members) {
        error = reader.error();
    }
    return members;
}

} // namespace zelvano::cli
