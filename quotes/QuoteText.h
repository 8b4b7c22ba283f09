// The texts that quote sources take from a service, made fit to show and to store. The
// window draws each column as lines joined by "<br>", one row per entry, sized to its longest
// line: a service's name with a "<br>" or a line break in it would push the following rows'
// names out of place, and a name thousands of characters long would make the window wider
// than any screen. Real names are short plain text (贵州茅台, *ST 海润, 中证A500, ...) and
// pass unchanged; so do real numbers (1342.25, -0.14, 1e-07).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The most characters (code points) a name keeps; a longer one keeps MaxQuoteNameChars - 1
// and "…".
inline constexpr size_t MaxQuoteNameChars = 16;
// The most characters a user's alias keeps (the alias dialog takes no more).
inline constexpr size_t MaxAliasChars = 20;
// The longest number text shown; a longer one is no real price or change.
inline constexpr size_t MaxQuoteNumberChars = 24;
// What stands in for a number that cannot be shown.
inline constexpr const char* kNoQuoteNumber = "--";

// A security's name as a service sent it (UTF-8), cleaned: markup tags ("<br>", "<b>", ...)
// and any other "<" or ">" removed, control characters (C0, DEL, C1), line and paragraph
// separators and bidirectional embedding/override/isolate marks removed, invalid UTF-8 bytes
// replaced by U+FFFD, blanks trimmed from both ends, and cut to maxChars.
std::string QuoteNameText(std::string_view raw, size_t maxChars = MaxQuoteNameChars);

// Text with JavaScript's "\uXXXX" escapes (four hex digits, either case), as a service writes
// the names in a script answer, with each escape replaced by its character in UTF-8; a pair of
// escapes of a surrogate pair gives the one character, a lone surrogate U+FFFD. A backslash
// that starts no such escape stays as it is. Other bytes pass unchanged.
std::string DecodeUnicodeEscapes(std::string_view text);

// A price or a change as a service sent it, or kNoQuoteNumber when it is not a plain finite
// decimal number (optional sign, digits, optional fraction and exponent) of at most
// MaxQuoteNumberChars characters.
std::string QuoteNumberText(std::string_view raw);
