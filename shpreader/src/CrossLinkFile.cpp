#include "CrossLinkFile.h"

#include <cstdio>
#include <cstring>

#include "ShpCommon.h"
#include "baseutil/zul_trace.h"
#include "xchglib/ieUtils/IEImporter.h"
#include "xchglib/ieUtils/IEUtils.h"

namespace zul_clf {

namespace {

const char kSource[] = "CrossLinkFile.cpp";
const char kVersion1Text[] = "CrossLinkFile_Ver1.0";
const char kVersion2Text[] = "CrossLinkFile_Ver2.0";
constexpr double kCoordinateLimit = 1e9;
constexpr double kUsSurveyMile = 1609.34721869444;

struct UnitFactor {
    int code;
    double factor;
};
// EPSG and ESRI linear units with their meters per unit.
constexpr UnitFactor kUnitFactors[] = {
    {9002, 0.3048},           {9003, 0.304800609601219}, {9004, 0.304812252984506}, {9005, 0.3047972651151},
    {9006, 0.304799517990042}, {9007, 0.201166194975966}, {9008, 0.201167824943759}, {9009, 0.201167651215526},
    {9010, 20.1167824943759}, {9011, 20.1167651215526},   {9012, 0.914398414616029}, {9014, 1.8288},
    {9030, 1852.0},           {9032, 0.304799471538676}, {9033, 20.1168402336805},  {9034, 0.201168402336805},
    {9035, kUsSurveyMile},    {9036, 1000.0},            {9093, 1609.344},          {109001, 0.9144},
    {109002, 0.914401829},    {109003, 20.1168},         {109004, 0.201168},        {109005, 0.1},
    {109006, 0.01},           {109007, 0.001},           {109008, 0.0254},          {109009, 0.025400051},
    {109010, 5.0292},         {109011, 5.029210058},     {109012, 1853.248},        {109013, 1853.184},
};

constexpr int kUnitMile = 7;

void PutU16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void PutI32(std::string& out, int v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}
void PutDouble(std::string& out, double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// A bounded little-endian reader over the file's bytes.
class Cursor {
public:
    explicit Cursor(const std::string& bytes) : m_bytes(bytes) {}
    size_t Position() const { return m_pos; }
    bool AtEnd() const { return m_pos >= m_bytes.size(); }
    bool Skip(size_t n) {
        if (m_bytes.size() - m_pos < n) return false;
        m_pos += n;
        return true;
    }
    bool Bytes(size_t n, std::string& out) {
        if (m_bytes.size() - m_pos < n) return false;
        out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return true;
    }
    bool U16(unsigned& v) {
        std::string b;
        if (!Bytes(2, b)) return false;
        v = static_cast<unsigned char>(b[0]) | (static_cast<unsigned char>(b[1]) << 8);
        return true;
    }
    bool I32(int& v) {
        std::string b;
        if (!Bytes(4, b)) return false;
        uint32_t u = 0;
        for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[i]);
        v = static_cast<int>(u);
        return true;
    }
    bool Double(double& v) {
        std::string b;
        if (!Bytes(8, b)) return false;
        uint64_t u = 0;
        for (int i = 7; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(b[i]);
        std::memcpy(&v, &u, sizeof v);
        return IEUtils::IsInRange(v, -kCoordinateLimit, kCoordinateLimit);
    }

private:
    const std::string& m_bytes;
    size_t m_pos = 0;
};

bool HexLength(const std::string& digits, int& value) {
    if (digits.size() != 3) return false;
    value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        value = value * 16 + d;
    }
    return true;
}

// Name, kind, height flag, X, Y and (always or with the flag) a height.
bool ReadPointBody(Cursor& in, TCrossLinkEntry& e, bool heightAlways, bool& heightFlag) {
    std::string name;
    unsigned kind = 0, flag = 0;
    double x = 0, y = 0, z = 0;
    if (!in.Bytes(kNameBytes, name) || !in.U16(kind) || !in.U16(flag)) return false;
    name.resize(strnlen(name.data(), name.size()));
    e.station.SetName(zul_shp::FromAnsi(name));
    e.station.SetStatus(0);
    e.station.AddStatusBit(kind == 1 ? 3 : 4);
    if (!in.Double(x) || !in.Double(y)) return false;
    e.station.x = x;
    e.station.y = y;
    heightFlag = flag == 1;
    if (heightAlways || heightFlag) {
        if (!in.Double(z)) return false;
        if (heightFlag) e.station.z = z;
    }
    return true;
}

} // namespace

int HeightUnitCode(int distanceUnit) {
    if (distanceUnit >= 1 && distanceUnit <= 4) return distanceUnit;
    return distanceUnit == kUnitMile ? 9035 : 0;
}

double HeightInUnit(double meters, int distanceUnit) {
    if (distanceUnit >= 1 && distanceUnit <= 4) return IEUtils::FromMeters(meters, distanceUnit);
    // The code written is the US survey mile, so the value must use its own factor.
    return distanceUnit == kUnitMile ? meters / kUsSurveyMile : meters;
}

double HeightToMeters(double value, int unitCode) {
    if (unitCode >= 1 && unitCode <= 4) return IEUtils::ToMeters(value, unitCode);
    for (const UnitFactor& u : kUnitFactors)
        if (u.code == unitCode) return value * u.factor;
    return value;
}

std::string Header() { return std::string("FS014") + kVersion2Text; }

std::string PointRecord(const std::string& ansiName, bool statusFlag, bool hasHeight, double x, double y,
                        double height, int unitCode) {
    std::string out = hasHeight ? "VS032" : "VS026";
    std::string name = ansiName.substr(0, kNameBytes);
    name.resize(kNameBytes, '\0');
    out += name;
    PutU16(out, statusFlag ? 1 : 0);
    PutU16(out, hasHeight ? 1 : 0);
    PutDouble(out, x);
    PutDouble(out, y);
    if (hasHeight) {
        PutDouble(out, height);
        PutI32(out, unitCode);
    }
    return out;
}

void ParseCrossLink(const std::string& bytes, CrossLinkEntries& entries, const bool* cancel) {
    const std::string head = bytes.substr(0, kVersion1HeaderSize);
    const std::string headText = head.substr(0, strnlen(head.data(), head.size()));
    Cursor in(bytes);
    bool version1 = false;
    if (headText == kVersion1Text) {
        version1 = true;
        if (!in.Skip(kVersion1HeaderSize)) return;
    } else if (headText.size() >= 3 && headText.compare(0, 2, "FS") == 0 &&
               head.find(kVersion2Text) != std::string::npos) {
        int length = 0;
        // The header length must cover its own text and stay inside the file.
        if (!HexLength(head.substr(2, 3), length) || length < 20 || static_cast<size_t>(length) > bytes.size())
            return;
        if (!in.Skip(5 + static_cast<size_t>(length))) return;
    } else {
        return;
    }
    while (!in.AtEnd() && !(cancel && *cancel) && g_IECancelRequested.load() == 0) {
        entries.push_back(std::make_unique<TCrossLinkEntry>());
        TCrossLinkEntry& e = *entries.back();
        bool heightFlag = false;
        if (version1) {
            if (!ReadPointBody(in, e, true, heightFlag)) return;
            continue;
        }
        std::string tag, digits;
        int length = 0;
        if (!in.Bytes(2, tag) || !in.Bytes(3, digits) || !HexLength(digits, length)) return;
        if (tag == "NS") {
            double x = 0, y = 0;
            if (!in.Skip(2) || !in.Double(x) || !in.Double(y)) return;
            e.station.x = x;
            e.station.y = y;
            if (length == 22) {
                if (!in.I32(e.heightUnit)) return;
            } else if (length != 18) {
                zul_AssertFailed(kSource, __LINE__, L"cross-link record length");
            }
        } else if (tag == "VS") {
            if (!ReadPointBody(in, e, false, heightFlag)) return;
            if (length == 50) {
                if (!in.I32(e.heightUnit)) return;
                e.hasHeight = true;
            } else if (length != 38) {
                zul_AssertFailed(kSource, __LINE__, L"cross-link record length");
            }
        } else {
            // An unknown tag cannot be skipped safely: its length is not known to us.
            zul_AssertFailed(kSource, __LINE__, L"cross-link record tag");
            return;
        }
    }
}

const TCrossLinkEntry* FindMatch(const CrossLinkEntries& entries, double x, double y, double z, bool withHeights) {
    const TCrossLinkEntry* last = nullptr;
    for (const auto& e : entries) {
        if (e->station.x != x || e->station.y != y) continue;
        if (withHeights && e->hasHeight && e->station.z != z) continue;
        if (!e->station.GetName().IsEmpty()) return e.get();
        last = e.get();
    }
    return last;
}

} // namespace zul_clf
