#pragma once
// Bounded waits that run the event loop.
#include "e2e/event_wait.h"

namespace qv::service::test {
using e2e::RunFor;
using e2e::WaitUntil;
}  // namespace qv::service::test
