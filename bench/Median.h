#pragma once

#include <algorithm>
#include <vector>

// The median of the figures (the mean of the middle two for an even count).
inline double median(std::vector<double> figures) {
    std::sort(figures.begin(), figures.end());
    const size_t half = figures.size() / 2;
    return figures.size() % 2 == 1 ? figures[half] : (figures[half - 1] + figures[half]) / 2;
}
