/*
 * Queues capture requests and, when fulfil() runs, hands each path to the installed writer and
 * reports the outcome to that request's callback.
 */
#include "platform/services/ScreenCapture.h"

#include <vector>

namespace plat {
namespace {

struct Request {
    std::string path;
    ScreenCapture::Done done;
};

struct State {
    ScreenCapture::Writer writer;
    std::vector<Request> requests;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void ScreenCapture::request(const std::string& path, Done done) {
    state().requests.push_back({path, std::move(done)});
}

void ScreenCapture::setWriter(Writer writer) { state().writer = std::move(writer); }

bool ScreenCapture::canCapture() { return bool(state().writer); }

size_t ScreenCapture::pending() { return state().requests.size(); }

void ScreenCapture::fulfil() {
    auto& s = state();
    if (s.requests.empty()) return;
    std::vector<Request> now;
    // The batch is swapped out first, so a callback may call request() without disturbing the
    // loop; its new request waits for the next fulfil().
    now.swap(s.requests);
    for (auto& r : now) {
        bool ok = s.writer && s.writer(r.path);
        if (r.done) r.done(ok, r.path);
    }
}

}  // namespace plat
