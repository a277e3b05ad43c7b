// Text from outside as the runner shows it: well-formed UTF-8 as it is, every other byte and
// every control character but the tab as \xNN, and the first byte that is not UTF-8 found where
// the scenario reader refuses it.

#include <gtest/gtest.h>

#include <string>

#include "PrintableText.h"

namespace {

TEST(RunnerPrintableText, EscapesWhatIsNotWellFormedUtf8AndControlCharacters) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t firstNonUtf8;
    std::string shown;
  };
  const std::size_t none = std::string::npos;
  const Case cases[] = {
      {"plain text and a tab", "wait 1\tnow", none, "wait 1\tnow"},
      {"two, three and four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x82\xa1", none, "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x82\xa1"},
      {"the last code point", "\xf4\x8f\xbf\xbf", none, "\xf4\x8f\xbf\xbf"},
      {"a stray byte", "caf\xe9!", 3, "caf\\xe9!"},
      {"a lone continuation byte", "a\x80", 1, "a\\x80"},
      {"an overlong form", "\xc0\xaf", 0, "\\xc0\\xaf"},
      {"an overlong three-byte form", "\xe0\x80\xaf", 0, "\\xe0\\x80\\xaf"},
      {"a surrogate", "x\xed\xa0\x80", 1, "x\\xed\\xa0\\x80"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", 0, "\\xf4\\x90\\x80\\x80"},
      {"a sequence cut at the end", "ok\xe2\x82", 2, "ok\\xe2\\x82"},
      {"a sequence cut by an ASCII byte", "\xe2\x82z", 0, "\\xe2\\x82z"},
      {"control characters", std::string("a\nb\rc\x1b[0m\x7f\0", 11), none,
       "a\\x0ab\\x0dc\\x1b[0m\\x7f\\x00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(runner::firstNonUtf8(c.text), c.firstNonUtf8);
    EXPECT_EQ(runner::printable(c.text), c.shown);
  }
}

}  // namespace
