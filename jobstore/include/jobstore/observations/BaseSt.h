// The value record of one GNSS base station: where its antenna stood, which antenna and
// receiver were used, its NTRIP mount point and the offsets that move it onto a known point.
#pragma once

#include <cstdint>

#include "baseutil/zul_core.h"
#include "baseutil/zul_string.h"
#include "common/tcoords.h"
#include "jobstore/observations/ObsEquipment.h"

namespace zul_antenna {
class IAntennaModel;
}

struct TNtripMountPoint {
    zul_text::CZulString mountPoint; // MP
    zul_text::CZulString ipAddress;  // IpAddress
    int32_t ipPort = -1;             // IpPort; -1 none

    bool isValid() const { return !mountPoint.IsEmpty() && !ipAddress.IsEmpty() && ipPort >= 0; }
    friend bool operator==(const TNtripMountPoint& a, const TNtripMountPoint& b) {
        return a.mountPoint == b.mountPoint && a.ipAddress == b.ipAddress && a.ipPort == b.ipPort;
    }
    friend bool operator!=(const TNtripMountPoint& a, const TNtripMountPoint& b) { return !(a == b); }
};

// The receiver's base information with its three derived positions.
struct TBaseInfo {
    TCoords phaseCenter; // Lat, Lon, Hgt
    TCoords arp;         // antenna reference point
    TCoords mark;        // ground mark under the antenna
    int32_t baseNumber = 0;
    int32_t physNumber = -1;
    const zul_antenna::IAntennaModel* antennaModel = nullptr; // not owned
    int32_t decoder = 0;

    // The positions from the phase centre, the antenna and its vertical height above the mark.
    void set(const TCoords& phaseCenter, const zul_antenna::IAntennaModel* model, double antennaHeight,
             int32_t baseNumber, int32_t physNumber);
    // Positions zero with no component present, numbers 0, no antenna; the decoder stays.
    void clear();
    double getArpHeight() const;
    double getPhaseCenterHeight() const;
};

struct TBaseSt {
    static constexpr double kRelativeAntCal = 0.0188;
    static constexpr double kSameLatLon = 3e-8;
    static constexpr double kSameHeight = 0.0031;
    static constexpr double kZeroOffset = 1e-12;

    TNtripMountPoint mountPoint;
    TBaseInfo baseInfo;
    zul_text::CZulString name;
    int32_t antennaHeightKind = 0; // 1 slant
    zul_text::CZulString antennaSerial;
    zul_core::nullable<TRawDataEquipment> equipment;
    bool useRelativeAntCal = false;
    int32_t pointKey = 0;
    TCoords offsets;
    int32_t gnssRawKeyForKnownPoint = 0;
    int32_t knownPointKey = 0;
    TCoords adjusted;

    TBaseSt() { clear(); }

    void clear();
    void resetMountPoint() { mountPoint = TNtripMountPoint(); }
    bool setMountPoint(const TNtripMountPoint& mp);
    void setUseRelativeAntCal(bool use);
    void setKnownPointOffsets(int32_t knownPoint, const TCoords& known, int32_t gnssRawKey, double x, double y,
                              double z);
    void recomputeKnownPointOffsets(const TCoords& known, double vx, double vy, double vz);
    void applyOffsets(const TCoords& in, TCoords& out) const;
    void applyOffsetsAndRelativeCal(const TCoords& in, TCoords& out) const;
    bool isSameBase(const TBaseSt& other) const;
    void mergeStored(const TBaseSt& stored);
    double getArpAntennaHeight() const;
    zul_text::CZulString getIpAddress() const { return mountPoint.ipAddress; }
    zul_text::CZulString getAntennaSerial() const { return antennaSerial; }
    bool hasZeroOffsets() const;
};

bool IsEqualDouble(double a, double b);
// Either text empty, or both equal (case-sensitive).
bool IsSameOrEmptyText(const zul_text::CZulString& a, const zul_text::CZulString& b);
