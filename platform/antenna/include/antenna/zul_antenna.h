// Antenna catalogue and the antenna height record of a GNSS set-up.
//
// Our stand-in for the outside antenna library: a compiled-in catalogue of antenna
// models, the height record that survey styles and GNSS observations keep, and the
// receiver enumerations that travel with it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "baseutil/zul_string.h"
#include "common/tcoords.h"

namespace zul_df {

// Correction source of a GNSS style; the values are stored as they are.
enum VEZ_CORRECTIONS_TYPES : int32_t {
    VEZ_CORR_NONE = 0,
    VEZ_CORR_DGPS_BEACON = 2,
    VEZ_CORR_NETWORK_FIRST = 7,
    VEZ_CORR_RELAY = 14,
};

// Make of a receiver: 0 the maker's, 2 simulation, 3 the second brand's, 4 generic NMEA.
enum EReceiverType : int32_t {
    RECEIVER_ORVANE = 0,
    RECEIVER_SIMULATION = 2,
    RECEIVER_PEMORA = 3,
    RECEIVER_GENERIC_NMEA = 4,
};

// Receiver model code (1017 to 1042 in use).
enum EReceiverModel : int32_t {
    RECEIVER_MODEL_NONE = 0,
};

} // namespace zul_df

namespace zul_antenna {

// Catalogue geometry of a model, metres: the radius to the slant-height mark, the A and C
// offsets for L1 and L2, and the horizontal offsets of the phase centre from the axis.
struct TAntennaGeometry {
    double radius = 0.0;
    double aL1 = 0.0, aL2 = 0.0;
    double cL1 = 0.0, cL2 = 0.0;
    double east = 0.0, north = 0.0;
};

class IAntennaModel {
public:
    virtual ~IAntennaModel() = default;
    // Catalogue name: 16 characters of model and 4 of radome, as the exchange formats write it.
    virtual const zul_text::CZulString& getName() const = 0;
    // The name the RINEX and IGS files use: the catalogue name itself.
    const zul_text::CZulString& getRinexName() const { return getName(); }
    virtual const zul_text::CZulString& getShortDescription() const = 0;
    virtual const zul_text::CZulString& getDescription() const = 0;
    virtual const TAntennaGeometry& getGeometry() const = 0;
    // Vertical distance from the reference point to the phase centre of a frequency in MHz;
    // 0 asks for the L1 phase centre.
    virtual double getVerticalOffset(double frequency) const = 0;
    // The reference point under a phase-centre position, `height` further down. The phase
    // centres of the catalogue lie on the antenna axis, so only heights move.
    virtual void phaseCenterToArp(const TCoords& phaseCenter, TCoords& arp, double height) const = 0;
    // Vertical distance from the antenna reference point to the L1 phase centre, metres.
    virtual double getL1VerticalOffset() const = 0;
    // Radius from the antenna's centre to the slant-height measuring mark, metres.
    virtual double getSlantRadius() const = 0;
    // Vertical height of the reference point from a slant height to the measuring mark.
    virtual bool slantToVertical(double slant, double& vertical) const = 0;
    virtual bool verticalToSlant(double vertical, double& slant) const = 0;
};

class IAntennaCollection {
public:
    virtual ~IAntennaCollection() = default;
    virtual int getCount() const = 0;
    virtual const IAntennaModel* getAt(int index) const = 0;
    // Exact name; null when the catalogue has no such model.
    virtual const IAntennaModel* findByName(const wchar_t* name) const = 0;
};

// The process-wide catalogue; it always holds a model named "UNKNOWN".
const IAntennaCollection& getAntennaCollection();

// Antenna type codes that the survey styles choose by role.
namespace codes {
extern const wchar_t* const kUnknown;
extern const wchar_t* const kBrand2Integrated;
extern const wchar_t* const kBrand2Compact;
extern const wchar_t* const kHandheldA;
extern const wchar_t* const kHandheldB;
extern const wchar_t* const kStandard;
extern const wchar_t* const kMapping;
extern const wchar_t* const kSmartAntenna;
} // namespace codes

// Antennas that may be used with `model` on the given receiver, in preference order:
// `model` itself first when it fits, then the catalogue's other fits. A receiver type
// that is not given fits every antenna. The correction type and the DGPS flag are
// accepted for the callers' sake; no antenna of the catalogue depends on them.
std::vector<const IAntennaModel*> getCompatibleAntennas(const IAntennaModel* model, int32_t correctionsType,
                                                        bool dgpsFlag,
                                                        std::optional<zul_df::EReceiverType> receiverType,
                                                        std::optional<zul_df::EReceiverModel> receiverModel);

} // namespace zul_antenna

// Antenna set-up of one GNSS receiver: type code, how and how high it was measured.
// Plain value: the stored members are public so the settings serializer moves them.
class AntennaHtInfo {
public:
    zul_text::CZulString antennaType = L"UNKNOWN"; // catalogue name
    int32_t antennaHeightType = 0;                 // 0 vertical, 1 slant
    double antennaHeight = 0.0;                    // metres
    double adapterHeight = 0.0;                    // metres
    zul_text::CZulString antSerialNumber;
    uint8_t flag = 0;

    // The catalogue model of antennaType, or null when the catalogue does not know it.
    const zul_antenna::IAntennaModel* getAntModel() const;
    void setAntModel(const zul_antenna::IAntennaModel* model);
    const zul_text::CZulString& getAntSerialNumber() const { return antSerialNumber; }
    void setAntSerialNumber(const wchar_t* serial) { antSerialNumber = serial; }
    int32_t getHeightKind() const { return antennaHeightType; }
    double getHeight() const { return antennaHeight; }
    double getAdapterHeight() const { return adapterHeight; }
    // The height as a vertical one: a slant height goes through the model; false when the
    // model is unknown or the slant height is shorter than the model's radius.
    bool getVerticalHeight(double& vertical) const;

    friend bool operator==(const AntennaHtInfo& a, const AntennaHtInfo& b);
    friend bool operator!=(const AntennaHtInfo& a, const AntennaHtInfo& b) { return !(a == b); }
};
