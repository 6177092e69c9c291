// A message on a front-end's status line: shown for a few seconds, or held
// until cleared (the note that a run has ended stays until a key comes).
#pragma once
#include <optional>
#include <string>

namespace mivo {

class StatusMessage {
  public:
    // How long a message shows.
    static constexpr double kSeconds = 4.0;

    // Shows `text` from the time `now` (the front-end's clock, in seconds).
    void show(std::string text, double now);
    // Shows `text` until it is cleared.
    void hold(std::string text);
    void clear();
    // Clears a message whose time is up at `now`.
    void expire(double now);

    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    // The seconds from `now` until the message goes (0 once it is due), or
    // nothing when no message will go by itself: how long a wait may block
    // before the status line changes.
    std::optional<double> secondsLeft(double now) const;

  private:
    std::string text_;
    std::optional<double> until_;  // nothing: held
};

}  // namespace mivo
