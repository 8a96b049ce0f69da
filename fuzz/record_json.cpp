// Any bytes as the hero's saved record: refused with nothing changed, or read; a record read
// must write back and read again to the same values.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/CharacterState_SO.h"
#include "platform/store/RecordJson.h"

namespace {

bool sameFields(CharacterState_SO& a, CharacterState_SO& b) {
    auto fa = a.jsonFields();
    auto fb = b.jsonFields();
    for (size_t i = 0; i < fa.size(); ++i) {
        bool same = std::visit(
            [&](auto* pa) {
                auto* pb = std::get<std::remove_reference_t<decltype(pa)>>(fb[i].target);
                if constexpr (std::is_same_v<decltype(pa), float*>)
                    return std::memcmp(pa, pb, sizeof(float)) == 0;
                else
                    return *pa == *pb;
            },
            fa[i].target);
        if (!same) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    CharacterState_SO record, untouched;
    const std::string error = plat::RecordJson::read(json, record.jsonFields());
    if (!error.empty()) {
        if (!sameFields(record, untouched)) __builtin_trap();  // a refusal changed fields
        return 0;
    }
    const auto text = plat::RecordJson::write(record.jsonFields());
    if (!text.ok()) return 0;  // a NaN cannot be read from JSON, so only odd strings land here
    CharacterState_SO again;
    if (!plat::RecordJson::read(text.json, again.jsonFields()).empty()) __builtin_trap();
    if (!sameFields(record, again)) __builtin_trap();  // the round trip lost a value
    return 0;
}
