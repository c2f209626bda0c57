// Every text the game prints, as CP866 bytes made at compile time from the
// UTF-8 literals below. Each is printed as one whole line; blanks at either
// end and the spelling are the game's own and must stay as they are.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/cp866.hpp"

namespace hostage::texts {

using namespace hostage::cp866::literals;

inline constexpr std::string_view kBlank = "";

// The opening screens.
inline constexpr std::string_view kTitle = "                          З А Л О Ж Н И К  Н А  Д Н Е"_cp866;
inline constexpr std::array kIntroduction = {
    "Вы - журналист. Вы расследуете крупный канал переправки наркотиков из "_cp866,
    "США в Россию. Но, не рассчитав действия врага, попадаете в плен к"_cp866,
    "главарю мафии Станиславу Гурдемовичу ака Мясник. Он закрывает Вас у"_cp866,
    "себя в квартире а сам ждет подходящего момента, чтобы уехать заграницу."_cp866,
    "Теперь перед Вами стоит еще одна задача: выжить."_cp866,
};
inline constexpr std::array kNote = {
    "Примечание: все комманды надо вводить маленькими, латинскими символами."_cp866,
    "Если не знаете, что делать, наберите 'help'"_cp866,
};

// The shared screens.
inline constexpr std::array kHelp = {
    "  Помощь:"_cp866,
    "north, south, east, west        -  север, юг, восток, запад"_cp866,
    "use [предмет 1] for [предмет 2] -  применить один предмет к другому"_cp866,
    "take                            -  взять"_cp866,
    "look, look [предмет]            -  осметреться, осмотреть предмет"_cp866,
    "inventory                       -  инвентарь"_cp866,
    "exit                            -  выход"_cp866,
};
inline constexpr std::string_view kInventoryHeading = "  Инвентарь:"_cp866;
inline constexpr std::string_view kInventoryHammer = "Железный молоток (hammer)"_cp866;
inline constexpr std::string_view kInventoryDocuments = "Документы (document)"_cp866;
inline constexpr std::string_view kInventoryKey = "Ключ (key)"_cp866;
inline constexpr std::string_view kInventoryWire = "Проволока (wire)"_cp866;

inline constexpr std::string_view kGameOverBanner = "  И Г Р А   О К О Н Ч Е Н А"_cp866;
inline constexpr std::string_view kThanks =
    "Спасибо, что играли в мою игру. Все предложения присылайте мне на e-mail."_cp866;
// The signature and the contact address below it both start after this.
inline constexpr std::string_view kClosingIndent = "                                  ";
inline constexpr std::string_view kSignature = "                                  С уважением, Вирон."_cp866;

// The rooms' descriptions.
inline constexpr std::string_view kEntranceDoor =
    "Прихожая. Возле шкафа находится входная дверь (door). На окнах решетки."_cp866;
inline constexpr std::string_view kEntranceCupboardClosed = "Настоящая тюрьма. В углу стоит шкаф (cupboard). "_cp866;
inline constexpr std::string_view kEntranceCupboardOpen = "Настоящая тюрьма. В углу стоит открытый шкаф."_cp866;
inline constexpr std::string_view kEntranceDocuments = "В шкафу лежат документы (document)."_cp866;

inline constexpr std::array kHallDescription = {
    "Зала. Шик. Супер. Стены уставлены антикварной мебелью. Чувствуется запах"_cp866,
    "жасмина. Ясно, что все это куплено за наркотические деньги. Глаза сами"_cp866,
    "отворачиваются, когда представляешь, сколько человек погибло, чтобы"_cp866,
    "купить и обставить такую кваритиру."_cp866,
};

inline constexpr std::array kBedroomDescription = {
    "Спальня. Две больших колонны подпирают потолок. Слегка рассеяный свет"_cp866,
    "проникает сквозь непрозрачный плафон настольной лампы. Комната продолжаеться"_cp866,
    "дальше на север. Также Вы видите окно (window)."_cp866,
};

inline constexpr std::string_view kLampWhole =
    "Возле стены находится двухспальная кровать. На столе стоит лампа (lamp)."_cp866;
inline constexpr std::string_view kLampBroken =
    "Возле стены стоит двухспальная кровать. На столе валяються остатки лампы."_cp866;
inline constexpr std::string_view kWireByLamp = "Возле лампы лежит кусок проволоки (wire)."_cp866;
inline constexpr std::string_view kBedroomNorthExit = "Тут нет ничего интересного. Единственный выход на юге."_cp866;

inline constexpr std::string_view kVaseWhole =
    "Зал заканчиваеться. Возле двери на кухню стоит китайская ваза (vase)."_cp866;
inline constexpr std::string_view kVaseBroken = "Зал заканчивается. Возле двери валяется разбитая ваза."_cp866;
inline constexpr std::string_view kKeyByVase = "Возле вазы лежит ключ (key)"_cp866;
inline constexpr std::string_view kHallEndWindow = "На противоположной стене находится окно (window)."_cp866;

inline constexpr std::string_view kKitchen = "Евро-кухня. Возле стены стоит холодильник. Ничего особенного."_cp866;
inline constexpr std::string_view kHammerOnFloor = "На полу валяется молоток (hammer)."_cp866;

// Fixture looks.
inline constexpr std::string_view kDoorLook = "Входная дверь. Похоже, она заперта."_cp866;
inline constexpr std::string_view kCupboardLook = "Закрытая на ключ тумба."_cp866;
inline constexpr std::string_view kBedroomWindowLook = "Зарешеченное окно. Внизу стоят охранники."_cp866;
inline constexpr std::string_view kLampLook = "Фарфоровая настольная лампа."_cp866;
inline constexpr std::string_view kVaseLook = "Большая китайская ваза"_cp866;
inline constexpr std::string_view kHallEndWindowLook = "Зарешеченное окно. На решетку повешен замок."_cp866;

// Replies of the take and use actions.
inline constexpr std::string_view kTookHammer = "Вы взяли молоток"_cp866;
inline constexpr std::string_view kAlreadyHaveHammer = "У Вас уже есть молоток"_cp866;
inline constexpr std::string_view kVaseSmashed = "Вы вытянули молоток, широко размахнулись им и разбили вазу."_cp866;
inline constexpr std::string_view kNoHammerForVase = "У Вас нет молотка"_cp866;
inline constexpr std::string_view kTookKey = "Вы взяли ключ"_cp866;
inline constexpr std::string_view kCupboardUnlocked = "Вы вставили ключ в скважину и открыли шкаф."_cp866;
inline constexpr std::string_view kNoKey = "У Вас нету ключа."_cp866;
inline constexpr std::string_view kTookDocuments = "Вы взяли документы"_cp866;
inline constexpr std::string_view kLampSmashed = "Вы размахнулись и разбили лампу на мелкие кусочки"_cp866;
inline constexpr std::string_view kNoHammerForLamp = "У Вас нету молотка"_cp866;
inline constexpr std::string_view kTookWire = "Вы взяли кусок проволоки"_cp866;
inline constexpr std::string_view kNothingToTake = "Тут ничего такого нет"_cp866;

// Item looks.
inline constexpr std::string_view kKeyLook = "Маленький серебренный ключ"_cp866;
inline constexpr std::string_view kWireLook = "Кусочек аллюминиевой проволоки"_cp866;
inline constexpr std::string_view kDocumentsLook = "Документы содержат компромат на мафию"_cp866;
inline constexpr std::string_view kHammerLook = "Большой железный молоток."_cp866;
inline constexpr std::string_view kNotCarried = "У Вас нет такой вещи"_cp866;

// The escape through the window.
inline constexpr std::string_view kNoWire = "У Вас ничего такого нет"_cp866;
inline constexpr std::string_view kNoDocuments = "Вы не можете убежать без компромата на мясника"_cp866;
inline constexpr std::array kLockGivesWay = {
    "Вы вставили кусок проволоки в замок. Немножко посопротивлявшись, он"_cp866,
    "поддался."_cp866,
};
inline constexpr std::array kEnding = {
    "Через неделю полиция задержала Мясника и всю его преступную группу."_cp866,
    "И все это благодаря Вам."_cp866,
};

namespace detail {

template <std::size_t... Sizes>
constexpr auto join(const std::array<std::string_view, Sizes>&... parts) {
  std::array<std::string_view, (Sizes + ...)> all{};
  std::size_t next = 0;
  ((void)[&] { for (std::string_view text : parts) all[next++] = text; }(), ...);
  return all;
}

template <typename... Texts>
constexpr std::array<std::string_view, sizeof...(Texts)> list(Texts... texts) {
  return {texts...};
}

}  // namespace detail

// Every text above, for checks that must cover them all.
inline constexpr auto kAllTexts = detail::join(
    detail::list(kBlank, kTitle), kIntroduction, kNote, kHelp,
    detail::list(kInventoryHeading, kInventoryHammer, kInventoryDocuments, kInventoryKey, kInventoryWire,
                 kGameOverBanner, kThanks, kSignature, kEntranceDoor, kEntranceCupboardClosed,
                 kEntranceCupboardOpen, kEntranceDocuments),
    kHallDescription, kBedroomDescription,
    detail::list(kLampWhole, kLampBroken, kWireByLamp, kBedroomNorthExit, kVaseWhole, kVaseBroken, kKeyByVase,
                 kHallEndWindow, kKitchen, kHammerOnFloor, kDoorLook, kCupboardLook, kBedroomWindowLook, kLampLook,
                 kVaseLook, kHallEndWindowLook, kTookHammer, kAlreadyHaveHammer, kVaseSmashed, kNoHammerForVase,
                 kTookKey, kCupboardUnlocked, kNoKey, kTookDocuments, kLampSmashed, kNoHammerForLamp, kTookWire,
                 kNothingToTake, kKeyLook, kWireLook, kDocumentsLook, kHammerLook, kNotCarried, kNoWire,
                 kNoDocuments),
    kLockGivesWay, kEnding);

// The layout the screens depend on.
static_assert(kTitle.size() == 53 && kTitle.find_first_not_of(' ') == 26);
static_assert(kClosingIndent.size() == 34);
static_assert(kSignature.starts_with(kClosingIndent) && kSignature[kClosingIndent.size()] != ' ');
static_assert([] {
  for (std::size_t i = 1; i < kHelp.size(); ++i) {
    if (kHelp[i][32] != '-' || kHelp[i][31] != ' ') return false;
  }
  return true;
}());
static_assert([] {
  for (std::string_view text : kAllTexts) {
    if (text.size() > 76) return false;
  }
  return true;
}());

}  // namespace hostage::texts
