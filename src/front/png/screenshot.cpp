/*
 * Saves a machine's screen under the next free number in its screenshot folder. It creates the
 * folder if needed, scans it for the highest number in use, and reports the new path only once the
 * picture is written.
 */
#include "front/png/screenshot.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "front/png/png_encoder.h"

namespace fs = std::filesystem;

namespace mivo {
namespace {

// The number of a file named screenshot-N.png, or 0.
unsigned long screenshotNumber(const std::string& name) {
    constexpr std::string_view prefix = "screenshot-", suffix = ".png";
    // The strict length test requires at least one character between prefix and suffix.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Nine digits at most keeps the value, and the one after it, within a 32-bit unsigned long, so
    // stoul cannot throw.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoul(digits);
}

}  // namespace

bool saveScreenshot(const Machine& machine, std::string& savedPath, std::string& error) {
    const fs::path dir = machine.folder.screenshots();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        error = "cannot create " + dir.string() + ": " + ec.message();
        return false;
    }
    // One past the highest number there, so a deleted picture never gets its
    // number reused over a later one.
    unsigned long last = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        last = std::max(last, screenshotNumber(it->path().filename().string()));
    if (ec) {
        error = "cannot read " + dir.string() + ": " + ec.message();
        return false;
    }
    char name[32];
    // An empty folder gives 001. Numbers past 999 simply grow wider, and the scan compares them as
    // numbers, so 1000 is followed by 1001.
    std::snprintf(name, sizeof name, "screenshot-%03lu.png", last + 1);
    const fs::path file = dir / name;
    if (!writeScreenPng(machine.screen, file, error)) return false;
    savedPath = file.string();
    return true;
}

}  // namespace mivo
