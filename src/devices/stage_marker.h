// The stage marker: one byte that outlives a run, kept in the machine folder's
// `marker` file. An absent file reads 0; a file of another length reads as its
// first byte (or 0) and is rewritten whole on the next write.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace mivo {

class StageMarker {
  public:
    explicit StageMarker(std::filesystem::path file) : file_(std::move(file)) {}
    std::uint8_t read() const;
    // Returns false (with `error`) when the file cannot be replaced.
    bool write(std::uint8_t value, std::string& error);
    void erase();
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
};

}  // namespace mivo
