// Every text the game prints, in a table per language: one Texts for each,
// picked once per run. The texts are CP866 bytes made at compile time from
// UTF-8 literals; each is printed as one whole line, and a block as its
// lines in order.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "console/cp866.hpp"
#include "console/glyphs.hpp"
#include "console/text_screen.hpp"

namespace hostage::texts {

using Line = std::string_view;
using Block = std::span<const std::string_view>;

// What both languages share: the blank line, and the indent that the
// signature and the contact address below it start after.
inline constexpr std::string_view kBlank = "";
inline constexpr std::string_view kClosingIndent = "                                  ";

struct Texts {
  // The opening screens.
  Line title;
  Block introduction;
  Block note;

  // The shared screens.
  Block help;
  Line inventoryHeading;
  Line inventoryHammer;
  Line inventoryDocuments;
  Line inventoryKey;
  Line inventoryWire;
  Line gameOverBanner;
  Line thanks;
  Line signature;

  // The rooms' descriptions.
  Line entranceDoor;
  Line entranceCupboardClosed;
  Line entranceCupboardOpen;
  Line entranceDocuments;
  Block hallDescription;
  Block bedroomDescription;
  Line lampWhole;
  Line lampBroken;
  Line wireByLamp;
  Line bedroomNorthExit;
  Line vaseWhole;
  Line vaseBroken;
  Line keyByVase;
  Line hallEndWindow;
  Line kitchen;
  Line hammerOnFloor;

  // Fixture looks.
  Line doorLook;
  Line cupboardLook;
  Line bedroomWindowLook;
  Line lampLook;
  Line vaseLook;
  Line hallEndWindowLook;

  // Replies of the take and use actions.
  Line tookHammer;
  Line alreadyHaveHammer;
  Line vaseSmashed;
  Line noHammerForVase;
  Line tookKey;
  Line cupboardUnlocked;
  Line noKey;
  Line tookDocuments;
  Line lampSmashed;
  Line noHammerForLamp;
  Line tookWire;
  Line nothingToTake;

  // Item looks.
  Line keyLook;
  Line wireLook;
  Line documentsLook;
  Line hammerLook;
  Line notCarried;

  // The escape through the window.
  Line noWire;
  Line noDocuments;
  Block lockGivesWay;
  Block ending;
};

// Every member of Texts, for checks that must cover them all. The size
// check below fails to compile when a member is added to Texts but not here.
inline constexpr std::array kLines = {
    &Texts::title, &Texts::inventoryHeading, &Texts::inventoryHammer, &Texts::inventoryDocuments,
    &Texts::inventoryKey, &Texts::inventoryWire, &Texts::gameOverBanner, &Texts::thanks, &Texts::signature,
    &Texts::entranceDoor, &Texts::entranceCupboardClosed, &Texts::entranceCupboardOpen, &Texts::entranceDocuments,
    &Texts::lampWhole, &Texts::lampBroken, &Texts::wireByLamp, &Texts::bedroomNorthExit, &Texts::vaseWhole,
    &Texts::vaseBroken, &Texts::keyByVase, &Texts::hallEndWindow, &Texts::kitchen, &Texts::hammerOnFloor,
    &Texts::doorLook, &Texts::cupboardLook, &Texts::bedroomWindowLook, &Texts::lampLook, &Texts::vaseLook,
    &Texts::hallEndWindowLook, &Texts::tookHammer, &Texts::alreadyHaveHammer, &Texts::vaseSmashed,
    &Texts::noHammerForVase, &Texts::tookKey, &Texts::cupboardUnlocked, &Texts::noKey, &Texts::tookDocuments,
    &Texts::lampSmashed, &Texts::noHammerForLamp, &Texts::tookWire, &Texts::nothingToTake, &Texts::keyLook,
    &Texts::wireLook, &Texts::documentsLook, &Texts::hammerLook, &Texts::notCarried, &Texts::noWire,
    &Texts::noDocuments,
};
// How a block's rows read where a view is narrower than the screen: as one
// paragraph, whose rows are broken only to fit the 80 columns and which the
// view breaks again at its own width, or as rows that live by their layout.
enum class Flow : std::uint8_t { Paragraph, Rows };
struct BlockOf {
  Block Texts::*block;
  Flow flow;
};
inline constexpr std::array kBlocks = {
    // Prose whose sentences run on from row to row.
    BlockOf{&Texts::introduction, Flow::Paragraph},
    // Two sentences of one note, the second the first's sequel.
    BlockOf{&Texts::note, Flow::Paragraph},
    // A heading and two columns, the dashes in theirs.
    BlockOf{&Texts::help, Flow::Rows},
    BlockOf{&Texts::hallDescription, Flow::Paragraph},
    BlockOf{&Texts::bedroomDescription, Flow::Paragraph},
    BlockOf{&Texts::lockGivesWay, Flow::Paragraph},
    BlockOf{&Texts::ending, Flow::Paragraph},
};
// The lines spelt with their letters one blank apart and their words two or
// more: broken, if at all, only between words.
inline constexpr std::array kSpacedLines = {&Texts::title, &Texts::gameOverBanner};

constexpr Flow flowOf(Block Texts::*block) {
  for (const BlockOf& entry : kBlocks) {
    if (entry.block == block) return entry.flow;
  }
  return Flow::Rows;
}
constexpr RowLayout layoutOf(Line Texts::*line) {
  for (const auto spaced : kSpacedLines) {
    if (spaced == line) return RowLayout::Spaced;
  }
  return RowLayout::AsShown;
}

static_assert(sizeof(Texts) == kLines.size() * sizeof(Line) + kBlocks.size() * sizeof(Block),
              "every member of Texts must be listed in kLines or kBlocks");
static_assert([] {
  for (std::size_t i = 0; i < kLines.size(); ++i) {
    for (std::size_t j = i + 1; j < kLines.size(); ++j) {
      if (kLines[i] == kLines[j]) return false;
    }
  }
  for (std::size_t i = 0; i < kBlocks.size(); ++i) {
    for (std::size_t j = i + 1; j < kBlocks.size(); ++j) {
      if (kBlocks[i].block == kBlocks[j].block) return false;
    }
  }
  return true;
}(), "a member of Texts is listed twice");

// Calls `visit` with every line of the table, the blocks' lines included.
template <typename Visit>
constexpr void forEachLine(const Texts& table, Visit visit) {
  for (const auto line : kLines) visit(table.*line);
  for (const BlockOf& entry : kBlocks) {
    for (const std::string_view line : table.*entry.block) visit(line);
  }
}

// Each text starts at column 0 and must never reach the wrap column. The
// widest Russian text is 76 characters; every text of either language is
// held to that, so no edition comes nearer the screen's edge than the
// original does.
inline constexpr std::size_t kWidestText = 76;
static_assert(kWidestText < TextScreen::kWidth);
// The help screen's column of dashes, after a blank.
inline constexpr std::size_t kHelpDashColumn = 32;

// Blanks, then letters one blank apart and words two or more blanks apart.
constexpr bool isSpaced(std::string_view line) {
  std::size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos || line.ends_with(' ')) return false;
  while (at < line.size()) {
    ++at;  // past a letter
    while (at + 1 < line.size() && line[at] == ' ' && line[at + 1] != ' ') at += 2;
    if (at == line.size()) return true;
    if (line[at] != ' ') return false;  // two letters together
    at = line.find_first_not_of(' ', at);
  }
  return true;
}

// The layout the screens depend on: every text within the width, the title
// centred on the 80 columns (rounding to the left), help's dashes in their
// column, the signature after the closing indent, the spaced lines spaced.
constexpr bool isLaidOut(const Texts& table) {
  bool fits = true;
  forEachLine(table, [&fits](std::string_view line) { fits = fits && line.size() <= kWidestText; });
  const std::size_t lead = table.title.find_first_not_of(' ');
  const std::size_t shown = table.title.size() - lead;
  const bool centred = lead != std::string_view::npos && !table.title.ends_with(' ') &&
                       lead == (static_cast<std::size_t>(TextScreen::kWidth) - shown) / 2;
  bool dashes = table.help.size() > 1;
  for (std::size_t i = 1; i < table.help.size(); ++i) {
    dashes = dashes && table.help[i].size() > kHelpDashColumn && table.help[i][kHelpDashColumn] == '-' &&
             table.help[i][kHelpDashColumn - 1] == ' ';
  }
  const bool signed_ = table.signature.starts_with(kClosingIndent) &&
                       table.signature.size() > kClosingIndent.size() &&
                       table.signature[kClosingIndent.size()] != ' ';
  bool spaced = true;
  for (const auto line : kSpacedLines) spaced = spaced && isSpaced(table.*line);
  return fits && centred && dashes && signed_ && spaced;
}

// Written only in the characters a terminal's set must have to show the
// game; a set that has them all is used for it.
constexpr bool isWrittenInRequiredGlyphs(const Texts& table) {
  bool required = true;
  forEachLine(table, [&required](std::string_view line) {
    for (const char c : line) required = required && Glyphs::isRequired(static_cast<std::uint8_t>(c));
  });
  return required;
}

}  // namespace hostage::texts
