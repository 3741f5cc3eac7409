#pragma once
// The camera's title character set: the codes the camera shows, and the single
// bytes of our own code page that the title text maps to. Plain functions.

#include <QChar>
#include <QString>

#include <cstdint>

namespace h7q8::title {

// The camera code of a character byte; 0xFFFF where it has none.
std::uint16_t CharCode(std::uint8_t byte);
// Our single-byte code page for the title text.
std::uint8_t Byte(QChar c);
QChar Char(std::uint8_t byte);
// The character a received code shows: the first byte with that code; a space
// for a code with none.
QChar Decode(std::uint16_t code);
// The camera code sent for title position `position` (1..20) of `text`.
std::uint16_t Encode(const QString &text, int position);

} // namespace h7q8::title
