/*
 * Gives animator tests one shared journal and the two recorders that write to it, and registers
 * both recorders by type name.
 */
#include "platform/anim/AnimTestTypes.h"

namespace test {

std::vector<std::string>& animJournal() {
    // Built on the first call and kept until the program ends, so entries pile up across tests
    // until someone clears them.
    static std::vector<std::string> j;
    return j;
}

void JournalBehaviour::onEnterState(plat::Animator&, const plat::AnimatorStateView&) {
    animJournal().push_back(label + ".enter");
}
void JournalBehaviour::onStateFrame(plat::Animator&, const plat::AnimatorStateView&) {
    ++updates;
    animJournal().push_back(label + ".update");
}
void JournalBehaviour::onLeaveState(plat::Animator&, const plat::AnimatorStateView&) {
    animJournal().push_back(label + ".exit");
}
void JournalBehaviour::reflect(plat::Reflector<JournalBehaviour>& r) {
    r.field("label", &JournalBehaviour::label).field("updates", &JournalBehaviour::updates);
}

void EventReceiver::reflect(plat::Reflector<EventReceiver>& r) {
    r.method("AttackEnter", &EventReceiver::AttackEnter)
        .method("AttackExit", &EventReceiver::AttackExit)
        .method("Step", &EventReceiver::Step);
}

// Runs during static initialisation, before main; the && makes the second registration depend on
// the first one returning true.
static const bool registered = plat::registerStateBehaviour<JournalBehaviour>("TestJournalBehaviour") &&
                               plat::registerComponent<EventReceiver>("TestEventReceiver");

}  // namespace test
