// Palette roles: the colour numbers that screens refer to by role.
#pragma once

namespace mivo {

struct Palette {
    int body = 0, highlight = 0, emphasis = 0, prompt = 0, label = 0, option = 0, diagram = 0, frame = 0, title = 0,
        background = 0, boxEdge = 0;
    static constexpr Palette standard();
};

constexpr Palette Palette::standard() {
    return {.body = 15,
            .highlight = 11,
            .emphasis = 12,
            .prompt = 14,
            .label = 14,
            .option = 10,
            .diagram = 0,
            .frame = 11,
            .title = 12,
            .background = 1,
            .boxEdge = 15};
}

}  // namespace mivo
