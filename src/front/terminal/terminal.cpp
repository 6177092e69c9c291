#include "front/terminal/terminal.h"

namespace mivo {

int runWithTerminal(const std::function<int(Host&)>&, std::string& error) {
    error = "the terminal front-end is not built yet; use --keys";
    return 2;
}

}  // namespace mivo
