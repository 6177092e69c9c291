// A console font in the PSF format (version 1 or 2), with its Unicode table: the glyphs the pictures of the screen are
// drawn with.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace mivo {

class PsfFont {
  public:
    // Decodes a font from its (uncompressed) bytes; `name` is used in errors.
    static std::optional<PsfFont> parse(const std::string& bytes, const std::string& name, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t glyphCount() const { return glyphCount_; }

    // The glyph the Unicode table gives for a code point, if any.
    std::optional<std::size_t> glyphFor(char32_t cp) const;
    // The glyph to draw for a code point: its own, else the replacement
    // character's, else the question mark's, else glyph 0.
    std::size_t glyphOrFallback(char32_t cp) const;
    // Whether pixel (x, y) of a glyph is set; x from the left, y from the top.
    bool pixel(std::size_t glyph, int x, int y) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::size_t bytesPerRow_ = 0;
    std::size_t glyphCount_ = 0;
    std::vector<std::uint8_t> bitmaps_;
    std::unordered_map<char32_t, std::size_t> unicode_;
};

}  // namespace mivo
