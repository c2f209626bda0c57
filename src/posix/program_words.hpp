// The program's own words, around the game: its usage and version, what it
// says on standard error, and the notice on a terminal too small for it.
// English is their original; the Russian table is their translation, so a
// Russian player meets no English word and an English one no Russian word.
// CP866 like the game's texts; each edge shows them in its character set.
#pragma once

#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <string_view>

#include "console/cp866.hpp"
#include "game/language.hpp"
#include "game/too_small_notice.hpp"

namespace hostage::words {

using namespace hostage::cp866::literals;

// A system error said in the words' language.
struct ErrorName {
  int error;
  std::string_view text;
};

// A noun in the forms a count takes: English uses `one` for 1 and `many`
// for the rest; Russian `one` for 1, 21, 31..., `few` for 2 to 4, 22 to
// 24..., and `many` for the rest (5 to 20, 25 to 30...).
struct Noun {
  std::string_view one;
  std::string_view few;
  std::string_view many;
};

// "{}" in a pattern stands for a value, in order.
struct ProgramWords {
  // Counts take Russian forms.
  bool russianCounts;
  Noun column;
  Noun row;
  std::span<const std::string_view> usage;
  // The lines after the program's name and version.
  std::span<const std::string_view> version;
  std::string_view unexpectedArgument;  // the argument
  std::string_view unknownOption;       // the option
  std::string_view unknownLanguage;     // the language, then the option
  std::string_view missingLanguage;     // the option
  std::string_view cannotWriteOutput;
  std::string_view cannotReadInput;
  // The columns and rows the terminal has, each counted with its noun,
  // then the numbers the game needs.
  std::string_view terminalTooSmall;
  // Columns and rows the game needs, then those the terminal has.
  std::string_view tooSmallNotice;
  // The errors named in these words; any other as the system names it.
  std::span<const ErrorName> errors;
  // An error not named above, by its number.
  std::string_view otherError;
  // Standard input closed, or open only for writing (as nohup leaves it in
  // place of a terminal): no key can ever be read.
  std::string_view inputClosed;
  std::string_view inputWriteOnly;
};

// "1 column", "5 columns"; "1 столбец", "3 столбца", "11 столбцов".
inline std::string counted(const ProgramWords& words, int count, const Noun& noun) {
  const int lastTwo = count % 100;
  const int last = count % 10;
  std::string_view form = count == 1 ? noun.one : noun.many;
  if (words.russianCounts) {
    if (last == 1 && lastTwo != 11) {
      form = noun.one;
    } else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) {
      form = noun.few;
    } else {
      form = noun.many;
    }
  }
  return std::to_string(count) + ' ' + std::string(form);
}

namespace english {
inline constexpr std::array usage = {
    "Usage: hostage [-h | --help | -V | --version] [-l ru|en | --lang=ru|en]"_cp866,
    ""_cp866,
    "A text adventure, in Russian or in English. You are a journalist locked in a"_cp866,
    "drug lord's flat: find a way out through its six rooms, and take the"_cp866,
    "evidence with you."_cp866,
    ""_cp866,
    "Type short English commands in lower case and press Enter: north, south,"_cp866,
    "east, west, look, look <thing>, take <item>, use <item> for <thing>,"_cp866,
    "inventory, help, exit."_cp866,
    ""_cp866,
    "The game is in English when the locale's messages are in English (LANGUAGE,"_cp866,
    "LC_ALL, LC_MESSAGES or LANG, as any translated program reads them) and in"_cp866,
    "Russian otherwise; --lang=en or --lang=ru (-l en, -l ru) overrides them."_cp866,
    ""_cp866,
    "On a terminal of at least 80 columns by 24 rows the game draws its own"_cp866,
    "screen. When its output is not a terminal, or TERM is unset or \"dumb\", it"_cp866,
    "writes plain lines instead, and its input may be a pipe or a file with one"_cp866,
    "command per line:"_cp866,
    ""_cp866,
    "    printf '\\nnorth\\nlook\\nexit\\n' | hostage"_cp866,
};
inline constexpr std::array version = {
    "Copyright (c) 2026 the hostage authors"_cp866,
    "Released under the MIT License."_cp866,
};
}  // namespace english

inline constexpr ProgramWords kEnglish{
    .russianCounts = false,
    .column = {"column", "columns", "columns"},
    .row = {"row", "rows", "rows"},
    .usage = english::usage,
    .version = english::version,
    .unexpectedArgument = "unexpected argument '{}' (try --help)"_cp866,
    .unknownOption = "unknown option '{}' (try --help)"_cp866,
    .unknownLanguage = "unknown language '{}' for {}: use ru or en"_cp866,
    .missingLanguage = "{} needs a language: ru or en"_cp866,
    .cannotWriteOutput = "cannot write to standard output"_cp866,
    .cannotReadInput = "cannot read standard input"_cp866,
    .terminalTooSmall = "the terminal is {} by {}; the game needs at least {} by {}."_cp866,
    .tooSmallNotice = tooSmallNotice(Language::English),
    .errors = {},
    .otherError = "error {}"_cp866,
    .inputClosed = "standard input is closed: there are no keys to read"_cp866,
    .inputWriteOnly = "standard input is open only for writing: no key can be read from it"_cp866,
};

namespace russian {
inline constexpr std::array usage = {
    "Использование: hostage [-h | --help | -V | --version] [-l ru|en | --lang=ru|en]"_cp866,
    ""_cp866,
    "Текстовая игра на русском или английском языке. Вы - журналист, запертый в"_cp866,
    "квартире наркобарона: найдите выход из её шести комнат и унесите с собой"_cp866,
    "улики."_cp866,
    ""_cp866,
    "Команды - короткие английские слова строчными буквами, после каждой - Enter:"_cp866,
    "north, south, east, west, look, look <предмет>, take <предмет>,"_cp866,
    "use <предмет> for <предмет>, inventory, help, exit."_cp866,
    ""_cp866,
    "Игра идёт по-английски, когда язык сообщений локали - английский (LANGUAGE,"_cp866,
    "LC_ALL, LC_MESSAGES или LANG, как их читает любая переведённая программа),"_cp866,
    "иначе - по-русски; --lang=en или --lang=ru (-l en, -l ru) задаёт язык"_cp866,
    "независимо от них."_cp866,
    ""_cp866,
    "На терминале не меньше 80 столбцов на 24 строки игра рисует свой экран. Если"_cp866,
    "её вывод - не терминал или TERM не задан или равен \"dumb\", она пишет простые"_cp866,
    "строки, а читать команды может из канала или файла, по одной в строке:"_cp866,
    ""_cp866,
    "    printf '\\nnorth\\nlook\\nexit\\n' | hostage"_cp866,
};
inline constexpr std::array version = {
    "Copyright (c) 2026 авторы hostage"_cp866,
    "Распространяется по лицензии MIT."_cp866,
};
inline constexpr std::array errors = {
    ErrorName{ENOSPC, "на устройстве не осталось места"_cp866},
    ErrorName{EPIPE, "канал закрыт читающей стороной"_cp866},
    ErrorName{EBADF, "неверный дескриптор файла"_cp866},
    ErrorName{EISDIR, "это каталог"_cp866},
    ErrorName{EIO, "ошибка ввода-вывода"_cp866},
    ErrorName{EFBIG, "файл слишком велик"_cp866},
    ErrorName{EDQUOT, "превышена дисковая квота"_cp866},
    ErrorName{EINVAL, "недопустимый аргумент"_cp866},
    ErrorName{ENXIO, "нет такого устройства или адреса"_cp866},
};
}  // namespace russian

inline constexpr ProgramWords kRussian{
    .russianCounts = true,
    .column = {"столбец"_cp866, "столбца"_cp866, "столбцов"_cp866},
    .row = {"строка"_cp866, "строки"_cp866, "строк"_cp866},
    .usage = russian::usage,
    .version = russian::version,
    .unexpectedArgument = "лишний аргумент '{}' (см. --help)"_cp866,
    .unknownOption = "неизвестный параметр '{}' (см. --help)"_cp866,
    .unknownLanguage = "неизвестный язык '{}' для {}: укажите ru или en"_cp866,
    .missingLanguage = "после {} нужен язык: ru или en"_cp866,
    .cannotWriteOutput = "не удаётся записать в стандартный вывод"_cp866,
    .cannotReadInput = "не удаётся прочитать стандартный ввод"_cp866,
    .terminalTooSmall = "в терминале {} и {}; игре нужно не меньше {} на {}."_cp866,
    .tooSmallNotice = tooSmallNotice(Language::Russian),
    .errors = russian::errors,
    .otherError = "ошибка {}"_cp866,
    .inputClosed = "стандартный ввод закрыт: клавиш не прочитать"_cp866,
    .inputWriteOnly = "стандартный ввод открыт только для записи: клавиш из него не прочитать"_cp866,
};

inline const ProgramWords& wordsIn(Language language) {
  return language == Language::English ? kEnglish : kRussian;
}

}  // namespace hostage::words
