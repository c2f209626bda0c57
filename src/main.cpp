// hostage: a text adventure in Russian and English for the terminal.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/pattern.hpp"
#include "game/game.hpp"
#include "game/language.hpp"
#include "posix/arguments.hpp"
#include "posix/glyphs_iconv.hpp"
#include "posix/posix_terminal.hpp"
#include "posix/program_words.hpp"
#include "posix/words_out.hpp"

namespace {

// HOSTAGE_VERSION has to be defined as a string literal, as it is joined to its neighbours at
// compile time. The newline is included because this line does not go through linesOf, which adds
// one to each row.
constexpr std::string_view kVersionLine = "hostage " HOSTAGE_VERSION "\n";

// A text that did not reach standard output is a failure, never a success.
int writeStandardOutput(std::string_view text, const hostage::words::ProgramWords& words,
                        const hostage::Glyphs& glyphs) {
  // write() may take only part of the text. If it takes 60 of 100 bytes, the next round offers the
  // remaining 40; after an interruption by a signal the same bytes are offered again.
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
    } else if (errno != EINTR) {
      const std::string why = std::string(words.cannotWriteOutput) + ": " + hostage::errorText(words, errno);
      hostage::sayOnStandardError(hostage::inCharset(why, glyphs));
      return 1;
    }
  }
  return 0;
}

// A value of the environment, "" when unset.
std::string_view environment(const char* name) {
  // A null pointer must not reach the string_view constructor, which would read through it to find
  // the length.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A CP866 block as lines in the glyphs' character set.
std::string linesOf(std::span<const std::string_view> block, const hostage::Glyphs& glyphs) {
  std::string out;
  for (const std::string_view line : block) out += hostage::inCharset(line, glyphs) + '\n';
  return out;
}

// The words returned are a pattern, which main fills with the wrong argument and the option.
std::string_view refusalWords(hostage::Refusal refusal, const hostage::words::ProgramWords& words) {
  switch (refusal) {
    case hostage::Refusal::UnexpectedArgument:
      return words.unexpectedArgument;
    case hostage::Refusal::UnknownOption:
      return words.unknownOption;
    case hostage::Refusal::UnknownLanguage:
      return words.unknownLanguage;
    case hostage::Refusal::MissingLanguage:
      return words.missingLanguage;
  }
  // Reached only by a value that is none of the enumerators. With no default in the switch, a
  // compiler can still warn when a new Refusal has no case.
  return words.unexpectedArgument;
}

}  // namespace

int main(int argc, char** argv) {
  const hostage::Arguments arguments = hostage::parseArguments(argc, argv);
  // The four values are passed by position, so their order matters.
  hostage::LanguageChoice choice = hostage::chooseLanguage(
      {environment("LANGUAGE"), environment("LC_ALL"), environment("LC_MESSAGES"), environment("LANG")});
  // The locale may choose one language for the program's words and another for the game; the
  // option sets both. This comes before the words are looked up, so that help, version and
  // refusals follow --lang too.
  if (arguments.language) choice = {*arguments.language, *arguments.language};
  const hostage::words::ProgramWords& words = hostage::words::wordsIn(choice.words);
  const hostage::LocaleCharset charset = hostage::localeCharset();
  const hostage::Glyphs& glyphs = charset.glyphs;

  switch (arguments.request) {
    case hostage::Request::Help:
      return writeStandardOutput(linesOf(words.usage, glyphs), words, glyphs);
    case hostage::Request::Version:
      return writeStandardOutput(std::string(kVersionLine) + linesOf(words.version, glyphs), words, glyphs);
    case hostage::Request::Refuse:
      // What the player typed is shown as typed (less its control bytes),
      // never taken for CP866.
      hostage::sayOnStandardError(hostage::fill(refusalWords(arguments.refusal, words),
                                                {hostage::printable(arguments.wrong), hostage::printable(arguments.option)},
                                                [&](std::string_view text) { return hostage::inCharset(text, glyphs); }));
      // A refused command line ends with 2, which tells it apart from the 1 of a failed write.
      return 2;
    case hostage::Request::Play:
      break;
  }

  // Built only once the requests that merely print have returned. The console is declared after
  // the terminal it uses, and so is destroyed before it.
  hostage::PosixTerminal terminal(words, charset);
  hostage::Console console(terminal);
  return terminal.exitStatus(hostage::runGame(console, choice.game));
}
