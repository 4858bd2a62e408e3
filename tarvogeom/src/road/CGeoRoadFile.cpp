#include <cstring>
#include <string>
#include <vector>

#include "baseutil/zul_file.h"
#include "baseutil/zul_trace.h"
#include "rd3_bytes.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/road/CGeoRoad.h"

using namespace rd3_bytes;
using zul_text::CZulString;
using zul_util::CZulFile;

namespace {

constexpr const char* kSource = "GeoRoad";
constexpr int kHeaderSize = 218;
constexpr int kDirOffset = 98;
constexpr int kMaxEntries = 20;
constexpr int kBlockHeader = 18;
constexpr uint32_t kNoBlock = 0xFFFFFFFEu;
constexpr int kAppRecord = 78;

// Record size of each block type the reader knows; 0 for types it skips.
uint32_t RecordSize(uint16_t type) {
    switch (type) {
    case 1: return 48;
    case 2: return 16;
    case 3: return 40;
    case 4: return 28;
    case 11: return 16;
    case 12:
    case 13: return 24;
    case 20: return 78;
    case 21: return 70;
    case 22:
    case 23:
    case 26: return 16;
    case 24: return 24;
    case 25: return 82;
    case 27: return 40;
    case 29: return 102;
    case 31: return 4;
    default: return 0;
    }
}

// The shortest record of each type that still holds every value an element needs: arcs
// and spirals of older writers leave their trailing values off, nothing more.
uint32_t ShortestRecord(uint16_t type) {
    switch (type) {
    case 1: return 48;
    case 3: return 24;
    case 4: return 20;
    default: return 0;
    }
}

void PutName(uint8_t* p, const CZulString& text) {
    char16_t field[GEO_NAME_UNITS];
    geo_SetNameField(field, text.c_str());
    for (int i = 0; i < GEO_NAME_UNITS; ++i) PutU16(p + 2 * i, field[i]);
}

CZulString GetName(const uint8_t* p, int units = GEO_NAME_UNITS) {
    char16_t field[GEO_NAME_UNITS + 1] = {};
    const int n = units < GEO_NAME_CHARS ? units : GEO_NAME_CHARS;
    for (int i = 0; i < n; ++i) field[i] = GetU16(p + 2 * i);
    return geo_NameFieldText(field, n);
}

// Reads the fixed header of a road or plane file. The sizes on disk must match the fixed
// records: a name of 33 units and at most 20 directory entries.
bool ReadFileHeader(CZulFile& file, std::vector<uint8_t>& header, const char* signature, int entrySize) {
    header.assign(static_cast<size_t>(kDirOffset + kMaxEntries * entrySize), 0);
    if (!file.IsOpen() || file.Read(header.data(), 30) != 30) return false;
    char stored[17] = {};
    std::memcpy(stored, header.data(), 16);
    if (std::strcmp(stored, signature) != 0) return false;
    const uint16_t n = GetU16(header.data() + 28);
    if (n != GEO_NAME_UNITS) return false;
    const unsigned nameBytes = 2u * (n + 1);
    if (file.Read(header.data() + 30, nameBytes) != nameBytes) return false;
    PutU16(header.data() + 28 + 2 * n, 0);
    const uint16_t count = GetU16(header.data() + 96);
    if (count > kMaxEntries) return false;
    const unsigned dirBytes = static_cast<unsigned>(count * entrySize);
    return file.Read(header.data() + kDirOffset, dirBytes) == dirBytes;
}

int GetInternalName(const CZulString& fileName, wchar_t* out, const char* signature, int entrySize) {
    CZulFile file;
    std::vector<uint8_t> header;
    if (!file.Open(fileName, zul_util::ZUL_FILE_OPEN_READ) || !ReadFileHeader(file, header, signature, entrySize))
        return 0;
    const CZulString text = GetName(header.data() + 30);
    std::wcsncpy(out, text.c_str(), GEO_NAME_UNITS);
    out[GEO_NAME_CHARS] = 0;
    return 1;
}

// Collects a chain's blocks in memory; each block names the one before it and, once the
// next one starts, the one after it.
struct ChainWriter {
    std::vector<uint8_t>& out;
    uint32_t base;
    uint32_t previous = kNoBlock;

    uint8_t* Block(uint16_t type, uint32_t dataSize, size_t extra) {
        const uint32_t at = base + static_cast<uint32_t>(out.size());
        if (previous != kNoBlock) PutU32(out.data() + (previous - base) + 10, at);
        const size_t start = out.size();
        out.resize(start + kBlockHeader + dataSize + extra, 0);
        uint8_t* h = out.data() + start;
        PutU16(h, type);
        PutU32(h + 2, kBlockHeader);
        PutU32(h + 6, dataSize);
        PutU32(h + 10, kNoBlock);
        PutU32(h + 14, previous);
        previous = at;
        return h + kBlockHeader;
    }
};

} // namespace

int georoad_GetInternalName(const CZulString& fileName, wchar_t* name) {
    return GetInternalName(fileName, name, "Orvane RD3", 6);
}

int geoplane_GetInternalName(const CZulString& fileName, wchar_t* name) {
    return GetInternalName(fileName, name, "Orvane PL3", 10);
}

int CGeoRoad::WriteElements(CZulFile& file, uint8_t* header, uint16_t& entryIndex) {
    const int64_t position = file.GetPosition();
    if (position < 0) return 0;
    std::vector<uint8_t> body;
    auto entry = [&](uint16_t kind) {
        if (entryIndex >= kMaxEntries) return false;
        uint8_t* e = header + kDirOffset + 6 * entryIndex++;
        PutU16(e, kind);
        PutU32(e + 2, static_cast<uint32_t>(position + static_cast<int64_t>(body.size())));
        return true;
    };
    const uint32_t base = static_cast<uint32_t>(position);
    // Element and application counts are 16-bit on disk: more would be cut off unnoticed.
    if (applications.size() > 0xFFFF) return 0;
    for (const CGeoTemplate& t : templates)
        if (t.NumberElements() > 0xFFFF) return 0;
    if (!horz.empty()) {
        if (!entry(1)) return 0;
        ChainWriter chain{body, base};
        uint8_t* r = chain.Block(1, 48, 0);
        CGeoPoint start = startPoint;
        PutF64(r, start.Northing());
        PutF64(r + 8, start.Easting());
        PutF64(r + 16, start.Elevation());
        PutF64(r + 24, startAzimuth);
        PutF64(r + 32, startStation);
        PutF64(r + 40, stationInterval);
        for (const HorzElement& e : horz) {
            Geometry g = e.geometry;
            if (e.kind == georoad_HorzLine) {
                CGeoLine& line = std::get<CGeoLine>(g);
                r = chain.Block(2, 16, 0);
                PutF64(r, line.GridAzimuth());
                PutF64(r + 8, line.GridHDistance());
            } else if (e.kind == georoad_HorzArc) {
                CGeoArc& arc = std::get<CGeoArc>(g);
                r = chain.Block(4, 28, 0);
                PutU32(r, arc.Direction() == geodef_Clockwise ? 1 : 0);
                PutF64(r + 4, arc.Radius());
                PutF64(r + 12, arc.GridArcLength());
                PutF64(r + 20, arc.EntryAzimuth());
            } else {
                CGeoSpiral& s = e.kind == georoad_HorzEntrySpiral
                                    ? static_cast<CGeoSpiral&>(std::get<CGeoEntrySpiral>(g))
                                    : static_cast<CGeoSpiral&>(std::get<CGeoExitSpiral>(g));
                r = chain.Block(3, 40, 0);
                PutU32(r, e.kind == georoad_HorzEntrySpiral ? 1 : 0);
                PutU32(r + 4, s.Direction() == geodef_Clockwise ? 1 : 0);
                PutF64(r + 8, s.Radius());
                PutF64(r + 16, s.Length());
                PutF64(r + 24, s.EntryAzimuth());
                PutF64(r + 32, s.Radius2());
            }
        }
    }
    if (!vert.empty()) {
        if (!entry(2)) return 0;
        ChainWriter chain{body, base};
        chain.Block(10, 8, 0);
        for (const VertElement& v : vert) {
            const bool curve = v.kind != georoad_VertPoint;
            uint8_t* r = chain.Block(static_cast<uint16_t>(11 + v.kind), curve ? 24 : 16, 0);
            PutF64(r, v.pviStation);
            PutF64(r + 8, v.pviElevation);
            if (curve) PutF64(r + 16, v.definitionLength);
        }
    }
    if (!templates.empty()) {
        if (!entry(5)) return 0;
        ChainWriter chain{body, base};
        for (const CGeoTemplate& t : templates) {
            const int count = t.NumberElements();
            uint8_t* r = chain.Block(21, 70, static_cast<size_t>(count) * RD3_ELEMENT_SIZE);
            PutName(r, t.Name());
            PutU16(r + 66, static_cast<uint16_t>(count));
            PutU16(r + 68, RD3_ELEMENT_SIZE);
            for (int i = 0; i < count; ++i) {
                rd3def_TemplateElement element;
                t.GetElement(i, element);
                geo_PutTemplateElement(element, r + 70 + i * RD3_ELEMENT_SIZE);
            }
        }
    }
    if (!applications.empty()) {
        if (!entry(3)) return 0;
        ChainWriter chain{body, base};
        const size_t count = applications.size();
        uint8_t* r = chain.Block(31, 4, count * kAppRecord);
        PutU16(r, static_cast<uint16_t>(count));
        PutU16(r + 2, kAppRecord);
        for (size_t i = 0; i < count; ++i) {
            uint8_t* a = r + 4 + i * kAppRecord;
            PutName(a, applications[i].templateName);
            PutF64(a + 66, applications[i].station);
            PutU32(a + 74, static_cast<uint32_t>(applications[i].side));
        }
    }
    return body.empty() || file.Write(body.data(), static_cast<unsigned>(body.size())) ? 1 : 0;
}

int CGeoRoad::Write(const CZulString& fileName, georoad_Error* error) {
    CZulFile file;
    if (!file.Open(fileName, zul_util::ZUL_FILE_CREATE_WRITE)) {
        if (error) *error = georoad_ErrCreate;
        return 0;
    }
    uint8_t header[kHeaderSize] = {};
    std::memcpy(header, "Orvane RD3", 10);
    PutU32(header + 16, 2);
    PutU32(header + 20, 1);
    PutU16(header + 28, GEO_NAME_UNITS);
    PutName(header + 30, name);
    PutU16(header + 96, kMaxEntries);
    uint16_t entryIndex = 0;
    bool ok = file.Write(header, kHeaderSize) && WriteElements(file, header, entryIndex);
    ok = ok && file.Seek(0) == 0 && file.Write(header, kHeaderSize);
    file.Close();
    if (!ok) {
        std::remove(zul_text::ToUtf8(fileName).c_str());
        return 0;
    }
    SetFilePath(fileName);
    modified = 0;
    return 1;
}

int CGeoRoad::Read(const CZulString& fileName, georoad_Error* error) {
    Reset();
    CZulFile file;
    std::vector<uint8_t> header;
    if (!file.Open(fileName, zul_util::ZUL_FILE_OPEN_READ | zul_util::ZUL_FILE_SHARE_READ) ||
        !ReadFileHeader(file, header, "Orvane RD3", 6)) {
        if (error) *error = georoad_ErrOpen;
        return 0;
    }
    SetFilePath(fileName);
    SetName(GetName(header.data() + 30));
    if (!ReadElements(file, header.data())) {
        Reset();
        return 0;
    }
    modified = 0;
    return 1;
}

int CGeoRoad::ReadElements(CZulFile& file, const uint8_t* header) {
    const int64_t fileSize = file.GetLength();
    if (fileSize < 0) return 0;
    // A chain can never hold more blocks than fit in the file: a longer walk is a cycle.
    const int64_t maxBlocks = fileSize / kBlockHeader;
    const uint16_t entries = GetU16(header + 96);
    bool ok = true;
    CGeoTemplate work;
    bool inTemplate = false;
    auto finishTemplate = [&]() {
        if (inTemplate) {
            templates.push_back(work);
            modified = 1;
        }
        inTemplate = false;
    };
    auto readApps = [&](uint32_t count) {
        std::vector<uint8_t> records(static_cast<size_t>(count) * kAppRecord);
        if (count && file.Read(records.data(), static_cast<unsigned>(records.size())) != records.size()) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* a = records.data() + i * kAppRecord;
            applications.emplace_back(GetF64(a + 66), static_cast<geodef_RoadSide>(GetU32(a + 74)), GetName(a).c_str(),
                                      -1);
        }
        return true;
    };
    for (int entry = 0; entry < entries && ok; ++entry) {
        const uint8_t* e = header + kDirOffset + 6 * entry;
        const uint16_t kind = GetU16(e);
        uint32_t offset = GetU32(e + 2);
        if (kind < 1 || kind > 5 || offset == kNoBlock) continue;
        work.Reset();
        work.SetName(CZulString());
        inTemplate = false;
        int64_t walked = 0;
        while (ok && offset != kNoBlock) {
            uint8_t h[kBlockHeader];
            if (++walked > maxBlocks || file.Seek(offset) != offset || file.Read(h, kBlockHeader) != kBlockHeader) {
                ok = false;
                break;
            }
            const uint16_t type = GetU16(h);
            const uint32_t dataSize = GetU32(h + 6);
            const uint32_t next = GetU32(h + 10);
            if (inTemplate && (type < 22 || type > 29)) finishTemplate();
            const uint32_t recordSize = RecordSize(type);
            if (recordSize == 0) { // a block this reader does not know
                offset = next;
                continue;
            }
            if (dataSize > recordSize || dataSize < ShortestRecord(type)) {
                ok = false;
                break;
            }
            uint8_t r[102] = {};
            if (file.Read(r, dataSize) != dataSize) {
                ok = false;
                break;
            }
            switch (type) {
            case 1:
                startPoint = CGeoPoint(GetF64(r), GetF64(r + 8), GetF64(r + 16));
                startAzimuth = GetF64(r + 24);
                startStation = GetF64(r + 32);
                stationInterval = GetF64(r + 40);
                endPoint = startPoint;
                endStation = startStation;
                endAzimuth = startAzimuth;
                break;
            case 2: {
                CGeoLine line(endPoint, GetF64(r), GetF64(r + 8), 0.0);
                ok = AddHorizontal(georoad_HorzLine, &line) == 1;
                break;
            }
            case 4: {
                const double azimuth = dataSize >= 28 ? GetF64(r + 20) : endAzimuth;
                CGeoArc arc(endPoint, azimuth, GetF64(r + 4), GetF64(r + 12),
                            GetU32(r) ? geodef_Clockwise : geodef_AntiClockwise, 0.0);
                ok = AddHorizontal(georoad_HorzArc, &arc) == 1;
                break;
            }
            case 3: {
                const double azimuth = dataSize >= 32 ? GetF64(r + 24) : endAzimuth;
                const double radius2 = dataSize >= 40 ? GetF64(r + 32) : GEO_INFINITE;
                const geodef_Direction direction = GetU32(r + 4) ? geodef_Clockwise : geodef_AntiClockwise;
                if (GetU32(r)) {
                    CGeoEntrySpiral s(endPoint, azimuth, direction, GetF64(r + 8), GetF64(r + 16), radius2);
                    ok = AddHorizontal(georoad_HorzEntrySpiral, &s) == 1;
                } else {
                    CGeoExitSpiral s(endPoint, azimuth, direction, GetF64(r + 8), GetF64(r + 16), radius2);
                    ok = AddHorizontal(georoad_HorzExitSpiral, &s) == 1;
                }
                break;
            }
            case 11:
            case 12:
            case 13:
                ok = AddVertical(static_cast<georoad_VertElementType>(type - 11), GetF64(r), GetF64(r + 8),
                                 type == 11 ? 0.0 : GetF64(r + 16), nullptr) == 1;
                break;
            case 20:
                applications.emplace_back(GetF64(r + 66), static_cast<geodef_RoadSide>(GetU32(r + 74)),
                                          GetName(r).c_str(), -1);
                break;
            case 21: {
                work.Reset();
                work.SetName(GetName(r));
                const uint16_t count = GetU16(r + 66);
                std::vector<uint8_t> records(static_cast<size_t>(count) * RD3_ELEMENT_SIZE);
                if (count && file.Read(records.data(), static_cast<unsigned>(records.size())) != records.size()) {
                    ok = false;
                    break;
                }
                for (uint16_t i = 0; i < count; ++i) {
                    rd3def_TemplateElement element;
                    geo_GetTemplateElement(records.data() + i * RD3_ELEMENT_SIZE, element);
                    work.AddElement(element);
                }
                inTemplate = true;
                break;
            }
            case 22:
            case 23:
            case 24:
            case 26:
            case 27: {
                rd3def_TemplateElement element;
                element.elementType = type;
                element.flags = 3;
                element.param1 = GetF64(r);
                element.param2 = GetF64(r + 8);
                if (type == 24 || type == 27) element.param3 = GetF64(r + 16);
                work.AddElement(element);
                inTemplate = true;
                break;
            }
            case 25:
                if (work.NumberElements() > 0)
                    work.SetElementFeatureName(work.NumberElements() - 1, GetName(r).c_str());
                inTemplate = true;
                break;
            case 29: {
                rd3def_TemplateElement element;
                geo_GetTemplateElement(r, element);
                work.AddElement(element);
                inTemplate = true;
                break;
            }
            case 31:
                if (dataSize < 4) {
                    ok = false;
                    break;
                }
                if (GetU16(r + 2) != kAppRecord) zul_AssertFailed(kSource, __LINE__, "application record size");
                ok = readApps(GetU16(r));
                break;
            default: break;
            }
            offset = next;
        }
        if (ok) finishTemplate();
    }
    RebuildSideLists();
    if (ok && GetU32(header + 16) < 2) {
        const double end = Max3DCLStationing();
        const std::pair<zul_list<CGeoTemplateApplication>*, geodef_RoadSide> sides[] = {{&leftApps, geodef_LeftSide},
                                                                                        {&rightApps, geodef_RightSide}};
        for (const auto& [list, side] : sides)
            if (!list->empty() && end != GEO_NULL && list->back().station < end) {
                const CZulString templateName = list->back().templateName;
                AddTemplateApplication(templateName.c_str(), end, side);
            }
    }
    return ok ? 1 : 0;
}
