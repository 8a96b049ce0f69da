#pragma once
// Interim declaration until the navigation layer lands; replaced by the real agent.
#include "platform/core/Behaviour.h"

namespace plat {
class NavAgent : public Behaviour {};
}  // namespace plat
