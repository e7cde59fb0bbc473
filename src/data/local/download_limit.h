#pragma once
#include <algorithm>

// How many downloads may run at once: 1 to 20, wherever the number comes from.
inline constexpr int clampConcurrentDownloads(int n) { return std::clamp(n, 1, 20); }
