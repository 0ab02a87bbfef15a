#pragma once
#include <QString>
#include <string>
#include <string_view>

// Windows-1251 is the instruments' and adapters' code page. Inside the program
// text is UTF-8; convert only where bytes meet the wire or a device field.
// The codec is table-driven so it never depends on the codecs a platform
// happens to ship.

// Bytes of Windows-1251 text as UTF-8. Every byte maps to a character.
std::string Cp1251ToUtf8(std::string_view bytes);
// UTF-8 text as Windows-1251 bytes; a character the code page lacks, and every
// byte of malformed UTF-8, becomes '?'.
std::string Utf8ToCp1251(std::string_view utf8);

QString Cp1251ToQString(std::string_view bytes);
std::string QStringToCp1251(const QString& text);

// How many Windows-1251 bytes the UTF-8 text takes (the length device fields count).
size_t Cp1251Length(std::string_view utf8);
