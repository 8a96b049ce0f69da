/*
 * Turns bound variables into one line of JSON and back. Writing copies each field's value into a
 * member list, then appends the members to one string and drops it all at the first value JSON
 * cannot hold. Reading lets nlohmann's SAX parser drive a collector that keeps the top-level
 * members as untyped values, with numbers still as text, and a second step converts them to the
 * types of the fields that name them. Variables are assigned after every conversion has succeeded,
 * and a failure comes back as text starting with the JSON path.
 */
#include "platform/store/RecordJson.h"

#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Portable.h"

namespace plat {
namespace {

using json = nlohmann::json;

// One step of a JSON pointer (RFC 6901): "~" and "/" inside a key are escaped.
std::string pointerStep(std::string_view key) {
    // One pass over the key, so the "~" of an escape just written is not escaped again: "a/b~c"
    // becomes "/a~1b~0c".
    std::string out = "/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// A key or string value as a JSON string literal; false when it is not valid UTF-8.
bool quote(std::string_view text, std::string& out) {
    // The strict handler makes dump() throw on bad UTF-8 before anything is appended, so out is
    // unchanged on failure. Valid non-ASCII text stays as UTF-8 because ensure_ascii is false.
    try {
        out += json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::strict);
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// Shortest round-trip form; whole values get ".0" because a JSON reader hands "-0" over as
// the integer 0, which would lose the sign.
bool appendFloat(float v, std::string& out) {
    // JSON has no literal for NaN or infinity, so they are refused before out is touched.
    if (!std::isfinite(v)) return false;
    char buf[32];
    const auto [end, ec] = toChars(buf, buf + sizeof buf, v);
    assert(ec == std::errc());
    // The length comes from end; the buffer is not read as a terminated string.
    const std::string_view text(buf, static_cast<size_t>(end - buf));
    out += text;
    // "100" becomes "100.0", while text that already has a point or an exponent, such as "0.5", is
    // left alone.
    if (text.find_first_not_of("-0123456789") == std::string_view::npos) out += ".0";
    return true;
}

// Decimal exponent of a number's leading digit, enough to tell a value that overflowed a
// float (about 38 and up) from one that underflowed it (about -45 and down).
long decimalMagnitude(std::string_view text) {
    // Expects text in JSON number form, so text[0] exists and an "e" is followed by a digit or a
    // sign. "1e39" gives 1 + 39 = 40, and "0.001e-50" gives -2 - 50 = -52.
    size_t i = text[0] == '-' ? 1 : 0;
    long magnitude = 0;
    bool seenDigit = false;
    long leadingFractionZeros = 0;
    // A leading zero is not counted, so the "0" of "0.05" leaves the magnitude at 0 and the
    // fraction decides it.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (text[i] != '0' || seenDigit) {
            seenDigit = true;
            ++magnitude;
        }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Digits after the first nonzero one do not move the leading digit, but they must
            // still be walked to reach the exponent.
            if (seenDigit) continue;
            if (text[i] == '0')
                ++leadingFractionZeros;
            else
                seenDigit = true;
        }
    }
    if (magnitude == 0) magnitude = -leadingFractionZeros;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        long exponent = 0;
        // std::from_chars does not accept a leading "+", so it is stepped over; a "-" is parsed as
        // part of the number.
        std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(),
                        exponent);
        magnitude += exponent;
    }
    return magnitude;
}

// Collects the members of the top-level object; what lies deeper is only walked so that
// errors can name their path.
class Collector {
public:
    using Found = RecordJson::Found;
    using Kind = RecordJson::Kind;

    std::map<std::string, Found, std::less<>> members;
    // Set before a handler returns false, which is what stops the parser.
    std::string error;

    bool null() { return value({Kind::Null, false, {}}); }
    bool boolean(bool v) { return value({Kind::Bool, v, {}}); }
    bool number_integer(json::number_integer_t v) {
        return value({Kind::Number, false, std::to_string(v)});
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return value({Kind::Number, false, std::to_string(v)});
    }
    // Keeps the source text, not the parsed double, so a float field is rounded once, straight
    // from the decimal digits. Integers too large for 64 bits arrive here as well.
    bool number_float(json::number_float_t, const std::string& text) {
        return value({Kind::Number, false, text});
    }
    bool string(std::string& v) { return value({Kind::String, false, std::move(v)}); }
    bool binary(json::binary_t&) {
        return value({Kind::Null, false, {}});
    }  // not produced by text JSON

    bool start_object(std::size_t) { return open(Kind::Object); }
    bool start_array(std::size_t) { return open(Kind::Array); }
    // A key can arrive only inside an object, so there is a frame to hold it. It stays there until
    // the next key, for begin() to store under and path() to name.
    bool key(std::string& k) {
        frames_.back().key = std::move(k);
        frames_.back().inMember = true;
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Drop nlohmann's "[json.exception.parse_error.101] " prefix; keep the line and column.
        std::string what = e.what();
        // rfind at position 0 tests for the prefix, and cut + 2 skips the bracket and the space
        // after it.
        if (const size_t cut = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && cut != std::string::npos)
            what.erase(0, cut + 2);
        error = path() + ": invalid JSON: " + what;
        return false;
    }

private:
    struct Frame {
        bool array = false;
        std::string key;        // the member being read, in an object
        bool inMember = false;  // between a key and the end of its value
        size_t index = 0;       // the element being read, in an array
    };
    // One frame for each object or array still open, outermost first; empty before the root opens
    // and after it closes.
    std::vector<Frame> frames_;

    // Where the parser is: the innermost member or element being read.
    std::string path() const {
        // While the 1 in {"a":[5,{"b":1}]} is read, the frames give "/a/1/b". An object between
        // members has no current key, so the path stops at that object.
        std::string p;
        for (const Frame& f : frames_) {
            if (f.array)
                p += "/" + std::to_string(f.index);
            else if (f.inMember)
                p += pointerStep(f.key);
            else
                break;
        }
        return p.empty() ? "/" : p;
    }

    // Called at every value: a scalar, or the start of an object or array.
    bool begin(Found&& found) {
        // With no frame open this value is the root, and anything but an object ends the parse
        // here.
        if (frames_.empty()) {
            if (found.kind == Kind::Object) return true;
            error = std::string("/: expected an object, found ") + RecordJson::kindName(found.kind);
            return false;
        }
        // One open frame means a direct member of the root. A nested object or array is recorded
        // by kind alone, so a field that names it gets "found an array" instead of being treated
        // as absent.
        if (frames_.size() == 1) members.insert_or_assign(frames_.back().key, std::move(found));
        return true;
    }
    // Marks the value complete in its parent: an array moves to its next index, an object leaves
    // its member. After the root closes there is no parent.
    void end() {
        if (frames_.empty()) return;
        if (frames_.back().array)
            ++frames_.back().index;
        else
            frames_.back().inMember = false;
    }
    bool value(Found&& found) {
        if (!begin(std::move(found))) return false;
        end();
        return true;
    }
    // begin() must run before the push, since it looks at the parent's frame to decide where the
    // value belongs.
    bool open(Kind kind) {
        if (!begin({kind, false, {}})) return false;
        frames_.push_back({kind == Kind::Array, {}, false, 0});
        return true;
    }
    // The container's own frame goes first, so that end() advances its parent. Closing the array
    // in {"a":[1,2]} ends member "a" of the root.
    bool close() {
        frames_.pop_back();
        end();
        return true;
    }
};

// Picks the reader by the variable's type. On false, why holds the reason and out is unchanged.
template <class T>
bool convert(const RecordJson::Found& found, T& out, std::string& why) {
    if constexpr (std::is_same_v<T, int>)
        return found.toInt(out, why);
    else if constexpr (std::is_same_v<T, float>)
        return found.toFloat(out, why);
    else if constexpr (std::is_same_v<T, bool>)
        return found.toBool(out, why);
    else
        return found.toString(out, why);
}

// Compares every pair, which suits short field lists. It is called from asserts, so a build with
// NDEBUG leaves it unused.
[[maybe_unused]] bool keysUnique(std::span<const RecordJson::Field> fields) {
    for (size_t i = 0; i < fields.size(); ++i)
        for (size_t j = i + 1; j < fields.size(); ++j)
            if (fields[i].key == fields[j].key) return false;
    return true;
}

}  // namespace

// The names carry their article because they are placed straight after "found " in messages.
const char* RecordJson::kindName(Kind kind) {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "?";
}

RecordJson::Text RecordJson::write(std::span<const Member> members) {
    Text result;
    std::string& out = result.json;
    out.reserve(32 + members.size() * 24);
    out += '{';
    for (const Member& m : members) {
        // Past the opening brace, any length over 1 means a member has already been written.
        if (out.size() > 1) out += ',';
        if (!quote(m.key, out)) {
            // out refers to result.json, so this assignment also discards the partial text, and
            // the caller never sees half an object.
            result = {{}, pointerStep(m.key) + ": the key is not valid UTF-8"};
            return result;
        }
        out += ':';
        bool ok = true;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The branches test the exact alternative type, so a bool is written as a word and
                // not as 0 or 1.
                if constexpr (std::is_same_v<T, int>)
                    out += std::to_string(v);
                else if constexpr (std::is_same_v<T, float>)
                    ok = appendFloat(v, out);
                else if constexpr (std::is_same_v<T, bool>)
                    out += v ? "true" : "false";
                else
                    ok = quote(v, out);
            },
            m.value);
        if (!ok) {
            const bool isFloat = std::holds_alternative<float>(m.value);
            result = {{},
                      pointerStep(m.key) +
                          (isFloat ? ": the value is not a finite number, and JSON has none"
                                   : ": the string is not valid UTF-8")};
            return result;
        }
    }
    out += '}';
    return result;
}

RecordJson::Text RecordJson::write(std::span<const Field> fields) {
    assert(keysUnique(fields) && "a record names each field once");
    std::vector<Member> members;
    members.reserve(fields.size());
    // Takes a snapshot of each variable, strings included; the variables themselves are not
    // changed.
    for (const Field& f : fields)
        std::visit(
            [&](auto* p) {
                assert(p && "a bound field points at its variable");
                members.push_back({std::string(f.key), Value(*p)});
            },
            f.target);
    return write(members);
}

RecordJson::Parsed RecordJson::parse(std::string_view text) {
    Parsed result;
    Collector collector;
    bool ok = false;
    // Syntax errors arrive through parse_error() and a false return. The catch covers exceptions
    // thrown along the way, keeping the promise that nothing here throws for bad input.
    try {
        ok = json::sax_parse(text.begin(), text.end(), &collector, json::input_format_t::json,
                             /*strict=*/true);
    } catch (const std::exception& e) {
        collector.error = std::string("/: invalid JSON: ") + e.what();
    }
    if (!ok) {
        // Parsed::ok() tests for an empty error, so a failure must leave some text. Members
        // collected before the failure are not handed over.
        result.error =
            collector.error.empty() ? std::string("/: invalid JSON") : std::move(collector.error);
        return result;
    }
    result.members = std::move(collector.members);
    return result;
}

std::string RecordJson::read(std::string_view text, std::span<const Field> fields) {
    assert(keysUnique(fields) && "a record names each field once");
    const Parsed parsed = parse(text);
    if (!parsed.ok()) return parsed.error;

    // Convert everything first, apply only when all of it fits: a record is never half-read.
    std::vector<std::pair<const Field*, Value>> staged;
    staged.reserve(fields.size());
    for (const Field& f : fields) {
        const auto it = parsed.members.find(f.key);
        // A field missing from the JSON is not staged, so its variable keeps its value.
        if (it == parsed.members.end()) continue;
        std::string why;
        bool ok = true;
        std::visit(
            [&](auto* p) {
                // The temporary has the variable's own type, and convert() fills it instead of *p.
                // With a good "hp" followed by "level":"x", the call returns "/level: expected an
                // integer, found a string" and hp is untouched.
                std::remove_pointer_t<decltype(p)> v{};
                ok = convert(it->second, v, why);
                if (ok) staged.emplace_back(&f, Value(std::move(v)));
            },
            f.target);
        if (!ok) return pointerStep(f.key) + ": " + why;
    }
    // Each value was staged from the same target's type, so std::get finds the matching
    // alternative and this pass cannot stop halfway on a mismatch.
    for (auto& entry : staged) {
        Value& value = entry.second;
        std::visit(
            [&](auto* p) { *p = std::get<std::remove_pointer_t<decltype(p)>>(std::move(value)); },
            entry.first->target);
    }
    return {};
}

bool RecordJson::Found::toInt(int& out, std::string& why) const {
    if (kind != Kind::Number) {
        why = std::string("expected an integer, found ") + kindName(kind);
        return false;
    }
    const char* first = text.data();
    const char* last = first + text.size();
    long long whole = 0;
    // Handles plain integers. "3.0" stops at the point, so end != last and it falls through to the
    // double path, as does an integer too large for long long.
    if (auto [end, ec] = std::from_chars(first, last, whole); ec == std::errc() && end == last) {
        if (whole < INT_MIN || whole > INT_MAX) {
            why = "expected a 32-bit integer, found " + text;
            return false;
        }
        out = static_cast<int>(whole);
        return true;
    }
    double d = 0;
    const auto [end, ec] = fromChars(first, last, d);
    // A double holds every 32-bit integer exactly, so "1e2" gives 100 and "3.5" fails the trunc
    // test. The range test must precede the cast, which is undefined for a double outside int.
    if (ec != std::errc() || end != last || d != std::trunc(d) || d < INT_MIN || d > INT_MAX) {
        why = "expected a 32-bit integer, found " + text;
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

bool RecordJson::Found::toFloat(float& out, std::string& why) const {
    if (kind != Kind::Number) {
        why = std::string("expected a number, found ") + kindName(kind);
        return false;
    }
    const char* first = text.data();
    const char* last = first + text.size();
    float f = 0;
    const auto [end, ec] = fromChars(first, last, f);
    // The same error code covers too large and too small. "1e39" has magnitude 40 and is refused;
    // "-1e-50" has 1 - 50 = -49 and reads as -0.0.
    if (ec == std::errc::result_out_of_range && end == last) {
        if (decimalMagnitude(text) > 0) {
            why = "the number " + text + " is beyond a 32-bit float (at most 3.4028235e38)";
            return false;
        }
        out = text[0] == '-' ? -0.0f : 0.0f;
        return true;
    }
    if (ec != std::errc() || end != last) {
        why = "expected a number, found " + text;
        return false;
    }
    out = f;
    return true;
}

// The numbers 0 and 1 are not taken as booleans.
bool RecordJson::Found::toBool(bool& out, std::string& why) const {
    if (kind != Kind::Bool) {
        why = std::string("expected true or false, found ") + kindName(kind);
        return false;
    }
    out = boolean;
    return true;
}

// An empty string is a valid value; null is refused like any other kind.
bool RecordJson::Found::toString(std::string& out, std::string& why) const {
    if (kind != Kind::String) {
        why = std::string("expected a string, found ") + kindName(kind);
        return false;
    }
    out = text;
    return true;
}

}  // namespace plat
