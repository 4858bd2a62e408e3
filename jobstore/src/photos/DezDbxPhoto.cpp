// Camera models and photo images of the job.
#include "jobstore/photos/DezDbxPhoto.h"

#include "PhotoSql.h"

#include <algorithm>

#include "baseutil/zul_library.h"
#include "baseutil/zul_trace.h"
#include "jobstore/VeltraJob.h"
#include "jobstore/core/DbBase.h"
#include "jobstore/points/PointCursors.h"
#include "sqlcore/db_connection.h"
#include "sqlcore/select_cursor.h"

using namespace zul_photo_sql;

namespace {
constexpr char kSource[] = "DezDbxPhoto";

enum EPhotoColumn { PhKey, PhCamera, PhFileName, PhColumnCount };

constexpr wchar_t kAllModels[] = L"SELECT keyCamera,CameraDescription,FocalLength,PrincipalPointX,PrincipalPointY,"
                                 L"ResolutionX,ResolutionY,DistortionModel FROM tblPhotoCamera ORDER BY keyCamera;";
constexpr wchar_t kAllParameters[] =
    L"SELECT fkeyCamera,ParameterId,ParameterValue FROM tblPhotoCameraParams ORDER BY fkeyCamera,ParameterId;";
constexpr wchar_t kModelInsert[] =
    L"INSERT INTO tblPhotoCamera(CameraDescription,FocalLength,PrincipalPointX,PrincipalPointY,ResolutionX,"
    L"ResolutionY,DistortionModel) VALUES (?,?,?,?,?,?,?);";
constexpr wchar_t kParameterInsert[] =
    L"INSERT INTO tblPhotoCameraParams(fkeyCamera,ParameterId,ParameterValue) VALUES (?,?,?);";
constexpr wchar_t kAllPhotos[] = L"SELECT keyImage FROM tblPhotoImage ORDER BY keyImage;";
constexpr wchar_t kPhotoByKey[] = L"SELECT keyImage,fkeyCamera,ImageFileName FROM tblPhotoImage WHERE (keyImage)=(?);";
constexpr wchar_t kPhotoByName[] =
    L"SELECT keyImage,fkeyCamera,ImageFileName FROM tblPhotoImage WHERE (ImageFileName)=(?);";
constexpr wchar_t kPhotoInsert[] = L"INSERT INTO tblPhotoImage(fkeyCamera,ImageFileName) VALUES (?,?);";
constexpr wchar_t kPhotoDelete[] = L"DELETE FROM tblPhotoImage WHERE (keyImage)=(?);";
constexpr wchar_t kPointsOfPhoto[] = L"SELECT fkeyPhotoImage,fkeySoPoint,ImageX,ImageY FROM tblPhotoCamOriPoints "
                                     L"WHERE (fkeyPhotoImage)=(?) ORDER BY fkeyPhotoImage,fkeySoPoint;";
constexpr wchar_t kPointInsert[] =
    L"INSERT INTO tblPhotoCamOriPoints(fkeyPhotoImage,fkeySoPoint,ImageX,ImageY) VALUES (?,?,?,?);";

} // namespace

void TPhotoCamera::setParameter(int index, double value) {
    if (index < 0 || index >= kMaxParameters) {
        zul_AssertFailed(kSource, __LINE__, L"camera parameter number out of range");
        return;
    }
    parameters[index] = value;
    parameterCount = std::max(parameterCount, index + 1);
}

bool TPhotoCamera::sameAs(const TPhotoCamera& o) const {
    if (description != o.description || focalLength != o.focalLength || principalPointX != o.principalPointX ||
        principalPointY != o.principalPointY || resolutionX != o.resolutionX || resolutionY != o.resolutionY ||
        distortionModel != o.distortionModel || parameterCount != o.parameterCount)
        return false;
    return std::equal(parameters, parameters + parameterCount, o.parameters);
}

int CDezDbxPhotoCameras::indexOfKey(int key) const {
    const auto it = std::lower_bound(m_cameras.begin(), m_cameras.end(), key,
                                     [](const TPhotoCamera& c, int k) { return c.key < k; });
    return it != m_cameras.end() && it->key == key ? static_cast<int>(it - m_cameras.begin()) : -1;
}

int CDezDbxPhotoCameras::findEqual(const TPhotoCamera& camera) const {
    for (size_t i = 0; i < m_cameras.size(); ++i)
        if (m_cameras[i].sameAs(camera)) return static_cast<int>(i);
    return -1;
}

bool CDezDbxPhotoCameras::insertSorted(const TPhotoCamera& camera) {
    const auto it = std::lower_bound(m_cameras.begin(), m_cameras.end(), camera.key,
                                     [](const TPhotoCamera& c, int k) { return c.key < k; });
    if (it != m_cameras.end() && it->key == camera.key) return false;
    m_cameras.insert(it, camera);
    return true;
}

bool CDezDbxPhotoCameras::load(SQLite::CDbConnection& connection) {
    m_cameras.clear();
    const bool models = ForEachRow(connection, kAllModels, {}, [&](SQLite::CSqlSelectFoItr& it) {
        TPhotoCamera camera;
        const bool read = it.getFieldValue(camera.key, 0) && it.getFieldValue(camera.description, 1) &&
                          it.getFieldValue(camera.focalLength, 2) && it.getFieldValue(camera.principalPointX, 3) &&
                          it.getFieldValue(camera.principalPointY, 4) && it.getFieldValue(camera.resolutionX, 5) &&
                          it.getFieldValue(camera.resolutionY, 6) && it.getFieldValue(camera.distortionModel, 7);
        if (!read || !insertSorted(camera)) {
            zul_AssertFailed(kSource, __LINE__, L"camera model row not read");
            return false;
        }
        return true;
    });
    const bool parameters = models && ForEachRow(connection, kAllParameters, {}, [&](SQLite::CSqlSelectFoItr& it) {
        int key = 0, id = 0;
        double value = 0.0;
        const int index = it.getFieldValue(key, 0) && it.getFieldValue(id, 1) && it.getFieldValue(value, 2)
                              ? indexOfKey(key)
                              : -1;
        if (index < 0) {
            zul_AssertFailed(kSource, __LINE__, L"camera parameter of no model");
            return false;
        }
        m_cameras[static_cast<size_t>(index)].setParameter(id, value);
        return true;
    });
    if (!parameters) zul_AssertFailed(kSource, __LINE__, L"camera models not loaded");
    return parameters;
}

int CDezDbxPhotoCameras::findOrAdd(SQLite::CDbConnection& connection, const TPhotoCamera& camera) {
    const int equal = findEqual(camera);
    if (equal >= 0) return m_cameras[static_cast<size_t>(equal)].key;
    const int key = Insert(connection, kModelInsert,
                        {Value(camera.description), Value(camera.focalLength),
                         Value(camera.principalPointX), Value(camera.principalPointY),
                         Value(camera.resolutionX), Value(camera.resolutionY),
                         Value(camera.distortionModel)});
    if (key == 0) {
        zul_AssertFailed(kSource, __LINE__, L"camera model not added");
        return 0;
    }
    for (int i = 0; i < camera.parameterCount; ++i) {
        if (!Exec(connection, kParameterInsert, {Value(key), Value(i), Value(camera.parameters[i])})) {
            zul_AssertFailed(kSource, __LINE__, L"camera parameter not added");
            return key;
        }
    }
    TPhotoCamera added = camera;
    added.key = key;
    if (!insertSorted(added)) zul_AssertFailed(kSource, __LINE__, L"camera model listed twice");
    return key;
}

CDezDbxPhotoCameras* GetPhotoCameras(VeltraJob* job) {
    // One list for the job as it is open now: the job object is reused for other files, so
    // the list goes with the file and the connection that read it.
    struct TOpenList {
        int serial = 0;
        zul_text::CZulString path;
        const SQLite::CDbConnection* connection = nullptr;
        std::unique_ptr<CDezDbxPhotoCameras> cameras;
    };
    static TOpenList current;
    SQLite::CDbConnection* connection = ConnectionOf(job);
    if (!connection) return nullptr;
    zul_text::CZulString path;
    job->getJobPath(path);
    if (!current.cameras || current.serial != job->getSerial() || current.path != path ||
        current.connection != connection) {
        current.serial = job->getSerial();
        current.path = path;
        current.connection = connection;
        current.cameras = std::make_unique<CDezDbxPhotoCameras>();
        if (!current.cameras->load(*connection)) zul_AssertFailed(kSource, __LINE__, L"camera list of the job not loaded");
    }
    return current.cameras.get();
}

// ---- photo images ----

CDbx_PhotoImage::CDbx_PhotoImage(VeltraJob* job) : m_job(job), m_row(PhColumnCount) {}

CDbx_PhotoImage::~CDbx_PhotoImage() = default;

int CDbx_PhotoImage::currentKey() const { return m_row[PhKey].isNull() ? 0 : m_row[PhKey].getInt(); }

bool CDbx_PhotoImage::seekWhere(const wchar_t* sql, const DbCommonTypes::CFieldValue& value) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    if (!connection) return false;
    bool found = false;
    ForEachRow(*connection, sql, {value}, [&](SQLite::CSqlSelectFoItr& it) {
        int key = 0, camera = 0;
        zul_text::CZulString name;
        if (!it.getFieldValue(key, 0) || !it.getFieldValue(camera, 1) || !it.getFieldValue(name, 2)) return false;
        m_row[PhKey].setInt(key);
        m_row[PhCamera].setInt(camera);
        m_row[PhFileName].setString(name);
        found = true;
        return false; // the first row is enough
    });
    return found;
}

bool CDbx_PhotoImage::getInfo(TPhotoImageInfo& info) {
    info.camera = TPhotoCamera();
    info.fileName.Empty();
    info.points.clear();
    CDezDbxPhotoCameras* cameras = GetPhotoCameras(m_job);
    const int index = cameras && !m_row[PhCamera].isNull() ? cameras->indexOfKey(m_row[PhCamera].getInt()) : -1;
    if (index < 0) return false;
    info.camera = cameras->at(index);
    info.fileName = m_row[PhFileName].isNull() ? zul_text::CZulString() : m_row[PhFileName].getString();
    const int key = currentKey();
    if (key == 0) {
        zul_AssertFailed(kSource, __LINE__, L"photo without key");
        return false;
    }
    CDbx_SkId_PointSf_rwdc point(m_job);
    bool ok = true;
    const bool ran = ForEachRow(*ConnectionOf(m_job), kPointsOfPhoto, {Value(key)}, [&](SQLite::CSqlSelectFoItr& it) {
        TPhotoOriPoint ori;
        if (!it.getFieldValue(ori.pointKey, 1) || !it.getFieldValue(ori.imageX, 2) || !it.getFieldValue(ori.imageY, 3))
            return false;
        zul::csx::CUserCoords coords;
        if (point.Seek(ori.pointKey, true) && point.GetCoordsInCurrentSystem(coords)) {
            ori.coords = coords.coords();
            info.points.push_back(ori);
        } else {
            zul_AssertFailed(kSource, __LINE__, L"orientation point not found");
            ok = false;
        }
        return true;
    });
    if (!ran || !ok) zul_AssertFailed(kSource, __LINE__, L"orientation points not read");
    return ran && ok;
}

std::pair<int, int> GetJpegDimensions(const zul_text::CZulString& path) {
    int size[2] = {0, 0};
    zul_util::ZulModule module = nullptr;
    void (*function)(const wchar_t*, int*) = nullptr;
    if (zul_util::GetLibraryFunction(module, function, L"getJPEGDimensions_ExplicitLoading", L"jpegcodec.dll")) {
        function(path.GetString(), size);
    }
    if (module) zul_util::FreeLibraryHandle(module);
    return {size[0], size[1]};
}

bool CDbx_PhotoImage::getInfoAndOrientation(TPhotoImageInfo& info) {
    getInfo(info);
    zul_text::CZulString path;
    m_job->getPhotoFolder(path);
    const auto [width, height] = GetJpegDimensions(path + L"/" + info.fileName);
    info.width = width;
    info.height = height;
    if (width == 0 || height == 0) return false;
    // The orientation is solved by the imaging library.
    ZUL_SUBSYSTEM_MISSING("photo orientation solver", kSource);
    return false;
}

bool CDbx_SkId_PhotoImage_rwdc::Seek(int key) { return seekWhere(kPhotoByKey, Value(key)); }

bool CDbx_SkId_PhotoImage_rwdc::DeleteCurrent() {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const int key = currentKey();
    if (!connection || key == 0 || !Exec(*connection, kPhotoDelete, {Value(key)})) {
        zul_AssertFailed(kSource, __LINE__, L"photo not deleted");
        return false;
    }
    return true;
}

bool CDbx_SkId_PhotoImage_rwdc::AddImage(const TPhotoImageInfo& info) {
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    CDezDbxPhotoCameras* cameras = GetPhotoCameras(m_job);
    const int camera = connection && cameras ? cameras->findOrAdd(*connection, info.camera) : 0;
    int key = 0;
    if (camera != 0) key = Insert(*connection, kPhotoInsert, {Value(camera), Value(info.fileName)});
    m_row[PhKey].setInt(key);
    m_row[PhCamera].setInt(camera);
    m_row[PhFileName].setString(info.fileName);
    bool ok = key != 0;
    for (size_t i = 0; ok && i < info.points.size(); ++i) {
        const TPhotoOriPoint& p = info.points[i];
        ok = Exec(*connection, kPointInsert, {Value(key), Value(p.pointKey), Value(p.imageX), Value(p.imageY)});
    }
    if (!ok) zul_AssertFailed(kSource, __LINE__, L"photo not added");
    return ok;
}

bool CDbx_SkName_PhotoImage_rwdc::Seek(const zul_text::CZulString& fileName) {
    if (FindByName(fileName)) return true;
    zul_AssertFailed(kSource, __LINE__, L"photo not found by name");
    return false;
}

bool CDbx_SkName_PhotoImage_rwdc::FindByName(const zul_text::CZulString& fileName) {
    return seekWhere(kPhotoByName, Value(fileName));
}

bool CDbx_PhotoImageCursor::Open() {
    m_keys.clear();
    m_position = 0;
    SQLite::CDbConnection* connection = ConnectionOf(m_job);
    const bool ran = connection && ForEachRow(*connection, kAllPhotos, {}, [&](SQLite::CSqlSelectFoItr& it) {
                         int key = 0;
                         if (!it.getFieldValue(key, 0)) return false;
                         m_keys.push_back(key);
                         return true;
                     });
    if (!ran) {
        zul_AssertFailed(kSource, __LINE__, L"photo cursor not opened");
        return false;
    }
    return IsEnd() || loadCurrent();
}

bool CDbx_PhotoImageCursor::loadCurrent() {
    if (m_record.Seek(m_keys[m_position])) return true;
    zul_AssertFailed(kSource, __LINE__, L"photo row not read");
    return false;
}

bool CDbx_PhotoImageCursor::MoveNext() {
    if (IsEnd()) return false;
    ++m_position;
    return IsEnd() || loadCurrent();
}
