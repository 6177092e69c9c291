#include "front/common/screen_text.h"

#include <algorithm>
#include <map>

#include "devices/cp437.h"

namespace mivo {
namespace {

// Code page 437's box-drawing, shade and block characters.
bool isGraphic(std::uint8_t ch) { return ch >= 176 && ch <= 223; }
// The vertical bars that make a frame's sides.
bool isBar(std::uint8_t ch) { return ch == 179 || ch == 186; }
bool isBlank(std::uint8_t ch) { return ch == 0 || ch == ' ' || ch == 255; }

// Whether the cell shows anything: a character in its own background colour
// is not seen (the blink bit does not change the colour).
bool visible(const Cell& c) { return !isBlank(c.ch) && (c.fg & 15) != (c.bg & 7); }
bool visibleText(const Cell& c) { return visible(c) && !isGraphic(c.ch); }
int colourOf(const Cell& c) { return c.fg & 15; }

// A framed label: a box whose sides stand at columns `left` and `right` on
// several rows, each row's text inside it in one colour.
struct Frame {
    int left = 0;
    int right = 0;
    int top = 0;  // its first row: the corner above its first row of sides
    std::map<int, std::string> labelByColour;
};

// The pairs of bars on a row (first with second, third with fourth...).
std::vector<std::pair<int, int>> barPairs(const Screen& s, int row) {
    std::vector<int> bars;
    for (int col = 1; col <= s.columns(); ++col)
        if (visible(s.at(row, col)) && isBar(s.at(row, col).ch)) bars.push_back(col);
    std::vector<std::pair<int, int>> pairs;
    for (std::size_t i = 0; i + 1 < bars.size(); i += 2) pairs.emplace_back(bars[i], bars[i + 1]);
    return pairs;
}

bool insideAFrame(const std::vector<std::pair<int, int>>& pairs, int col) {
    for (auto [l, r] : pairs)
        if (col >= l && col <= r) return true;
    return false;
}

// The frames whose label lines differ in colour: there the colour of the
// text beside the frame can be what ties it to one line of the label.
std::vector<Frame> colouredLabels(const Screen& s) {
    std::map<std::pair<int, int>, Frame> frames;
    for (int row = 1; row <= Screen::kRows; ++row) {
        for (auto [l, r] : barPairs(s, row)) {
            std::string text;
            int colour = -1;
            bool oneColour = true;
            for (int col = l + 1; col < r; ++col) {
                const Cell& c = s.at(row, col);
                if (!visibleText(c)) {
                    text += ' ';
                    continue;
                }
                if (colour >= 0 && colour != colourOf(c)) oneColour = false;
                colour = colourOf(c);
                text += cp437ToUtf8(c.ch);
            }
            if (colour < 0 || !oneColour) continue;
            text.erase(0, text.find_first_not_of(' '));
            text.erase(text.find_last_not_of(' ') + 1);
            Frame& f = frames[{l, r}];
            if (f.top == 0)
                f.top = row > 1 && visible(s.at(row - 1, l)) && isGraphic(s.at(row - 1, l).ch) ? row - 1 : row;
            f.left = l;
            f.right = r;
            std::string& label = f.labelByColour[colour];
            label += (label.empty() ? "" : " ") + text;
        }
    }
    std::vector<Frame> out;
    for (auto& [at, f] : frames)
        if (f.labelByColour.size() >= 2) out.push_back(std::move(f));
    return out;
}

// The labels the text on `row` goes with by its colour alone: text outside
// every frame, wholly beside a framed label (from its top row down), in the
// colour of one of its lines.
std::vector<std::string> colourCues(const Screen& s, int row, const std::vector<Frame>& frames) {
    std::vector<std::string> cues;
    const auto pairs = barPairs(s, row);
    for (const Frame& f : frames) {
        if (row < f.top) continue;
        for (const auto& [colour, label] : f.labelByColour) {
            bool any = false, left = true, right = true;
            for (int col = 1; col <= s.columns(); ++col) {
                const Cell& c = s.at(row, col);
                if (!visibleText(c) || colourOf(c) != colour || insideAFrame(pairs, col)) continue;
                any = true;
                left = left && col < f.left;
                right = right && col > f.right;
            }
            if (any && (left || right)) cues.push_back(label);
        }
    }
    return cues;
}

// A row's characters by the rules above, without its colour cues.
std::string rowCharacters(const Screen& s, int row) {
    std::string text;
    bool hasText = false;
    for (int col = 1; col <= s.columns();) {
        const Cell& c = s.at(row, col);
        if (visible(c) && isGraphic(c.ch)) {
            // The run of graphics and the spaces among and around them.
            while (!text.empty() && text.back() == ' ') text.pop_back();
            int end = col;
            for (int k = col; k <= s.columns() && !visibleText(s.at(row, k)); ++k)
                if (visible(s.at(row, k))) end = k;
            // Spaces after the run's last graphic are part of it too.
            while (end + 1 <= s.columns() && !visible(s.at(row, end + 1))) ++end;
            text += ' ';
            col = end + 1;
            continue;
        }
        if (visible(c)) {
            text += cp437ToUtf8(c.ch);
            hasText = true;
        } else {
            text += ' ';
        }
        ++col;
    }
    if (!hasText) return {};
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

std::vector<TextRow> screenRows(const Screen& s) {
    const std::vector<Frame> frames = colouredLabels(s);
    std::vector<TextRow> rows;
    std::vector<std::string> cuesAbove;
    for (int row = 1; row <= Screen::kRows; ++row) {
        std::string text = rowCharacters(s, row);
        std::vector<std::string> cues = frames.empty() ? std::vector<std::string>{} : colourCues(s, row, frames);
        // A cue is said once for the rows of text it runs through.
        for (const std::string& cue : cues)
            if (!text.empty() && std::find(cuesAbove.begin(), cuesAbove.end(), cue) == cuesAbove.end())
                text += " (goes with " + cue + ")";
        cuesAbove = std::move(cues);
        if (!text.empty()) rows.push_back({row, std::move(text)});
    }
    return rows;
}

std::string screenText(const Screen& s) {
    std::string out;
    for (const TextRow& r : screenRows(s)) out += r.text + '\n';
    return out;
}

void ScreenChanges::remember(const Screen& s, std::vector<TextRow> rows) {
    known_ = true;
    mode_ = s.mode();
    scrolls_ = s.scrolls();
    cursorRow_ = s.cursorRow();
    cursorCol_ = s.cursorCol();
    rows_.assign(Screen::kRows + 1, std::string());
    for (TextRow& r : rows) rows_[static_cast<std::size_t>(r.row)] = std::move(r.text);
}

std::string ScreenChanges::whole(const Screen& s) {
    std::vector<TextRow> rows = screenRows(s);
    std::string out;
    for (const TextRow& r : rows) out += r.text + '\n';
    remember(s, std::move(rows));
    return out;
}

std::string ScreenChanges::next(const Screen& s) {
    if (!known_ || s.mode() != mode_) return whole(s);
    std::vector<TextRow> rows = screenRows(s);
    std::vector<std::string> now(Screen::kRows + 1);
    for (const TextRow& r : rows) now[static_cast<std::size_t>(r.row)] = r.text;

    // Rows that moved up as the screen scrolled are compared where they went.
    const std::uint64_t scrolled = s.scrolls() >= scrolls_ ? s.scrolls() - scrolls_ : 0;
    const int shift = static_cast<int>(std::min<std::uint64_t>(scrolled, Screen::kRows));
    auto before = [&](int row) -> const std::string& {
        static const std::string none;
        int was = row + shift;
        return was <= Screen::kRows ? rows_[static_cast<std::size_t>(was)] : none;
    };
    // The row the cursor stood on, where the keys typed since are echoed.
    const int echoRow = cursorRow_ - shift;

    int read = 0;
    std::vector<int> changed;
    for (int row = 1; row <= Screen::kRows; ++row) {
        const std::string& was = before(row);
        const std::string& is = now[static_cast<std::size_t>(row)];
        if (was.empty() && is.empty()) continue;
        ++read;
        if (was == is) continue;
        const bool echo = row == echoRow && is.starts_with(was) && static_cast<int>(was.size()) <= cursorCol_ - 1;
        if (!echo) changed.push_back(row);
    }
    if (changed.size() * 2 > static_cast<std::size_t>(read)) return whole(s);
    std::string out;
    for (int row : changed)
        if (!now[static_cast<std::size_t>(row)].empty()) out += now[static_cast<std::size_t>(row)] + '\n';
    remember(s, std::move(rows));
    return out;
}

}  // namespace mivo
