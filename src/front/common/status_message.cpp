/*
 * Keeps one text and an optional deadline on the caller's clock; nothing expires until expire() is
 * called.
 */
#include "front/common/status_message.h"

#include <algorithm>
#include <utility>

namespace mivo {

void StatusMessage::show(std::string text, double now) {
    text_ = std::move(text);
    until_ = now + kSeconds;
}

void StatusMessage::hold(std::string text) {
    text_ = std::move(text);
    until_.reset();
}

void StatusMessage::clear() { text_.clear(); }

// Shown at 10.0, a message goes at 14.0 exactly; a held one has no deadline.
void StatusMessage::expire(double now) {
    if (!text_.empty() && until_ && now >= *until_) text_.clear();
}

std::optional<double> StatusMessage::secondsLeft(double now) const {
    if (text_.empty() || !until_) return std::nullopt;
    return std::max(0.0, *until_ - now);
}

}  // namespace mivo
