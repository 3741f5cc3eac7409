#include "titlecodec.h"

#include <array>

namespace h7q8::title {

namespace {

constexpr std::uint16_t NO_CODE = 0xFFFF;
constexpr std::uint16_t SPACE_CODE = 0x00FD;

// The camera's character set, indexed by the title byte.
constexpr std::array<std::uint16_t, 256> makeCharTable()
{
    std::array<std::uint16_t, 256> t{};
    for (auto &code : t)
        code = NO_CODE;
    for (int i = 0; i < 10; ++i)
        t['0' + i] = std::uint16_t(0x0000 + i);
    for (int i = 0; i < 26; ++i) {
        t['A' + i] = std::uint16_t(0x000A + i);
        t['a' + i] = std::uint16_t(0x010A + i); // lower case: high byte 0x01
    }
    t[' '] = 0x00FD;
    t['"'] = 0x0073;
    t['\''] = 0x0072;
    t['('] = 0x005E;
    t[')'] = 0x005F;
    t['*'] = 0x0065;
    t[','] = 0x0074;
    t['-'] = 0x0069;
    t['.'] = 0x0075;
    t['/'] = 0x0029;
    t[':'] = 0x007B;
    t[';'] = 0x007A;
    t['<'] = 0x0060;
    t['>'] = 0x0061;
    t['['] = 0x0062;
    t[']'] = 0x0063;
    t['{'] = 0x0054;
    t['}'] = 0x0055;
    t[0xA1] = 0x0056;
    t[0xA2] = 0x0057;
    return t;
}

constexpr std::array<std::uint16_t, 256> CHAR_TABLE = makeCharTable();

// The title travels as single bytes of a Japanese code page. We map characters
// to those bytes with a small code page of our own:
//   0x00..0x7F  ASCII;
//   0xA1..0xDF  half-width katakana U+FF61..U+FF9F (so 0xA1 is "｡", 0xA2 "｢");
//   anything else becomes 0x80, a byte without a camera code, sent as a space.
constexpr char16_t KANA_FIRST = 0xFF61;
constexpr char16_t KANA_LAST = 0xFF9F;
constexpr std::uint8_t KANA_BYTE_FIRST = 0xA1;
constexpr std::uint8_t KANA_BYTE_LAST = 0xDF;
constexpr std::uint8_t UNMAPPED_BYTE = 0x80;
static_assert(CHAR_TABLE[UNMAPPED_BYTE] == NO_CODE);

} // namespace

std::uint16_t CharCode(std::uint8_t byte)
{
    return CHAR_TABLE[byte];
}

std::uint8_t Byte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return std::uint8_t(u);
    if (u >= KANA_FIRST && u <= KANA_LAST)
        return std::uint8_t(KANA_BYTE_FIRST + (u - KANA_FIRST));
    return UNMAPPED_BYTE;
}

QChar Char(std::uint8_t byte)
{
    if (byte < 0x80)
        return QChar(char16_t(byte));
    if (byte >= KANA_BYTE_FIRST && byte <= KANA_BYTE_LAST)
        return QChar(char16_t(KANA_FIRST + (byte - KANA_BYTE_FIRST)));
    return QChar(u' ');
}

QChar Decode(std::uint16_t code)
{
    // 0xFFFF marks "no code" in the table, so it must not find byte 0.
    if (code == NO_CODE)
        return QChar(u' ');
    for (int c = 0; c < 256; ++c)
        if (CHAR_TABLE[std::size_t(c)] == code)
            return Char(std::uint8_t(c));
    return QChar(u' ');
}

std::uint16_t Encode(const QString &text, int position)
{
    if (text.size() < position)
        return SPACE_CODE;
    const std::uint16_t code = CHAR_TABLE[Byte(text.at(position - 1))];
    return code == NO_CODE ? SPACE_CODE : code;
}

} // namespace h7q8::title
