/*
 * Runs a debugging overlay in Dear ImGui with an object tree, component fields, clock, phase
 * graphs and drawing switches. While it is closed, handleEvent, afterFrame and draw return without
 * doing anything. When open, events go to ImGui first, and a right click it does not want picks an
 * object in the world. The tree, the pick and the managers list all set the same selection, which
 * the Selected panel shows. Phase times land in times_, afterFrame adds them to the history, and
 * draw plots that history.
 */
#include "platform/inspector/Inspector.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <cxxabi.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <glm/geometric.hpp>
#include <typeinfo>

#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/WorldDebugDraw.h"
#include "platform/scene/SceneLoading.h"
#include "platform/world/World.h"

namespace plat {
namespace {

// "plat::NavSystem" for a system's C++ type.
std::string typeName(const std::type_info& t) {
    // Given no buffer, __cxa_demangle allocates the result with malloc, so it has to be freed
    // here. On failure the raw name is used, and freeing null does nothing.
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : t.name();
    std::free(name);
    return out;
}

}  // namespace

// The ImGui context must exist before either backend starts. The world and the drawing settings
// are held by reference, so both must outlive the inspector.
Inspector::Inspector(World& world, SDL_Window* window, void* glContext, DebugDrawSettings& drawing)
    : world_(world), drawing_(drawing) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

// The world may still hold a pointer to times_, so it is withdrawn before that member goes. The
// backends then shut down while their context still exists.
Inspector::~Inspector() {
    world_.setPhaseTimes(nullptr);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void Inspector::setOpen(bool open) {
    open_ = open;
    // Phases are timed only while someone looks at the graph.
    world_.setPhaseTimes(open ? &times_ : nullptr);
}

// Returns true when the inspector has used the event, so the caller can keep it from the game.
bool Inspector::handleEvent(const SDL_Event& e, int windowW, int windowH, int drawableW, int drawableH) {
    if (!open_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (io.WantCaptureMouse) return true;
            if (e.button.button == SDL_BUTTON_RIGHT) {
                // Mouse events come in window units with the origin at the top left, while pick
                // wants drawable pixels from the bottom left. With a 375x667 window on a 750x1334
                // drawable, a click at (100, 200) becomes (200, 934). The size checks avoid
                // dividing by zero.
                const float sx = float(drawableW) / float(windowW > 0 ? windowW : 1);
                const float sy = float(drawableH) / float(windowH > 0 ? windowH : 1);
                pick(float(e.button.x) * sx, float(drawableH) - float(e.button.y) * sy);
                return true;
            }
            return false;
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
        default: return false;
    }
}

void Inspector::pick(float x, float y) {
    const Camera* cam = Camera::main();
    if (!cam) {
        pickNote_ = "no camera to pick from";
        return;
    }
    const glm::vec3 origin = cam->transform().position();
    // The depth of 10 only supplies a second point to aim through; normalising drops the distance,
    // and the ray itself reaches 1000 units.
    const glm::vec3 through = cam->screenToWorldPoint({x, y, 10});
    // Every layer, triggers too: the inspector looks at what the game's own rays skip.
    if (auto hit = Physics::raycast(origin, glm::normalize(through - origin), 1000, -1, true)) {
        selected_ = &hit->collider->sceneObject();
        pickNote_.clear();
    } else {
        // A miss changes only the note, so the earlier selection stays.
        pickNote_ = "nothing under the pointer";
    }
}

void Inspector::afterFrame() {
    // Frames that pass while closed add no samples, so the graph joins the times before and after
    // without a gap.
    if (open_) history_.push(times_);
}

void Inspector::draw(int drawableW, int drawableH) {
    if (!open_) return;
    // The backends go first because they give ImGui the display size, input and frame time that
    // NewFrame reads.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({0, 0}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({std::min(440.f, float(drawableW) * 0.62f), float(drawableH) * 0.9f}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    if (ImGui::Begin("Inspector (F1)")) {
        if (ImGui::CollapsingHeader("Scene", ImGuiTreeNodeFlags_DefaultOpen)) sceneTree();
        if (ImGui::CollapsingHeader("Selected", ImGuiTreeNodeFlags_DefaultOpen)) selection();
    }
    // End must be called even when Begin returned false for a collapsed window.
    ImGui::End();
    // Time, the frame graph and the switches beside it, top right, over the sky.
    const float side = side_ = std::min(380.f, float(drawableW) * 0.45f);
    ImGui::SetNextWindowPos({float(drawableW) - side, 0}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({side, 0}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    if (ImGui::Begin("Frame")) {
        if (ImGui::CollapsingHeader("Time", ImGuiTreeNodeFlags_DefaultOpen)) timePanel();
        if (ImGui::CollapsingHeader("Frame phases (last 5 s)", ImGuiTreeNodeFlags_DefaultOpen)) phasePanel();
        if (ImGui::CollapsingHeader("Debug drawing", ImGuiTreeNodeFlags_DefaultOpen)) drawingPanel();
        if (ImGui::CollapsingHeader("Managers and systems")) managers();
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Inspector::sceneTree() {
    ImGui::Text("%s: %zu live objects", world_.scenes().activeName().c_str(), world_.liveObjectCount());
    ImGui::BeginChild("tree", {0, 220}, true);
    for (SceneObject* r : world_.roots()) node(*r);
    ImGui::EndChild();
}

void Inspector::node(SceneObject& o) {
    // Objects may share a name, so the address tells their rows apart.
    ImGui::PushID(&o);
    // The box shows the object's own switch, not the hierarchy's: a child under a switched-off
    // parent can be ticked and still greyed.
    bool active = o.activeLocally();
    if (ImGui::Checkbox("##active", &active)) o.setActive(active);
    ImGui::SameLine();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    // Inactive in the hierarchy (itself or a parent off): greyed.
    if (!o.activeInWorld()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open = ImGui::TreeNodeEx(o.name.c_str(), flags);
    // Nothing since the push changes the active state, so both tests agree and the style stack
    // stays balanced.
    if (!o.activeInWorld()) ImGui::PopStyleColor();
    // Both queries refer to the last item drawn, so this must directly follow the tree node. A
    // click that opens or closes the node does not select it.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &o;
    if (open) {
        for (int i = 0; i < o.childCount(); ++i) node(*o.child(i));
        // TreePop belongs only to a node that reported itself open.
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Inspector::selection() {
    if (!pickNote_.empty()) ImGui::TextDisabled("%s", pickNote_.c_str());
    SceneObject* o = selected_.get();
    if (!o) {
        ImGui::TextDisabled("Select an object in the tree, or right-click it in the world.");
        return;
    }
    const glm::vec3 p = o->transform().position();
    ImGui::Text("%s  layer %s  tag %s", o->name.c_str(), Layers::name(o->layer).c_str(), o->tag.c_str());
    ImGui::Text("active %s, in the hierarchy %s   at (%.2f, %.2f, %.2f)", o->activeLocally() ? "yes" : "no",
                o->activeInWorld() ? "yes" : "no", p.x, p.y, p.z);
    for (const auto& c : o->components()) {
        const TypeInfo* type = c->typeInfo();
        ImGui::PushID(c.get());
        // A component without type information still gets a heading, but no field rows.
        if (ImGui::TreeNodeEx(type ? type->name().c_str() : "(unregistered)", ImGuiTreeNodeFlags_DefaultOpen)) {
            if (type) fields_.show(world_, *c);
            ImGui::TreePop();
        }
        ImGui::PopID();
    }
}

void Inspector::managers() {
    ImGui::TextDisabled("Kept across scene loads");
    for (SceneObject* r : world_.roots()) {
        // Only roots are checked, and those a scene load would remove are left out.
        if (!world_.survivesLoads(*r)) continue;
        ImGui::PushID(r);
        if (ImGui::Selectable(r->name.c_str(), selected_.get() == r)) selected_ = r;
        ImGui::PopID();
    }
    ImGui::TextDisabled("Engine systems");
    // typeid on a reference to a polymorphic object gives its actual class, so each system shows
    // its own name rather than System.
    world_.forEachSystem([](System& s) { ImGui::BulletText("%s", typeName(typeid(s)).c_str()); });
}

void Inspector::timePanel() {
    Clock& c = world_.clock();
    ImGui::SetNextItemWidth(160);
    // The slider writes straight into the world's clock: 0 freezes game time, 2 doubles its speed,
    // and the button beside it restores 1.
    ImGui::SliderFloat("time scale", &c.timeScale, 0, 2, "%.2f");
    ImGui::SameLine();
    if (ImGui::SmallButton("1")) c.timeScale = 1;
    ImGui::Text("game time %.2f s, unscaled %.2f s\nframe %llu", c.gameSeconds, c.unscaledSeconds,
                static_cast<unsigned long long>(c.frameCount));
}

void Inspector::phasePanel() {
    for (size_t i = 0; i < kFramePhaseCount; ++i) {
        const auto phase = FramePhase(i);
        char label[96];
        std::snprintf(label, sizeof label, "%-11s %5.2f ms\n%11s %5.2f most", kFramePhaseNames[i], history_.mean(phase), "",
                      history_.largest(phase));
        // PlotLines takes a plain function pointer, so the lambda cannot capture; the history and
        // phase travel through this pair. A local is enough because the values are read before
        // PlotLines returns.
        std::pair<const PhaseHistory*, FramePhase> source{&history_, phase};
        // The scale reaches at least 0.5 ms, so a phase peaking at 0.05 ms draws as a low line
        // instead of filling the plot.
        ImGui::PlotLines(
            label,
            [](void* data, int idx) {
                auto* from = static_cast<std::pair<const PhaseHistory*, FramePhase>*>(data);
                return from->first->at(from->second, size_t(idx));
            },
            &source, int(history_.size()), 0, nullptr, 0.f, std::max(history_.largest(phase), 0.5f), {side_ * 0.5f, 30});
    }
}

void Inspector::drawingPanel() {
    // Each box changes the caller's settings directly, and setOpen leaves them alone.
    ImGui::Checkbox("navigation mesh (areas coloured)", &drawing_.navMesh);
    ImGui::Checkbox("off-mesh links", &drawing_.offMeshLinks);
    ImGui::Checkbox("agents' corridors and targets", &drawing_.agents);
    ImGui::Checkbox("colliders (by layer)", &drawing_.colliders);
    ImGui::Checkbox("trigger volumes (by layer)", &drawing_.triggers);
    ImGui::Checkbox("camera frustum from above", &drawing_.cameraFrustum);
    ImGui::TextDisabled("Drawings stay on when the inspector closes.");
}

}  // namespace plat
