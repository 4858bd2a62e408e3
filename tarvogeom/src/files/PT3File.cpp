// The PT3 point file: header with thirteen counters, eleven chains of 128-record blocks,
// five string pools and coordinates relative to their layer's reference point.
#include <cmath>
#include <cstring>
#include <string>

#include "../road/rd3_bytes.h"
#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "mc_chain.h"
#include "tarvogeom/files/PointFile.h"

using namespace rd3_bytes;
using WString = zul_text::CZulStringT<wchar_t>;

namespace {

constexpr const char* kSource = "PointFile";
constexpr const char* kSignature = "Orvane PT3";
constexpr uint16_t kCapacity = 128;
constexpr uint32_t kHeaderSize = 350;
constexpr uint32_t kLayerRecord = 186;
constexpr uint32_t kOldLayerRecord = 14;
constexpr uint64_t kEpoch1970 = 116444736000000000ULL;

enum : uint16_t { kPoint = 1, kGrid, kHVD, kWGS, kAttribute, kStr4, kStr8, kStr16, kStr32, kStr64, kLayer };

// The counters follow the directory in the order points, the three coordinate kinds,
// attributes, layers, then the five pools.
uint32_t CounterSlot(uint16_t type) {
    if (type <= kAttribute) return type - 1u;
    if (type == kLayer) return 5;
    return type;
}
constexpr uint16_t kRecordSize[12] = {0, 30, 24, 24, 24, 18, 10, 18, 34, 66, 130, kLayerRecord};
constexpr uint32_t kPoolChars[5] = {4, 8, 16, 32, 64};

uint16_t PoolFor(size_t units) {
    for (uint16_t k = 0; k < 5; ++k)
        if (units <= kPoolChars[k]) return static_cast<uint16_t>(kStr4 + k);
    return kStr64;
}

// The header and its counters: eleven in version 1.0 files, thirteen after.
struct TPT3Header {
    mcfile_Header common;
    uint32_t counter[14] = {}; // by block type; [12], [13] reserved
    double version = 0.0;
};

bool ReadPT3Header(const uint8_t* data, size_t size, TPT3Header& h) {
    if (!mc_chain::ReadHeader(data, size, kSignature, h.common)) return false;
    const uint32_t counters = (h.common.major == 1 && h.common.minor == 0) ? 11 : 13;
    if (h.common.tailOffset + 4u * counters > size) return false;
    for (uint16_t t = kPoint; t <= kLayer; ++t)
        if (CounterSlot(t) < counters) h.counter[t] = GetU32(data + h.common.tailOffset + 4 * CounterSlot(t));
    h.version = FileVersionNumber(h.common.major, h.common.minor);
    return true;
}

bool Chain(const uint8_t* data, size_t size, const TPT3Header& h, uint16_t type, uint32_t minRecord,
           mc_chain::TChain& chain) {
    chain = {};
    const mcfile_DirEntry* entry = mc_chain::FindChain(h.common, type);
    // No chain and no counted records is an empty kind; either alone is a damaged file.
    if (!entry) return h.counter[type] == 0;
    if (h.counter[type] == 0) return false;
    if (!mc_chain::ReadChain(data, size, *entry, type, minRecord, h.counter[type], chain)) return false;
    return chain.records.size() == h.counter[type];
}

uint32_t MinLayerRecord(double version) { return version >= 1.02 - 1e-9 ? kLayerRecord : kOldLayerRecord; }

int64_t DecimalValue(const WString& text) {
    // The platform's wide-text-to-int conversion: sign, digits, stop at anything else.
    int i = 0;
    const int n = text.GetLength();
    while (i < n && (text.GetAt(i) == L' ' || text.GetAt(i) == L'\t')) ++i;
    bool negative = false;
    if (i < n && (text.GetAt(i) == L'-' || text.GetAt(i) == L'+')) negative = text.GetAt(i++) == L'-';
    int64_t value = 0;
    for (; i < n && text.GetAt(i) >= L'0' && text.GetAt(i) <= L'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text.GetAt(i) - L'0'), int64_t(1) << 40);
    return negative ? -value : value;
}

int ToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

} // namespace

int CPointFile::Read(const wchar_t* path, ptfile_Error* error) {
    Reset();
    std::string image;
    if (!mc_chain::LoadImage(path, image)) {
        if (error) *error = ptfile_ErrorRead;
        return 0;
    }
    const uint8_t* data = reinterpret_cast<const uint8_t*>(image.data());
    TPT3Header h;
    // A failed read keeps the path and name of a file whose header was sound.
    if (ReadPT3Header(data, image.size(), h)) filePath = WString(path);
    return ReadImageUnlocked(data, image.size(), error);
}

int CPointFile::ReadImage(const uint8_t* data, size_t size, ptfile_Error* error) {
    Reset();
    return ReadImageUnlocked(data, size, error);
}

int CPointFile::ReadImageUnlocked(const uint8_t* data, size_t size, ptfile_Error* error) {
    auto fail = [&](ptfile_Error e) {
        Reset();
        if (error) *error = e;
        return 0;
    };
    TPT3Header h;
    if (!ReadPT3Header(data, size, h)) return fail(ptfile_ErrorRead);
    name = h.common.name;
    const uint32_t major = h.common.major, minor = h.common.minor;
    const double V = h.version;
    if (h.counter[kLayer] > PTFILE_MAX_LAYERS) return fail(ptfile_ErrorRead);

    // Coordinates: one table, grid first, then HVD, then WGS.
    const uint32_t coordSize = (major == 1 && (minor == 2 || minor == 3)) ? 12 : 24;
    mc_chain::TChain coords[3], pools[5], attributes, layerChain, points;
    for (int k = 0; k < 3; ++k)
        if (!Chain(data, size, h, static_cast<uint16_t>(kGrid + k), coordSize, coords[k])) return fail(ptfile_ErrorRead);
    for (int k = 0; k < 5; ++k)
        if (!Chain(data, size, h, static_cast<uint16_t>(kStr4 + k), 2 * (kPoolChars[k] + 1), pools[k]))
            return fail(ptfile_ErrorRead);
    if (!Chain(data, size, h, kAttribute, 18, attributes) || !Chain(data, size, h, kLayer, MinLayerRecord(V), layerChain) ||
        !Chain(data, size, h, kPoint, 30, points))
        return fail(ptfile_ErrorRead);

    // A string reference of an allowed pool, or empty; false when it names nothing.
    auto text = [&](const uint8_t* at, uint16_t lastPool, uint32_t chars, WString& out) {
        out = WString();
        const mcfile_Ref ref = mc_chain::GetRef(at);
        if (ref.IsEmpty()) return true;
        if (ref.blockType < kStr4 || ref.blockType > lastPool) return false;
        const int k = ref.blockType - kStr4;
        int64_t i;
        if (!mc_chain::Resolve(ref, pools[k], i)) return false;
        out = mc_chain::GetText(pools[k].records[size_t(i)], std::min(kPoolChars[k], chars) + 1);
        return true;
    };

    // Attributes: number text and description.
    std::vector<WString> numbers(attributes.records.size()), descriptions(attributes.records.size());
    for (size_t a = 0; a < attributes.records.size(); ++a)
        if (!text(attributes.records[a], kStr64, 32, numbers[a]) ||
            !text(attributes.records[a] + 6, kStr64, 64, descriptions[a]))
            return fail(ptfile_ErrorRead);

    // Layers: each record names its slot, which must be one the header counts.
    numberOfLayers = static_cast<uint16_t>(h.counter[kLayer]);
    std::vector<bool> seen(numberOfLayers, false);
    for (const uint8_t* r : layerChain.records) {
        const uint16_t l = GetU16(r);
        if (l >= numberOfLayers || seen[l]) return fail(ptfile_ErrorRead);
        seen[l] = true;
        ptfile_Layer& layer = NewLayerSlot(l);
        if (V >= 1.02 - 1e-9) {
            layer.name = mc_chain::GetText(r + 2, 65);
            // From 1.07 on the byte after the state is the colour index.
            layer.state = V >= 1.07 - 1e-9 ? r[136] : GetU16(r + 136);
            for (int y = 0; y < 16; ++y) layer.symbol[y] = GetU16(r + 154 + 2 * y);
            layer.refEasting = GetF64(r + 138);
            layer.refNorthing = GetF64(r + 146);
            if (!std::isfinite(layer.refEasting) || !std::isfinite(layer.refNorthing)) return fail(ptfile_ErrorRead);
            if (V >= 1.07 - 1e-9) layer.colorIdx = r[137];
            else if (V >= 1.06 - 1e-9) layer.colorIdx = static_cast<uint8_t>(GetU32(r + 132));
            else layer.colorIdx = palette.FindClosestColor(GetU32(r + 132));
        } else {
            const uint16_t stored = GetU16(r + 12);
            layer.state = stored & ~uint16_t(ptfile_LayerSurfaceCut);
            if (!text(r + 2, kStr64, 64, layer.name)) return fail(ptfile_ErrorRead);
            if (major == 1 && minor == 0) {
                layer.colorIdx = ColorPalette::GetWhiteColorIndex();
                layer.state = 1;
            } else {
                layer.colorIdx = palette.FindClosestColor(GetU32(r + 8));
            }
        }
        if (((V >= 1.02 - 1e-9) ? layer.state : GetU16(r + 12)) & ptfile_LayerNumbering) layer.nextPtNumber = 1;
    }
    // Every counted layer needs its record.
    for (bool s : seen)
        if (!s) return fail(ptfile_ErrorRead);

    // Points.
    for (const uint8_t* r : points.records) {
        const uint16_t l = GetU16(r + 12);
        if (l >= numberOfLayers) return fail(ptfile_ErrorRead);
        ptfile_Layer& layer = layers[l];
        ptfile_Point p;
        // Three bytes of flags; the fourth is the colour index.
        p.flags = GetU32(r + 14) & 0x00FFFFFFu;
        p.creationTime = (major > 1 || minor > 2) ? (uint64_t(GetU32(r + 22)) | uint64_t(GetU32(r + 26)) << 32)
                                                  : kEpoch1970 + _currentjavatime() * 10000ULL;
        p.colorIdx = V > 1.05 + 1e-9 ? r[17] : 0;
        if (major == 1 && minor == 0) p.flags = ptfile_Grid;
        const mcfile_Ref ref = mc_chain::GetRef(r);
        if (!ref.IsEmpty()) {
            if (ref.blockType < kGrid || ref.blockType > kWGS) return fail(ptfile_ErrorRead);
            const mc_chain::TChain& chain = coords[ref.blockType - kGrid];
            int64_t i;
            if (!mc_chain::Resolve(ref, chain, i)) return fail(ptfile_ErrorRead);
            const uint8_t* c = chain.records[size_t(i)];
            if (major == 1 && minor <= 1) {
                p.position = {GetF64(c), GetF64(c + 8), GetF64(c + 16)};
            } else if (major == 1 && minor == 3) {
                float f[3];
                for (int k = 0; k < 3; ++k) {
                    const uint32_t bits = GetU32(c + 4 * k);
                    std::memcpy(&f[k], &bits, 4);
                }
                p.position = {f[1] + layer.refNorthing, f[0] + layer.refEasting, f[2]};
            } else if ((major == 1 && minor >= 4) || major >= 2 || (major == 0 && minor >= 4)) {
                p.position = {GetF64(c + 8) + layer.refNorthing, GetF64(c) + layer.refEasting, GetF64(c + 16)};
            }
        }
        const mcfile_Ref attribute = mc_chain::GetRef(r + 6);
        if (!attribute.IsEmpty()) {
            if (attribute.blockType != kAttribute) return fail(ptfile_ErrorRead);
            int64_t a;
            if (!mc_chain::Resolve(attribute, attributes, a)) return fail(ptfile_ErrorRead);
            if (!numbers[size_t(a)].IsEmpty()) {
                p.flags |= ptfile_Attribute;
                p.number = ToInt(DecimalValue(numbers[size_t(a)]));
                layer.lastPtNumber = p.number;
                layer.nextPtNumber = p.number == INT32_MAX ? p.number : p.number + 1;
            }
            if (!descriptions[size_t(a)].IsEmpty()) {
                p.flags |= ptfile_Attribute;
                p.descIndex = AppendDescription(layer, descriptions[size_t(a)]);
            }
        }
        p.flags &= ~uint32_t(ptfile_Selected);
        layer.points.push_back(p);
    }
    for (uint16_t l = 0; l < numberOfLayers; ++l) RebuildIndex(l);
    RebuildSortedPtroster();
    modified = 0;
    return 1;
}

int CPointFile::Write(const wchar_t* path, ptfile_Error* error) {
    zul_util::CZulFile file;
    if (!path || !file.Create(WString(path))) {
        if (error) *error = ptfile_ErrorCreate;
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(lock);
    std::string image(kHeaderSize, '\0');
    mcfile_DirEntry dir[MCFILE_DIR_ENTRIES];
    mc_chain::CChainWriter writer(image, dir, kCapacity);
    int kind[12] = {};
    for (uint16_t t = kPoint; t <= kLayer; ++t)
        kind[t] = writer.AddKind(t, kRecordSize[t], t != kPoint && t != kLayer);
    bool ok = true, full = false;
    auto putText = [&](const WString& value, mcfile_Ref& ref) {
        const size_t units = mc_chain::Utf16Length(value);
        const uint16_t pool = PoolFor(units);
        uint8_t record[130];
        mc_chain::PutText(record, value, kPoolChars[pool - kStr4] + 1);
        return writer.Append(kind[pool], record, &ref);
    };
    for (uint16_t l = 0; l < numberOfLayers && ok; ++l) {
        ptfile_Layer& layer = layers[l];
        if (layer.points.empty() || !layer.index) {
            layer.refEasting = layer.refNorthing = 0.0;
        } else {
            layer.refEasting = (layer.index->MinEasting() + layer.index->MaxEasting()) * 0.5;
            layer.refNorthing = (layer.index->MinNorthing() + layer.index->MaxNorthing()) * 0.5;
        }
        for (uint32_t i = 0; i < layer.points.size() && ok; ++i) {
            const ptfile_Point& p = layer.points[i];
            uint8_t record[30] = {};
            mcfile_Ref coordRef, attrRef;
            for (int k = 0; k < 3 && ok; ++k) {
                if (!(p.flags & (1u << k))) continue;
                uint8_t c[24];
                PutF64(c, p.position.east - layer.refEasting);
                PutF64(c + 8, p.position.north - layer.refNorthing);
                PutF64(c + 16, p.position.elevation);
                ok = writer.Append(kind[kGrid + k], c, &coordRef);
            }
            if (ok && (p.flags & ptfile_Attribute)) {
                uint8_t a[18] = {};
                mcfile_Ref number, description, none;
                if (p.number != PTFILE_UNSET) {
                    wchar_t digits[33];
                    _int2tchar(p.number, digits, 32, 10);
                    ok = putText(WString(digits), number);
                }
                if (ok && p.descIndex != PTFILE_UNSET) ok = putText(WString(PointDescription(l, i)), description);
                mc_chain::PutRef(a, number);
                mc_chain::PutRef(a + 6, description);
                mc_chain::PutRef(a + 12, none);
                ok = ok && writer.Append(kind[kAttribute], a, &attrRef);
            }
            mc_chain::PutRef(record, coordRef);
            mc_chain::PutRef(record + 6, attrRef);
            PutU16(record + 12, l);
            const uint32_t flags = p.flags & ~uint32_t(ptfile_Selected);
            record[14] = static_cast<uint8_t>(flags);
            record[15] = static_cast<uint8_t>(flags >> 8);
            record[16] = static_cast<uint8_t>(flags >> 16);
            record[17] = p.colorIdx;
            PutU32(record + 22, static_cast<uint32_t>(p.creationTime));
            PutU32(record + 26, static_cast<uint32_t>(p.creationTime >> 32));
            ok = ok && writer.Append(kind[kPoint], record, nullptr);
        }
    }
    for (uint16_t l = 0; l < numberOfLayers && ok; ++l) {
        const ptfile_Layer& layer = layers[l];
        uint8_t r[kLayerRecord] = {};
        PutU16(r, l);
        mc_chain::PutText(r + 2, layer.name, 65);
        PutU32(r + 132, static_cast<uint32_t>(palette[layer.colorIdx]));
        r[136] = static_cast<uint8_t>(layer.state);
        r[137] = layer.colorIdx;
        PutF64(r + 138, layer.refEasting);
        PutF64(r + 146, layer.refNorthing);
        for (int y = 0; y < 16; ++y) PutU16(r + 154 + 2 * y, layer.symbol[y]);
        ok = writer.Append(kind[kLayer], r, nullptr);
    }
    const uint16_t order[] = {kGrid, kHVD, kWGS, kStr4, kStr8, kStr16, kStr32, kStr64, kAttribute, kLayer, kPoint};
    for (uint16_t t : order)
        if (ok) ok = writer.Flush(kind[t]);
    full = !ok;
    if (ok) {
        uint8_t* h = reinterpret_cast<uint8_t*>(image.data());
        mc_chain::PutHeader(h, kSignature, 1, 7, name);
        mc_chain::PutDirectory(h, dir);
        for (uint16_t t = kPoint; t <= kLayer; ++t) PutU32(h + MCFILE_TAIL_OFFSET + 4 * CounterSlot(t), writer.Count(kind[t]));
        ok = file.Write(image.data(), static_cast<unsigned>(image.size()));
    }
    file.Close();
    if (!ok) {
        zul_util::DeleteFile(WString(path));
        // More records than a reference can name: the file cannot hold this model. A
        // failed disk write leaves the error as the caller set it.
        if (full && error) *error = ptfile_ErrorMemory;
        return 0;
    }
    filePath = WString(path);
    modified = 0;
    return 1;
}

int ptfile_GetInternalName(const wchar_t* path, wchar_t* name) {
    std::string image;
    if (!name || !mc_chain::LoadImage(path, image)) return 0;
    TPT3Header h;
    if (!ReadPT3Header(reinterpret_cast<const uint8_t*>(image.data()), image.size(), h)) return 0;
    _tchar2tchar(h.common.name.c_str(), name, 32);
    return 1;
}

int ptfile_GetLayerData(const wchar_t* path, std::vector<ptfile_LayerData>& out) {
    out.clear();
    std::string image;
    if (!mc_chain::LoadImage(path, image)) return 0;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(image.data());
    TPT3Header h;
    mc_chain::TChain layerChain;
    if (!ReadPT3Header(data, image.size(), h) || h.counter[kLayer] > PTFILE_MAX_LAYERS ||
        !Chain(data, image.size(), h, kLayer, MinLayerRecord(h.version), layerChain))
        return 0;
    const ColorPalette palette;
    for (const uint8_t* r : layerChain.records) {
        ptfile_LayerData d;
        if (h.version >= 1.02 - 1e-9) {
            d.name = mc_chain::GetText(r + 2, 65);
            d.state = h.version >= 1.07 - 1e-9 ? r[136] : GetU16(r + 136);
            const uint32_t colour = GetU32(r + 132);
            d.color = std::fabs(h.version - 1.06) < 1e-9 ? palette[static_cast<uint8_t>(colour)] : colour;
        } else {
            // The older form names its layer through the string pools.
            d.state = GetU16(r + 12);
            d.color = GetU32(r + 8);
            const mcfile_Ref ref = mc_chain::GetRef(r + 2);
            if (!ref.IsEmpty()) {
                if (ref.blockType < kStr4 || ref.blockType > kStr64) return 0;
                mc_chain::TChain pool;
                int64_t i;
                const int k = ref.blockType - kStr4;
                if (!Chain(data, image.size(), h, ref.blockType, 2 * (kPoolChars[k] + 1), pool) ||
                    !mc_chain::Resolve(ref, pool, i))
                    return 0;
                d.name = mc_chain::GetText(pool.records[size_t(i)], kPoolChars[k] + 1);
            }
            if (h.common.major == 1 && h.common.minor == 0) d.state = 1;
        }
        out.push_back(d);
    }
    return 1;
}
