// The English texts: a translation of the Russian ones, laid out on the
// same screens, row for row.
#pragma once

#include "game/texts.hpp"

namespace hostage::texts {

using namespace hostage::cp866::literals;

namespace english {
// std::array deduces its length from the rows, five here, so adding or dropping one needs no count
// changed. Sentences run on from row to row, and the break stands for the blank between two words:
// the first row ends in "the" and the second begins with "USA". The nested namespace keeps these
// arrays apart from the Russian ones of the same names when both headers are included.
inline constexpr std::array introduction = {
    "You are a journalist investigating a major drug-smuggling route from the"_cp866,
    "USA into Russia. But you misjudge the enemy's moves and are taken prisoner"_cp866,
    "by the mafia boss Stanislav Gurdemovich, aka the Butcher. He locks you up in"_cp866,
    "his flat while he waits for the right moment to flee the country."_cp866,
    "Now you have one more task ahead of you: to survive."_cp866,
};
// The quoted 'help' is the command itself and not a word to translate; the Russian note quotes the
// same one.
inline constexpr std::array note = {
    "Note: all commands must be typed in lower-case Latin letters."_cp866,
    "If you don't know what to do, type 'help'."_cp866,
};
// The dash stands in the 33rd column of each command row, so the blanks must change with the text
// before them: "use [item 1] for [item 2]" is 25 characters and takes 7 blanks, "take" is 4 and
// takes 28.
inline constexpr std::array help = {
    "  Help:"_cp866,
    "north, south, east, west        -  go north, south, east, west"_cp866,
    "use [item 1] for [item 2]       -  use one item on another"_cp866,
    "take                            -  take"_cp866,
    "look, look [item]               -  look around, look at an item"_cp866,
    "inventory                       -  what you carry"_cp866,
    "exit                            -  quit"_cp866,
};
// Four rows, as in Russian, but the sentences break at other places: the two languages agree in
// the number of rows, not in what each row says.
inline constexpr std::array hallDescription = {
    "Drawing room. Chic. Superb. The walls are lined with antique furniture."_cp866,
    "There is a scent of jasmine. Clearly all of this was bought with drug money."_cp866,
    "Your eyes turn away of their own accord when you think how many people died"_cp866,
    "so that such a flat could be bought and furnished."_cp866,
};
// The word in brackets is the name a command takes for the thing. The Russian row gives the same
// Latin word, so translate around it and leave it alone.
inline constexpr std::array bedroomDescription = {
    "Bedroom. Two large columns hold up the ceiling. A softly diffused light"_cp866,
    "comes through the frosted shade of a table lamp. The room goes on further"_cp866,
    "to the north. You also see a window (window)."_cp866,
};
// The first row is 76 characters long; with the next word, "gave", it would be 81 and run past an
// 80-column screen.
inline constexpr std::array lockGivesWay = {
    "You pushed the piece of wire into the padlock. After a little resistance, it"_cp866,
    "gave way."_cp866,
};
inline constexpr std::array ending = {
    "A week later the police arrested the Butcher and his whole gang."_cp866,
    "And all of it thanks to you."_cp866,
};
}  // namespace english

// Designated initialisers must follow the order in which Texts declares its fields, and the
// language lets one be left out, so a new field needs its row added here by hand. Rows for a
// fixture come in pairs, and the later state drops the bracketed name: lampWhole offers "(lamp)",
// lampBroken does not. An item beside a fixture has a row of its own, such as wireByLamp, so the
// fixture's row must not mention it. Both windows are called "window", but only hallEndWindowLook
// speaks of a padlock.
inline constexpr Texts kEnglish{
    .title = "                 H O S T A G E  I N  T H E  U N D E R W O R L D"_cp866,
    .introduction = english::introduction,
    .note = english::note,
    .help = english::help,
    .inventoryHeading = "  Inventory:"_cp866,
    .inventoryHammer = "Iron hammer (hammer)"_cp866,
    .inventoryDocuments = "Documents (document)"_cp866,
    .inventoryKey = "Key (key)"_cp866,
    .inventoryWire = "Wire (wire)"_cp866,
    .gameOverBanner = "  G A M E   O V E R"_cp866,
    .thanks = "Thank you for playing my game. Please send me your suggestions by e-mail."_cp866,
    .signature = "                                  Yours sincerely, Viron."_cp866,
    .entranceDoor = "Hallway. The front door (door) is by the cupboard. The windows are barred."_cp866,
    .entranceCupboardClosed = "A real prison. A cupboard (cupboard) stands in the corner."_cp866,
    .entranceCupboardOpen = "A real prison. An open cupboard stands in the corner."_cp866,
    .entranceDocuments = "There are documents (document) in the cupboard."_cp866,
    .hallDescription = english::hallDescription,
    .bedroomDescription = english::bedroomDescription,
    .lampWhole = "There is a double bed by the wall. On the table stands a lamp (lamp)."_cp866,
    .lampBroken = "There is a double bed by the wall. The remains of the lamp lie on the table."_cp866,
    .wireByLamp = "A piece of wire (wire) lies by the lamp."_cp866,
    .bedroomNorthExit = "There is nothing of interest here. The only way out is to the south."_cp866,
    .vaseWhole = "The drawing room ends here. By the kitchen door is a Chinese vase (vase)."_cp866,
    .vaseBroken = "The drawing room ends here. A broken vase lies by the door."_cp866,
    .keyByVase = "A key (key) lies by the vase."_cp866,
    .hallEndWindow = "There is a window (window) in the opposite wall."_cp866,
    .kitchen = "A Euro-style kitchen. A fridge stands by the wall. Nothing special."_cp866,
    .hammerOnFloor = "A hammer (hammer) lies on the floor."_cp866,
    .doorLook = "The front door. It seems to be locked."_cp866,
    .cupboardLook = "A locked cupboard."_cp866,
    .bedroomWindowLook = "A barred window. Guards are standing below."_cp866,
    .lampLook = "A porcelain table lamp."_cp866,
    .vaseLook = "A large Chinese vase."_cp866,
    .hallEndWindowLook = "A barred window. A padlock hangs on the bars."_cp866,
    .tookHammer = "You took the hammer."_cp866,
    .alreadyHaveHammer = "You already have the hammer."_cp866,
    .vaseSmashed = "You drew out the hammer, took a wide swing and smashed the vase."_cp866,
    .noHammerForVase = "You have no hammer."_cp866,
    .tookKey = "You took the key."_cp866,
    .cupboardUnlocked = "You put the key in the keyhole and opened the cupboard."_cp866,
    .noKey = "You haven't got a key."_cp866,
    .tookDocuments = "You took the documents."_cp866,
    .lampSmashed = "You swung and smashed the lamp into little pieces."_cp866,
    .noHammerForLamp = "You haven't got a hammer."_cp866,
    .tookWire = "You took the piece of wire."_cp866,
    .nothingToTake = "There is nothing like that here."_cp866,
    .keyLook = "A small silver key."_cp866,
    .wireLook = "A bit of aluminium wire."_cp866,
    .documentsLook = "The documents hold evidence against the mafia."_cp866,
    .hammerLook = "A big iron hammer."_cp866,
    .notCarried = "You have no such thing."_cp866,
    .noWire = "You have nothing of the kind."_cp866,
    .noDocuments = "You cannot escape without the evidence against the Butcher."_cp866,
    .lockGivesWay = english::lockGivesWay,
    .ending = english::ending,
};

// The compiler evaluates this on the finished table, which is why kEnglish and the arrays it takes
// are constexpr. A row that fails the check stops the build of every source that includes this
// header.
static_assert(isLaidOut(kEnglish));
static_assert(isWrittenInRequiredGlyphs(kEnglish));

}  // namespace hostage::texts
