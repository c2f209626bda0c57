#include "console/cp866.hpp"

#include <gtest/gtest.h>

#include "console/glyphs.hpp"
#include "posix/glyphs_iconv.hpp"

namespace hostage {
namespace {

using namespace cp866::literals;

TEST(Cp866, LiteralsBecomeOneBytePerCharacter) {
  EXPECT_EQ("Ж"_cp866, "\x86");
  EXPECT_EQ("Вы взяли ключ"_cp866, "\x82\xeb \xa2\xa7\xef\xab\xa8 \xaa\xab\xee\xe7");
  EXPECT_EQ("Ёё№"_cp866, "\xf0\xf1\xfc");
  EXPECT_EQ("look (key)"_cp866, "look (key)");
  EXPECT_EQ(""_cp866.size(), 0u);
}

TEST(Cp866, EveryHighByteRoundTrips) {
  for (int byte = 0x80; byte < 0x100; ++byte) {
    EXPECT_EQ(cp866::fromUnicode(cp866::toUnicode(static_cast<std::uint8_t>(byte))), byte);
  }
  EXPECT_EQ(cp866::fromUnicode(U'€'), -1);
}

struct GlyphCase {
  const char* codeset;
  std::uint8_t cp866;
  std::string_view shown;
};

// Each length at both of its ends, and characters of the code page; the
// bytes decode back to the code point.
TEST(Utf8, EncodesEveryLengthAndDecodesBack) {
  const struct {
    char32_t codePoint;
    std::string_view bytes;
  } cases[] = {
      {U'\0', std::string_view("\0", 1)}, {U'A', "A"}, {0x7F, "\x7f"},
      {0x80, "\xc2\x80"}, {U'ж', "\xd0\xb6"}, {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"}, {U'═', "\xe2\x95\x90"}, {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"}, {0x10FFFF, "\xf4\x8f\xbf\xbf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.codePoint));
    char bytes[4] = {};
    const std::size_t length = cp866::encodeUtf8(c.codePoint, bytes);
    EXPECT_EQ(std::string_view(bytes, length), c.bytes);
    const auto decoded = cp866::detail::decodeUtf8(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(decoded.codePoint, c.codePoint);
    EXPECT_EQ(decoded.length, c.bytes.size());
  }
}

TEST(Glyphs, ShowCp866InTheLocalesCharacterSet) {
  const GlyphCase cases[] = {
      {"UTF-8", 0x80, "А"},
      {"UTF-8", 0xEF, "я"},
      {"UTF-8", 0xF0, "Ё"},
      {"UTF-8", 0xC9, "╔"},
      {"UTF-8", 'a', "a"},
      {"ANSI_X3.4-1968", 0x80, "А"},  // a C locale shows UTF-8
      {"ISO-8859-1", 0x80, "А"},      // no Cyrillic letters there: UTF-8 too
      {"KOI8-R", 0x80, "\xe1"},
      {"KOI8-R", 0xA0, "\xc1"},
      {"CP1251", 0x80, "\xc0"},
      {"CP1251", 0xEF, "\xff"},
      {"ISO-8859-5", 0x80, "\xb0"},
      {"IBM866", 0x80, "\x80"},
      // Any set with every letter of the game, of one byte or of several.
      {"KOI8-U", 0x80, "\xe1"},
      {"KOI8-U", 0xF1, "\xa3"},
      {"KOI8-U", 0xF6, "?"},  // Ў: not a letter of the game, and not in KOI8-U
      {"GB18030", 0x80, "\xa7\xa1"},
      {"GB18030", 0xF1, "\xa7\xd7"},
      {"GB18030", 'a', "a"},
      {"EUC-JP", 0x80, "\xa7\xa1"},
      {"SHIFT_JIS", 0x80, "\x84\x40"},
      // A set that shifts between states cannot give a glyph by itself.
      {"ISO-2022-JP", 0x80, "А"},
      {"UTF-7", 0x80, "А"},
      {"NO-SUCH-SET", 0x80, "А"},
      {"UTF-8", 0x1B, "?"},  // a control byte never reaches the terminal as itself
      {"UTF-8", 0x07, "?"},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " + std::to_string(c.cp866));
    EXPECT_EQ(glyphsForCodeset(c.codeset).of(c.cp866), c.shown);
  }
}

TEST(Glyphs, SingleByteInputMapsBackToCp866) {
  const Glyphs koi8 = glyphsForCodeset("KOI8-R");
  ASSERT_TRUE(koi8.inputHighHalf().has_value());
  EXPECT_EQ((*koi8.inputHighHalf())[0xE1 - 0x80], 0x80);  // А
  EXPECT_FALSE(koi8.inputByGlyphs());
  EXPECT_FALSE(glyphsForCodeset("UTF-8").inputHighHalf().has_value());
  EXPECT_FALSE(glyphsForCodeset("UTF-8").inputByGlyphs());
  const Glyphs gb = glyphsForCodeset("GB18030");
  EXPECT_FALSE(gb.inputHighHalf().has_value());
  EXPECT_TRUE(gb.inputByGlyphs());
}

}  // namespace
}  // namespace hostage
