/*
 * Keeps one process-wide table of layer names and converts between names, numbers and masks.
 */
#include "platform/scene/Layers.h"

namespace mn {
namespace {
std::array<std::string, Layers::COUNT>& Names() {
    static std::array<std::string, Layers::COUNT> names = [] {
        std::array<std::string, Layers::COUNT> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

const std::string& Layers::Name(int layer) {
    static const std::string none;
    return layer >= 0 && layer < COUNT ? Names()[layer] : none;
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < COUNT) Names()[layer] = name;
}

int Layers::FromName(const std::string& name) {
    // Layers without a name hold an empty string, which an empty query would otherwise match.
    if (name.empty()) return -1;
    for (int i = 0; i < COUNT; ++i)
        if (Names()[i] == name) return i;
    return -1;
}

uint32_t Layers::Mask(std::initializer_list<std::string> names) {
    uint32_t m = 0;
    // An unknown name gives -1, for which MaskOf returns 0; layers 0 and 3 give 1 | 8 = 9.
    for (const auto& n : names) m |= MaskOf(FromName(n));
    return m;
}

}  // namespace mn
