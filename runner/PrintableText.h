#pragma once
// Text from outside (a path, an option's value, a scenario's line) as the runner shows it: the
// trace and standard error carry UTF-8 only, so a stray byte cannot garble a terminal or a file
// read as UTF-8. Plain functions.

#include <cstddef>
#include <string>

namespace runner {

// The offset of the first byte that is not part of well-formed UTF-8 (an overlong form, a
// surrogate or a code point past U+10FFFF is not), npos when every byte is.
std::size_t firstNonUtf8(const std::string& text);
// The text with each byte that is not well-formed UTF-8, and each control character but the tab,
// shown as \xNN ("caf\xe9"); other text as it is.
std::string printable(const std::string& text);

}  // namespace runner
