// What the batch parsers read a batch file through: the file on a drive, read
// as DOS reads it (every 128-byte record it enters is a read of the drive),
// or a text in memory, so the parsers can be driven without a machine.
#pragma once
#include <cstddef>
#include <string>

namespace mivo {

class FileReader;

class BatchReader {
  public:
    virtual ~BatchReader() = default;
    virtual std::size_t size() const = 0;
    // Moves the read position; past the end it stops at the end.
    virtual void seek(std::size_t pos) = 0;
    // The next byte, or -1 at the end.
    virtual int get() = 0;
    // The next byte without moving on, or -1 at the end.
    virtual int peek() = 0;
    // The rest of the file.
    virtual std::string readAll() = 0;
};

// A file opened on a drive.
class DriveBatchReader final : public BatchReader {
  public:
    explicit DriveBatchReader(FileReader& file) : file_(file) {}
    std::size_t size() const override;
    void seek(std::size_t pos) override;
    int get() override;
    int peek() override;
    std::string readAll() override;

  private:
    FileReader& file_;
};

// A text held in memory.
class TextBatchReader final : public BatchReader {
  public:
    explicit TextBatchReader(std::string text) : text_(std::move(text)) {}
    std::size_t size() const override { return text_.size(); }
    void seek(std::size_t pos) override { pos_ = pos < text_.size() ? pos : text_.size(); }
    int get() override {
        int c = peek();
        if (c >= 0) ++pos_;
        return c;
    }
    int peek() override { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    std::string readAll() override {
        std::string rest = text_.substr(pos_);
        pos_ = text_.size();
        return rest;
    }

  private:
    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace mivo
