/*
 * Draws a row for each readable reflected field of a component and turns typed text into field
 * changes. show walks from the component's own type up through its bases; row shows the live value
 * or the text being typed, and on Enter passes that text to SceneFile::setField. Drafts and
 * refusals are kept in maps between frames, because the rows are built anew on each call.
 */
#include "platform/inspector/FieldEditor.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <cstdio>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Value.h"
#include "platform/scene/SceneFile.h"
#include "platform/world/World.h"

namespace plat {
namespace {

// The value as a scene file would write it, where there is such a form; else "".
std::string jsonOf(const Value& v) {
    if (v.is<bool>()) return v.as<bool>() ? "true" : "false";
    if (v.is<int>()) return std::to_string(v.as<int>());
    if (v.is<float>()) return floatText(v.as<float>());
    if (v.is<std::string>()) {
        std::string out = "\"";
        for (char c : v.as<std::string>()) {
            // Quotes and backslashes get a backslash in front, so they do not end or alter the
            // JSON string.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    if (v.is<glm::vec2>()) return "[" + floatText(v.as<glm::vec2>().x) + ", " + floatText(v.as<glm::vec2>().y) + "]";
    if (v.is<glm::vec3>()) {
        const glm::vec3 p = v.as<glm::vec3>();
        return "[" + floatText(p.x) + ", " + floatText(p.y) + ", " + floatText(p.z) + "]";
    }
    if (v.is<glm::vec4>()) {
        const glm::vec4 p = v.as<glm::vec4>();
        return "[" + floatText(p.x) + ", " + floatText(p.y) + ", " + floatText(p.z) + ", " + floatText(p.w) + "]";
    }
    return "";
}

}  // namespace

void FieldEditor::show(World& world, Component& c) {
    for (const TypeInfo* t = c.typeInfo(); t; t = t->base()) {
        for (const FieldInfo& f : t->ownFields()) row(world, c, f);
    }
}

void FieldEditor::row(World& world, Component& c, const FieldInfo& f) {
    if (!f.get) return;
    const Value v = f.get(static_cast<Object*>(&c));
    // Every input box below has the label "##v"; the field's address keeps their ImGui ids apart.
    ImGui::PushID(&f);
    // The component's address is part of the key, so the same field on two components has separate
    // drafts and errors.
    const std::string key = std::to_string(reinterpret_cast<uintptr_t>(&c)) + "/" + f.name;
    const std::string current = jsonOf(v);
    // Properties and values without a scene-file form are shown, not edited.
    if (f.isProperty || f.readOnly || f.kind == FieldKind::List || f.kind == FieldKind::Record ||
        f.kind == FieldKind::Ref) {
        ImGui::TextDisabled("%s", f.name.c_str());
        ImGui::SameLine(160);
        ImGui::TextUnformatted(toText(v).c_str());
        ImGui::PopID();
        return;
    }
    auto draft = drafts_.find(key);
    const bool editing = draft != drafts_.end();
    // A draft wins over the live value, so a field the game keeps changing does not overwrite the
    // typing.
    std::string text = editing ? draft->second : current;
    ImGui::TextUnformatted(f.name.c_str());
    ImGui::SameLine(160);
    ImGui::SetNextItemWidth(-1);
    const bool entered = ImGui::InputText("##v", &text, ImGuiInputTextFlags_EnterReturnsTrue);
    if (ImGui::IsItemActive()) drafts_[key] = text;
    else if (editing && !entered) drafts_.erase(key);  // left without Enter: the live value shows again
    if (entered) {
        std::string error;
        if (SceneFile::setField(world, world.scenes(), c, f.name, text, "inspector", error)) errors_.erase(key);
        else errors_[key] = error;
        // Dropped after a refusal too: the box returns to the live value while the message stays
        // below it.
        drafts_.erase(key);
    }
    if (auto e = errors_.find(key); e != errors_.end()) ImGui::TextColored({1, 0.4f, 0.4f, 1}, "%s", e->second.c_str());
    ImGui::PopID();
}

}  // namespace plat
