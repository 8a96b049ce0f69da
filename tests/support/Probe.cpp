/*
 * Supplies the probe component's shared journal, its timed counting routine and the names its
 * members go by in reflection, and registers both test components during static initialisation.
 */
#include "support/Probe.h"

namespace test {

std::vector<std::string>& Probe::journal() {
    static std::vector<std::string> j;
    return j;
}

plat::Routine Probe::CountEverySecond(int times) {
    // Zero or negative times finish without waiting.
    for (int i = 0; i < times; ++i) {
        co_await plat::WaitSeconds{1};
        ++counter;
    }
}

void Probe::reflect(plat::Reflector<Probe>& r) {
    r.field("label", &Probe::label)
        .field("counter", &Probe::counter)
        .field("other", &Probe::other)
        .field("otherProbe", &Probe::otherProbe)
        .field("list", &Probe::list)
        .method("Tick", &Probe::Tick)
        .method("Add", &Probe::Add);
}

// The && registers TestIdle only if TestProbe's registration returned true.
static const bool registered =
    plat::registerComponent<Probe>("TestProbe") && plat::registerComponent<Idle>("TestIdle");

}  // namespace test
