// Faults injected with --fault D:OP:KIND: the next OP on drive D fails with
// KIND. A pending fault is consumed before any natural condition is looked at.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "drives/disk_error.h"

namespace mivo {

struct Fault {
    char drive;
    FileOp op;
    int kind;
};

// Parses "A:write-open:70"; returns nullopt on a malformed text.
std::optional<Fault> parseFault(const std::string& text);
// The operations and the kinds a fault may name: "read-open, read, write-open,
// write, close" and "53, 57, 61, 70, 71, 72".
std::string faultOpsText();
std::string faultKindsText();

class FaultQueue {
  public:
    void add(Fault f) { pending_.push_back(f); }
    // The kind of the first pending fault for this drive and operation, which is
    // then used up; nullopt when none is pending.
    std::optional<int> consume(char drive, FileOp op);
    bool empty() const { return pending_.empty(); }

  private:
    std::vector<Fault> pending_;
};

}  // namespace mivo
