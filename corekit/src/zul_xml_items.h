// Items of the base utilities' XML reader as the settings and class readers walk them.
#pragma once

#include "baseutil/zul_xml.h"

namespace zul_xml_items {

struct TItem {
    zul_text::CZulString name, attributes, text;
    // Character data carries the enclosing element's name and a text; start tags have none.
    bool IsText() const { return !text.IsEmpty(); }
    bool IsEnd() const { return !IsText() && name.GetLength() > 0 && name[0] == L'/'; }
    // "<name .../>": no end item follows.
    bool IsEmptyElement() const {
        return !IsText() && attributes.GetLength() > 0 && attributes[attributes.GetLength() - 1] == L'/';
    }
    bool Starts(const wchar_t* element) const { return !IsText() && name == element; }
};

inline bool Next(zul_xml::CZulXmlReader& reader, TItem& item) {
    return reader.ReadNextElement(item.name, item.attributes, item.text);
}

// Skips what is left of an element whose start item was just read.
inline void SkipElement(zul_xml::CZulXmlReader& reader, const TItem& start) {
    if (start.IsEmptyElement()) return;
    TItem item;
    for (int depth = 1; depth > 0 && Next(reader, item);) {
        if (item.IsEnd()) --depth;
        else if (!item.IsText() && !item.IsEmptyElement()) ++depth;
    }
}

} // namespace zul_xml_items
