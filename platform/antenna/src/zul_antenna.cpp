#include "antenna/zul_antenna.h"

#include <cmath>

namespace zul_antenna {

namespace codes {
const wchar_t* const kUnknown = L"UNKNOWN";
const wchar_t* const kBrand2Integrated = L"PEM_INTEGRATED  NONE";
const wchar_t* const kBrand2Compact = L"PEM_COMPACT     NONE";
const wchar_t* const kHandheldA = L"ORV_HANDHELD_A";
const wchar_t* const kHandheldB = L"ORV_HANDHELD_B";
const wchar_t* const kStandard = L"ORV_STANDARD    NONE";
const wchar_t* const kMapping = L"ORV_MAPPING";
const wchar_t* const kSmartAntenna = L"ORV_SMART       NONE";
} // namespace codes

namespace {

// Receiver makes an antenna fits, as bits of 1 << EReceiverType.
constexpr unsigned kOrvane = 1u << zul_df::RECEIVER_ORVANE;
constexpr unsigned kSimulation = 1u << zul_df::RECEIVER_SIMULATION;
constexpr unsigned kPemora = 1u << zul_df::RECEIVER_PEMORA;
constexpr unsigned kNmea = 1u << zul_df::RECEIVER_GENERIC_NMEA;
constexpr unsigned kAll = kOrvane | kSimulation | kPemora | kNmea;

// L2 phase centres of the catalogue sit this much above the L1 one.
constexpr double kL2Above = 0.0030;
constexpr double kL1Mhz = 1575.42;
constexpr double kL2Mhz = 1227.60;

class CAntennaModel final : public IAntennaModel {
public:
    CAntennaModel(const wchar_t* name, const wchar_t* shortDescription, const wchar_t* description, double l1Offset,
                  double slantRadius, double aOffset, unsigned receivers)
        : m_name(name),
          m_shortDescription(shortDescription),
          m_description(description),
          m_l1Offset(l1Offset),
          m_slantRadius(slantRadius),
          m_receivers(receivers) {
        m_geometry.radius = slantRadius;
        m_geometry.aL1 = aOffset;
        m_geometry.aL2 = aOffset;
        m_geometry.cL1 = l1Offset;
        m_geometry.cL2 = l1Offset + (l1Offset > 0.0 ? kL2Above : 0.0);
    }
    const zul_text::CZulString& getName() const override { return m_name; }
    const zul_text::CZulString& getShortDescription() const override { return m_shortDescription; }
    const zul_text::CZulString& getDescription() const override { return m_description; }
    const TAntennaGeometry& getGeometry() const override { return m_geometry; }
    double getVerticalOffset(double frequency) const override {
        // Nearer to L2 than to L1: the L2 phase centre.
        if (frequency > 0.0 && std::fabs(frequency - kL2Mhz) < std::fabs(frequency - kL1Mhz)) return m_geometry.cL2;
        return m_geometry.cL1;
    }
    void phaseCenterToArp(const TCoords& phaseCenter, TCoords& arp, double height) const override {
        arp = phaseCenter;
        arp.c[2] = phaseCenter.c[2] - height;
    }
    double getL1VerticalOffset() const override { return m_l1Offset; }
    double getSlantRadius() const override { return m_slantRadius; }
    bool slantToVertical(double slant, double& vertical) const override {
        if (!(slant >= m_slantRadius)) return false; // also refuses NaN
        vertical = std::sqrt(slant * slant - m_slantRadius * m_slantRadius);
        return true;
    }
    bool verticalToSlant(double vertical, double& slant) const override {
        if (!(vertical >= 0.0)) return false;
        slant = std::sqrt(vertical * vertical + m_slantRadius * m_slantRadius);
        return true;
    }
    bool fits(zul_df::EReceiverType type) const {
        if (type < 0 || type >= 32) return false;
        return (m_receivers & (1u << static_cast<unsigned>(type))) != 0;
    }

private:
    zul_text::CZulString m_name;
    zul_text::CZulString m_shortDescription;
    zul_text::CZulString m_description;
    TAntennaGeometry m_geometry;
    double m_l1Offset;
    double m_slantRadius;
    unsigned m_receivers;
};

class CAntennaCollection final : public IAntennaCollection {
public:
    CAntennaCollection() {
        m_models.reserve(8);
        m_models.emplace_back(codes::kUnknown, L"Unknown", L"Unknown antenna", 0.0, 0.0, 0.0, kAll);
        m_models.emplace_back(codes::kStandard, L"Standard", L"Geodetic rover antenna", 0.0655, 0.0840, 0.0345,
                              kOrvane | kSimulation | kNmea);
        m_models.emplace_back(codes::kSmartAntenna, L"Smart", L"Smart antenna with built-in receiver", 0.0710, 0.0925,
                              0.0400, kOrvane | kSimulation | kNmea);
        m_models.emplace_back(codes::kMapping, L"Mapping", L"Mapping antenna", 0.0450, 0.0600, 0.0250,
                              kOrvane | kSimulation | kNmea);
        m_models.emplace_back(codes::kHandheldA, L"Handheld A", L"Handheld antenna, first series", 0.0250, 0.0400,
                              0.0120, kOrvane | kSimulation);
        m_models.emplace_back(codes::kHandheldB, L"Handheld B", L"Handheld antenna, second series", 0.0300, 0.0450,
                              0.0150, kOrvane | kSimulation);
        m_models.emplace_back(codes::kBrand2Integrated, L"Integrated", L"Integrated receiver antenna", 0.0780, 0.0950,
                              0.0420, kPemora | kSimulation);
        m_models.emplace_back(codes::kBrand2Compact, L"Compact", L"Compact rover antenna", 0.0620, 0.0800, 0.0330,
                              kPemora | kSimulation);
    }
    int getCount() const override { return static_cast<int>(m_models.size()); }
    const IAntennaModel* getAt(int index) const override {
        if (index < 0 || index >= getCount()) return nullptr;
        return &m_models[static_cast<size_t>(index)];
    }
    const IAntennaModel* findByName(const wchar_t* name) const override {
        if (!name) return nullptr;
        for (const auto& m : m_models)
            if (m.getName() == name) return &m;
        return nullptr;
    }
    const CAntennaModel* own(const IAntennaModel* model) const {
        for (const auto& m : m_models)
            if (&m == model) return &m;
        return nullptr;
    }

private:
    std::vector<CAntennaModel> m_models;
};

const CAntennaCollection& collection() {
    static const CAntennaCollection instance; // immutable after construction
    return instance;
}

} // namespace

const IAntennaCollection& getAntennaCollection() { return collection(); }

std::vector<const IAntennaModel*> getCompatibleAntennas(const IAntennaModel* model, int32_t /*correctionsType*/,
                                                        bool /*dgpsFlag*/,
                                                        std::optional<zul_df::EReceiverType> receiverType,
                                                        std::optional<zul_df::EReceiverModel> /*receiverModel*/) {
    const CAntennaCollection& all = collection();
    auto fits = [&](const CAntennaModel* m) { return m && (!receiverType || m->fits(*receiverType)); };
    std::vector<const IAntennaModel*> out;
    const CAntennaModel* given = all.own(model);
    if (fits(given)) out.push_back(given);
    // "UNKNOWN" is kept when it is the antenna in use, never offered in its place.
    for (int i = 0; i < all.getCount(); ++i) {
        const auto* m = all.own(all.getAt(i));
        if (m != given && m->getName() != codes::kUnknown && fits(m)) out.push_back(m);
    }
    return out;
}

} // namespace zul_antenna

const zul_antenna::IAntennaModel* AntennaHtInfo::getAntModel() const {
    return zul_antenna::getAntennaCollection().findByName(antennaType.c_str());
}

void AntennaHtInfo::setAntModel(const zul_antenna::IAntennaModel* model) {
    antennaType = model ? model->getName() : zul_text::CZulString(zul_antenna::codes::kUnknown);
}

bool AntennaHtInfo::getVerticalHeight(double& vertical) const {
    if (antennaHeightType != 1) {
        vertical = antennaHeight;
        return true;
    }
    const zul_antenna::IAntennaModel* model = getAntModel();
    return model && model->slantToVertical(antennaHeight, vertical);
}

bool operator==(const AntennaHtInfo& a, const AntennaHtInfo& b) {
    return a.antennaType == b.antennaType && a.antennaHeightType == b.antennaHeightType &&
           std::fabs(a.antennaHeight - b.antennaHeight) <= 0x1p-52 &&
           std::fabs(a.adapterHeight - b.adapterHeight) <= 0x1p-52 && a.antSerialNumber == b.antSerialNumber &&
           a.flag == b.flag;
}
