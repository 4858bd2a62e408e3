// Photogrammetric camera models and the job's photo images with their orientation points
// (tblPhotoCamera, tblPhotoCameraParams, tblPhotoImage, tblPhotoCamOriPoints).
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "baseutil/zul_string.h"
#include "common/tcoords.h"
#include "sqlcore/db_base/DbCommonTypes.h"

class VeltraJob;
namespace SQLite {
class CDbConnection;
}

// One camera model: its inner geometry and up to eight distortion parameters.
struct TPhotoCamera {
    static constexpr int kMaxParameters = 8;

    int key = 0;
    zul_text::CZulString description;
    double focalLength = 0.0;
    double principalPointX = 0.0;
    double principalPointY = 0.0;
    double resolutionX = 0.0;
    double resolutionY = 0.0;
    int distortionModel = 0;
    double parameters[kMaxParameters] = {};
    // One more than the highest parameter number set.
    int parameterCount = 0;

    // Index 0 to 7; another index is a failed internal check and changes nothing.
    void setParameter(int index, double value);
    // Everything but the key equal (the description with letter case).
    bool sameAs(const TPhotoCamera& other) const;
};

// A job point tied to a pixel position of a photo.
struct TPhotoOriPoint {
    int pointKey = 0;
    TCoords coords;
    double imageX = 0.0;
    double imageY = 0.0;
};

// What a reader needs of one photo.
struct TPhotoImageInfo {
    TPhotoCamera camera;
    zul_text::CZulString fileName;
    std::vector<TPhotoOriPoint> points;
    int width = 0;
    int height = 0;
    // The solved orientation: one pair per orientation point and one overall pair.
    std::vector<std::pair<double, double>> pointResiduals;
    std::pair<double, double> overall{0.0, 0.0};
};

// The job's camera models in ascending key order.
class CDezDbxPhotoCameras {
public:
    int count() const { return static_cast<int>(m_cameras.size()); }
    const TPhotoCamera& at(int index) const { return m_cameras[static_cast<size_t>(index)]; }
    int indexOfKey(int key) const;
    int findEqual(const TPhotoCamera& camera) const;
    // The key of an equal model, else of the model added now; 0 when adding failed.
    int findOrAdd(SQLite::CDbConnection& connection, const TPhotoCamera& camera);
    bool load(SQLite::CDbConnection& connection);

private:
    bool insertSorted(const TPhotoCamera& camera);

    std::vector<TPhotoCamera> m_cameras;
};

// The open job's camera models, made and loaded on first use for the job as it is open now.
CDezDbxPhotoCameras* GetPhotoCameras(VeltraJob* job);

// A photo image row of the job and its orientation points.
class CDbx_PhotoImage {
public:
    explicit CDbx_PhotoImage(VeltraJob* job);
    virtual ~CDbx_PhotoImage();
    CDbx_PhotoImage(const CDbx_PhotoImage&) = delete;
    CDbx_PhotoImage& operator=(const CDbx_PhotoImage&) = delete;

    int currentKey() const;
    // Camera, file name and orientation points (with their coordinates in the job's current
    // system) of the current row.
    bool getInfo(TPhotoImageInfo& info);
    // getInfo, then the pixel size from the photo's file and the solved orientation; false
    // when either is missing.
    bool getInfoAndOrientation(TPhotoImageInfo& info);

    DbCommonTypes::CFieldValues& row() { return m_row; }

protected:
    bool seekWhere(const wchar_t* sql, const DbCommonTypes::CFieldValue& value);

    VeltraJob* m_job;
    DbCommonTypes::CFieldValues m_row;
};

// Photo images sought by key; adds and deletes them.
class CDbx_SkId_PhotoImage_rwdc : public CDbx_PhotoImage {
public:
    using CDbx_PhotoImage::CDbx_PhotoImage;
    bool Seek(int key);
    bool DeleteCurrent();
    // The camera found or added, the photo row and its orientation points; the current row
    // becomes the new photo.
    bool AddImage(const TPhotoImageInfo& info);
};

// Photo images sought by file name.
class CDbx_SkName_PhotoImage_rwdc : public CDbx_SkId_PhotoImage_rwdc {
public:
    using CDbx_SkId_PhotoImage_rwdc::CDbx_SkId_PhotoImage_rwdc;
    bool Seek(const zul_text::CZulString& fileName);
    using CDbx_SkId_PhotoImage_rwdc::Seek;
    // Whether a photo of that file name exists (no failed check when none does).
    bool FindByName(const zul_text::CZulString& fileName);
};

// Every photo image of the job, in key order.
class CDbx_PhotoImageCursor {
public:
    explicit CDbx_PhotoImageCursor(VeltraJob* job) : m_record(job), m_job(job) {}
    bool Open();
    bool IsEnd() const { return m_position >= m_keys.size(); }
    bool MoveNext();
    // The photo at the cursor, read into the record.
    CDbx_PhotoImage& record() { return m_record; }

private:
    bool loadCurrent();

    CDbx_SkId_PhotoImage_rwdc m_record;
    VeltraJob* m_job;
    std::vector<int> m_keys;
    size_t m_position = 0;
};

// The pixel size of a JPEG file through the JPEG library, when it is installed; 0, 0 else.
std::pair<int, int> GetJpegDimensions(const zul_text::CZulString& path);
