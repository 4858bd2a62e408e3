#include "xchglib/ieUtils/IECustomColumns.h"

#include "xchglib/ieUtils/IETextUtils.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace {

constexpr uint64_t K(int kind) { return uint64_t(1) << kind; }

const TIECustomColumnDef* FindDef(int id) {
    for (const TIECustomColumnDef& def : CustomTextColumnTable())
        if (def.id == id) return &def;
    return nullptr;
}

bool HasKind(const TIECustomColumnDef& def, int kind) {
    return kind >= 0 && (def.kinds & IEUtils::BitOf(static_cast<unsigned>(kind))) != 0;
}

void AppendColumn(TIECustomColumnList& list, int id) {
    TIECustomColumn column;
    column.id = id;
    list.push_back(column);
}

// Pieces between commas, trimmed; an empty text is one empty piece.
CIETextList SplitAtCommas(const CZulString& text) {
    CIETextList tokens;
    IEUtils::SplitByChar(text, tokens, L',', CZulString());
    return tokens;
}

// One text per listed column of the catalogue, joined by the separator.
template <class Text>
CZulString& JoinColumns(CZulString& out, const TIECustomColumnList& list, wchar_t separator, Text text) {
    out.Empty();
    for (const TIECustomColumn& column : list) {
        const TIECustomColumnDef* def = FindDef(column.id);
        if (!def) continue;
        if (!out.IsEmpty()) out += separator;
        out += text(*def);
    }
    return out;
}

} // namespace

const std::vector<TIECustomColumnDef>& CustomTextColumnTable() {
    static const std::vector<TIECustomColumnDef> table = {
        {L"Name", 0, K(0) | K(1) | K(2)},
        {L"Lat(North)", 1, K(0) | K(1) | K(2)},
        {L"Lon(East)", 2, K(0) | K(1) | K(2)},
        {L"Ht", 3, K(0) | K(1) | K(2) | K(8)},
        {L"Ht(G)", 4, K(0) | K(1) | K(2) | K(8)},
        {L"Depth", 5, K(2) | K(7) | K(8)},
        {L"Notes", 6, K(0)},
        {L"Codes", 7, K(0) | K(1) | K(2) | K(3) | K(7) | K(8)},
        {L"Codes&Descriptions", 8, K(0)},
        {L"Codes&Strings", 9, K(0)},
        {L"Codes&Attributes", 10, K(0)},
        {L"FullCodes", 11, K(0)},
        {L"HRMS", 12, K(2) | K(8) | K(10)},
        {L"VRMS", 13, K(2) | K(8) | K(10)},
        {L"Date", 14, K(2) | K(7) | K(8)},
        {L"Time", 15, K(2) | K(7) | K(8)},
        {L"HDOP", 17, K(2) | K(8)},
        {L"PDOP", 16, K(2) | K(8)},
        {L"VDOP", 18, K(2) | K(8)},
        {L"Solution Type", 20, K(2) | K(8)},
        {L"VEZ satellites", 21, K(2) | K(8)},
        {L"GLONASS satellites", 22, K(2) | K(8)},
        {L"GALILEO satellites", 126, K(2) | K(8)},
        {L"BEIDOU satellites", 127, K(2) | K(8)},
        {L"SBAS satellites", 129, K(2) | K(8)},
        {L"QZSS satellites", 128, K(2) | K(8)},
        {L"HI/Base Ant. Ht.", 23, K(3) | K(7) | K(8)},
        {L"Backsight Pt", 24, K(3)},
        {L"Instrument/Base Point", 25, K(3) | K(7) | K(8)},
        {L"HR/Ant Ht.", 26, K(2) | K(3) | K(7) | K(8)},
        {L"Design Point", 27, K(3)},
        {L"Staked Point", 28, K(3)},
        {L"Cut", 29, K(3)},
        {L"Fill", 30, K(3)},
        {L"Cut(Fill)", 31, K(3)},
        {L"Tolerance", 125, K(3)},
        {L"Time Stamp", 32, K(3) | K(7) | K(8)},
        {L"Station", 33, K(3) | K(7)},
        {L"Offset Direction", 34, K(3) | K(7)},
        {L"Offset Distance", 35, K(3) | K(7)},
        {L"Design North", 36, K(3)},
        {L"Design East", 37, K(3)},
        {L"Design Elevation", 38, K(3)},
        {L"Station North", 39, K(3)},
        {L"Station East", 40, K(3)},
        {L"Station Elevation", 41, K(3)},
        {L"Delta North", 42, K(3) | K(8)},
        {L"Delta East", 43, K(3) | K(8)},
        {L"Delta Elevation", 44, K(3) | K(8)},
        {L"Internal Chainage", 45, K(3)},
        {L"Chainage", 46, K(3)},
        {L"PTL Distance", 47, K(3)},
        {L"Delta H", 48, K(3)},
        {L"Template Name", 49, K(4)},
        {L"Road Side", 50, K(4)},
        {L"Chainage", 51, K(4)},
        {L"Offset From CL", 52, K(4)},
        {L"Offset From Prev. Seg.", 53, K(4)},
        {L"Absolute Height", 54, K(4)},
        {L"Height From CL", 55, K(4)},
        {L"Height From Prev. Seg.", 56, K(4)},
        {L"Code", 57, K(4)},
        {L"Cut", 58, K(4)},
        {L"Fill", 59, K(4)},
        {L"General Prefix", 60, K(5)},
        {L"Code Separator", 62, K(5)},
        {L"Code", 61, K(5) | K(6)},
        {L"String Separator", 66, K(5)},
        {L"Code String", 65, K(5)},
        {L"Control Code Separator", 64, K(5)},
        {L"Control Code", 63, K(5)},
        {L"Note Separator", 68, K(5)},
        {L"Note", 67, K(5)},
        {L"Attribute Name Separator", 70, K(5)},
        {L"Attribute Name", 69, K(5)},
        {L"Attribute Value Separator", 72, K(5)},
        {L"Attribute Value", 71, K(5)},
        {L"Description", 73, K(6)},
        {L"Code Type", 74, K(6)},
        {L"Layer Name", 75, K(0) | K(1) | K(2) | K(6)},
        {L"Layer Color", 76, K(6)},
        {L"Layer Point Symbol", 77, K(6)},
        {L"Layer Line Style", 78, K(6)},
        {L"Layer Line Width", 79, K(6)},
        {L"Layer Area Style", 80, K(6)},
        {L"Layer Area Transparency", 81, K(6)},
        {L"Code Point Symbol", 82, K(6)},
        {L"Code Point Color", 83, K(6)},
        {L"Code Line Style", 84, K(6)},
        {L"Code Line Width", 85, K(6)},
        {L"Code Line Color", 86, K(6)},
        {L"Code Area Style", 87, K(6)},
        {L"Code Area Color", 88, K(6)},
        {L"Code Area Transparency", 89, K(6)},
        {L"Code Attribute Prompt", 90, K(6)},
        {L"Lat", 91, K(0) | K(1) | K(8)},
        {L"Lon", 92, K(0) | K(1) | K(8)},
        {L"X", 93, K(0) | K(1)},
        {L"Y", 94, K(0) | K(1)},
        {L"Z", 95, K(0) | K(1)},
        {L"Northing", 96, K(0) | K(1) | K(8)},
        {L"Easting", 97, K(0) | K(1) | K(8)},
        {L"Geoid Separation", 98, K(0) | K(1) | K(10)},
        {L"Combined Scale Factor", 99, K(0) | K(1) | K(10)},
        {L"Target Point", 100, K(7) | K(8)},
        {L"Azimuth", 101, K(7) | K(8)},
        {L"Slope Distance", 102, K(7) | K(8)},
        {L"Horizontal Angle", 103, K(7)},
        {L"Zenith Angle", 104, K(7)},
        {L"TS Type", 105, K(7)},
        {L"Vertical Angle", 106, K(7) | K(8)},
        {L"Horizontal Distance", 107, K(7)},
        {L"Vertical Distance", 108, K(7)},
        {L"Offset Height", 109, K(7)},
        {L"Base Antenna Type", 110, K(8)},
        {L"Rover Antenna Type", 111, K(8)},
        {L"DX", 112, K(8)},
        {L"DY", 113, K(8)},
        {L"DZ", 114, K(8)},
        {L"SigmaX", 115, K(8)},
        {L"SigmaY", 116, K(8)},
        {L"SigmaZ", 117, K(8)},
        {L"CorXY", 118, K(8)},
        {L"CorXZ", 119, K(8)},
        {L"CorYZ", 120, K(8)},
        {L"CovXY", 121, K(8)},
        {L"CovXZ", 122, K(8)},
        {L"CovYZ", 123, K(8)},
        {L"Epochs count", 124, K(8)},
        {L"Physical Station ID", 130, K(2) | K(8)},
        {L"Virtual Station ID", 131, K(2) | K(8)},
    };
    return table;
}

namespace IEUtils {

int FindColumnIndex(int columnId, const TIECustomColumnList& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == columnId) return static_cast<int>(i);
    return -1;
}

CZulString& GetColumnName(CZulString& out, int id) {
    const TIECustomColumnDef* def = FindDef(id);
    out = def ? CZulString(def->caption) : CZulString();
    return out;
}

bool IsColumnForDataType(int id, int kind) {
    const TIECustomColumnDef* def = FindDef(id);
    return def && HasKind(*def, kind);
}

int GetColumnIdByName(const CZulString& caption) {
    for (const TIECustomColumnDef& def : CustomTextColumnTable())
        if (caption == def.caption) return def.id;
    return kIENoColumnId;
}

CZulString& ColumnListToText(CZulString& out, const TIECustomColumnList& list, wchar_t separator) {
    return JoinColumns(out, list, separator, [](const TIECustomColumnDef& def) { return CZulString(def.caption); });
}

CZulString& ColumnListToIdText(CZulString& out, const TIECustomColumnList& list) {
    return JoinColumns(out, list, L',', [](const TIECustomColumnDef& def) {
        CZulString number;
        return IntToString(number, def.id);
    });
}

bool AreColumnListsEqual(const TIECustomColumnList& a, const TIECustomColumnList& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].id != b[i].id) return false;
    return true;
}

void AddColumnsForDataType(TIECustomColumnList& list, int kind) {
    for (const TIECustomColumnDef& def : CustomTextColumnTable())
        if (HasKind(def, kind)) AppendColumn(list, def.id);
}

void AddColumnsForDataTypeOnly(TIECustomColumnList& list, int kind, int otherKind) {
    for (const TIECustomColumnDef& def : CustomTextColumnTable())
        if (HasKind(def, kind) && !HasKind(def, otherKind)) AppendColumn(list, def.id);
}

bool ParseColumnNames(const CZulString& text, TIECustomColumnList& list, int kind) {
    const std::vector<CZulString> tokens = SplitAtCommas(text);
    list.clear();
    for (const CZulString& token : tokens) {
        for (const TIECustomColumnDef& def : CustomTextColumnTable()) {
            if (token == def.caption && HasKind(def, kind)) {
                AppendColumn(list, def.id);
                break;
            }
        }
    }
    return list.size() == tokens.size();
}

void ParseColumnIds(const CZulString& text, TIECustomColumnList& list) {
    list.clear();
    for (const CZulString& token : SplitAtCommas(text)) {
        int id = 0;
        if ((token.IsEmpty() || TextToInt32(token, id)) && FindDef(id)) AppendColumn(list, id);
    }
}

CZulString& FitTextToColumn(CZulString& out, const TIECustomColumn& column, const CZulString& text) {
    out = text;
    if (column.width <= 0) return out;
    out.Trim();
    if (out.GetLength() > column.width) {
        out = out.Left(column.width);
    } else if (out.GetLength() < column.width) {
        const CZulString padding(L' ', column.width - out.GetLength());
        out = column.padRight ? out + padding : padding + out;
    }
    return out;
}

} // namespace IEUtils
