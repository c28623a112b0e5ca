#pragma once

#include <string>
#include <string_view>

// Every key of the player progress store. Keys are case-sensitive and used
// exactly as written, spaces and spellings included: stored progress on
// players' phones is read back under these very texts.
namespace game::Keys {

inline constexpr std::string_view TotalMoney = "Total Money";                         // int, the coin balance
inline constexpr std::string_view Tatorial = "Tatorial";                              // flag, tutorial completed
inline constexpr std::string_view MainMenuTot = "MainMenuTot";                        // flag, boot goes to the menu
inline constexpr std::string_view rewardtank = "rewardtank";                          // flag, tank unlocked
inline constexpr std::string_view Selectedcharactor = "Selectedcharactor";            // int, character played
inline constexpr std::string_view GameVolume = "Game Volume";                         // float, master volume 0..1
inline constexpr std::string_view GameFirstPlay = "Game First Play";                  // flag, menu started once
inline constexpr std::string_view concent = "concent";                                // flag, consent obtained
inline constexpr std::string_view MobileControls = "MobileControls";                  // flag, written with "concent"
inline constexpr std::string_view PrivacyPolicyAccepted = "Privacy Policy Accepted";  // flag
inline constexpr std::string_view Privacy = "Privacy";                                // flag, menu privacy prompt
inline constexpr std::string_view Quality = "Quality";                                // int, quality level 0..3
inline constexpr std::string_view Controls = "Controls";                              // int, control option
inline constexpr std::string_view Music = "Music";                                    // float, music slider
inline constexpr std::string_view Sound = "Sound";                                    // float, sound slider
inline constexpr std::string_view Mode = "Mode";                                      // int
inline constexpr std::string_view Weather = "Weather";                                // int
inline constexpr std::string_view Enviorment = "Enviorment";                          // int
inline constexpr std::string_view Difficulity = "Difficulity";                        // int
inline constexpr std::string_view TotalScore = "TotalScore";                          // int

// Prefixes of the indexed keys; use the functions below to form a key.
inline constexpr std::string_view WeaponPrefix = "waponsid";
inline constexpr std::string_view CharacterPrefix = "Currentcharactor";

// Flag of the weapon with that index in the player's weapon list: "waponsid" + index.
std::string waponsid(int index);
// Flag of the owned character with that index: "Currentcharactor" + index.
std::string Currentcharactor(int index);

// The vehicle unlock keys are not here: each lockable vehicle's key is a text
// set in the scene on that vehicle's lock, so two vehicles may share one.

}  // namespace game::Keys
