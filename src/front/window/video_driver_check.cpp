/*
 * Decides whether SDL's current driver is acceptable: all pass but offscreen and dummy, and those
 * pass too when the requested list names them. Letter case is ignored in the names.
 */
#include "front/window/video_driver_check.h"

#include <cctype>
#include <string_view>

namespace mivo {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool listNames(std::string_view list, std::string_view name) {
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma left, npos makes this the whole rest, so the last item is still compared
        // before the loop gives up.
        std::string_view item = list.substr(0, comma);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (sameName(item, name)) return true;
        if (comma == std::string_view::npos) return false;
        // From "x11, dummy" this leaves " dummy", whose space the next pass trims.
        list.remove_prefix(comma + 1);
    }
}

}  // namespace

std::string invisibleDriverReason(const char* driver, const char* requested) {
    if (!driver) return "no video driver started";
    const std::string_view name = driver;
    if (!sameName(name, "offscreen") && !sameName(name, "dummy")) return {};
    if (requested && listNames(requested, name)) return {};
    return "no display answered (SDL fell back to its " + std::string(name) +
           " video driver, whose window nobody sees; set SDL_VIDEODRIVER=" + std::string(name) +
           " to run there anyway)";
}

}  // namespace mivo
