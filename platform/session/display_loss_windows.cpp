/*
 * Accepts the last words and drops them: here they never run.
 */
#include "platform/session/display_loss.h"

namespace platform {

DisplayLossWatch::DisplayLossWatch(std::function<void()>) {}

DisplayLossWatch::~DisplayLossWatch() = default;

}  // namespace platform
