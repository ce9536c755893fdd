#include "rules/cards.h"

// clang-format off
const std::array<uint8_t, CARD_COUNT> cardCategory = {
    1, 4, 0, 0,  // pine: crane, poetry ribbon
    5, 4, 0, 0,  // plum: warbler, poetry ribbon
    1, 4, 0, 0,  // cherry: curtain, poetry ribbon
    5, 2, 0, 0,  // black bush clover: cuckoo, red ribbon
    6, 2, 0, 0,  // iris: bridge, red ribbon
    6, 3, 0, 0,  // peony: butterflies, blue ribbon
    6, 2, 0, 0,  // red bush clover: boar, red ribbon
    1, 5, 0, 0,  // pampas: moon, geese
    6, 3, 0, 0,  // chrysanthemum: sake cup, blue ribbon
    6, 3, 0, 0,  // maple: deer, blue ribbon
    1, 0, 0, 0,  // paulownia: phoenix
    1, 6, 0, 0,  // rain: umbrella man, swallow
};
// clang-format on

std::array<std::array<uint8_t, CARD_COUNT>, 7> comboMask;

namespace {

// Members of categories 1..6 in the order of their bits (1, 2, 4, ...).
constexpr std::array<std::array<int8_t, 6>, 6> kMembers = {{
    {0, 8, 28, 40, 44, -1},
    {13, 17, 25, -1, -1, -1},
    {21, 33, 37, -1, -1, -1},
    {1, 5, 9, -1, -1, -1},
    {29, 4, 12, -1, -1, -1},
    {16, 20, 24, 32, 36, 45},
}};

}  // namespace

void BuildComboMasks() {
    for (auto& row : comboMask) {
        row.fill(0);
    }
    for (size_t category = 0; category < kMembers.size(); ++category) {
        for (size_t bit = 0; bit < kMembers[category].size(); ++bit) {
            const int8_t card = kMembers[category][bit];
            if (card >= 0) {
                comboMask[category][static_cast<size_t>(card)] = static_cast<uint8_t>(1u << bit);
            }
        }
    }
}
