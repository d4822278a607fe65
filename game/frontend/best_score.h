#pragma once
// The best-score label the species and map selections show.
#include <cstdint>
#include <string>

namespace talonfell {

inline constexpr const char* kBestScoreLabel = "高分: ";

/// "高分: " followed by the score in decimal.
inline std::string best_score_label(std::int32_t score) { return kBestScoreLabel + std::to_string(score); }

}  // namespace talonfell
