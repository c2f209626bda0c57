// The Russian texts, the game's original: their spelling, slips and blanks
// at either end are the game's own and must stay as they are.
#pragma once

#include "game/texts.hpp"

namespace hostage::texts {

using namespace hostage::cp866::literals;

namespace russian {
// CP866 has one byte for each character, Cyrillic letters included, so the size of a row is also
// its width on the screen. The blank that ends the first row is inside the quotes and counts as
// part of it. The dash is a plain hyphen because CP866 has no long one.
inline constexpr std::array introduction = {
    "Вы - журналист. Вы расследуете крупный канал переправки наркотиков из "_cp866,
    "США в Россию. Но, не рассчитав действия врага, попадаете в плен к"_cp866,
    "главарю мафии Станиславу Гурдемовичу ака Мясник. Он закрывает Вас у"_cp866,
    "себя в квартире а сам ждет подходящего момента, чтобы уехать заграницу."_cp866,
    "Теперь перед Вами стоит еще одна задача: выжить."_cp866,
};
// The last row ends without a full stop, unlike its English counterpart; punctuation is not
// matched between the two languages.
inline constexpr std::array note = {
    "Примечание: все комманды надо вводить маленькими, латинскими символами."_cp866,
    "Если не знаете, что делать, наберите 'help'"_cp866,
};
// The longest command, "use [предмет 1] for [предмет 2]", is 31 characters and leaves one blank
// before the dash. It therefore sets the column for all the command rows; a longer one would mean
// moving the dash in each of them.
inline constexpr std::array help = {
    "  Помощь:"_cp866,
    "north, south, east, west        -  север, юг, восток, запад"_cp866,
    "use [предмет 1] for [предмет 2] -  применить один предмет к другому"_cp866,
    "take                            -  взять"_cp866,
    "look, look [предмет]            -  осметреться, осмотреть предмет"_cp866,
    "inventory                       -  инвентарь"_cp866,
    "exit                            -  выход"_cp866,
};
// The room is "Зала" here but "Зал" in vaseWhole and vaseBroken. Both forms stand, so a search for
// one does not find all the rows about this room.
inline constexpr std::array hallDescription = {
    "Зала. Шик. Супер. Стены уставлены антикварной мебелью. Чувствуется запах"_cp866,
    "жасмина. Ясно, что все это куплено за наркотические деньги. Глаза сами"_cp866,
    "отворачиваются, когда представляешь, сколько человек погибло, чтобы"_cp866,
    "купить и обставить такую кваритиру."_cp866,
};
// "window" is in Latin letters amid Cyrillic text. Several letters look alike in both alphabets
// but are different bytes, so retyping such a name in the wrong layout would show a word that
// matches no Latin command.
inline constexpr std::array bedroomDescription = {
    "Спальня. Две больших колонны подпирают потолок. Слегка рассеяный свет"_cp866,
    "проникает сквозь непрозрачный плафон настольной лампы. Комната продолжаеться"_cp866,
    "дальше на север. Также Вы видите окно (window)."_cp866,
};
inline constexpr std::array lockGivesWay = {
    "Вы вставили кусок проволоки в замок. Немножко посопротивлявшись, он"_cp866,
    "поддался."_cp866,
};
// The Butcher's name has a capital here and in the introduction but a small letter in noDocuments,
// so these rows cannot be produced from one shared name.
inline constexpr std::array ending = {
    "Через неделю полиция задержала Мясника и всю его преступную группу."_cp866,
    "И все это благодаря Вам."_cp866,
};
}  // namespace russian

// Rows that look like copies of each other are not. vaseWhole and vaseBroken spell the same verb
// differently, noHammerForVase says "нет" where noHammerForLamp says "нету", and the bed has
// another verb in lampBroken than in lampWhole. Each therefore keeps a field of its own and must
// not be merged with its neighbour. entranceCupboardClosed ends in a blank, while keyByVase and
// several of the replies end without a full stop. The fields stand in the same order as in
// kEnglish, as designated initialisers require.
inline constexpr Texts kRussian{
    .title = "                          З А Л О Ж Н И К  Н А  Д Н Е"_cp866,
    .introduction = russian::introduction,
    .note = russian::note,
    .help = russian::help,
    .inventoryHeading = "  Инвентарь:"_cp866,
    .inventoryHammer = "Железный молоток (hammer)"_cp866,
    .inventoryDocuments = "Документы (document)"_cp866,
    .inventoryKey = "Ключ (key)"_cp866,
    .inventoryWire = "Проволока (wire)"_cp866,
    .gameOverBanner = "  И Г Р А   О К О Н Ч Е Н А"_cp866,
    .thanks = "Спасибо, что играли в мою игру. Все предложения присылайте мне на e-mail."_cp866,
    .signature = "                                  С уважением, Вирон."_cp866,
    .entranceDoor = "Прихожая. Возле шкафа находится входная дверь (door). На окнах решетки."_cp866,
    .entranceCupboardClosed = "Настоящая тюрьма. В углу стоит шкаф (cupboard). "_cp866,
    .entranceCupboardOpen = "Настоящая тюрьма. В углу стоит открытый шкаф."_cp866,
    .entranceDocuments = "В шкафу лежат документы (document)."_cp866,
    .hallDescription = russian::hallDescription,
    .bedroomDescription = russian::bedroomDescription,
    .lampWhole = "Возле стены находится двухспальная кровать. На столе стоит лампа (lamp)."_cp866,
    .lampBroken = "Возле стены стоит двухспальная кровать. На столе валяються остатки лампы."_cp866,
    .wireByLamp = "Возле лампы лежит кусок проволоки (wire)."_cp866,
    .bedroomNorthExit = "Тут нет ничего интересного. Единственный выход на юге."_cp866,
    .vaseWhole = "Зал заканчиваеться. Возле двери на кухню стоит китайская ваза (vase)."_cp866,
    .vaseBroken = "Зал заканчивается. Возле двери валяется разбитая ваза."_cp866,
    .keyByVase = "Возле вазы лежит ключ (key)"_cp866,
    .hallEndWindow = "На противоположной стене находится окно (window)."_cp866,
    .kitchen = "Евро-кухня. Возле стены стоит холодильник. Ничего особенного."_cp866,
    .hammerOnFloor = "На полу валяется молоток (hammer)."_cp866,
    .doorLook = "Входная дверь. Похоже, она заперта."_cp866,
    .cupboardLook = "Закрытая на ключ тумба."_cp866,
    .bedroomWindowLook = "Зарешеченное окно. Внизу стоят охранники."_cp866,
    .lampLook = "Фарфоровая настольная лампа."_cp866,
    .vaseLook = "Большая китайская ваза"_cp866,
    .hallEndWindowLook = "Зарешеченное окно. На решетку повешен замок."_cp866,
    .tookHammer = "Вы взяли молоток"_cp866,
    .alreadyHaveHammer = "У Вас уже есть молоток"_cp866,
    .vaseSmashed = "Вы вытянули молоток, широко размахнулись им и разбили вазу."_cp866,
    .noHammerForVase = "У Вас нет молотка"_cp866,
    .tookKey = "Вы взяли ключ"_cp866,
    .cupboardUnlocked = "Вы вставили ключ в скважину и открыли шкаф."_cp866,
    .noKey = "У Вас нету ключа."_cp866,
    .tookDocuments = "Вы взяли документы"_cp866,
    .lampSmashed = "Вы размахнулись и разбили лампу на мелкие кусочки"_cp866,
    .noHammerForLamp = "У Вас нету молотка"_cp866,
    .tookWire = "Вы взяли кусок проволоки"_cp866,
    .nothingToTake = "Тут ничего такого нет"_cp866,
    .keyLook = "Маленький серебренный ключ"_cp866,
    .wireLook = "Кусочек аллюминиевой проволоки"_cp866,
    .documentsLook = "Документы содержат компромат на мафию"_cp866,
    .hammerLook = "Большой железный молоток."_cp866,
    .notCarried = "У Вас нет такой вещи"_cp866,
    .noWire = "У Вас ничего такого нет"_cp866,
    .noDocuments = "Вы не можете убежать без компромата на мясника"_cp866,
    .lockGivesWay = russian::lockGivesWay,
    .ending = russian::ending,
};

// Blanks at either end are part of a row when it is checked, so the title's indent and the blank
// after "(cupboard)" are seen here as they will be shown.
static_assert(isLaidOut(kRussian));
// The same test as for English, but here it covers the Cyrillic letters as well. A character typed
// from outside the required set is caught while building, not on a terminal whose character set
// happens to lack it.
static_assert(isWrittenInRequiredGlyphs(kRussian));

}  // namespace hostage::texts
