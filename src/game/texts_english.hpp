// The English texts: a translation of the Russian ones, laid out on the
// same screens, row for row.
#pragma once

#include "game/texts.hpp"

namespace hostage::texts {

using namespace hostage::cp866::literals;

namespace english {
// The rows sit in a named array because Texts::introduction is a span, which only points at them;
// at namespace scope the array lasts as long as the program. The element type is deduced, so every
// row needs the _cp866 suffix: a bare literal would be of another type and the array would not
// compile.
inline constexpr std::array introduction = {
    "You are a journalist investigating a major drug-smuggling route from the"_cp866,
    "USA into Russia. But you misjudge the enemy's moves and are taken prisoner"_cp866,
    "by the mafia boss Stanislav Gurdemovich, aka the Butcher. He locks you up"_cp866,
    "in his flat while he waits for the right moment to flee the country."_cp866,
    "Now you have one more task ahead of you: to survive."_cp866,
};
// As a paragraph block it may be shown with both rows run together, so each sentence has to end
// with its own punctuation rather than rely on the row break.
inline constexpr std::array note = {
    "Note: type all commands in lower-case Latin letters."_cp866,
    "If you don't know what to do, type 'help'."_cp866,
};
// The heading has to stay first, since the check of the dashes starts at the second row. In each
// row after it the dash stands at index 32: "inventory" is 9 characters, so 23 blanks follow it. A
// longer command needs fewer blanks, and at least one must remain before the dash.
inline constexpr std::array help = {
    "  Help:"_cp866,
    "north, south, east, west        -  go north, south, east, west"_cp866,
    "use [item] for [thing]          -  apply an item you carry to a thing"_cp866,
    "take [item]                     -  pick up an item"_cp866,
    "look, look [thing]              -  look around, look at a thing"_cp866,
    "inventory                       -  list what you carry"_cp866,
    "exit                            -  give up and end the game"_cp866,
};
// Row breaks fall between words and may be moved, as long as no row grows past the 76 characters
// that isLaidOut allows.
inline constexpr std::array hallDescription = {
    "Drawing room. Chic. Very chic. The walls are lined with antique furniture."_cp866,
    "The air smells of jasmine. Clearly all of this was bought with drug money."_cp866,
    "You can't help looking away when you think how many people died so that"_cp866,
    "a flat like this could be bought and furnished."_cp866,
};
// There is one wording for the whole play. What changes with the lamp and the wire is kept in
// lines of their own, lampWhole, lampBroken and wireByLamp, so that it can be chosen by the flags.
inline constexpr std::array bedroomDescription = {
    "Bedroom. Two large columns hold up the ceiling. A softly diffused light"_cp866,
    "comes through the frosted shade of a table lamp. The room carries on"_cp866,
    "to the north. There is also a window (window)."_cp866,
};
// The sentence runs on over the row break, so these rows make sense only together and in this
// order.
inline constexpr std::array lockGivesWay = {
    "You pushed the piece of wire into the padlock. It put up a little fight,"_cp866,
    "then gave in."_cp866,
};
// Both rows go into the table as one block; "it" in the second refers back to the arrest in the
// first.
inline constexpr std::array ending = {
    "A week later the police arrested the Butcher and his whole gang."_cp866,
    "And it was all thanks to you."_cp866,
};
}  // namespace english

// The initializers must follow the order in which Texts declares its members, or this does not
// compile. A member left out would still compile, as an empty text, and the size check in
// texts.hpp would not notice, since it counts the members and not their contents. Similar replies
// stay separate because each belongs to its own action: noHammerForVase and noHammerForLamp differ
// in wording and can be changed apart. The blocks are spans over the arrays above, so a row added
// there appears here without further change.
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
    .signature = "                                  Best regards, Viron."_cp866,
    .entranceDoor = "Hallway. The front door (door) is by a cupboard. The windows are barred."_cp866,
    .entranceCupboardClosed = "A real prison. The cupboard (cupboard) stands in the corner."_cp866,
    .entranceCupboardOpen = "A real prison. The cupboard in the corner stands open."_cp866,
    .entranceDocuments = "There are documents (document) in the cupboard."_cp866,
    .hallDescription = english::hallDescription,
    .bedroomDescription = english::bedroomDescription,
    .lampWhole = "There is a double bed by the wall. A lamp (lamp) stands on the table."_cp866,
    .lampBroken = "There is a double bed by the wall. The lamp lies in pieces on the table."_cp866,
    .wireByLamp = "A piece of wire (wire) lies among the shards."_cp866,
    .bedroomNorthExit = "There is nothing of interest here. The only way out is to the south."_cp866,
    .vaseWhole = "End of the drawing room. A Chinese vase (vase) stands by the kitchen door."_cp866,
    .vaseBroken = "End of the drawing room. The broken vase lies by the kitchen door."_cp866,
    .keyByVase = "A key (key) lies by the vase."_cp866,
    .hallEndWindow = "There is a window (window) in the opposite wall."_cp866,
    .kitchen = "Euro-style kitchen. A fridge stands by the wall. Nothing special."_cp866,
    .hammerOnFloor = "A hammer (hammer) lies on the floor."_cp866,
    .doorLook = "The front door. It seems to be locked."_cp866,
    .cupboardLook = "A locked cupboard."_cp866,
    .bedroomWindowLook = "A barred window. Guards are standing below."_cp866,
    .lampLook = "A porcelain table lamp."_cp866,
    .vaseLook = "A large Chinese vase."_cp866,
    .hallEndWindowLook = "A barred window. A padlock hangs on the bars."_cp866,
    .tookHammer = "You took the hammer."_cp866,
    .alreadyHaveHammer = "You already have the hammer."_cp866,
    .vaseSmashed = "You pulled out the hammer, took a wide swing and smashed the vase."_cp866,
    .noHammerForVase = "You have no hammer."_cp866,
    .tookKey = "You took the key."_cp866,
    .cupboardUnlocked = "You put the key in the keyhole and opened the cupboard."_cp866,
    .noKey = "You haven't got a key."_cp866,
    .tookDocuments = "You took the documents."_cp866,
    .lampSmashed = "You took a swing and smashed the lamp to smithereens."_cp866,
    .noHammerForLamp = "You haven't got a hammer."_cp866,
    .tookWire = "You took the piece of wire."_cp866,
    .nothingToTake = "There is nothing like that here."_cp866,
    .keyLook = "A small silver key."_cp866,
    .wireLook = "A bit of aluminium wire."_cp866,
    .documentsLook = "The documents hold plenty of dirt on the mafia."_cp866,
    .hammerLook = "A big iron hammer."_cp866,
    .notCarried = "You aren't carrying that."_cp866,
    .noWire = "You haven't got anything like that."_cp866,
    .noDocuments = "You can't escape without the evidence against the Butcher."_cp866,
    .lockGivesWay = english::lockGivesWay,
    .ending = english::ending,
};

// A text that breaks the layout stops the build. The title, for one, is 46 characters after its
// indent, so it needs (80 - 46) / 2 = 17 leading blanks; adding or removing a letter means
// counting the indent again.
static_assert(isLaidOut(kEnglish));
// Being in CP866 is not enough for a character to pass: each byte of each line must also be one
// that Glyphs::isRequired accepts, or the build stops.
static_assert(isWrittenInRequiredGlyphs(kEnglish));

}  // namespace hostage::texts
