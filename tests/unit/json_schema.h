// A JSON Schema validator for the tests that check the tool's JSON against
// the schemas in docs/.
#ifndef ZEBPARSE_TESTS_JSON_SCHEMA_H
#define ZEBPARSE_TESTS_JSON_SCHEMA_H

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// A validator for the part of JSON Schema that the schemas of docs/ use:
// $ref into $defs, oneOf, type, enum, minimum, properties, required,
// additionalProperties false and items. Returns what does not match, or "".
class Schema {
    using Json = nlohmann::json;

public:
    // Only a reference is kept, so the schema document must outlive this object; do not pass a
    // temporary.
    explicit Schema(const Json& root) : root_(root) {}

    // "$" stands for the whole value; each level down adds ".name" or "[i]", so a failure can read
    // "$.list[2]: lacks id".
    std::string check(const Json& value) const { return check(root_, value, "$"); }

private:
    // Follows references until a schema without one is reached: "#/$defs/key" leads to the entry
    // "key". The target replaces the referring schema, so keywords written beside $ref are
    // ignored. A reference of another form throws, since it is an error of the schema and not of
    // the value.
    const Json& resolve(const Json& schema) const {
        if (!schema.contains("$ref")) return schema;
        std::string ref = schema.at("$ref").get<std::string>();
        const std::string prefix = "#/$defs/";
        if (ref.compare(0, prefix.size(), prefix) != 0) throw std::runtime_error("ref " + ref);
        return resolve(root_.at("$defs").at(ref.substr(prefix.size())));
    }
    // An unsupported type name, "number" among them, throws instead of counting as a mismatch.
    // "integer" goes by how the number is stored, so 3.0 read as floating point does not match.
    static bool has_type(const Json& value, const std::string& type) {
        if (type == "object") return value.is_object();
        if (type == "array") return value.is_array();
        if (type == "string") return value.is_string();
        if (type == "integer") return value.is_number_integer();
        if (type == "null") return value.is_null();
        if (type == "boolean") return value.is_boolean();
        throw std::runtime_error("type " + type);
    }
    // Returns the first failure found, going depth first; an empty string means that the value
    // matches.
    std::string check(const Json& in, const Json& value, const std::string& at) const {
        const Json& schema = resolve(in);
        if (schema.contains("oneOf")) {
            // Exactly one alternative must match, so both 0 and 2 matches fail. The alternatives'
            // own failure texts are dropped and only the count is reported.
            int matching = 0;
            for (const Json& alternative : schema.at("oneOf"))
                if (check(alternative, value, at).empty()) ++matching;
            if (matching != 1) return at + ": matches " + std::to_string(matching) + " of oneOf";
        }
        if (schema.contains("type")) {
            // Either one type name or an array of them, where one match is enough.
            const Json& type = schema.at("type");
            bool ok = false;
            if (type.is_string())
                ok = has_type(value, type.get<std::string>());
            else
                for (const Json& t : type) ok = ok || has_type(value, t.get<std::string>());
            if (!ok) return at + ": not of type " + type.dump();
        }
        if (schema.contains("enum")) {
            bool ok = false;
            for (const Json& e : schema.at("enum")) ok = ok || e == value;
            if (!ok) return at + ": " + value.dump() + " not in " + schema.at("enum").dump();
        }
        // A value that is not a number passes here, as does one equal to the minimum.
        if (schema.contains("minimum") && value.is_number() &&
            value.get<double>() < schema.at("minimum").get<double>())
            return at + ": below the minimum";
        if (value.is_object()) {
            const Json properties = schema.value("properties", Json::object());
            // Required names are checked before any member is examined, so a missing member is
            // reported ahead of a bad one.
            for (const Json& name : schema.value("required", Json::array()))
                if (!value.contains(name.get<std::string>()))
                    return at + ": lacks " + name.get<std::string>();
            for (auto& [name, member] : value.items()) {
                // A member not listed is refused only when additionalProperties is literally
                // false; otherwise it is accepted unchecked.
                if (properties.contains(name)) {
                    std::string failure = check(properties.at(name), member, at + "." + name);
                    if (!failure.empty()) return failure;
                } else if (schema.value("additionalProperties", true) == false) {
                    return at + ": has " + name + ", which the schema does not list";
                }
            }
        }
        if (value.is_array() && schema.contains("items")) {
            // One schema serves every element; an empty array passes.
            for (size_t i = 0; i < value.size(); ++i) {
                std::string failure =
                    check(schema.at("items"), value[i], at + "[" + std::to_string(i) + "]");
                if (!failure.empty()) return failure;
            }
        }
        return "";
    }

    const Json& root_;
};

#endif
