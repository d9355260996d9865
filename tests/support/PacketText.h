#pragma once
// Datapacket documents written by hand for the engine's tests, so that reading is checked against
// text that the engine's own writer did not produce.
#include <string>
#include <utility>
#include <vector>

namespace qel::test {

struct TPacketField {
    std::string name;
    int width;
};

// A UTF-8 datapacket; each row lists its attributes as written (values must be escaped already).
// pretty puts every element on its own indented line.
inline std::string fPacketText(const std::vector<TPacketField>& fields,
                               const std::vector<std::vector<std::pair<std::string, std::string>>>& rows,
                               bool pretty = false) {
    const std::string nl = pretty ? "\n" : "";
    const auto indent = [&](int depth) {
        return pretty ? std::string(static_cast<std::size_t>(depth) * 2, ' ') : "";
    };
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + nl;
    text += "<DATAPACKET Version=\"2.0\">" + nl + indent(1) + "<METADATA>" + nl + indent(2) + "<FIELDS>" + nl;
    for (const TPacketField& field : fields)
        text += indent(3) + "<FIELD attrname=\"" + field.name + "\" fieldtype=\"string\" width=\"" +
                std::to_string(field.width) + "\"/>" + nl;
    text += indent(2) + "</FIELDS>" + nl + indent(2) + "<PARAMS/>" + nl + indent(1) + "</METADATA>" + nl;
    text += indent(1) + "<ROWDATA>" + nl;
    for (const auto& row : rows) {
        text += indent(2) + "<ROW";
        for (const auto& [name, value] : row)
            text += " " + name + "=\"" + value + "\"";
        text += "/>" + nl;
    }
    text += indent(1) + "</ROWDATA>" + nl + "</DATAPACKET>" + nl;
    return text;
}

} // namespace qel::test
