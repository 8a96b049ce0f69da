#pragma once
#include <cstdint>

// The languages the game can tell apart in the user's locale.
enum class SystemLanguage : int32_t {
    Unknown = 0,
    English,
    ChineseSimplified,
    ChineseTraditional,
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Portuguese,
    Italian,
    Russian,
};
