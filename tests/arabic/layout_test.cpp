/*
 * Checks how a text of one-byte codes becomes cells, each with a position and either a font glyph,
 * perhaps with an overlay mark, or a fallback character. Most tests are tables of LayoutCase that
 * ExpectLayouts runs through LayoutArabicText, comparing both the cells in drawing order and the
 * number of positions. A letter's form depends on whether the letter before it joins onward and
 * whether a joining letter follows, so the tables vary the neighbours. The rest checks the helpers
 * for joining sets, folding, reversing and ligature pairs, and ends by comparing the pair count
 * with the layout on generated texts.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "arabic/text.h"
#include "util/arabic_charset.h"

// GoogleTest finds this printer by argument-dependent lookup, which searches the namespace of
// ArabicCell, so it stands outside the unnamed namespace. Inside it, failures would not be printed
// in this form.
void PrintTo(const ArabicCell& c, std::ostream* os) {
  *os << "{pos " << int{c.position} << ", glyph " << int{c.glyph} << ", mark " << int{c.mark};
  // Where char is signed, a code such as 0x8E is negative and would print as ffffff8e; the mask
  // keeps the low byte. The stream is set back to decimal for later output.
  if (c.fallback != 0) *os << ", fallback 0x" << std::hex << (c.fallback & 0xFF) << std::dec;
  *os << "}";
}

namespace {

// A text written as its codes: letters by their hexadecimal value, ASCII as characters.
std::string T(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

// A cell drawn from the font, and one drawn by the 8x8 fallback.
ArabicCell G(int position, int glyph, int mark = 0) {
  // The zero fallback marks a cell drawn from the font. F does the reverse, with glyph and mark
  // zero and the character in the fallback field.
  return {static_cast<uint8_t>(position), static_cast<uint8_t>(glyph), static_cast<uint8_t>(mark),
          0};
}
ArabicCell F(int position, int c) {
  return {static_cast<uint8_t>(position), 0, 0, static_cast<char>(c)};
}

// The layout's cell storage can be larger than what is in use, so just the first count entries are
// compared.
std::vector<ArabicCell> CellsOf(const ArabicLayout& l) {
  return {l.cells.begin(), l.cells.begin() + static_cast<std::ptrdiff_t>(l.count)};
}

// The number of positions is given apart from the cells because a space takes a position without
// producing a cell: "   " has no cells but 3 positions.
struct LayoutCase {
  const char* what;
  std::string text;
  std::vector<ArabicCell> cells;  // in drawing order
  int positions;
};

void ExpectLayouts(const std::vector<LayoutCase>& cases) {
  for (const LayoutCase& c : cases) {
    const ArabicLayout l = LayoutArabicText(c.text);
    EXPECT_EQ(CellsOf(l), c.cells) << c.what;
    EXPECT_EQ(l.positions, c.positions) << c.what;
  }
}

// Every character of the set, the period and the digits on their own: the base table, the
// word-end and isolated forms, the tail mark at word end.
TEST(LayoutArabicText, SingleCharacters) {
  struct Single {
    int code, glyph, mark;
  };
  // A lone letter has no neighbour on either side, so letters with an isolated or word-end glyph
  // show that one here. 0x8C gives 52 rather than its base glyph 12, while 0x87 keeps glyph 8 and
  // gets tail mark 76 on top.
  const std::vector<Single> singles = {
      {0x80, 1, 0},  {0x81, 2, 0},  {0x82, 3, 0},   {0x83, 4, 0},   {0x84, 5, 0},   {0x85, 6, 0},
      {0x86, 7, 0},  {0x87, 8, 76}, {0x88, 70, 0},  {0x89, 10, 76}, {0x8B, 11, 76}, {0x8C, 52, 0},
      {0x8E, 53, 0}, {0x8F, 54, 0}, {0x90, 15, 0},  {0x91, 16, 0},  {0x92, 17, 0},  {0x93, 18, 0},
      {0x94, 55, 0}, {0x95, 56, 0}, {0x96, 57, 0},  {0x97, 58, 0},  {0x98, 23, 0},  {0x99, 24, 0},
      {0x9A, 59, 0}, {0x9B, 61, 0}, {0x9C, 27, 76}, {0x9D, 28, 76}, {0x9E, 63, 0},  {0x9F, 64, 0},
      {0xA0, 65, 0}, {0xA1, 66, 0}, {0xA2, 69, 0},  {0xA3, 34, 0},  {0xA4, 35, 0},  {0xA5, 71, 0},
      {0xA6, 37, 0}, {0xA7, 38, 0}, {0xA8, 39, 0},  {0xA9, 40, 0},  {'.', 41, 0},   {'1', 42, 0},
      {'2', 43, 0},  {'3', 44, 0},  {'4', 45, 0},   {'5', 46, 0},   {'6', 47, 0},   {'7', 48, 0},
      {'8', 49, 0},  {'9', 50, 0},  {'0', 51, 0},
  };
  for (const Single& s : singles) {
    const ArabicLayout l = LayoutArabicText(T({s.code}));
    EXPECT_EQ(CellsOf(l), std::vector{G(1, s.glyph, s.mark)}) << std::hex << s.code;
    EXPECT_EQ(l.positions, 1);
  }
}

TEST(LayoutArabicText, OtherCharactersFallBackToThe8x8Font) {
  // The period and the digits are absent from this list because they have font glyphs, 41 to 51.
  // 0x8A and 0x8D lie inside the range of Arabic codes but have no glyph, so they fall back too.
  for (int c :
       std::initializer_list<int>{'A', 'Z',  'a',  'z',  '@',  '[',  ',',  ':',  '-',  '!', '?',
                                  '/', 0x01, 0x1F, 0x7F, 0x8A, 0x8D, 0xAA, 0xC1, 0xE1, 0xFF}) {
    const ArabicLayout l = LayoutArabicText(T({c}));
    EXPECT_EQ(CellsOf(l), std::vector{F(1, c)}) << std::hex << c;
    EXPECT_EQ(l.positions, 1);
  }
}

// The letters with a word-end glyph: base glyph before a joining letter, word-end glyph at
// the end of the text, before a non-joining character and before 80.
TEST(LayoutArabicText, WordEndForms) {
  struct EndForm {
    int code, base, end;
  };
  const std::vector<EndForm> forms = {
      {0x8C, 12, 52}, {0x8E, 13, 53}, {0x8F, 14, 54}, {0x94, 19, 55},
      {0x95, 20, 56}, {0x96, 21, 57}, {0x97, 22, 58}, {0x9E, 29, 63},
      {0x9F, 30, 64}, {0xA0, 31, 65}, {0xA1, 32, 66}, {0xA5, 36, 71},
  };
  for (const EndForm& f : forms) {
    // The mark depends on the letter before, not on the glyph chosen: after 8E, A5 carries mark 80
    // both as word-end glyph 71 and as base glyph 36.
    const int afterDual = f.code == 0xA5 ? 80 : 0;  // A5 joined to the letter before it
    // With 8E as the form's code, "before 88" expects glyph 13 because 88 is a joining letter,
    // while "before space" expects 53. The space takes position 2 without a cell, so the next
    // letter lands on position 3.
    std::vector<LayoutCase> cases = {
        {"before 88", T({f.code, 0x88}), {G(1, f.base), G(2, 9)}, 2},
        {"after 8E", T({0x8E, f.code}), {G(1, 13), G(2, f.end, afterDual)}, 2},
        {"between 8E", T({0x8E, f.code, 0x8E}), {G(1, 13), G(2, f.base, afterDual), G(3, 53)}, 3},
        {"before space", T({f.code, ' ', 0x8E}), {G(1, f.end), G(3, 53)}, 3},
        {"before comma", T({f.code, 0xA7}), {G(1, f.end), G(2, 38)}, 2},
    };
    // Hamza after a lam stays a letter of its own, with no joining mark after the lam.
    const int hamzaMark = f.code == 0x9F ? 0 : 77;
    // 80 is a joining code, yet these letters still take their word-end glyph before it. Its own
    // mark 77 follows from the dual-joining letter before it, with 9F as the exception.
    cases.push_back({"before 80", T({f.code, 0x80}), {G(1, f.end), G(2, 1, hamzaMark)}, 2});
    SCOPED_TRACE(::testing::Message() << std::hex << f.code);
    ExpectLayouts(cases);
  }
}

TEST(LayoutArabicText, ContextualForms) {
  // Two questions select the form: does the letter before join onward, and does a joining letter
  // follow? For A2, no and no gives 69, no and yes 67, yes and no 68, yes and yes 33. 9A uses 59,
  // 78, 60 and 25 in the same order, and 9B uses 61, 79, 62 and 26. Unlike the letters in
  // WordEndForms, these count a following 80 as a letter to join.
  ExpectLayouts({
      // A2: initial, final, isolated and medial.
      {"A2 alone", T({0xA2}), {G(1, 69)}, 1},
      {"A2 initial", T({0xA2, 0x88}), {G(1, 67), G(2, 9)}, 2},
      {"A2 final", T({0x8E, 0xA2}), {G(1, 13), G(2, 68)}, 2},
      {"A2 medial", T({0x8E, 0xA2, 0x88}), {G(1, 13), G(2, 33), G(3, 9)}, 3},
      {"A2 after non-dual 86", T({0x86, 0xA2}), {G(1, 7), G(2, 69)}, 2},
      {"A2 before 80 joins", T({0xA2, 0x80}), {G(1, 67), G(2, 1, 77)}, 2},
      // 88 has its own form when the letter before it does not join it.
      {"88 after 86", T({0x86, 0x88}), {G(1, 7), G(2, 70)}, 2},
      {"88 after 8E", T({0x8E, 0x88}), {G(1, 13), G(2, 9)}, 2},
      {"88 after space", T({0x8E, ' ', 0x88}), {G(1, 53), G(3, 70)}, 3},
      // 9A and 9B: four forms each.
      {"9A alone", T({0x9A}), {G(1, 59)}, 1},
      {"9A initial", T({0x9A, 0x88}), {G(1, 78), G(2, 9)}, 2},
      {"9A final", T({0x8E, 0x9A}), {G(1, 13), G(2, 60)}, 2},
      {"9A medial", T({0x8E, 0x9A, 0x88}), {G(1, 13), G(2, 25), G(3, 9)}, 3},
      {"9B alone", T({0x9B}), {G(1, 61)}, 1},
      {"9B initial", T({0x9B, 0x88}), {G(1, 79), G(2, 9)}, 2},
      {"9B final", T({0x8E, 0x9B}), {G(1, 13), G(2, 62)}, 2},
      {"9B medial", T({0x8E, 0x9B, 0x88}), {G(1, 13), G(2, 26), G(3, 9)}, 3},
      {"9A after non-dual 90", T({0x90, 0x9A}), {G(1, 15), G(2, 59)}, 2},
      {"9A before 80 joins", T({0x9A, 0x80}), {G(1, 78), G(2, 1, 77)}, 2},
      {"9B medial via A6", T({0xA6, 0x9B, 0xA6}), {G(1, 37), G(2, 26), G(3, 37)}, 3},
  });
}

TEST(LayoutArabicText, LamAlefLigatures) {
  // A ligature turns two codes into one cell and one position, so later letters move up by one:
  // the four letters of "salam" give three cells. The lam must stand directly before the alef; in
  // 9F 9F 86 the first lam is drawn alone with glyph 30 and the second forms ligature 72. In 9F 85
  // the second letter gets no mark 77, although 85 after 8E does.
  ExpectLayouts({
      {"9F 86", T({0x9F, 0x86}), {G(1, 72)}, 1},
      {"9F 81", T({0x9F, 0x81}), {G(1, 73)}, 1},
      {"9F 82", T({0x9F, 0x82}), {G(1, 74)}, 1},
      {"9F 84", T({0x9F, 0x84}), {G(1, 75)}, 1},
      // Lam before hamza or yeh with hamza has no ligature glyph: both letters are drawn.
      {"9F 80 draws both", T({0x9F, 0x80}), {G(1, 64), G(2, 1)}, 2},
      {"9F 85 draws both", T({0x9F, 0x85}), {G(1, 30), G(2, 6)}, 2},
      {"9F 83 is no ligature", T({0x9F, 0x83}), {G(1, 30), G(2, 4)}, 2},
      {"9F 88 is no ligature", T({0x9F, 0x88}), {G(1, 30), G(2, 9)}, 2},
      {"9F space 86", T({0x9F, ' ', 0x86}), {G(1, 64), G(3, 7)}, 3},
      {"9F 9F 86", T({0x9F, 0x9F, 0x86}), {G(1, 30), G(2, 72)}, 2},
      {"8E 9F 86", T({0x8E, 0x9F, 0x86}), {G(1, 13), G(2, 72)}, 2},
      {"9F 86 8E", T({0x9F, 0x86, 0x8E}), {G(1, 72), G(2, 53)}, 2},
      {"9F 85 A2: 85 joins A2", T({0x9F, 0x85, 0xA2}), {G(1, 30), G(2, 6), G(3, 68)}, 3},
      {"9F 86 9F 86", T({0x9F, 0x86, 0x9F, 0x86}), {G(1, 72), G(2, 72)}, 2},
      {"salam", ArabicText("سلام").str(), {G(1, 19), G(2, 72), G(3, 65)}, 3},
  });
}

TEST(LayoutArabicText, OverlayMarks) {
  // Mark 77 needs two things: a letter that folds to 86, and a dual-joining letter before it. 8E
  // 86 meets both; 86 86 fails the second, and 8E 83 fails the first. Marks are chosen per cell,
  // so in 87 80 the first letter has tail mark 76 as at a word end while the 80 after it still has
  // joining mark 77.
  ExpectLayouts({
      // Tail mark at word end only.
      {"87 before 88", T({0x87, 0x88}), {G(1, 8), G(2, 9)}, 2},
      {"87 before 80", T({0x87, 0x80}), {G(1, 8, 76), G(2, 1, 77)}, 2},
      {"9C final", T({0x8E, 0x9C}), {G(1, 13), G(2, 27, 76)}, 2},
      {"89 before space", T({0x89, ' '}), {G(1, 10, 76)}, 2},
      {"9D before A9", T({0x9D, 0xA9}), {G(1, 28, 76), G(2, 40)}, 2},
      {"8B medial", T({0x8E, 0x8B, 0x88}), {G(1, 13), G(2, 11), G(3, 9)}, 3},
      // Joining mark over a class-86 letter joined to the one before it.
      {"8E 81", T({0x8E, 0x81}), {G(1, 13), G(2, 2, 77)}, 2},
      {"8E 82", T({0x8E, 0x82}), {G(1, 13), G(2, 3, 77)}, 2},
      {"8E 84", T({0x8E, 0x84}), {G(1, 13), G(2, 5, 77)}, 2},
      {"8E 85", T({0x8E, 0x85}), {G(1, 13), G(2, 6, 77)}, 2},
      {"8E 86", T({0x8E, 0x86}), {G(1, 13), G(2, 7, 77)}, 2},
      {"85 86", T({0x85, 0x86}), {G(1, 6), G(2, 7, 77)}, 2},
      {"86 86: 86 does not join after", T({0x86, 0x86}), {G(1, 7), G(2, 7)}, 2},
      {"90 86", T({0x90, 0x86}), {G(1, 15), G(2, 7)}, 2},
      {"8E 83: fold is A3", T({0x8E, 0x83}), {G(1, 13), G(2, 4)}, 2},
      // Mark 80 over A5 joined to the letter before it; A4 is not A5.
      {"8E A5", T({0x8E, 0xA5}), {G(1, 13), G(2, 71, 80)}, 2},
      {"8E A5 88", T({0x8E, 0xA5, 0x88}), {G(1, 13), G(2, 36, 80), G(3, 9)}, 3},
      {"86 A5", T({0x86, 0xA5}), {G(1, 7), G(2, 71)}, 2},
      {"A5 88", T({0xA5, 0x88}), {G(1, 36), G(2, 9)}, 2},
      {"8E A4", T({0x8E, 0xA4}), {G(1, 13), G(2, 35)}, 2},
  });
}

TEST(LayoutArabicText, SpacesTakePositions) {
  // Leading and trailing spaces count as well, so the number of positions can exceed the position
  // of the last cell: 8E followed by two spaces draws one cell at 1 and reports 3.
  ExpectLayouts({
      {"empty", "", {}, 0},
      {"spaces only", "   ", {}, 3},
      {"leading space", T({' ', 0x8E}), {G(2, 53)}, 2},
      {"trailing spaces", T({0x8E, ' ', ' '}), {G(1, 53)}, 3},
      {"two words", T({0x8E, 0x8E, ' ', 0x8E}), {G(1, 13), G(2, 53), G(4, 53)}, 4},
      {"fallback between letters", T({0x8E, ':', 0x8E}), {G(1, 53), F(2, ':'), G(3, 53)}, 3},
  });
}

TEST(LayoutArabicText, DigitAndLatinRunsReadLeftToRight) {
  // Positions grow from right to left, so a run that must read left to right is stored reversed:
  // "12" puts the 2 at position 1 and the 1 at position 2. A period belongs to a digit run even at
  // its end, so "12." starts with the period, but it does not belong to a Latin run, so in "AB."
  // it stays at position 3. Latin and digit runs are reversed separately: "AB12CD" becomes B, A,
  // 2, 1, D, C. Spaces, colons and hyphens end a run.
  ExpectLayouts({
      {"12", "12", {G(1, 43), G(2, 42)}, 2},
      {"3.5", "3.5", {G(1, 46), G(2, 41), G(3, 44)}, 3},
      {"12 then colon", "12:", {G(1, 43), G(2, 42), F(3, ':')}, 3},
      {"12 then period", "12.", {G(1, 41), G(2, 43), G(3, 42)}, 3},
      {"all digits",
       "0123456789",
       {G(1, 50), G(2, 49), G(3, 48), G(4, 47), G(5, 46), G(6, 45), G(7, 44), G(8, 43), G(9, 42),
        G(10, 51)},
       10},
      {"1.2.3", "1.2.3", {G(1, 44), G(2, 41), G(3, 43), G(4, 41), G(5, 42)}, 5},
      {"number at the end", T({0x8E, '1', '2'}), {G(1, 53), G(2, 43), G(3, 42)}, 3},
      {"number at the start", T({'1', '2', 0x8E}), {G(1, 43), G(2, 42), G(3, 53)}, 3},
      {"two numbers", "12 34", {G(1, 43), G(2, 42), G(4, 45), G(5, 44)}, 5},
      {"AB CD", "AB CD", {F(1, 'B'), F(2, 'A'), F(4, 'D'), F(5, 'C')}, 5},
      {"ABC123", "ABC123", {F(1, 'C'), F(2, 'B'), F(3, 'A'), G(4, 44), G(5, 43), G(6, 42)}, 6},
      {"AB12CD", "AB12CD", {F(1, 'B'), F(2, 'A'), G(3, 43), G(4, 42), F(5, 'D'), F(6, 'C')}, 6},
      {"A12B", "A12B", {F(1, 'A'), G(2, 43), G(3, 42), F(4, 'B')}, 4},
      {"A1B", "A1B", {F(1, 'A'), G(2, 42), F(3, 'B')}, 3},
      {"AB then period", "AB.", {F(1, 'B'), F(2, 'A'), G(3, 41)}, 3},
      {"mixed case", "aBc", {F(1, 'c'), F(2, 'B'), F(3, 'a')}, 3},
      {"Latin word in Arabic",
       T({0x8E, 'A', 'B', 0x8E}),
       {G(1, 53), F(2, 'B'), F(3, 'A'), G(4, 53)},
       4},
      {"Latin and digits at the end",
       T({0x8E, ' ', 'A', 'B', '1'}),
       {G(1, 53), F(3, 'B'), F(4, 'A'), G(5, 42)},
       5},
      {"non-ASCII codes are no letters", T({0xC1, 0xE1}), {F(1, 0xC1), F(2, 0xE1)}, 2},
      {"hyphen ends a run", "AB-CD", {F(1, 'B'), F(2, 'A'), F(3, '-'), F(4, 'D'), F(5, 'C')}, 5},
  });
}

TEST(LayoutArabicText, TextIsCutTo255Characters) {
  // The cut comes before the forms are chosen: the 255th letter gets word-end glyph 53, although
  // another 8E follows it in the uncut text. 255 is also the highest position that fits the eight
  // bits G casts to.
  const std::string longText(300, '\x8E');
  const ArabicLayout l = LayoutArabicText(longText);
  EXPECT_EQ(CellsOf(l), CellsOf(LayoutArabicText(longText.substr(0, 255))));
  EXPECT_EQ(l.positions, 255);
  ASSERT_EQ(l.count, 255u);
  EXPECT_EQ(l.cells[254], G(255, 53));
}

// Codes that can connect to the letter before them: 0x80 to 0xA6 without 0x8A and 0x8D, which
// makes 39 - 2 = 37.
const std::set<int> kJoining = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
                                0x8B, 0x8C, 0x8E, 0x8F, 0x90, 0x91, 0x92, 0x93, 0x94, 0x95,
                                0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,
                                0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
// The subset that also connects to the letter after it. 86, 88 and 90 are missing here, which is
// why A2 after 86 is drawn in its isolated form.
const std::set<int> kDualJoining = {0x85, 0x87, 0x89, 0x8B, 0x8C, 0x8E, 0x8F, 0x94,
                                    0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C,
                                    0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA5, 0xA6};

// Joining and dual joining codes are exactly the tabled sets.
TEST(ArabicCodeSets, JoiningSetsAreTheTabledOnes) {
  // A code typed twice in the lists above would vanish silently in the set; the sizes reveal that.
  ASSERT_EQ(kJoining.size(), 37u);
  ASSERT_EQ(kDualJoining.size(), 24u);
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(IsJoiningCode(static_cast<uint8_t>(c)), kJoining.count(c) == 1) << std::hex << c;
    EXPECT_EQ(IsDualJoiningCode(static_cast<uint8_t>(c)), kDualJoining.count(c) == 1)
        << std::hex << c;
  }
}

TEST(ArabicCodeSets, LatinLettersAreAsciiLettersOnly) {
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Values from 128 up become negative where char is signed, so this also covers negative
    // arguments.
    EXPECT_EQ(IsLatinLetter(static_cast<char>(c)), letter) << c;
  }
}

TEST(FoldArabicVariants, FoldsTheVariantsAndKeepsEverythingElse) {
  std::string all;
  // Code 0 is left out, so code c sits at index c - 1 and the text has 255 characters, the length
  // at which LayoutArabicText cuts.
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));  // 255 characters
  const std::string folded = FoldArabicVariants(all);
  ASSERT_EQ(folded.size(), all.size());
  for (int c = 1; c < 256; ++c) {
    int want = c;
    if (c == 0x80 || c == 0x81 || c == 0x82 || c == 0x84 || c == 0x85) want = 0x86;
    if (c == 0x83) want = 0xA3;
    if (c == 0xA4) want = 0xA5;
    EXPECT_EQ(static_cast<uint8_t>(folded[static_cast<size_t>(c - 1)]), want) << std::hex << c;
    // The text version and the single-code version must agree; a change to one mapping has to
    // reach the other.
    EXPECT_EQ(FoldArabicCode(static_cast<uint8_t>(c)), want) << std::hex << c;
  }
  EXPECT_EQ(FoldArabicVariants(""), "");
}

TEST(ReverseSpan, ReversesTheInclusiveSpanInPlace) {
  struct Case {
    size_t from, to;
    const char* want;
  };
  // Both ends are zero-based and included: 1 to 3 turns "bcd" into "dcb". A span of one character,
  // 2 to 2, leaves the text as it was.
  for (const Case c : {Case{0, 5, "fedcba"}, Case{1, 3, "adcbef"}, Case{2, 2, "abcdef"},
                       Case{4, 5, "abcdfe"}, Case{0, 1, "bacdef"}}) {
    std::string s = "abcdef";
    ReverseSpan(s, c.from, c.to);
    EXPECT_EQ(s, c.want) << c.from << ".." << c.to;
  }
}

}  // namespace

namespace {

// The widgets place hot letters and the cursor by counting ligature pairs; that count must be
// exactly the cells the layout saves, for any text.
TEST(LigaturePairs, CountMatchesTheCellsTheLayoutSaves) {
  // The first 9F is followed by another 9F, so the one pair is the 9F 86 in the middle, and the
  // last 86 is left over. Pairs do not overlap.
  EXPECT_EQ(CountLigaturePairs("\x9F\x9F\x86\x86"), 1);
  EXPECT_EQ(CountLigaturePairs("\x9F\x80\x9F\x81"), 1);
  EXPECT_EQ(FindLigaturePair("\x9F\x85\x9F\x84"), 2u);
  EXPECT_EQ(FindLigaturePair("\x9F\x80"), std::string_view::npos);
  // 9F is listed twice to make pairs more frequent. The space after \xA2 also ends the hexadecimal
  // escape, which would otherwise take in the digit 1.
  const std::string alphabet = "\x9F\x9F\x86\x80\x81\x82\x84\x85\x87\xA2 1.A";
  // A fixed seed gives the same texts on each run, so a failure can be repeated. The unsigned
  // arithmetic wraps at 32 bits by definition.
  uint32_t seed = 12345;
  for (int n = 0; n < 2000; ++n) {
    std::string text;
    // Lengths run from 1 to 12, far below the cut at 255 characters, which would break the
    // equation below.
    for (int i = 0; i < 1 + n % 12; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The upper half of the seed is used because the low bits of such a generator repeat after
      // short periods.
      text += alphabet[(seed >> 16) % alphabet.size()];
    }
    // Every character takes one position, spaces and fallback characters included, except that a
    // ligature pair shares one: 9F 86 A2 has 3 characters and 1 pair, so 2 positions.
    EXPECT_EQ(LayoutArabicText(text).positions, text.size() - CountLigaturePairs(text))
        << ArabicToUtf8(text);
  }
}

}  // namespace
