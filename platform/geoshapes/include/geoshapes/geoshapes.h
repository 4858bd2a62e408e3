// The coordinate-system object library (zul::csx): systems, their definitions, the
// shared context of a job's systems and the library-wide lookups.
//
// Coordinates are TCoords, first component first: C1 north (latitude), C2 east
// (longitude), C3 height; X, Y, Z for Cartesian systems; degrees and metres. Inside the
// library (WGS84 positions, rotations, localization parameters) angles are radians.
// Kinds: 0 Cartesian, 1 geographic, 2 grid, 3 ground, 4 local.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <cstdint>

#include "baseutil/zul_string.h"
#include "common/tcoords.h"

namespace zul::csx {

using zul_text::CZulString;

enum ECsKind { CS_CARTESIAN = 0, CS_GEOGRAPHIC = 1, CS_GRID = 2, CS_GROUND = 3, CS_LOCAL = 4 };

// The job's ground (grid-to-ground) record, copied whole. values[0] and values[1] are the
// ground origin (north, east), values[2] the rotation in radians, values[3] the average
// height. flags: bit 0 scale factor given, bit 1 average height given, bit 2 projection
// scale factor given; 0 the older form whose values[0] is the height.
struct TGroundParams {
    double scaleFactor = 1.0;
    double projectionScale = 1.0;
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    unsigned char reserved[16] = {};
    int enabled = 0;
    int flags = 2;
    int extra[2] = {0, 0};

    double Origin(int i) const { return values[i]; }
    double Rotation() const { return values[2]; }
    double AverageHeight() const { return values[3]; }
    // The grid-to-ground factor: the given one, else the elevation factor from the
    // average height (over the projection scale when that is given), 1 when disabled.
    double GroundScale() const;
    bool operator==(const TGroundParams& o) const;
};

class CCalibration;

// A datum, projection and geoid named together: what a grid system is made of.
class CGridDef {
public:
    CZulString datum;
    CZulString projection;
    bool useGeoid = false;
    bool operator==(const CGridDef& o) const;
    bool GetDatumName(CZulString& name) const;
};

// A ground system's definition: the grid it is based on and its ground record.
class CGroundDef {
public:
    CGridDef grid;
    TGroundParams ground;
    bool operator==(const CGroundDef& o) const;
    bool GetDatumName(CZulString& name) const { return grid.GetDatumName(name); }
    // A grid length as a ground length and back (the ground scale only; origin and rotation
    // do not apply to a single value).
    double ForwardValue(double gridValue) const { return gridValue * ground.GroundScale(); }
    double BackwardValue(double groundValue) const;
};

// What a system is: its kind, names, ground record and localization.
class CCsDefRecord {
public:
    int kind = CS_GEOGRAPHIC;
    CGridDef grid; // datum, projection (kinds 2, 3), use-geoid flag (kinds 1 to 3)
    TGroundParams ground;
    std::shared_ptr<const CCalibration> localization;
};

// The shared context of a job's systems: the datum, projection and geoid it names.
// Copies share one immutable state, so attaching a system is cheap.
class CCsHolder {
public:
    CCsHolder();
    CCsHolder(const CCsHolder&) = default;
    CCsHolder& operator=(const CCsHolder&) = default;
    bool operator==(const CCsHolder& o) const;
    bool operator!=(const CCsHolder& o) const { return !(*this == o); }

    // Shares the other context's state.
    void Attach(const CCsHolder& other) { *this = other; }
    void Reset();
    // Rebuilds the context from the three names; false (context unchanged) when the datum
    // or projection is unknown. A geoid whose file is missing is kept by name and reported.
    bool MakeCsFromNames(const CZulString& datum, const CZulString& projection, const CZulString& geoid);

    const CZulString& DatumName() const;
    const CZulString& ProjectionName() const;
    const CZulString& GeoidName() const;
    // The geoid grid on disk; empty when there is none or its file is missing.
    const CZulString& GeoidFile() const;
    bool HasGeoid() const { return !GeoidFile().IsEmpty(); }
    // The geoid separation at coordinates given in the system; false without a geoid.
    bool GetValueAt(double& value, const TCoords& at, const class CCs& system) const;

    struct TState;

private:
    std::shared_ptr<const TState> m_state;
};

// A coordinate system. The virtual operations keep this slot order.
class CCs {
public:
    virtual ~CCs();                                  // 1
    virtual CCs* Clone() const = 0;                  // 2
    virtual int GetType() const = 0;                 // 3
    virtual int GetDrawKind() const = 0;             // 4: 0 geographic, 1 plane
    virtual bool Equals(const CCs& other) const = 0; // 5
    virtual CZulString GetName() const = 0;          // 6
    // Converts in (given in this system) into target; false leaves out unchanged. A
    // missing height stays missing; flag is the caller's (1 for the current dataset).
    virtual bool Convert(TCoords& out, const CCs& target, const TCoords& in, int flag) const = 0; // 7
    // This system's coordinates as WGS84 longitude, latitude (radians), ellipsoidal height.
    virtual bool ToWgs84(const TCoords& in, double lonLatH[3], bool& hasHeight) const = 0; // 8
    // Capability check: 0 usable definition, 1 converts to WGS84, 2 heights over the geoid.
    virtual bool Check(int what) const = 0; // 9
    // The datum's ellipsoid: semi-major axis and inverse flattening.
    virtual void GetEllipsoidValues(double& a, double& invf) const = 0; // 10
    virtual bool HasGeoid() const = 0;                                  // 11
    virtual bool FromWgs84(TCoords& out, const double lonLatH[3], bool hasHeight) const = 0;

    bool IsCartesian() const { return GetType() == CS_CARTESIAN; }
    bool IsGeographic() const { return GetType() == CS_GEOGRAPHIC; }
    bool IsGrid() const { return GetType() == CS_GRID; }
    bool IsGround() const { return GetType() == CS_GROUND; }
    bool IsLocal() const { return GetType() == CS_LOCAL; }
    // The job's local system: local kind, with or without a localization.
    bool IsLocalGround() const { return GetType() == CS_LOCAL; }
    // Coordinates pass through unchanged (local systems).
    bool HasTransformation() const { return GetType() == CS_LOCAL; }

    const CCsDefRecord& GetDefinition() const { return m_def; }
    const CGridDef* GetCartesianDef() const { return m_def.kind == CS_CARTESIAN ? &m_def.grid : nullptr; }
    const CGridDef* GetGeographicDef() const { return m_def.kind == CS_GEOGRAPHIC ? &m_def.grid : nullptr; }
    // The grid definition of a grid or ground system; null otherwise.
    const CGridDef* GetDatum() const;
    // The ground definition of a ground system (or the ground part given to another); null when none.
    const CGroundDef* GetProjection() const;
    bool GetDatumName(CZulString& name) const;
    CZulString GetGridSystemName() const;

    void Attach(const CCsHolder& holder) { m_holder = holder; }
    const CCsHolder& GetHolder() const { return m_holder; }

    // Re-defines the grid part from a datum name, a grid name and a ground record; false
    // (nothing changed) when the names are unknown. Empty names leave the grid part empty.
    bool SetGridPart(const CZulString& datum, const CZulString& grid, const TGroundParams* ground);
    bool SetGroundPart(const CGroundDef* ground);
    const CGroundDef* GetGridPart() const { return m_gridPart ? &*m_gridPart : nullptr; }
    // The PROJ definition of the system (empty for local systems and incomplete ones).
    std::string GetCrsDefinition() const;
    bool SetLocalization(std::shared_ptr<const CCalibration> localization);
    void ClearLocalization() { m_def.localization.reset(); }
    const CCalibration* GetLocalization() const { return m_def.localization.get(); }
    bool SameLocalization(const CCs& other) const;

protected:
    explicit CCs(CCsDefRecord def) : m_def(std::move(def)) {}
    CCs(const CCs&) = default;
    CCsDefRecord m_def;
    std::optional<CGroundDef> m_groundPart; // own definition (kind 3) or the list's ground system's
    std::optional<CGroundDef> m_gridPart;   // the job's grid names and ground record
    CCsHolder m_holder;
    friend class CCsImpl;
};

using CCsPtr = std::unique_ptr<CCs>;

// ---- Definitions that become systems once loaded ----
class CDatumDef { // a Cartesian system of a datum
public:
    bool Load(const CZulString& datum);
    CCsPtr Make(const CCsHolder* holder = nullptr) const;
    CZulString name;
};
class CCsDef { // a geographic system of a datum
public:
    bool Load(const CZulString& datum, bool useGeoid = false);
    CCsPtr Make(const CCsHolder* holder = nullptr) const;
    CZulString name;
    bool useGeoid = false;
};
class CGridCsDef { // a grid system of a datum and projection
public:
    bool Load(const CZulString& datum, const CZulString& projection, bool useGeoid = false);
    CCsPtr Make(const CCsHolder* holder = nullptr) const;
    CGridDef grid;
};
class CProjectionDef { // a ground system over a grid
public:
    bool Load(const CZulString& datum, const CZulString& projection, const TGroundParams* ground);
    CCsPtr Make(const CCsHolder* holder = nullptr) const;
    CGroundDef def;
};
class CLocalDef { // the local pass-through system
public:
    CCsPtr Make(const CCsHolder* holder = nullptr) const;
};

// ---- Library-wide operations ----
// The WGS84 geographic system; never null, owned by the library.
const CCs* GetDefaultCs();
CZulString GetDefaultCsName();
// The system of that kind and names (projection for kinds 2 and 3), attached to the
// holder when given; null, with a trace line, for unknown names or kinds. Caller owns it.
CCs* FindCs(int kind, const CZulString& datum, const CZulString& projection, const CCsHolder* holder = nullptr,
            bool useGeoid = false);
// Non-zero with the system in out on success.
int MakeCs(CCsPtr& out, int kind, const CZulString& datum, const CZulString& projection,
           const CCalibration* localization, bool useGeoid, const CCsHolder* geoid, const TGroundParams* ground);
// The same with a geoid given by type name and file instead of a holder.
int MakeCsWithGeoid(CCsPtr& out, int kind, const CZulString& datum, const CZulString& projection,
                    const CCalibration* localization, bool useGeoid, const CZulString& geoidType,
                    const CZulString& geoidFile, const CZulString& geoidText, const TGroundParams* ground);

bool IsDatumInstalled(const CZulString& name);
bool IsProjectionInstalled(const CZulString& name);
// The library's name of a UTM zone projection ("UTM32N", "UTM33S").
bool GetUtmProjectionName(CZulString& name, int zone, bool north);
// Older spellings of names are replaced by the current ones; true when replaced.
bool UpdateDatumName(CZulString& name);
bool UpdateProjectionName(CZulString& name);

// Point scale factor of a grid definition at a position given in its own coordinates
// (north, east); non-zero on success.
int GetDatumParams(const CGridDef* datum, double& value, const TCoords& position);
// Combined scale factor of a system at a position in it: point scale factor times the
// ground scale for ground systems, 1 for geographic and Cartesian ones.
bool GetScaleFactor(double& factor, const CCs& system, const TCoords& at);
// The datum's ellipsoid values (semi-major axis, inverse flattening) by datum name.
bool GetDatumValues(const CZulString& datum, double& a, double& invf);

// Library-wide datum options of the job. NADCON: NAD27 through the NADCON grid when PROJ's
// data has it, else through the predefined parameters (reported). The CSRS datum files
// are kept as stored (device paths with "\"), looked up without case; a missing file is
// reported and that datum does not convert until the file is there.
void SetUseNadcon(bool use);
bool GetUseNadcon();
void SetNad27CsrsDatumFile(bool use, const CZulString& file);
void SetNad83CsrsDatumFile(const CZulString& file);
CZulString GetNad27CsrsDatumFile();
CZulString GetNad83CsrsDatumFile();
// Whether the datum takes its transformation from a grid file, and whether that file is there.
bool DatumHasGridFile(const CZulString& datum, bool* found = nullptr);

// The inverse problem between two positions given in a system: the ellipsoidal distance
// on WGS84 and the azimuth at a (radians from north); false when either does not convert.
bool Inverse(const CCs& system, const TCoords& a, const TCoords& b, double& distance, double& azimuth);
// A grid definition's projection forward (geographic on its datum to north, east) and back.
bool ProjectionForward(const CGridDef& grid, const TCoords& geographic, TCoords& plane);
bool ProjectionInverse(const CGridDef& grid, const TCoords& plane, TCoords& geographic);

// ---- Definitions a job carries ----
// A definition block is UTF-16LE "key=value" lines, the library's own format. Save gives
// the block of a known name (user: installed by a job or the user, not built in); Load
// installs a job's block under the job's geo folder. For a built-in name whose stored
// block differs from the library's, Load sets refreshed and rewrites the block.
using TDefBlock = std::vector<uint8_t>;
bool SaveEllipsoidData(const CZulString& name, TDefBlock& block, bool& user);
bool SaveDatumData(const CZulString& datum, const CZulString& geoFolder, CZulString& ellipsoid, TDefBlock& block,
                   bool& user);
bool SaveProjectionData(const CZulString& name, const CZulString& geoFolder, TDefBlock& block, bool& user);
bool LoadEllipsoidData(bool& refreshed, const CZulString& name, TDefBlock& block, bool user);
bool LoadDatumData(bool& refreshed, const CZulString& geoFolder, const CZulString& datum, CZulString& ellipsoid,
                   TDefBlock& block, bool user);
bool LoadProjectionData(bool& refreshed, const CZulString& geoFolder, const CZulString& name, TDefBlock& block,
                        bool user);
// Forget what the job of that geo folder installed under the name.
bool ReleaseUserDatum(const CZulString& geoFolder, const CZulString& name);
bool ReleaseUserProjection(const CZulString& geoFolder, const CZulString& name);
// Library-wide user definitions. A datum takes seven shift parameters (metres, arc
// seconds, ppm) or a grid file as the device stores it; a projection a PROJ operation.
bool AddUserEllipsoid(const CZulString& name, double a, double invf);
bool AddUserDatum(const CZulString& name, const CZulString& ellipsoid, const double shift[7],
                  const CZulString& gridFile = CZulString());
bool AddUserProjection(const CZulString& name, const std::string& projOperation);

bool LocalizationsEqual(const CCalibration* a, const CCalibration* b);
// Told when a job has installed all its definitions.
void DefinitionsLoaded();

} // namespace zul::csx
