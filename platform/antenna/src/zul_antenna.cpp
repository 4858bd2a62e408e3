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

class CAntennaModel final : public IAntennaModel {
public:
    CAntennaModel(const wchar_t* name, double l1Offset, double slantRadius, unsigned receivers)
        : m_name(name), m_l1Offset(l1Offset), m_slantRadius(slantRadius), m_receivers(receivers) {}
    const zul_text::CZulString& getName() const override { return m_name; }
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
    double m_l1Offset;
    double m_slantRadius;
    unsigned m_receivers;
};

class CAntennaCollection final : public IAntennaCollection {
public:
    CAntennaCollection() {
        m_models.reserve(8);
        m_models.emplace_back(codes::kUnknown, 0.0, 0.0, kAll);
        m_models.emplace_back(codes::kStandard, 0.0655, 0.0840, kOrvane | kSimulation | kNmea);
        m_models.emplace_back(codes::kSmartAntenna, 0.0710, 0.0925, kOrvane | kSimulation | kNmea);
        m_models.emplace_back(codes::kMapping, 0.0450, 0.0600, kOrvane | kSimulation | kNmea);
        m_models.emplace_back(codes::kHandheldA, 0.0250, 0.0400, kOrvane | kSimulation);
        m_models.emplace_back(codes::kHandheldB, 0.0300, 0.0450, kOrvane | kSimulation);
        m_models.emplace_back(codes::kBrand2Integrated, 0.0780, 0.0950, kPemora | kSimulation);
        m_models.emplace_back(codes::kBrand2Compact, 0.0620, 0.0800, kPemora | kSimulation);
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

bool operator==(const AntennaHtInfo& a, const AntennaHtInfo& b) {
    return a.antennaType == b.antennaType && a.antennaHeightType == b.antennaHeightType &&
           std::fabs(a.antennaHeight - b.antennaHeight) <= 0x1p-52 &&
           std::fabs(a.adapterHeight - b.adapterHeight) <= 0x1p-52 && a.antSerialNumber == b.antSerialNumber &&
           a.flag == b.flag;
}
