// A list drawn over the Mivo screen: the machine menu or one of its lists,
// as every front-end draws it (text cells or pixels).
#pragma once
#include <string>
#include <vector>

namespace mivo {

struct MenuView {
    std::string title;
    std::vector<std::string> items;
    int selected = 0;
    std::string hint;  // the keys, under the list
    bool operator==(const MenuView&) const = default;
};

}  // namespace mivo
