#pragma once
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace plat {

// The saved record's JSON form: one object on one line, no spaces, members in the order the
// caller gives. Integers are written in decimal; 32-bit floats in the shortest decimal that
// reads back to the same float (std::to_chars), with ".0" added to whole values ("100.0",
// "-0.0") so the text keeps a float's kind and the sign of zero; bools as true / false;
// strings escaped. Example: {"maxHp":100.0,"hp":99.5,"level":3,"shield":false,"name":"a\"b"}
//
// Reading accepts any JSON number form for a numeric field (100, 100.0, 1e2). Nothing here
// throws or logs: every failure comes back as text that starts with the JSON path
// ("/hp: ...") for the caller to log with the file or key it came from.
class RecordJson {
public:
    using Value = std::variant<int, float, bool, std::string>;
    struct Member {
        std::string key;
        Value value;
    };

    // A record field bound to the variable that holds it. One list of fields serves both
    // directions, so the names and the order are written down once.
    using Target = std::variant<int*, float*, bool*, std::string*>;
    struct Field {
        std::string_view key;
        Target target;
    };

    struct Text {
        std::string json;  // empty when error is set
        std::string
            error;  // why nothing was written: a NaN or infinite float, a string that is not UTF-8
        bool ok() const { return error.empty(); }
    };
    static Text write(std::span<const Member> members);
    static Text write(std::span<const Field> fields);

    // A member as read, before a field gives it a type.
    enum class Kind { Null, Bool, Number, String, Array, Object };
    struct Found {
        Kind kind = Kind::Null;
        bool boolean = false;
        std::string text;  // a string's content, or a number exactly as written

        // False with the reason in `why` when the value is not of that type or does not fit:
        // an int takes any integral number within 32 bits (3, 3.0, 3e0); a float any number
        // within +-3.4e38 (smaller than the least denormal reads as zero of that sign).
        bool toInt(int& out, std::string& why) const;
        bool toFloat(float& out, std::string& why) const;
        bool toBool(bool& out, std::string& why) const;
        bool toString(std::string& out, std::string& why) const;
    };
    struct Parsed {
        std::map<std::string, Found, std::less<>> members;  // a repeated key: the last one
        std::string error;  // invalid JSON, or not an object; members is then empty
        bool ok() const { return error.empty(); }
    };
    static Parsed parse(std::string_view json);

    // Sets the fields that json names and leaves the others as they are; members that match
    // no field are ignored. If json is not a JSON object or any member named by a field has
    // the wrong type, no field is changed and the error is returned; empty on success.
    static std::string read(std::string_view json, std::span<const Field> fields);

    static const char* kindName(Kind kind);
};

}  // namespace plat
