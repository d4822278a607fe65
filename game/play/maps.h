#pragma once
// The five maps, by the index stored under "CurrentScene": written once here
// and read by the play code, the content generators (through
// `talonfell --export-roster`) and the tests.
#include <array>
#include <string_view>

namespace talonfell {

inline constexpr std::array<std::string_view, 5> kMapNames{"DinoIsland", "MainScene", "DesertScene", "SnowScene",
                                                           "LargeWorldMain"};

}  // namespace talonfell
