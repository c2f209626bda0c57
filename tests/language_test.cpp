/*
 * Checks how the locale's variables settle two languages, one for the game and one for the
 * program's words, and which codes languageNamed takes. Each row of the table becomes a test of
 * its own: its variables go through chooseLanguage, and both halves of the answer are compared
 * with the row. The rows share no state, so their order is free.
 */
#include "game/language.hpp"
#include "support/named_case.hpp"

#include <gtest/gtest.h>

#include <string>

namespace hostage {
namespace {

using cases::PrintTo;

constexpr Language kRu = Language::Russian;
constexpr Language kEn = Language::English;

// The two answers are kept apart because they fall back differently: with LANG de_DE.UTF-8 the
// game is Russian while the words are English.
struct ChoiceCase {
  // Ends the generated test's name, so it must be unique in the table and made of letters, digits
  // or underscores.
  const char* name;
  // Rows must name its fields in the order they are declared, as designated initializers require.
  LocaleVariables variables;
  Language game;
  Language words;
};

class ChooseLanguageTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseLanguageTest, FollowsTheLocalesVariables) {
  const ChoiceCase& c = GetParam();
  const LanguageChoice choice = chooseLanguage(c.variables);
  EXPECT_EQ(choice.game, c.game);
  EXPECT_EQ(choice.words, c.words);
}

// In "de:fr_FR:en_GB" the first two entries are passed over and en_GB gives English, though LANG
// is Russian. A list with no match does not fall back to the locale: "de:fr" with LANG en_US.UTF-8
// still expects Russian and English.
INSTANTIATE_TEST_SUITE_P(
    Locales, ChooseLanguageTest,
    ::testing::Values(
        // Nothing set is the C locale: the game in Russian, the program's words in English.
        ChoiceCase{"NothingSet", {}, kRu, kEn},
        // Each variable alone.
        ChoiceCase{"LangAlone", {.lang = "en_GB.UTF-8"}, kEn, kEn},
        ChoiceCase{"LcMessagesAlone", {.lcMessages = "en_US.UTF-8"}, kEn, kEn},
        ChoiceCase{"LcAllAlone", {.lcAll = "en_IE"}, kEn, kEn},
        ChoiceCase{"LanguageAloneIsTheCLocale", {.language = "en"}, kRu, kEn},
        // LC_ALL over LC_MESSAGES over LANG, an empty one as if unset.
        ChoiceCase{"LcAllOverTheRest", {.lcAll = "ru_RU.UTF-8", .lcMessages = "en_US", .lang = "en_US"}, kRu, kRu},
        ChoiceCase{"LcMessagesOverLang", {.lcMessages = "en_US.UTF-8", .lang = "ru_RU.UTF-8"}, kEn, kEn},
        ChoiceCase{"EmptyLcAllIsUnset", {.lcAll = "", .lcMessages = "en_US.UTF-8", .lang = "ru_RU"}, kEn, kEn},
        // C and POSIX: the originals, whatever LANGUAGE says.
        ChoiceCase{"C", {.lang = "C"}, kRu, kEn},
        ChoiceCase{"POSIX", {.lang = "POSIX"}, kRu, kEn},
        ChoiceCase{"CUtf8", {.lang = "C.UTF-8"}, kRu, kEn},
        ChoiceCase{"LcAllCOverAnEnglishLang", {.lcAll = "C", .lang = "en_US.UTF-8"}, kRu, kEn},
        ChoiceCase{"LanguageIgnoredInC", {.language = "en", .lcAll = "C"}, kRu, kEn},
        ChoiceCase{"LanguageIgnoredInPosix", {.language = "en:ru", .lang = "POSIX"}, kRu, kEn},
        // Languages of locales.
        ChoiceCase{"English", {.lang = "en_GB.UTF-8"}, kEn, kEn},
        ChoiceCase{"RussianKoi8", {.lang = "ru_RU.KOI8-R"}, kRu, kRu},
        ChoiceCase{"EnglishWithAModifier", {.lang = "en@shaw"}, kEn, kEn},
        // A language the game lacks: each in its original.
        ChoiceCase{"German", {.lang = "de_DE.UTF-8"}, kRu, kEn},
        ChoiceCase{"BrazilianPortuguese", {.lang = "pt_BR"}, kRu, kEn},
        ChoiceCase{"LanguageNotAtTheStart", {.lang = "ben_IN"}, kRu, kEn},
        // LANGUAGE's list over the locale: its first entry the game has decides.
        ChoiceCase{"ListEnglishFirst", {.language = "en:ru", .lang = "ru_RU.UTF-8"}, kEn, kEn},
        ChoiceCase{"ListRussianFirst", {.language = "ru:en", .lang = "en_US.UTF-8"}, kRu, kRu},
        ChoiceCase{"ListSkipsLanguagesNotHad", {.language = "de:fr_FR:en_GB", .lang = "ru_RU.UTF-8"}, kEn, kEn},
        ChoiceCase{"ListOfNoneHadIsTheOriginals", {.language = "de:fr", .lang = "en_US.UTF-8"}, kRu, kEn},
        ChoiceCase{"ListWithEmptyEntries", {.language = "::en", .lang = "de_DE"}, kEn, kEn},
        ChoiceCase{"EmptyListIsUnset", {.language = "", .lang = "en_US.UTF-8"}, kEn, kEn}),
    [](const auto& info) { return std::string(info.param.name); });

// The match is exact: upper case, a longer locale name such as "en_US", a lone "r" and the empty
// string all give nullopt.
TEST(LanguageNamed, TakesOnlyTheTwoCodes) {
  EXPECT_EQ(languageNamed("ru"), kRu);
  EXPECT_EQ(languageNamed("en"), kEn);
  for (const char* other : {"", "EN", "en_US", "english", "de", "r"}) EXPECT_EQ(languageNamed(other), std::nullopt) << other;
}

}  // namespace
}  // namespace hostage
