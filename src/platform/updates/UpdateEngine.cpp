#include "platform/updates/UpdateEngine.h"

namespace quillet::updates {

// Out of line, so that the class's virtual table lives in one object file.
UpdateEngine::~UpdateEngine() = default;

}  // namespace quillet::updates
