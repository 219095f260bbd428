/*
 * Pins down the text and number helpers with tables of inputs and exact results, concentrating on
 * the edges: 32-bit limits, empty input, and characters just outside a range. Several helpers keep
 * their result within 255 characters, so over-long inputs appear repeatedly. The occurrence
 * counter is checked twice, by hand-picked cases and against a simple reference run on random
 * strings.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace {

TEST(NumberText, Digits) {
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-15), "-15");
  EXPECT_EQ(NumberText(std::numeric_limits<int32_t>::max()), "2147483647");
  // The minimum has no positive counterpart in 32 bits, so simply negating the value before taking
  // digits would overflow.
  EXPECT_EQ(NumberText(std::numeric_limits<int32_t>::min()), "-2147483648");
}

TEST(GroupedNumber, GroupsFromTheRight) {
  struct Case {
    int32_t value;
    uint8_t group;
    const char* expected;
  };
  // The sign does not count as a digit, so -123 gets no separator. Group size 2 splits 12345 as
  // 1,23,45, and size 0 turns grouping off.
  for (const Case& c : {Case{1234567, 3, "1,234,567"}, Case{123456, 3, "123,456"},
                        Case{1000, 3, "1,000"}, Case{999, 3, "999"}, Case{0, 3, "0"},
                        Case{2147483647, 3, "2,147,483,647"}, Case{12345, 2, "1,23,45"},
                        Case{-1234, 3, "-1,234"}, Case{-123, 3, "-123"}, Case{1234, 0, "1234"}}) {
    EXPECT_EQ(GroupedNumber(c.value, c.group, ','), c.expected) << c.value << " / " << int{c.group};
  }
  EXPECT_EQ(GroupedNumber(1234567, 3, '.'), "1.234.567");
}

TEST(TextToNumber, AcceptsOnlyWholeNumbers) {
  struct Case {
    const char* text;
    int16_t expected;
  };
  // A valid number must fit 32 bits and is then cut to its low 16: 40000 becomes 40000 - 65536 =
  // -25536, and 2147483647 ends in FFFF, giving -1. Anything malformed gives 0, so callers cannot
  // tell it from a real zero. Leading spaces are accepted, but tabs and trailing spaces are not.
  for (const Case& c : {Case{"42", 42},
                        Case{"  42", 42},
                        Case{"42 ", 0},
                        Case{"", 0},
                        Case{"-", 0},
                        Case{"+", 0},
                        Case{"$", 0},
                        Case{"-$", 0},
                        Case{"abc", 0},
                        Case{"4x", 0},
                        Case{"-7", -7},
                        Case{"+7", 7},
                        Case{"- 7", 0},
                        Case{"$1F", 31},
                        Case{"$1f", 31},
                        Case{"-$10", -16},
                        Case{"$G", 0},
                        Case{"40000", -25536},
                        Case{"65536", 0},
                        Case{"-32768", -32768},
                        Case{"2147483647", -1},
                        Case{"-2147483648", 0},
                        Case{"2147483648", 0},
                        Case{"99999999999999999999", 0},
                        Case{"$7FFFFFFF", -1},
                        Case{"$80000000", 0},
                        Case{"00000000000042", 42},
                        Case{"\t42", 0}}) {
    EXPECT_EQ(TextToNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(SpaceText, CountIsClamped) {
  EXPECT_EQ(SpaceText(0), "");
  EXPECT_EQ(SpaceText(-3), "");
  EXPECT_EQ(SpaceText(3), "   ");
  EXPECT_EQ(SpaceText(300), std::string(255, ' '));
}

TEST(TrimText, Modes) {
  struct Case {
    const char* text;
    uint8_t mode;
    const char* expected;
  };
  // Mode 0 trims the end, 1 the start, 2 both, and 7 behaves like 2. Only spaces are removed; a
  // tab stops the trimming.
  for (const Case& c :
       {Case{"  ab  ", 0, "  ab"}, Case{"  ab  ", 1, "ab  "}, Case{"  ab  ", 2, "ab"},
        Case{"  ab  ", 7, "ab"}, Case{"   ", 0, ""}, Case{"   ", 1, ""}, Case{"   ", 2, ""},
        Case{"a b", 2, "a b"}, Case{"\tab\t ", 2, "\tab\t"}, Case{"", 2, ""}}) {
    EXPECT_EQ(TrimText(c.text, c.mode), c.expected) << '"' << c.text << "\" mode " << int{c.mode};
  }
  EXPECT_EQ(TrimText(std::string(300, 'x'), 2).size(), 255u);
}

TEST(UpperText, OnlyLatinLetters) {
  // The characters next to the letter ranges, such as ` and {, and bytes from 0x80 up must pass
  // through unchanged.
  EXPECT_EQ(UpperText("abz AZ 09 ,.~{}`@[ \x80\x8e\xa9\xe1"),
            "ABZ AZ 09 ,.~{}`@[ \x80\x8e\xa9\xe1");
  EXPECT_EQ(UpperText(std::string(300, 'a')), std::string(255, 'A'));
}

TEST(IsDigitChar, DecimalOnly) {
  EXPECT_TRUE(IsDigitChar('0'));
  EXPECT_TRUE(IsDigitChar('9'));
  // '/' and ':' are the direct neighbours of '0' and '9' in ASCII.
  for (char c : {'/', ':', 'a', 'A', ' ', '\0'}) EXPECT_FALSE(IsDigitChar(c)) << int{c};
}

TEST(IntPower, PowersAndWrap) {
  EXPECT_EQ(IntPower(100, 0), 1);
  EXPECT_EQ(IntPower(100, 2), 10000);
  EXPECT_EQ(IntPower(-3, 3), -27);
  EXPECT_EQ(IntPower(0, 0), 1);
  // Results wrap modulo 2^32, so 2^31 lands on the negative minimum and 2^32 on 0.
  EXPECT_EQ(IntPower(2, 31), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(IntPower(2, 32), 0);
  EXPECT_EQ(IntPower(100, 5), 1410065408);  // 10^10 mod 2^32
}

TEST(BinaryText, Magnitude) {
  EXPECT_EQ(BinaryText(0), "0");
  EXPECT_EQ(BinaryText(1), "1");
  EXPECT_EQ(BinaryText(5), "101");
  EXPECT_EQ(BinaryText(-5), "101");
  EXPECT_EQ(BinaryText(4095), std::string(12, '1'));
  // The magnitude 2^31 needs all 32 binary digits, one more than any positive int32_t.
  EXPECT_EQ(BinaryText(std::numeric_limits<int32_t>::min()), "1" + std::string(31, '0'));
}

TEST(CountOccurrences, RemovalJoinsNewOccurrences) {
  struct Case {
    const char* pattern;
    const char* text;
    uint8_t expected;
  };
  // Each match is deleted before the search resumes, so "aabb" gives 2: removing the inner "ab"
  // leaves another "ab". Overlaps count once: "ababa" loses "aba" and only "ba" remains.
  for (const Case& c : {Case{"", "abc", 0}, Case{"ab", "", 0}, Case{"ab", "aabb", 2},
                        Case{"ab", "abab", 2}, Case{"aa", "aaa", 1}, Case{"aa", "aaaa", 2},
                        Case{"abc", "aabcbc", 2}, Case{"ab", "ba", 0}, Case{"l", "hello", 2},
                        Case{"abc", "ab", 0}, Case{"ab", "aXb", 0}, Case{"aba", "ababa", 1}}) {
    EXPECT_EQ(CountOccurrences(c.pattern, c.text), c.expected) << c.pattern << " in " << c.text;
  }
  EXPECT_EQ(CountOccurrences("a", std::string(255, 'a')), 255);
  // Only the innermost pair matches at first; each removal exposes the next, 127 times.
  EXPECT_EQ(CountOccurrences("ab", std::string(127, 'a') + std::string(127, 'b')), 127);
}

// The counter must agree with the literal procedure: find the first occurrence, delete it,
// search the shortened copy again from its start.
TEST(CountOccurrences, AgreesWithRepeatedRemoval) {
  auto reference = [](const std::string& pattern, std::string text) {
    int count = 0;
    for (size_t pos; (pos = text.find(pattern)) != std::string::npos; ++count) {
      text.erase(pos, pattern.size());
    }
    return count;
  };
  // The fixed seed repeats the same strings on every run with a given standard library, so a
  // failure can be reproduced.
  std::mt19937 random(7);
  auto randomText = [&random](size_t maxLength) {
    std::string s(std::uniform_int_distribution<size_t>(0, maxLength)(random), 'a');
    // Three letters keep matches, and matches formed by a removal, frequent.
    for (char& c : s) c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 2)(random));
    return s;
  };
  for (int i = 0; i < 2000; ++i) {
    std::string pattern = randomText(4);
    // An empty pattern is found at position 0 and erases nothing, so the reference loop would
    // never end.
    if (pattern.empty()) continue;
    std::string text = randomText(40);
    EXPECT_EQ(CountOccurrences(pattern, text), reference(pattern, text))
        << pattern << " in " << text;
  }
}

}  // namespace
